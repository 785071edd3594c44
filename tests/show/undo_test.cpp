/*
 * Edits a show with KeyCurrentFrame, DeleteKey and ShiftKeys, then compares its keyframes and the
 * journal's counters after Undo and Redo. The journal is one ring of 32 entries for both
 * directions: a step exchanges an entry with the live keyframe, so the same entry later serves the
 * way back. Damaged entries are written straight into the ring and handed to SwapUndoEntry, which
 * must leave the show as it was. The random test at the end keeps its own stacks of earlier states
 * and holds the show to them after every step.
 */
#include "show/undo.h"

#include "edit_fixture.h"
#include "show/editing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <random>
#include <vector>

namespace {

using UndoJournal = EditFixture;

// The journal carries bytes 0..51 of a keyframe.
bool SameJournalledBytes(const KeyFrame& a, const KeyFrame& b) {
    // The comparison ends just before tag52 and tag54. It compares bits, so 0.0 and -0.0 count as
    // different.
    return std::memcmp(&a, &b, 52) == 0;
}

TEST_F(UndoJournal, UndoRemovesAnAddedKeyAndRedoRestoresIt) {
    SetTimes(0, {0, 100});
    currentFrame = 50;
    ASSERT_EQ(KeyCurrentFrame(*show), 1);
    const KeyFrame added = show->keys[0][1];
    ASSERT_EQ(added.time, 50);

    Undo(*show);
    EXPECT_EQ(Times(0), (std::vector<int32_t>{0, 100}));
    EXPECT_EQ(show->undoCount, 0);
    EXPECT_EQ(show->redoCount, 1);
    // Undo rewrites the entry in place: it now says deleted and holds the keyframe, which is what
    // Redo needs to put the key back. Redo turns it round again.
    EXPECT_EQ(show->undoJournal[0].operation, UndoKeyDeleted);

    Redo(*show);
    EXPECT_EQ(Times(0), (std::vector<int32_t>{0, 50, 100}));
    EXPECT_TRUE(SameJournalledBytes(show->keys[0][1], added));
    EXPECT_EQ(show->keys[0][1].tag54, 0);
    EXPECT_EQ(show->undoCount, 1);
    EXPECT_EQ(show->redoCount, 0);
    EXPECT_EQ(show->undoJournal[0].operation, UndoKeyAdded);
}

TEST_F(UndoJournal, UndoOfADeletionPutsTheKeyBackInOrder) {
    SetTimes(2, {0, 10, 20, 30});
    const KeyFrame removed = show->keys[2][2];
    // This takes out the key at time 20. The entry's operation says deleted where a changed key's
    // would give the index, so Undo has to find the place by time, between 10 and 30.
    DeleteKey(*show, 2, 2);
    Undo(*show);
    EXPECT_EQ(Times(2), (std::vector<int32_t>{0, 10, 20, 30}));
    EXPECT_TRUE(SameJournalledBytes(show->keys[2][2], removed));
    Redo(*show);
    EXPECT_EQ(Times(2), (std::vector<int32_t>{0, 10, 30}));
}

TEST_F(UndoJournal, ThirtyThreeEditsUndoThirtyTwo) {
    KeyFrame cache[SlotCount];
    for (KeyFrame& k : cache) InitKeyFrame(k);
    // KeyCurrentFrame takes the picture's look from this cache, so a new centreX before each call
    // marks each edit. The frame stays 0, so each call rewrites key 0 and adds none.
    editorLinks.stageCache = cache;
    for (int32_t i = 1; i <= 33; ++i) {
        cache[0].centreX = static_cast<float>(i);
        currentFrame = 0;
        KeyCurrentFrame(*show);
    }
    EXPECT_EQ(show->undoCount, 32);
    EXPECT_EQ(show->undoTop, 0);
    EXPECT_EQ(show->keys[0][0].centreX, 33.0f);
    // One turn more than the journal can undo. Undo 1 leaves 31 to undo, 1 to redo and centreX 32;
    // undo 32 leaves 0, 32 and 1; undo 33 finds nothing. The look before edit 1 is lost, because
    // push 33 took its entry.
    for (int32_t i = 1; i <= 33; ++i) {
        Undo(*show);
        EXPECT_EQ(show->undoCount, i < 32 ? 32 - i : 0);
        EXPECT_EQ(show->redoCount, i < 32 ? i : 32);
        // Undo i brings back the look of edit 33 - i; the first edit stays.
        EXPECT_EQ(show->keys[0][0].centreX, static_cast<float>(i < 32 ? 33 - i : 1)) << i;
    }
    for (int32_t i = 1; i <= 33; ++i) Redo(*show);
    EXPECT_EQ(show->keys[0][0].centreX, 33.0f);
    EXPECT_EQ(show->undoCount, 32);
    EXPECT_EQ(show->redoCount, 0);
}

TEST_F(UndoJournal, ANewEditClearsRedo) {
    SetTimes(0, {0, 10, 20});
    // Only the key at 20 lies after frame 15, so each call moves one key and writes one entry: 20
    // to 23, then 23 to 26. One undo therefore leaves exactly one redo.
    ShiftKeys(*show, 15, 3);
    ShiftKeys(*show, 15, 3);
    Undo(*show);
    EXPECT_EQ(show->redoCount, 1);
    DeleteKey(*show, 1, 0);
    EXPECT_EQ(show->redoCount, 0);
    const Snapshot before = Take();
    Redo(*show);
    EXPECT_TRUE(Take() == before);
}

TEST_F(UndoJournal, PushWrapsTheRing) {
    KeyFrame record;
    InitKeyFrame(record);
    for (int32_t i = 0; i < 33; ++i) {
        record.time = i;
        record.tag52 = 7;
        record.tag54 = 9;
        PushUndo(*show, record, i % 128, 1);
        EXPECT_EQ(show->undoTop, i % 32);
    }
    // The last push, i = 32, lands on 32 % 32 = 0 and replaces the first record, while entry 1
    // still holds i = 1. Undo then steps undoTop back from 0 round to 31.
    EXPECT_EQ(show->undoJournal[0].time, 32);
    EXPECT_EQ(show->undoJournal[0].slot, 1);
    EXPECT_EQ(show->undoJournal[0].operation, 32);
    EXPECT_EQ(show->undoJournal[1].time, 1);
    Undo(*show);
    EXPECT_EQ(show->undoTop, 31);

    const Snapshot before = Take();
    // Slots run from 0 to 31. The index has to be checked at full width: cut to 16 bits, 0x10000
    // would become 0 and pass for key 0.
    PushUndo(*show, record, 0, -1);
    PushUndo(*show, record, 0, 32);
    PushUndo(*show, record, -1, 0);
    PushUndo(*show, record, 0x10000, 0);
    EXPECT_TRUE(Take() == before);
}

TEST_F(UndoJournal, EntriesThatDoNotFitChangeNothing) {
    struct Case {
        int32_t top;
        uint16_t slot;
        uint16_t operation;
        int32_t time;
    };
    // Read as signed 16-bit numbers, 0xFFFF is -1 and 0x8000 is -32768, which an upper bound alone
    // would let through. The rows with a bad top hold an otherwise usable entry, key 0 of slot 0,
    // so only the top can be the reason for refusing.
    const Case cases[] = {
        {0, 32, 0, 0},        {0, 0xFFFF, 0, 0},         {0, 0x8000, UndoKeyDeleted, 0},
        {0, 0, 128, 0},       {0, 0, 159, 0},            {0, 0, 162, 0},
        {0, 0, 0xFFFF, 0},    {0, 0, 3, 0},              // keyframe index beyond the 3 in use
        {0, 0, UndoKeyAdded, 15},                        // no keyframe at that time
        {-1, 0, 0, 0},        {-5, 0, 0, 0},             {32, 0, 0, 0},
        {INT32_MAX, 0, 0, 0}, {INT32_MIN, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.top << " " << c.slot << " " << c.operation);
        SetUp();
        SetTimes(0, {0, 10, 20});
        // Every entry gets the same values, so the row's entry is met wherever a wrong top might
        // be mapped to.
        for (UndoEntry& e : show->undoJournal) {
            std::memset(&e, 0, sizeof e);
            e.slot = c.slot;
            e.operation = c.operation;
            e.time = c.time;
        }
        show->undoTop = c.top;
        show->dirty = 0;
        const Snapshot before = Take();
        SwapUndoEntry(*show);
        EXPECT_TRUE(Take() == before);
    }
}

TEST_F(UndoJournal, BrokenSlotsAndFullTablesChangeNothing) {
    struct Case {
        int32_t keyCount;
        uint16_t operation;
        int32_t time;
    };
    // A slot with 128 keys is full and cannot take a deleted key back. A slot's only key may not
    // be removed, although its time 0 matches the entry. The counts 0, 129 and -1 lie outside the
    // 1 to 128 that a slot can have.
    const Case cases[] = {{128, UndoKeyDeleted, 5}, {1, UndoKeyAdded, 0}, {0, 0, 0},
                          {129, 0, 0},              {-1, UndoKeyAdded, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.keyCount << " " << c.operation);
        SetUp();
        for (int32_t k = 0; k < MaxKeys; ++k) {
            InitKeyFrame(show->keys[0][k]);
            show->keys[0][k].time = k * 10;
        }
        show->keyCounts[0] = c.keyCount;
        std::memset(&show->undoJournal[0], 0, sizeof(UndoEntry));
        show->undoJournal[0].operation = c.operation;
        show->undoJournal[0].time = c.time;
        show->undoTop = 0;
        show->dirty = 0;
        const Snapshot before = Take();
        SwapUndoEntry(*show);
        EXPECT_TRUE(Take() == before);
    }
}

TEST_F(UndoJournal, CountsOutOfRangeStayWithinTheRing) {
    SetTimes(0, {0, 10});
    show->undoTop = 77;
    show->undoCount = 1000;
    Undo(*show);
    EXPECT_EQ(show->undoCount, 31);
    EXPECT_EQ(show->redoCount, 1);
    EXPECT_GE(show->undoTop, 0);
    EXPECT_LT(show->undoTop, 32);

    show->undoCount = INT32_MIN;
    show->redoCount = -5;
    const Snapshot before = Take();
    Undo(*show);
    Redo(*show);
    EXPECT_TRUE(Take() == before);

    // The counts have to be limited before the arithmetic, as INT32_MAX + 1 would overflow. Redo
    // then goes from 32 to 31, and undo stays at 32 instead of reaching 33.
    show->redoCount = INT32_MAX;
    show->undoCount = INT32_MAX;
    show->undoTop = INT32_MAX;
    Redo(*show);
    EXPECT_EQ(show->redoCount, 31);
    EXPECT_EQ(show->undoCount, 32);
    EXPECT_GE(show->undoTop, 0);
    EXPECT_LT(show->undoTop, 32);
}

// Long seeded sequences of edits, undos and redos against a model that
// remembers the keyframes before every journalled step.
class RandomEditing : public EditFixture {
protected:
    static const int32_t Slots = 3;
    typedef std::vector<std::vector<KeyFrame>> State;

