/*
 * Checks the edits made to a show's keyframes and pictures, including their limits and refusals.
 * The key tests lay out times with SetTimes, set the global currentFrame and the editor links,
 * make a call, and then read back the keys, the undo journal, the dirty flag or the beep count.
 * The picture tests spread an id over the parts of each slot, so that the order after an edit
 * reads as a list of ids. Refused edits are found by comparing a Snapshot from before the call
 * with one from after it. Tables of cases rebuild their state where one case would disturb the
 * next.
 */
#include "show/editing.h"
#include "show/interpolation.h"
#include "show/undo.h"

#include "edit_fixture.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using KeyEditing = EditFixture;

// The values all differ, so a field copied to the wrong place shows. The ease code, time and tag
// are set to numbers that a newly added key must not take over.
KeyFrame CachedLook() {
    KeyFrame look;
    InitKeyFrame(look);
    look.centreX = 321;
    look.centreY = 123;
    look.width = 64;
    look.height = 48;
    look.rotation = 15;
    look.amount = 40;
    look.easeCode = 3000;
    look.reserved11 = 6;
    look.time = 777;
    look.tag54 = 5;
    return look;
}

// Kept outside the test so that the lambda can count without capturing anything.
int redraws = 0;

TEST_F(KeyEditing, AddsAKeyFromTheStageCache) {
    KeyFrame cache[SlotCount];
    for (KeyFrame& k : cache) InitKeyFrame(k);
    cache[0] = CachedLook();
    editorLinks.stageCache = cache;
    redraws = 0;
    editorLinks.redrawStage = [] { ++redraws; };
    SetTimes(0, {0});
    // The cached look doesn't set this field, so finding 42 on the added key shows that it came
    // from the slot's own key.
    show->keys[0][0].reserved9 = 42;
    currentFrame = 100;
    // The beep count keeps running across tests, so only the difference from here means anything.
    const uint32_t beeps = PlatformBeepCount();

    EXPECT_EQ(KeyCurrentFrame(*show), 1);

    ASSERT_EQ(show->keyCounts[0], 2);
    const KeyFrame& added = show->keys[0][1];
    EXPECT_EQ(added.time, 100);
    EXPECT_EQ(added.centreX, 321.0f);
    EXPECT_EQ(added.width, 64.0f);
    EXPECT_EQ(added.amount, 40.0f);
    EXPECT_EQ(added.reserved11, 6.0f);
    // A new key starts with ease code 0 although the cache held 3000. An updated key keeps the
    // cached code, as the next test shows.
    EXPECT_EQ(added.easeCode, 0.0f);
    EXPECT_EQ(added.tag54, 0);
    EXPECT_EQ(added.reserved9, 42.0f);
    EXPECT_EQ(PlatformBeepCount(), beeps + 1);
    EXPECT_EQ(currentFrame, 100);
    EXPECT_EQ(show->undoCount, 1);
    EXPECT_EQ(show->undoJournal[show->undoTop].operation, UndoKeyAdded);
    EXPECT_EQ(show->undoJournal[show->undoTop].time, 100);
    EXPECT_EQ(show->dirty, 1);
    // The views were refreshed at the frame: the cache holds the new key.
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(cache[0].centreX, 321.0f);
    // The time is what proves the refresh: it was 777 in the cached look and is now 0, while
    // centreX would read 321 either way.
    EXPECT_EQ(cache[0].time, 0);
}

TEST_F(KeyEditing, UpdatesTheKeyWithinSnapDistance) {
    KeyFrame cache[SlotCount];
    for (KeyFrame& k : cache) InitKeyFrame(k);
    cache[0] = CachedLook();
    editorLinks.stageCache = cache;
    SetTimes(0, {0, 100, 200});
    const KeyFrame before = show->keys[0][1];
    // Three frames from the key at 100 is inside the default snap distance of 4. The key takes the
    // cached look but stays at time 100.
    currentFrame = 103;
    const uint32_t beeps = PlatformBeepCount();

    EXPECT_EQ(KeyCurrentFrame(*show), 0);

    EXPECT_EQ(show->keyCounts[0], 3);
    EXPECT_EQ(show->keys[0][1].time, 100);
    EXPECT_EQ(show->keys[0][1].centreX, 321.0f);
    EXPECT_EQ(show->keys[0][1].easeCode, 3000.0f);  // an updated key keeps the cached code
    EXPECT_EQ(show->keys[0][1].tag54, 0);
    EXPECT_EQ(PlatformBeepCount(), beeps);
    const UndoEntry& e = show->undoJournal[show->undoTop];
    // For an update the operation matches the index of the key: 1 here, and 0 in the test that
    // updates the first key.
    EXPECT_EQ(e.operation, 1);
    EXPECT_EQ(e.slot, 0);
    // The entry begins with the 52 bytes of the key as it was before the update, so both structs
    // must keep the same layout up to there.
    EXPECT_EQ(std::memcmp(&e, &before, 52), 0);
    EXPECT_EQ(show->dirty, 1);
}

