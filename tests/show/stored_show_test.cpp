/*
 * Tests the stored form of a show byte by byte and as a round trip. A stored show is a 334-byte
 * header, a 298-byte record head per picture followed by 56 bytes per key, and a 4-byte tail. The
 * tests fix these offsets with Serialise, read hand-made fixtures with Deserialise in both byte
 * orders, and compare stamps through StoredShowChanged. They also cover what a call must leave
 * alone: the buffer and show after a refusal, slots beyond the pictures read, and the current
 * frame. The last test reads pictures that can't be loaded and collects the messages through a
 * hook.
 */
#include "show/stored_show.h"

#include "imaging/picture_readers.h"

#include "tests/show/stored_show_bytes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Picture errors are switched off because the fixtures name pictures that needn't exist on the
// machine running the tests.
std::unique_ptr<Show> freshShow() {
    auto show = std::make_unique<Show>();
    show->showPicErrors = 0;
    return show;
}

// Expects the values written by OnePictureStoredShow, so the two have to change together. Most key
// checks use key 1, whose numbers differ from one another and would show two swapped fields.
void expectOnePicture(const Show& show) {
    EXPECT_STREQ(show.backgroundFile.path, "C:\\movies\\backdrop.avi");
    EXPECT_EQ(show.videoColours, 0);
    EXPECT_EQ(show.featherAlpha, 1);
    ASSERT_EQ(show.pictureCount, 1);
    EXPECT_EQ(show.files[0].volume, 3);
    EXPECT_EQ(static_cast<int32_t>(show.files[0].directory), 77);  // a packed member: compare a copy
    EXPECT_STREQ(show.files[0].path, "C:\\pics\\logo.bmp");
    EXPECT_EQ(show.brushes[0], BrushTint);
    EXPECT_EQ(show.tintColours[0], 0x00336699);
    EXPECT_EQ(show.reservedA[0], -5);
    EXPECT_EQ(show.reservedB[0], 123456);
    EXPECT_EQ(show.locks[0], 1);
    // Stops here on a wrong count, before the keys are looked at.
    ASSERT_EQ(show.keyCounts[0], 2);
    const KeyFrame& k = show.keys[0][1];
    EXPECT_EQ(k.time, 90);
    EXPECT_EQ(k.centreX, 100.5f);
    EXPECT_EQ(k.reserved1, 0.5f);
    EXPECT_EQ(k.centreY, 50.25f);
    EXPECT_EQ(k.width, 20.0f);
    EXPECT_EQ(k.height, 10.0f);
    EXPECT_EQ(k.reserved5, -5.5f);
    EXPECT_EQ(k.reserved6, 6.25f);
    EXPECT_EQ(k.rotation, 45.5f);
    EXPECT_EQ(k.easeCode, 2004.0f);
    EXPECT_EQ(k.reserved9, 9.0f);
    EXPECT_EQ(k.amount, 75.0f);
    EXPECT_EQ(k.tag52, 0x5201);
    EXPECT_EQ(k.tag54, 0x5402);
    EXPECT_EQ(show.keys[0][0].reserved11, 1800.0f);
    EXPECT_EQ(show.changeStamp, 0x2A2B);
}

TEST(StoredShow, EmptyShowIsHeaderAndTail) {
    auto show = freshShow();
    // The 0xEE filling shows which bytes Serialise wrote: the padding must turn to 0, and the byte
    // after the show must stay.
    std::vector<uint8_t> buffer(400, 0xEE);
    // Header and tail alone: 334 + 4 = 338.
    ASSERT_EQ(Serialise(*show, buffer.data(), 400), 338);
    EXPECT_EQ(buffer[0], 0x34);
    EXPECT_EQ(buffer[1], 0x12);
    // The length is stored low byte first: 338 is 0x0152, so 0x52 comes here and 0x01 next.
    EXPECT_EQ(buffer[4], 338 & 0xFF);
    EXPECT_EQ(buffer[5], 338 >> 8);
    EXPECT_EQ(buffer[270], 1);  // videoColours defaults on
    EXPECT_EQ(buffer[271], 1);  // featherAlpha defaults on
    // The header padding is 272 to 333 and the tail 334 to 337.
    for (int i = 272; i < 338; ++i) EXPECT_EQ(buffer[i], 0) << i;
    EXPECT_EQ(buffer[338], 0xEE);

    auto back = freshShow();
    // A stale count that reading an empty show has to bring down to 0.
    back->pictureCount = 5;
    ASSERT_EQ(Deserialise(*back, buffer.data(), 338, false), 1);
    EXPECT_EQ(back->pictureCount, 0);
}