    State Current() const {
        State state(Slots);
        for (int32_t s = 0; s < Slots; ++s)
            state[s].assign(show->keys[s], show->keys[s] + show->keyCounts[s]);
        return state;
    }
    static bool Same(const State& a, const State& b) {
        for (int32_t s = 0; s < Slots; ++s) {
            if (a[s].size() != b[s].size()) return false;
            for (size_t k = 0; k < a[s].size(); ++k)
                if (!SameJournalledBytes(a[s][k], b[s][k])) return false;
        }
        return true;
    }
    // Call this once per journal entry, with the state from before it. Dropping the oldest state
    // mirrors the ring writing over its oldest entry.
    void Journalled(const State& before) {
        undoStates.push_back(before);
        if (undoStates.size() > UndoDepth) undoStates.pop_front();
        redoStates.clear();
    }
    // An ASSERT leaves only the function it stands in, so callers wrap this in
    // ASSERT_NO_FATAL_FAILURE to stop the run at the first mismatch.
    void CheckInvariants() const {
        for (int32_t s = 0; s < SlotCount; ++s) {
            ASSERT_GE(show->keyCounts[s], 1);
            ASSERT_LE(show->keyCounts[s], MaxKeys);
            for (int32_t k = 1; k < show->keyCounts[s]; ++k)
                ASSERT_LT(show->keys[s][k - 1].time, show->keys[s][k].time) << s << " " << k;
        }
        ASSERT_GE(show->undoCount, 0);
        ASSERT_LE(show->undoCount, UndoDepth);
        ASSERT_GE(show->redoCount, 0);
        ASSERT_LE(show->redoCount + show->undoCount, UndoDepth);
        ASSERT_EQ(static_cast<size_t>(show->undoCount), undoStates.size());
        ASSERT_EQ(static_cast<size_t>(show->redoCount), redoStates.size());
    }
    // Undo or Redo: the state must be the one the model kept, which moves
    // to the other side.
    void Retrace(void (*step)(Show&), std::deque<State>& from, std::deque<State>& to) {
        const State before = Current();
        step(*show);
        if (from.empty()) {
            ASSERT_TRUE(Same(Current(), before));
            return;
        }
        ASSERT_TRUE(Same(Current(), from.back()));
        to.push_back(before);
        from.pop_back();
    }
    void UndoStep() { Retrace(Undo, undoStates, redoStates); }
    void RedoStep() { Retrace(Redo, redoStates, undoStates); }
    // A plain remainder, because mt19937 gives the same numbers with every standard library while
    // the standard distributions may not. The range must not be 0.
    uint32_t Draw(uint32_t range) { return static_cast<uint32_t>(rng() % range); }

