// How single records are read: a record without keys, a record that runs
// past the length field, and file references carried byte for byte.
#include "show/stored_show.h"

#include "tests/show/stored_show_bytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

std::unique_ptr<Show> showOf(const std::vector<uint8_t>& bytes) {
    auto show = std::make_unique<Show>();
    show->showPicErrors = 0;
    EXPECT_EQ(Deserialise(*show, bytes.data(), static_cast<int32_t>(bytes.size()), false), 1);
    return show;
}

void setLength(std::vector<uint8_t>& bytes, int32_t length) { std::memcpy(bytes.data() + 4, &length, 4); }

// A header, then one picture-shaped record with no keys naming a sound track.
std::vector<uint8_t> zeroKeyRecord() {
    StoredBytes b;
    b.u16(0x1234).u16(0x0101).i32(0).fileSpec(0, 0, "").u8(0).u8(0).zeros(62);
    b.fileSpec(0, 0, "C:\\music.wav")  // file
        .i32(BrushDarken)              // brush
        .i32(0x00ABCDEF)               // tintColour
        .i32(-7)                       // reservedA
        .i32(77)                       // reservedB
        .u8(0)                         // locked
        .zeros(15)
        .i32(0)                        // n
        .zeros(40);                    // room for the loop bound
    setLength(b.bytes, static_cast<int32_t>(b.bytes.size()));
    return b.bytes;
}

TEST(StoredShowRecord, ZeroKeysSetTheSlotsLookAndEmptyItsFile) {
    auto show = showOf(OnePictureStoredShow(false));
    ASSERT_EQ(show->locks[0], 1);
    std::vector<uint8_t> bytes = zeroKeyRecord();
    ASSERT_EQ(Deserialise(*show, bytes.data(), static_cast<int32_t>(bytes.size()), false), 1);
    EXPECT_EQ(show->pictureCount, 0);
    EXPECT_STREQ(show->soundTrack.path, "C:\\music.wav");
    EXPECT_STREQ(show->files[0].path, "");
    EXPECT_EQ(show->brushes[0], BrushDarken);
    EXPECT_EQ(show->tintColours[0], 0x00ABCDEF);
    EXPECT_EQ(show->reservedA[0], -7);
    EXPECT_EQ(show->reservedB[0], 77);
    EXPECT_EQ(show->locks[0], 0);
}

// A whole two-picture show whose length field falls short of its last record's
// end: a record begun is read whole, as far as the bytes handed over go.
TEST(StoredShowRecord, RecordRunningPastTheLengthIsReadWhole) {
    const std::vector<uint8_t> whole = StoredShowOfRecords({{2, 2}, {3, 3}});
    const int32_t trueLength = static_cast<int32_t>(whole.size());
    auto reference = showOf(whole);
    ASSERT_EQ(reference->pictureCount, 2);
    struct Case {
        int32_t shortBy;
        size_t sizeCut;  // bytes not handed over
        int32_t lastKeys;
    } cases[] = {
        {4, 0, 3},       // just the tail missing from the length
        {8, 0, 3},       // the last key's final four bytes outside the length
        {60, 0, 3},      // the whole last key outside it
        {8, 4, 3},       // the data itself ends at the last key's end
        {8, 5, 2},       // one byte less: the last key is not there
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shortBy);
        SCOPED_TRACE(c.sizeCut);
        std::vector<uint8_t> bytes = whole;
        setLength(bytes, trueLength - c.shortBy);
        bytes.resize(bytes.size() - c.sizeCut);
        auto show = showOf(bytes);
        ASSERT_EQ(show->pictureCount, 2);
        EXPECT_EQ(show->keyCounts[0], 2);
        ASSERT_EQ(show->keyCounts[1], c.lastKeys);
        for (int32_t k = 0; k < c.lastKeys; ++k)
            EXPECT_EQ(0, std::memcmp(&show->keys[1][k], &reference->keys[1][k], sizeof(KeyFrame))) << k;
    }
}

TEST(StoredShowRecord, FileReferencesAreCarriedByteForByte) {
    std::vector<uint8_t> bytes = StoredShowOfRecords({{1, 1}});
    const size_t background = 8, picture = 334;
    // A short path with bytes after its NUL, up to the last one.
    const char name[] = "C:\\a.bmp";
    std::memcpy(bytes.data() + background + 6, name, sizeof name);
    std::memset(bytes.data() + background + 6 + sizeof name, 'x', 256 - sizeof name);
    // A path filling all 256 bytes, with no NUL at all.
    std::memset(bytes.data() + picture + 6, 'A', 256);
    auto show = showOf(bytes);
    EXPECT_EQ(0, std::memcmp(&show->backgroundFile, bytes.data() + background, sizeof(FileSpec)));
    ASSERT_EQ(show->pictureCount, 1);
    EXPECT_EQ(0, std::memcmp(&show->files[0], bytes.data() + picture, sizeof(FileSpec) - 1));
    EXPECT_EQ(show->files[0].path[255], '\0');
}

}  // namespace