TEST(StoredShow, OnePictureOneKeyLayout) {
    auto show = freshShow();
    show->pictureCount = 1;
    SetFileSpecPath(show->files[0], "C:\\a.bmp");
    std::vector<uint8_t> buffer(1000, 0xEE);
    // One picture with one key: 334 + 298 + 56 + 4 = 692, or 0x02B4, which the head below expects
    // as B4 02 00 00.
    ASSERT_EQ(Serialise(*show, buffer.data(), 1000), 692);
    // The stamp changes with each save, so its two bytes are copied from the buffer and in effect
    // left out of the comparison.
    const uint8_t head[] = {0x34, 0x12, buffer[2], buffer[3], 0xB4, 0x02, 0x00, 0x00};
    EXPECT_EQ(0, std::memcmp(buffer.data(), head, 8));
    const uint8_t keyCount[] = {0x01, 0x00, 0x00, 0x00};
    // The key count is the last word of the record head: 334 + 262 for the file reference + 16 for
    // four numbers + 1 for the lock + 15 of padding = 628.
    EXPECT_EQ(0, std::memcmp(buffer.data() + 628, keyCount, 4));
    // Nine bytes take in the NUL after the eight characters of the path.
    EXPECT_EQ(0, std::memcmp(buffer.data() + 334 + 6, "C:\\a.bmp", 9));
    EXPECT_EQ(buffer[692], 0xEE);

    auto back = freshShow();
    ASSERT_EQ(Deserialise(*back, buffer.data(), 692, false), 1);
    EXPECT_EQ(back->pictureCount, 1);
    EXPECT_EQ(back->keyCounts[0], 1);
}

TEST(StoredShow, FixtureReadsEveryField) {
    std::vector<uint8_t> bytes = OnePictureStoredShow(false);
    auto show = freshShow();
    ASSERT_EQ(Deserialise(*show, bytes.data(), static_cast<int32_t>(bytes.size()), false), 1);
    expectOnePicture(*show);
}

TEST(StoredShow, ByteReversedReadsAsItsTwin) {
    std::vector<uint8_t> little = OnePictureStoredShow(false);
    std::vector<uint8_t> big = OnePictureStoredShow(true);
    // The order of the two magic bytes tells the forms apart: 12 34 here, 34 12 in the usual one.
    // File references aren't reversed, so volume 3 and directory 77 must come out the same from
    // both.
    ASSERT_EQ(big[0], 0x12);
    ASSERT_EQ(big[1], 0x34);
    ASSERT_NE(little, big);
    auto a = freshShow();
    auto b = freshShow();
    ASSERT_EQ(Deserialise(*a, little.data(), static_cast<int32_t>(little.size()), false), 1);
    ASSERT_EQ(Deserialise(*b, big.data(), static_cast<int32_t>(big.size()), false), 1);
    expectOnePicture(*b);
    ExpectSameStoredFields(*a, *b);
    EXPECT_EQ(a->changeStamp, b->changeStamp);
    // The render entry's comparison reads the stamp the same way.
    EXPECT_FALSE(StoredShowChanged(*b, big.data(), static_cast<int32_t>(big.size())));
}

TEST(StoredShow, SerialiseWritesTheFixtureBack) {
    std::vector<uint8_t> bytes = OnePictureStoredShow(false);
    auto show = freshShow();
    ASSERT_EQ(Deserialise(*show, bytes.data(), static_cast<int32_t>(bytes.size()), false), 1);
    std::vector<uint8_t> out(bytes.size());
    // Serialise puts showLength into reserved11 of a picture's first key. The fixture already
    // holds 1800 there, the same as the showLength of a new show, so the bytes can match.
    ASSERT_EQ(Serialise(*show, out.data(), static_cast<int32_t>(out.size())), OnePictureStoredLength);
    // Everything but the new stamp is as read.
    out[2] = bytes[2];
    out[3] = bytes[3];
    EXPECT_EQ(out, bytes);
}

TEST(StoredShow, SerialiseStampsReservedAndClearsDirty) {
    auto show = freshShow();
    show->pictureCount = 2;
    show->showLength = 250;
    show->keyCounts[1] = 3;
    show->dirty = 1;
    std::vector<uint8_t> buffer(2000);
    uint16_t previous = 0;
    // Saving an unchanged show still gives a new stamp, between 1 and 32767 and unlike the one
    // before. A new show has stamp 0, so a saved one differs from it.
    for (int round = 0; round < 3; ++round) {
        ASSERT_GT(Serialise(*show, buffer.data(), 2000), 0);
        uint16_t stamp = static_cast<uint16_t>(buffer[2] | (buffer[3] << 8));
        EXPECT_EQ(show->changeStamp, stamp);
        EXPECT_NE(stamp, 0);
        EXPECT_LT(stamp, 32768);
        EXPECT_NE(stamp, previous);
        previous = stamp;
    }
    EXPECT_EQ(show->dirty, 0);
    // The show length goes into the first key of each picture in use. Key 1 of slot 1 and the
    // unused slot 2 keep their 0.
    EXPECT_EQ(show->keys[0][0].reserved11, 250.0f);
    EXPECT_EQ(show->keys[1][0].reserved11, 250.0f);
    EXPECT_EQ(show->keys[1][1].reserved11, 0.0f);
    EXPECT_EQ(show->keys[2][0].reserved11, 0.0f);
}