    void KeyStep() {
        const int32_t s = static_cast<int32_t>(Draw(Slots));
        // Below this limit at least two places are free, so a new key has room and each call
        // counts as one entry, whether it changes a key or adds one.
        if (show->keyCounts[s] >= MaxKeys - 1) return;
        show->selectedPicture = s;
        show->autoAddKey = Draw(2) ? 1 : 0;
        static const int32_t scales[] = {15, 30, 60, 120};
        scale = scales[Draw(4)];
        editorLinks.timelineScale = Draw(3) ? &scale : nullptr;
        cache[s].centreX = static_cast<float>(Draw(640));
        cache[s].width = static_cast<float>(Draw(300));
        cache[s].rotation = static_cast<float>(Draw(720)) - 360;
        cache[s].easeCode = static_cast<float>(Draw(5) * 1000);
        currentFrame = static_cast<int32_t>(Draw(1900));
        const State before = Current();
        KeyCurrentFrame(*show);
        Journalled(before);
    }
    void DeleteStep() {
        const int32_t s = static_cast<int32_t>(Draw(Slots));
        const int32_t n = show->keyCounts[s];
        // The index runs from -1 to n, so with 3 keys both -1 and 3 come up and must leave no
        // entry. Nor does deleting a slot's only key, hence n >= 2 below.
        const int32_t k = static_cast<int32_t>(Draw(n + 2)) - 1;
        const State before = Current();
        DeleteKey(*show, k, s);
        if (n >= 2 && k >= 0 && k < n) Journalled(before);
    }
    // Shifts that keep the keys in order and apart at every step of their
    // undo and redo (one key per step), so that the sorts of later edits
    // leave every journalled keyframe at its index.
    void ShiftStep() {
        const int32_t s = static_cast<int32_t>(Draw(Slots));
        show->selectedPicture = s;
        const int32_t n = show->keyCounts[s];
        const int32_t k0 = static_cast<int32_t>(Draw(n));
        const KeyFrame* keys = show->keys[s];
        int32_t delta = 0;
        if (k0 + 1 < n) {
            // With keys at 0, 300 and 900 and k0 = 0, the shift may go down to -299, which puts
            // the second key at 1, and up to 599 if the show is long enough. At 600 the second key
            // would meet the third, still at 900, between two steps.
            const int32_t lowest = -(keys[k0 + 1].time - keys[k0].time - 1);
            int32_t highest = show->showLength - keys[n - 1].time;
            for (int32_t k = k0 + 1; k + 1 < n; ++k)
                if (keys[k + 1].time - keys[k].time - 1 < highest)
                    highest = keys[k + 1].time - keys[k].time - 1;
            delta = lowest + static_cast<int32_t>(Draw(highest - lowest + 1));
        }
        const State before = Current();
        ASSERT_EQ(ShiftKeys(*show, keys[k0].time, delta), 1);
        const State after = Current();
        // ShiftKeys writes one entry per moved key, in index order. The state before entry k thus
        // has the keys from k0 + 1 to k - 1 already moved and the later ones still in place.
        State step = before;
        for (int32_t k = k0 + 1; k < n; ++k) {
            Journalled(step);
            step[s][k] = after[s][k];
        }
    }
    void UndoAllAndBack() {
        // Copies are taken first because the stacks change on the way. Older redo states stay
        // below the ones pushed here, so exactly this many redos lead back to the present state.
        const State now = Current();
        const State oldest = undoStates.empty() ? now : undoStates.front();
        const size_t steps = undoStates.size();
        for (size_t i = 0; i < steps; ++i) ASSERT_NO_FATAL_FAILURE(UndoStep());
        ASSERT_EQ(show->undoCount, 0);
        ASSERT_TRUE(Same(Current(), oldest));
        ASSERT_NO_FATAL_FAILURE(UndoStep());
        for (size_t i = 0; i < steps; ++i) ASSERT_NO_FATAL_FAILURE(RedoStep());
        ASSERT_TRUE(Same(Current(), now));
    }