// Where a key lands depends on the snap distance d: frames below 2d key the
// first keyframe, frames within d of a keyframe update it.
TEST_F(KeyEditing, SnapDistanceFollowsTheTimelineScale) {
    struct Case {
        bool timeline;
        int32_t scale;
        int32_t d;
    };
    // The distances fit 4 * scale / 30 with a floor of 2: 45 gives 6, while 1, 0 and -30 give 2.
    // Without a timeline the distance is 4.
    const Case cases[] = {{false, 0, 4}, {true, 30, 4}, {true, 15, 2}, {true, 60, 8},
                          {true, 45, 6}, {true, 1, 2},  {true, 0, 2},  {true, -30, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        int32_t scale = c.scale;
        editorLinks.timelineScale = c.timeline ? &scale : nullptr;
        struct Probe {
            int32_t frame;
            int32_t keyCount;  // after keying
            int32_t keyedIndex;
        };
        // With d = 4 the frames are 7, 503, 497, 504 and 8. Frame 7 is too far from time 0 to snap
        // to it, so only the first-key rule explains why no key is added.
        const Probe probes[] = {{2 * c.d - 1, 2, 0},       // first-key rule
                                {500 + c.d - 1, 2, 1},     // within d of the key at 500
                                {500 - (c.d - 1), 2, 1},
                                {500 + c.d, 3, 2},         // a new key after it
                                {2 * c.d, 3, 1}};          // a new key before 500
        for (const Probe& p : probes) {
            SCOPED_TRACE(p.frame);
            // Laid out again for each probe, because the one before may have added a key.
            SetTimes(0, {0, 500});
            currentFrame = p.frame;
            KeyCurrentFrame(*show);
            EXPECT_EQ(show->keyCounts[0], p.keyCount);
            if (p.keyCount == 2) {
                EXPECT_EQ(Times(0), (std::vector<int32_t>{0, 500}));
            } else {
                const int32_t newIndex = p.frame < 500 ? 1 : 2;
                EXPECT_EQ(show->keys[0][newIndex].time, p.frame);
            }
        }
    }
}

// Frame 3 is closer to the key at 5 than to the one at 0, but the first-key rule wins. As d is at
// least 2, frame 3 is below 2d at any timeline scale.
TEST_F(KeyEditing, FrameThreeAlwaysKeysTheFirstKey) {
    SetTimes(0, {0, 5, 20});
    currentFrame = 3;
    EXPECT_EQ(KeyCurrentFrame(*show), 0);
    EXPECT_EQ(Times(0), (std::vector<int32_t>{0, 5, 20}));
    EXPECT_EQ(show->undoJournal[show->undoTop].operation, 0);
}

// With autoAddKey off, keying beeps even for an update, and the frame moves on after a new key or
// an update of key 0. With it on, only a new key beeps and the frame stays.
TEST_F(KeyEditing, WithoutAutoAddTheFrameAdvancesOneSecond) {
    struct Case {
        uint8_t autoAdd;
        int32_t frame;
        int32_t rate;
        bool beep;
        int32_t advance;
        int32_t result;
    };
    const Case cases[] = {
        {0, 300, 2997, true, 30, 1},  // added: (2997 + 50) / 100
        {0, 300, 2500, true, 25, 1},
        {0, 2, 2997, true, 30, 0},    // key 0 updated
        {0, 101, 2997, true, 0, 0},   // another key updated
        {1, 300, 2997, true, 0, 1},
        {1, 101, 2997, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        SetTimes(0, {0, 100});
        show->autoAddKey = c.autoAdd;
        frameRate100 = c.rate;
        currentFrame = c.frame;
        const uint32_t beeps = PlatformBeepCount();
        EXPECT_EQ(KeyCurrentFrame(*show), c.result);
        EXPECT_EQ(PlatformBeepCount() - beeps, c.beep ? 1u : 0u);
        EXPECT_EQ(currentFrame, c.frame + c.advance);
        if (c.result == 1) {
            // The key is stored at the frame from before the advance: 300, not 330.
            EXPECT_EQ(show->keys[0][2].time, c.frame);
        }
    }
}

TEST_F(KeyEditing, WithoutStageTheEvaluatedLookIsKeyed) {
    SetTimes(0, {0, 100});
    show->keys[0][0].centreX = 0;
    show->keys[0][1].centreX = 10;
    currentFrame = 50;
    EXPECT_EQ(KeyCurrentFrame(*show), 1);
    EXPECT_EQ(show->keys[0][1].time, 50);
    // Frame 50 is halfway between the keys, yet the value is 3.75 and not 5, so the key takes the
    // curve's value and not a straight line's. 3.75 is exact as a float, which allows the plain
    // comparison.
    EXPECT_EQ(show->keys[0][1].centreX, 3.75f);
}

TEST_F(KeyEditing, FrameIsKeptBelowTheShowLength) {
    show->showLength = 50;
    SetTimes(0, {0});
    currentFrame = 80;
    EXPECT_EQ(KeyCurrentFrame(*show), 1);
    // Frame 80 is brought back to 49, the last frame of a show of 50, before the key is placed.
    EXPECT_EQ(show->keys[0][1].time, 49);
}

// The result is 0 both for an update and for a refusal, so the changes column tells them apart. A
// slot takes a new key up to 126 keys. At 127 it only accepts updates: frame 1261 snaps to the key
// at 1260, while 1275 is 15 frames past it and is refused.
TEST_F(KeyEditing, RefusedKeyingChangesNothing) {
    struct Case {
        const char* what;
        int32_t keys;
        int32_t frame;
        uint8_t locked;
        int32_t selected;
        int32_t result;
        bool changes;
    };
    const Case cases[] = {
        {"127 keys, none near", 127, 1275, 0, 0, 0, false},
        {"128 keys, none near", 128, 1285, 0, 0, 0, false},
        {"127 keys, one near: updated", 127, 1261, 0, 0, 0, true},
        {"126 keys: added", 126, 1265, 0, 0, 1, true},
        {"locked", 2, 500, 1, 0, 0, false},
        {"no slot", 2, 500, 0, -1, 0, false},
        {"slot 32", 2, 500, 0, 32, 0, false},
        {"no keys", 0, 500, 0, 0, 0, false},
        {"129 keys", 129, 500, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // Every key is filled, even beyond the count. In the case without keys, key 50 still holds
        // time 500, exactly the current frame, and must not be used.
        for (int32_t k = 0; k < MaxKeys; ++k) {
            InitKeyFrame(show->keys[0][k]);
            show->keys[0][k].time = 10 * k;
        }
        show->keyCounts[0] = c.keys;
        show->locks[0] = c.locked;
        show->selectedPicture = c.selected;
        currentFrame = c.frame;
        const Snapshot before = Take();
        const uint32_t beeps = PlatformBeepCount();
        EXPECT_EQ(KeyCurrentFrame(*show), c.result);
        EXPECT_EQ(Take() == before, !c.changes);
        if (!c.changes) {
            // A refusal is silent.
            EXPECT_EQ(PlatformBeepCount(), beeps);
        }
    }
}

// Numbers a stored show, the settings or the host can set to anything.
TEST_F(KeyEditing, ExtremeNumbersStayDefined) {
    const int32_t extremes[] = {INT32_MIN, -1, 0, 1, 2997, INT32_MAX};
    int32_t scale = 0;
    for (int32_t length : extremes)
        for (int32_t frame : extremes)
            for (int32_t rate : extremes) {
                SCOPED_TRACE(testing::Message() << length << " " << frame << " " << rate);
                SetUp();
                // The keys sit at both ends of the range, where a plain 32-bit difference between
                // a frame and a key time would overflow.
                SetTimes(0, {INT32_MIN, -5, 0, INT32_MAX});
                show->showLength = length;
                show->autoAddKey = 0;
                frameRate100 = rate;
                scale = rate;
                // Set after SetUp, which clears the links. The variable lives outside the loops so
                // that the pointer stays valid for every call.
                editorLinks.timelineScale = &scale;
                currentFrame = frame;
                KeyCurrentFrame(*show);
                // One keying adds at most one key to the four, whatever the numbers.
                EXPECT_GE(show->keyCounts[0], 4);
                EXPECT_LE(show->keyCounts[0], 5);
                FindKeyNear(*show, frame);
                ShiftKeys(*show, frame, rate);
                ShiftKeys(*show, rate, frame);
                // Every key after INT32_MIN moves and lands within 0..showLength.
                ShiftKeys(*show, INT32_MIN, rate);
                for (int32_t k = 0; k < show->keyCounts[0]; ++k) {
                    // Only keys later than the given time move, so a key at INT32_MIN itself is
                    // not shifted.
                    if (show->keys[0][k].time == INT32_MIN) continue;
                    EXPECT_LE(show->keys[0][k].time, length > 0 ? length : 0);
                    // For a negative length only the upper bound of 0 is checked.
                    if (length >= 0) {
                        EXPECT_GE(show->keys[0][k].time, 0);
                    }
                }
            }
}

TEST_F(KeyEditing, DeleteKeyJournalsAndCloses) {
    SetTimes(1, {0, 10, 20, 30});
    const KeyFrame removed = show->keys[1][1];
    DeleteKey(*show, 1, 1);
    EXPECT_EQ(Times(1), (std::vector<int32_t>{0, 20, 30}));
    // centreX holds the original position, so 2 shows that the whole key moved down and not just
    // its time.
    EXPECT_EQ(show->keys[1][1].centreX, 2.0f);
    const UndoEntry& e = show->undoJournal[show->undoTop];
    EXPECT_EQ(e.operation, UndoKeyDeleted);
    EXPECT_EQ(e.slot, 1);
    EXPECT_EQ(std::memcmp(&e, &removed, 52), 0);
    EXPECT_EQ(show->dirty, 1);
}

TEST_F(KeyEditing, DeleteKeyIgnoresBadArguments) {
    struct Case {
        int32_t index, slot, count;
    };
    // The index comes before the slot, the reverse of how the key array is indexed. Besides values
    // out of range, the table has an index equal to the count and a slot with a single key, which
    // must keep it.
    const Case cases[] = {{0, -1, 3}, {0, 32, 3}, {-1, 0, 3}, {3, 0, 3},
                          {0, 0, 1},  {5, 0, 129}, {0, 0, 0}, {0, 0, -4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << " " << c.slot << " " << c.count);
        SetTimes(0, {0, 10, 20});
        show->keyCounts[0] = c.count;
        // Cleared so that a refused call marking the show as changed would differ from the
        // snapshot.
        show->dirty = 0;
        const Snapshot before = Take();
        DeleteKey(*show, c.index, c.slot);
        EXPECT_TRUE(Take() == before);
    }
}

TEST_F(KeyEditing, SortKeysIsASelectionSort) {
    SetTimes(0, {50, 10, 30, 10, 0});
    SortKeys(*show, 0);
    EXPECT_EQ(Times(0), (std::vector<int32_t>{0, 10, 10, 30, 50}));
    // Equal times end in the order the exchanges leave them.
    std::vector<float> from;
    for (int32_t k = 0; k < 5; ++k) from.push_back(show->keys[0][k].centreX);
    // The 0 at position 4 changes places with the 50 at position 0. The 10 at position 1 stays,
    // and then the 30 and the second 10 change places, giving 4, 1, 3, 2, 0.
    EXPECT_EQ(from, (std::vector<float>{4, 1, 3, 2, 0}));

    // Times at or beyond 0x0FFFFFFF are never picked as the smallest.
    SetTimes(0, {0x7FFFFFFF, 0x10000000, 7});
    SortKeys(*show, 0);
    EXPECT_EQ(Times(0), (std::vector<int32_t>{7, 0x10000000, 0x7FFFFFFF}));
    // Neither time is below the limit, so no exchange happens and the two stay out of order.
    SetTimes(0, {0x7FFFFFFF, 0x10000000});
    SortKeys(*show, 0);
    EXPECT_EQ(Times(0), (std::vector<int32_t>{0x7FFFFFFF, 0x10000000}));

    SetTimes(0, {9, 3, 1});
    // A count larger than the slot can hold is refused, as are the slots on either side of the
    // valid range.
    show->keyCounts[0] = 500;
    const Snapshot before = Take();
    SortKeys(*show, 0);
    SortKeys(*show, -1);
    SortKeys(*show, 32);
    EXPECT_TRUE(Take() == before);
}

// The first key in range wins, not the nearest: frame 102 is one frame from the key at 103 but
// finds the one at 100. The extreme frames check that the distance doesn't wrap round into a
// match.
TEST_F(KeyEditing, FindKeyNearLooksThreeFramesAround) {
    SetTimes(0, {0, 100, 103});
    const int32_t cases[][2] = {{96, -1}, {97, 1},  {101, 1}, {102, 1},  {104, 2},
                                {106, 2}, {107, -1}, {-3, 0}, {INT32_MIN, -1}, {INT32_MAX, -1}};
    for (const auto& c : cases) EXPECT_EQ(FindKeyNear(*show, c[0]), c[1]) << c[0];
    show->selectedPicture = 40;
    EXPECT_EQ(FindKeyNear(*show, 100), -1);
}

TEST_F(KeyEditing, ShiftKeysClampsAndKeepsOrder) {
    struct Case {
        int32_t after, delta;
        std::vector<int32_t> times;
        int32_t journalled;
    };
    // Only times strictly greater than the first number move, so with 30 the last key stays,
    // though the call still returns 1 and marks the show dirty. Each moved key gets its own
    // journal entry. For 5 and -15, the times 10, 20 and 30 become 0, 5 and 15.
    const std::vector<Case> cases = {
        {15, 5, {0, 10, 25, 35}, 2},
        {15, 25, {0, 10, 40, 40}, 2},           // at most showLength
        {5, -15, {0, 0, 5, 15}, 3},             // 0 at the bottom
        {-1, 5, {5, 15, 25, 35}, 4},            // key 0 moves too
        {15, -18, {0, 10, 2, 12}, 2},           // not re-sorted
        {30, 100, {0, 10, 20, 30}, 0},
        {5, INT32_MAX, {0, 40, 40, 40}, 3},
        {5, INT32_MIN, {0, 0, 0, 0}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.after << " " << c.delta);
        SetUp();
        show->showLength = 40;
        SetTimes(0, {0, 10, 20, 30});
        EXPECT_EQ(ShiftKeys(*show, c.after, c.delta), 1);
        EXPECT_EQ(Times(0), c.times);
        EXPECT_EQ(show->undoCount, c.journalled);
        EXPECT_EQ(show->dirty, 1);
    }
    show->selectedPicture = -1;
    EXPECT_EQ(ShiftKeys(*show, 0, 5), 0);
}

// The shift turns 10, 20 and 30 into 17, 27 and 37 and journals them in that order, so undo brings
// back the last key first. The fourth undo finds an empty journal and changes nothing.
TEST_F(KeyEditing, UndoAfterShiftRestoresOneKeyPerStep) {
    SetTimes(0, {0, 10, 20, 30});
    ShiftKeys(*show, 5, 7);
    Undo(*show);
    EXPECT_EQ(Times(0), (std::vector<int32_t>{0, 17, 27, 30}));
    Undo(*show);
    EXPECT_EQ(Times(0), (std::vector<int32_t>{0, 17, 20, 30}));
    Undo(*show);
    EXPECT_EQ(Times(0), (std::vector<int32_t>{0, 10, 20, 30}));
    for (int32_t k = 0; k < 4; ++k) EXPECT_EQ(show->keys[0][k].centreX, static_cast<float>(k));
    Undo(*show);
    EXPECT_EQ(Times(0), (std::vector<int32_t>{0, 10, 20, 30}));
}

// Pictures told apart by tint, reserved values, keys, file and image size.
class PictureEditing : public EditFixture {
protected:
    void MakePictures(int32_t count) {
        show->pictureCount = count;
        // All slots are marked, not just those in use, so the scratch slot and the slots beyond
        // the count have ids too.
        for (int32_t p = 0; p < SlotCount; ++p) Mark(p, p);
    }
    // Brush, lock and key count repeat between ids, while the tint, reserved values, file name and
    // image width are unique to one.
    void Mark(int32_t slot, int32_t id) {
        show->tintColours[slot] = 1000 + id;
        show->brushes[slot] = (id % 7) * 1000;
        show->reservedA[slot] = 2000 + id;
        show->reservedB[slot] = 3000 + id;
        show->locks[slot] = id % 2;
        show->keyCounts[slot] = 1 + id % 3;
        for (int32_t k = 0; k < 3; ++k) {
            InitKeyFrame(show->keys[slot][k]);
            show->keys[slot][k].centreX = static_cast<float>(id * 10 + k);
            show->keys[slot][k].time = k * 10;
        }
        std::memset(&show->files[slot], 0, sizeof(FileSpec));
        std::snprintf(show->files[slot].path, sizeof show->files[slot].path, "picture%d.bmp",
                      static_cast<int>(id));
        Raster& image = show->pictureImages[slot];
        ASSERT_TRUE(image.Create(8 + id, 4, 32));
        // The largest fill value is 31 * 7 + 3 = 220, so each id and row fits in a byte without
        // wrapping.
        for (int32_t y = 0; y < 4; ++y) std::memset(image.Row(y), id * 7 + y, image.RowBytes());
    }
    // The id a slot carries, or -1 when its parts disagree.
    int32_t IdOf(int32_t slot) const {
        // The id is read from the tint and every other part is checked against it, so a copy that
        // left one part behind gives -1.
        const int32_t id = show->tintColours[slot] - 1000;
        const Raster& image = show->pictureImages[slot];
        const bool same =
            show->reservedA[slot] == 2000 + id && show->reservedB[slot] == 3000 + id &&
            show->brushes[slot] == (id % 7) * 1000 && show->locks[slot] == id % 2 &&
            show->keyCounts[slot] == 1 + id % 3 &&
            show->keys[slot][0].centreX == static_cast<float>(id * 10) &&
            std::string(show->files[slot].path) == "picture" + std::to_string(id) + ".bmp" &&
            image.Width() == 8 + id && image.Depth() == 32 &&
            image.Row(3)[image.RowBytes() - 1] == static_cast<uint8_t>(id * 7 + 3);
        return same ? id : -1;
    }
    std::vector<int32_t> Order() const {
        std::vector<int32_t> ids;
        for (int32_t s = 0; s < show->pictureCount; ++s) ids.push_back(IdOf(s));
        return ids;
    }
};

TEST_F(PictureEditing, CopyPictureTakesEverything) {
    MakePictures(3);
    EXPECT_EQ(CopyPicture(*show, 2, 1), 1);
    EXPECT_EQ(IdOf(2), 1);
    EXPECT_EQ(IdOf(1), 1);
    EXPECT_EQ(show->dirty, 1);
    show->dirty = 0;
    const Snapshot before = Take();
    EXPECT_EQ(CopyPicture(*show, 32, 1), 0);
    EXPECT_EQ(CopyPicture(*show, 1, -1), 0);
    EXPECT_TRUE(Take() == before);
    // Copying a slot onto itself succeeds and must leave the picture whole.
    EXPECT_EQ(CopyPicture(*show, 1, 1), 1);
    EXPECT_EQ(IdOf(1), 1);
}

TEST_F(PictureEditing, DeletePictureMovesTheRestDown) {
    MakePictures(4);
    EXPECT_EQ(DeletePicture(*show, 1), 1);
    EXPECT_EQ(Order(), (std::vector<int32_t>{0, 2, 3}));
    // The slot that fell out of use: plain and unlocked, its other parts kept.
    EXPECT_EQ(show->keyCounts[3], 1);
    EXPECT_EQ(show->brushes[3], BrushNormal);
    EXPECT_EQ(show->reservedA[3], 0);
    EXPECT_EQ(show->reservedB[3], 0);
    EXPECT_EQ(show->locks[3], 0);
    EXPECT_EQ(show->tintColours[3], 1003);
    EXPECT_EQ(show->keys[3][0].centreX, 30.0f);
    // Width 8 + 3 shows that the image of the old picture 3 is still there, like its tint and
    // keys.
    EXPECT_EQ(show->pictureImages[3].Width(), 11);

    show->dirty = 0;
    const Snapshot before = Take();
    EXPECT_EQ(DeletePicture(*show, 32), 0);
    EXPECT_EQ(DeletePicture(*show, -1), 0);
    // Three pictures remain, so slot 3 is valid but empty. The call returns 1 without changing
    // anything, unlike a slot out of range, which returns 0.
    EXPECT_EQ(DeletePicture(*show, 3), 1);  // a slot, but no picture in use
    EXPECT_TRUE(Take() == before);
}

TEST_F(PictureEditing, InsertPictureCopyShiftsUp) {
    MakePictures(3);
    // The copy lands directly after the slot given first, so the scratch picture with id 31
    // becomes the second one.
    EXPECT_EQ(InsertPictureCopy(*show, 0, ScratchSlot), 1);
    EXPECT_EQ(Order(), (std::vector<int32_t>{0, 31, 1, 2}));
    EXPECT_EQ(InsertPictureCopy(*show, 3, 0), 1);  // after the last
    EXPECT_EQ(Order(), (std::vector<int32_t>{0, 31, 1, 2, 0}));

    struct Case {
        int32_t count, after, source;
    };
    // With 3 pictures, inserting after slot 0 writes slots 1 to 3, so sources 2 and 3 are refused
    // because they would be overwritten. The slot to insert after must be in use, and a show of 30
    // pictures takes no more.
    const Case refused[] = {{3, 1, 1},  {3, 32, 0}, {3, 0, 32}, {3, -1, 31},
                            {3, 3, 31}, {30, 0, 31}, {3, 0, 2}, {3, 0, 3}};
    for (const Case& c : refused) {
        SCOPED_TRACE(testing::Message() << c.count << " " << c.after << " " << c.source);
        MakePictures(c.count);
        show->dirty = 0;
        const Snapshot before = Take();
        EXPECT_EQ(InsertPictureCopy(*show, c.after, c.source), 0);
        EXPECT_TRUE(Take() == before);
    }
}

TEST_F(PictureEditing, MovePictureDropsAfterTheTarget) {
    struct Case {
        int32_t target, moved;
        std::vector<int32_t> order;
    };
    // The target comes first, then the picture moved. Moving 1 after 3 closes the gap it leaves,
    // giving 0, 2, 3, 1, 4. In the last case the picture already follows its target, so the order
    // stays but the call still returns 1.
    const std::vector<Case> cases = {
        {3, 1, {0, 2, 3, 1, 4}},
        {1, 3, {0, 1, 3, 2, 4}},
        {0, 4, {0, 4, 1, 2, 3}},
        {4, 0, {1, 2, 3, 4, 0}},
        {2, 1, {0, 2, 1, 3, 4}},
        {1, 2, {0, 1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.target << " " << c.moved);
        MakePictures(5);
        EXPECT_EQ(MovePicture(*show, c.target, c.moved), 1);
        EXPECT_EQ(Order(), c.order);
    }
    // Both slots must be in use and differ. As target -1 is refused too, no call here puts a
    // picture in front of the first.
    const int32_t refused[][2] = {{1, 1}, {5, 1}, {1, 5}, {-1, 0}, {0, 31}};
    for (const auto& r : refused) {
        MakePictures(5);
        show->dirty = 0;
        const Snapshot before = Take();
        EXPECT_EQ(MovePicture(*show, r[0], r[1]), 0);
        EXPECT_TRUE(Take() == before);
    }
}

TEST_F(PictureEditing, MovingInAFullShowKeepsEveryPicture) {
    // At 30 pictures InsertPictureCopy refuses, but a move doesn't raise the count and has to
    // work. Picture 0 goes to the end and the other 29 each move down one place.
    MakePictures(30);
    EXPECT_EQ(MovePicture(*show, 29, 0), 1);
    std::vector<int32_t> expected;
    for (int32_t i = 1; i < 30; ++i) expected.push_back(i);
    expected.push_back(0);
    EXPECT_EQ(Order(), expected);
}

}  // namespace