TEST(StoredShow, SerialiseRefusesASmallBuffer) {
    auto show = freshShow();
    show->pictureCount = 1;
    show->dirty = 1;
    show->changeStamp = 77;
    int32_t length = StoredShowLength(*show);
    ASSERT_EQ(length, 692);
    std::vector<uint8_t> buffer(length, 0xCD);
    // One byte too few is refused before anything is written: the buffer, the stamp, dirty and
    // reserved11 are all checked to be as they were. The last call shows that the exact length is
    // enough.
    EXPECT_EQ(Serialise(*show, buffer.data(), length - 1), 0);
    EXPECT_EQ(Serialise(*show, nullptr, 100000), 0);
    for (uint8_t b : buffer) ASSERT_EQ(b, 0xCD);
    EXPECT_EQ(show->changeStamp, 77);
    EXPECT_EQ(show->dirty, 1);
    EXPECT_EQ(show->keys[0][0].reserved11, 0.0f);
    EXPECT_EQ(Serialise(*show, buffer.data(), length), length);
}

// Thirty pictures of 128 keys and a sound track: the largest show there is.
void fillLargestShow(Show& show) {
    show.pictureCount = MaxPictures;
    for (int s = 0; s < MaxPictures; ++s) {
        show.keyCounts[s] = MaxKeys;
        char path[40];
        std::snprintf(path, sizeof path, "D:\\show\\picture%02d.tga", s);
        SetFileSpecPath(show.files[s], path);
        show.brushes[s] = (s % 7) * 1000;
        show.tintColours[s] = 0x010203 * s;
        show.reservedA[s] = s;
        show.reservedB[s] = -s;
        show.locks[s] = s & 1;
        for (int k = 0; k < MaxKeys; ++k) {
            KeyFrame& key = show.keys[s][k];
            key.time = k * 10;
            // Steps of 0.125 and 1.5 are exact in a float, so each key gets its own position and
            // rotation without rounding.
            key.centreX = s + k * 0.125f;
            key.rotation = -k * 1.5f;
            key.amount = static_cast<float>(k % 101);
            // Mixes thousands from 0 to 4000 with 0, 2 or 4: key 2 gets 2000 + 4 = 2004, and key
            // 14 gets 4000 + 4 = 4004.
            key.easeCode = static_cast<float>((k % 5) * 1000 + 2 * (k % 3));
            key.tag54 = static_cast<uint16_t>(k);
        }
    }
    SetFileSpecPath(show.soundTrack, "D:\\show\\music.wav");
}

TEST(StoredShow, LargestShowNeedsMoreThanInstanceData) {
    auto show = freshShow();
    fillLargestShow(*show);
    // The picture records alone take 30 * (298 + 128 * 56) = 223980 bytes. Buffers of
    // MaxStoredShowLength rely on this equality, so a change to the layout or the limits must keep
    // it.
    ASSERT_EQ(StoredShowLength(*show), MaxStoredShowLength);
    std::vector<uint8_t> small(InstanceDataBytes);
    EXPECT_EQ(Serialise(*show, small.data(), InstanceDataBytes), 0);
    std::vector<uint8_t> buffer(MaxStoredShowLength);
    ASSERT_EQ(Serialise(*show, buffer.data(), MaxStoredShowLength), MaxStoredShowLength);

    auto back = freshShow();
    ASSERT_EQ(Deserialise(*back, buffer.data(), MaxStoredShowLength, false), 1);
    ExpectSameStoredFields(*show, *back);
    // ExpectSameStoredFields would also pass if both sound tracks were empty; this rules that out.
    EXPECT_STREQ(back->soundTrack.path, "D:\\show\\music.wav");
    EXPECT_EQ(back->changeStamp, show->changeStamp);
}

TEST(StoredShow, DeserialiseClearsDirtyAndJournal) {
    std::vector<uint8_t> bytes = OnePictureStoredShow(false);
    auto show = freshShow();
    show->dirty = 1;
    show->undoTop = 5;
    show->undoCount = 6;
    show->redoCount = 2;
    // currentFrame is a global outside the show. Deserialise sets it to 0 when its last argument
    // is true and leaves it alone when that is false, as the two calls show.
    currentFrame = 50;
    ASSERT_EQ(Deserialise(*show, bytes.data(), static_cast<int32_t>(bytes.size()), false), 1);
    EXPECT_EQ(show->dirty, 0);
    // -1 is the top of an empty journal. Undo steps recorded for the old show must not be applied
    // to the one just read.
    EXPECT_EQ(show->undoTop, -1);
    EXPECT_EQ(show->undoCount, 0);
    EXPECT_EQ(show->redoCount, 0);
    EXPECT_EQ(currentFrame, 50);
    ASSERT_EQ(Deserialise(*show, bytes.data(), static_cast<int32_t>(bytes.size()), true), 1);
    EXPECT_EQ(currentFrame, 0);
}