    void Run(uint32_t seed, int32_t steps) {
        rng.seed(seed);
        for (KeyFrame& k : cache) InitKeyFrame(k);
        editorLinks.stageCache = cache;
        for (int32_t s = 0; s < Slots; ++s) SetTimes(s, {0, 300, 900});
        for (int32_t i = 0; i < steps; ++i) {
            SCOPED_TRACE(i);
            const uint32_t what = Draw(100);
            if (what < 30) {
                ASSERT_NO_FATAL_FAILURE(KeyStep());
            } else if (what < 45) {
                ASSERT_NO_FATAL_FAILURE(DeleteStep());
            } else if (what < 55) {
                ASSERT_NO_FATAL_FAILURE(ShiftStep());
            } else if (what < 80) {
                ASSERT_NO_FATAL_FAILURE(UndoStep());
            } else if (what < 99) {
                ASSERT_NO_FATAL_FAILURE(RedoStep());
            } else {
                ASSERT_NO_FATAL_FAILURE(UndoAllAndBack());
            }
            ASSERT_NO_FATAL_FAILURE(CheckInvariants());
        }
        ASSERT_NO_FATAL_FAILURE(UndoAllAndBack());
    }

    std::mt19937 rng;
    std::deque<State> undoStates, redoStates;
    KeyFrame cache[SlotCount];
    int32_t scale = 30;
};

TEST_F(RandomEditing, UndoAndRedoRetraceEveryStep) {
    const uint32_t seeds[] = {1, 2, 3, 20261222};
    for (uint32_t seed : seeds) {
        SCOPED_TRACE(seed);
        // Each seed needs a fresh show, and the model must be emptied with it or its sizes would
        // not match the counters.
        SetUp();
        undoStates.clear();
        redoStates.clear();
        ASSERT_NO_FATAL_FAILURE(Run(seed, 4000));
    }
}

}  // namespace
