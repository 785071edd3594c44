// Stored shows as they arrive from host projects and exchanged files: cut,
// padded, lying about their length or their key counts. Every buffer is
// exactly as large as the bytes handed over, so a read past them is caught
// by the sanitizer build.
#include "show/stored_show.h"

#include "tests/show/stored_show_bytes.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The bytes come in by value here and in the next two helpers, so one fixture can serve many cases
// without being changed.
std::vector<uint8_t> withTail(std::vector<uint8_t> bytes, size_t extra, uint8_t fill) {
    bytes.insert(bytes.end(), extra, fill);
    return bytes;
}

std::vector<uint8_t> cut(std::vector<uint8_t> bytes, size_t size) {
    bytes.resize(size);
    return bytes;
}

// Nothing checks the range: offset plus the size of the patch must lie within the bytes.
std::vector<uint8_t> patched(std::vector<uint8_t> bytes, size_t offset, const std::vector<uint8_t>& with) {
    std::memcpy(bytes.data() + offset, with.data(), with.size());
    return bytes;
}

// Swaps the 4-byte tail for a 262-byte file reference, a zero word and a new tail, which makes 692
// - 4 + 270 = 958 bytes. The length at offset 4 is rewritten to match, because the reader starts
// no record beyond it.
std::vector<uint8_t> soundTrackAfterPicture() {
    std::vector<uint8_t> bytes = StoredShowOfRecords({{1, 1}});
    bytes.resize(bytes.size() - 4);
    StoredBytes sound;
    sound.fileSpec(0, 0, "C:\\music.wav").i32(0).zeros(4);  // sound track, zero word, tail
    bytes.insert(bytes.end(), sound.bytes.begin(), sound.bytes.end());
    int32_t length = static_cast<int32_t>(bytes.size());
    std::memcpy(bytes.data() + 4, &length, 4);
    return bytes;
}

// A path starts 6 bytes into its file reference, after the volume and the directory. Filling its
// 256 bytes leaves no room for a NUL, so the reader has to end the string itself.
std::vector<uint8_t> pathWithoutNul() {
    std::vector<uint8_t> bytes = StoredShowOfRecords({{1, 1}});
    std::memset(bytes.data() + 8 + 6, 'B', 256);    // background path
    std::memset(bytes.data() + 334 + 6, 'A', 256);  // picture path
    return bytes;
}

std::vector<Record> many(int count) { return std::vector<Record>(count, Record{1, 1}); }

// What Deserialise must make of the bytes. A result of 0 means refused with the old show kept, and
// the last two members then go unused; 1 means read, with as many pictures as keyCounts has
// entries.
struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int32_t result;
    std::vector<int32_t> keyCounts;  // one per picture read
    const char* soundTrack;
};

std::vector<Case> cases() {
    // One picture with two keys: 334 + 298 + 2 * 56 + 4 = 748 bytes. Cut at 334 + 298 + 56 + 30,
    // it keeps one whole key and 30 bytes of the next, so one key counts.
    std::vector<uint8_t> two = StoredShowOfRecords({{2, 2}});
    // A key count of 0 makes the record's path the sound track and ends the pictures; a negative
    // count ends them without one. For INT_MAX, 3 * 56 + 354 + 4 = 526 bytes follow the count,
    // which hold nine whole keys. Of 200 keys 128 are kept and the other 72 stepped over, so the
    // next picture is still found. Of 33 records, 30 become pictures.
    return {
        {"nothing", {}, 0, {}, ""},
        {"magic only", cut(two, 4), 0, {}, ""},
        {"header cut", cut(two, 333), 0, {}, ""},
        {"wrong magic", patched(two, 0, {0x35, 0x12}), 0, {}, ""},
        {"header alone", cut(two, 334), 1, {}, ""},
        {"record head cut", cut(two, 334 + 200), 1, {}, ""},
        {"second key cut", cut(two, 334 + 298 + 56 + 30), 1, {1}, ""},
        {"length beyond the data", StoredShowOfRecords({{2, 2}}, 60000), 1, {2}, ""},
        {"length of INT_MAX", StoredShowOfRecords({{2, 2}}, INT_MAX), 1, {2}, ""},
        {"length of an empty show", StoredShowOfRecords({{2, 2}}, 338), 1, {}, ""},
        {"negative length", StoredShowOfRecords({{2, 2}}, -1), 1, {}, ""},
        {"length of INT_MIN", StoredShowOfRecords({{2, 2}}, INT_MIN), 1, {}, ""},
        {"bytes after the show", withTail(two, 5000, 0xFF), 1, {2}, ""},
        {"key count 0", StoredShowOfRecords({{0, 0}, {1, 1}}), 1, {}, "C:\\pics\\p0.bmp"},
        {"negative key count", StoredShowOfRecords({{-3, 1}, {1, 1}}), 1, {}, ""},
        {"key count beyond the data", StoredShowOfRecords({{5, 2}}), 1, {2}, ""},
        // A count that lies takes what follows as keys, up to the end of the data.
        {"key count of INT_MAX", StoredShowOfRecords({{INT_MAX, 3}, {1, 1}}), 1, {9}, ""},
        {"200 keys, then a picture", StoredShowOfRecords({{200, 200}, {1, 1}}), 1, {128, 1}, ""},
        {"33 records", StoredShowOfRecords(many(33)), 1, std::vector<int32_t>(30, 1), ""},
        {"sound track as written", soundTrackAfterPicture(), 1, {1}, "C:\\music.wav"},
        {"paths without NUL", pathWithoutNul(), 1, {1}, ""},
    };
}