TEST(StoredShow, ReadingDoesNotResetLaterSlots) {
    std::vector<uint8_t> bytes = OnePictureStoredShow(false);
    auto show = freshShow();
    // Slot 4 lies beyond the single picture in the fixture. Reading fills the slots it has records
    // for and doesn't reset the rest, so code that wants clean slots has to call Reset.
    show->brushes[4] = BrushBlur;
    show->keyCounts[4] = 7;
    ASSERT_EQ(Deserialise(*show, bytes.data(), static_cast<int32_t>(bytes.size()), false), 1);
    EXPECT_EQ(show->brushes[4], BrushBlur);
    EXPECT_EQ(show->keyCounts[4], 7);
}

TEST(StoredShow, StampComparison) {
    std::vector<uint8_t> bytes = OnePictureStoredShow(false);
    auto show = freshShow();
    // Four bytes, the magic and the stamp, are enough to compare. Fewer bytes or a null pointer
    // count as unchanged, so the caller isn't told to read a show that isn't there.
    EXPECT_TRUE(StoredShowChanged(*show, bytes.data(), 4));
    EXPECT_FALSE(StoredShowChanged(*show, bytes.data(), 3));
    EXPECT_FALSE(StoredShowChanged(*show, nullptr, 1000));
    ASSERT_EQ(Deserialise(*show, bytes.data(), static_cast<int32_t>(bytes.size()), false), 1);
    EXPECT_FALSE(StoredShowChanged(*show, bytes.data(), 4));
    // Flips the lowest bit of the stamp, from 0x2A2B to 0x2A2A; a difference of one is enough to
    // count as a change.
    bytes[2] ^= 1;
    EXPECT_TRUE(StoredShowChanged(*show, bytes.data(), 4));
}

}  // namespace

namespace {

// The hook is a plain function without a context argument, so the messages are collected in a
// variable that both it and the test can reach.
std::vector<std::string> shownMessages;
void recordMessage(const char* text, int32_t) { shownMessages.push_back(text); }

// A record whose picture cannot be read keeps its slot, shows the
// placeholder and still reports the failure when messages are on.
TEST(StoredShow, UnreadablePictureKeepsItsSlot) {
    std::vector<uint8_t> settings = {0};
#ifndef _WIN32
    // Windows shows a real message box, which would wait for a click.
    settings.push_back(1);
#endif
    for (uint8_t errors : settings) {
        SCOPED_TRACE(static_cast<int>(errors));
        auto written = freshShow();
        written->pictureCount = 3;
        for (int s = 0; s < 3; ++s) {
            // Slot 1 names a file that can't be opened and slot 2 has no name at all; slot 0 gets
            // its own name after the loop.
            SetFileSpecPath(written->files[s], s == 1 ? "Z:\\nowhere\\missing.bmp" : "");
            written->brushes[s] = 1000 * s;
            written->keyCounts[s] = s + 1;
        }
        SetFileSpecPath(written->files[0], "ab");  // too short a name to be loaded at all
        std::vector<uint8_t> buffer(MaxStoredShowLength);
        int32_t length = Serialise(*written, buffer.data(), MaxStoredShowLength);

        auto show = freshShow();
        show->showPicErrors = errors;
        // A picture of an earlier show must not stay behind in slot 0.
        show->pictureImages[0].Create(33, 33, 32);
        // The vector outlives a pass of the loop, so messages from the pass before have to go
        // first.
        shownMessages.clear();
        PlatformSetMessageHook(recordMessage);
        ASSERT_EQ(Deserialise(*show, buffer.data(), length, false), 1);
        PlatformSetMessageHook(nullptr);
        ExpectSameStoredFields(*written, *show);
        EXPECT_EQ(show->showPicErrors, errors);
        // Both failed slots must show the 160 by 120 placeholder, including slot 0, whose 33 by 33
        // image has to be replaced.
        for (int s = 0; s < 2; ++s) {
            EXPECT_EQ(show->pictureImages[s].Width(), 160);
            EXPECT_EQ(show->pictureImages[s].Height(), 120);
            EXPECT_EQ(show->pictureImages[s].Depth(), 32);
        }
        std::vector<std::string> expected;
        // One message for three unloaded pictures: the missing file in slot 1 is reported, while
        // the short name and the empty one pass silently.
        if (errors) expected.push_back("Can't open graphics file");
        EXPECT_EQ(shownMessages, expected);
    }
}

}  // namespace