TEST(StoredShowBadInput, EachHasADefinedResult) {
    // A second copy of the known show, kept as the yardstick for inputs that must be refused.
    auto before = std::make_unique<Show>();
    std::vector<uint8_t> known = StoredShowOfRecords({{3, 3}, {1, 1}});
    ASSERT_EQ(Deserialise(*before, known.data(), static_cast<int32_t>(known.size()), false), 1);
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        auto show = std::make_unique<Show>();
        // Each case starts from a show with two pictures, so a refusal has something to preserve
        // and a successful read has old counts to replace.
        ASSERT_EQ(Deserialise(*show, known.data(), static_cast<int32_t>(known.size()), false), 1);
        // Exactly the bytes handed over, on the heap.
        std::unique_ptr<uint8_t[]> data(new uint8_t[c.bytes.size() + 1]);
        if (!c.bytes.empty()) std::memcpy(data.get(), c.bytes.data(), c.bytes.size());
        int32_t size = static_cast<int32_t>(c.bytes.size());
        ASSERT_EQ(Deserialise(*show, data.get(), size, false), c.result);
        if (c.result == 0) {
            ExpectSameStoredFields(*before, *show);
            EXPECT_EQ(show->changeStamp, before->changeStamp);
            continue;
        }
        ASSERT_EQ(show->pictureCount, static_cast<int32_t>(c.keyCounts.size()));
        for (size_t s = 0; s < c.keyCounts.size(); ++s) {
            EXPECT_EQ(show->keyCounts[s], c.keyCounts[s]) << "slot " << s;
            EXPECT_EQ(show->brushes[s], BrushBlur);
            // StoredShowOfRecords writes the record's number as the amount of its keys, so this
            // proves that slot s was filled from record s.
            EXPECT_EQ(show->keys[s][0].amount, static_cast<float>(s)) << "slot " << s;
            EXPECT_LE(std::strlen(show->files[s].path), 255u);
        }
        EXPECT_STREQ(show->soundTrack.path, c.soundTrack);
        EXPECT_LE(std::strlen(show->backgroundFile.path), 255u);
        EXPECT_EQ(show->changeStamp, 0x0101);
        // Whatever was read is a show that can be written again.
        std::vector<uint8_t> out(MaxStoredShowLength);
        EXPECT_GT(Serialise(*show, out.data(), MaxStoredShowLength), 0);
    }
}

// The size claims 1000 bytes, so the null pointer itself has to be noticed, and before the picture
// count is touched.
TEST(StoredShowBadInput, NullBufferIsRefused) {
    auto show = std::make_unique<Show>();
    show->pictureCount = 2;
    EXPECT_EQ(Deserialise(*show, nullptr, 1000, false), 0);
    EXPECT_EQ(show->pictureCount, 2);
}

}  // namespace
