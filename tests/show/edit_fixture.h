// A show on the heap with the editor's links cleared before and after each
// test, and helpers to lay out keyframes by time.
#pragma once

#include "show/editor_links.h"
#include "show/show.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

class EditFixture : public ::testing::Test {
protected:
    // Tests with tables of cases also call this directly to start each case afresh. It therefore
    // has to set the globals frameRate100 and currentFrame too, which TearDown leaves as they are.
    void SetUp() override {
        editorLinks = EditorLinks();
        show = std::make_unique<Show>();
        show->showLength = 1800;
        show->autoAddKey = 1;
        show->pictureCount = 3;
        show->selectedPicture = 0;
        frameRate100 = 2997;
        currentFrame = 0;
    }
    // Tests point the links at their own local variables, which are gone by now, so the pointers
    // must not outlive the test.
    void TearDown() override { editorLinks = EditorLinks(); }

    // Keys of `slot` at these times; centreX carries the key's position in the list.
    void SetTimes(int32_t slot, std::initializer_list<int32_t> times) {
        // The list must fit the slot's key array. Keys beyond its end keep what they held before.
        int32_t k = 0;
        for (int32_t t : times) {
            InitKeyFrame(show->keys[slot][k]);
            show->keys[slot][k].time = t;
            show->keys[slot][k].centreX = static_cast<float>(k);
            ++k;
        }
        show->keyCounts[slot] = k;
    }

    std::vector<int32_t> Times(int32_t slot) const {
        std::vector<int32_t> times;
        for (int32_t k = 0; k < show->keyCounts[slot]; ++k) times.push_back(show->keys[slot][k].time);
        return times;
    }

    // Everything a refused edit must leave alone.
    struct Snapshot {
        // The arrays are taken whole, including keys beyond a slot's count, so a stray write there
        // is noticed as well.
        std::vector<unsigned char> keys, counts, journal;
        int32_t undoTop, undoCount, redoCount, pictureCount;
        uint8_t dirty;
        bool operator==(const Snapshot& o) const {
            return keys == o.keys && counts == o.counts && journal == o.journal &&
                   undoTop == o.undoTop && undoCount == o.undoCount &&
                   redoCount == o.redoCount && pictureCount == o.pictureCount && dirty == o.dirty;
        }
    };
    Snapshot Take() const {
        auto bytes = [](const void* p, size_t n) {
            const unsigned char* b = static_cast<const unsigned char*>(p);
            return std::vector<unsigned char>(b, b + n);
        };
        // The values follow the order of the members. Four neighbours share one type, so swapping
        // two of them would still compile.
        return {bytes(show->keys, sizeof show->keys),
                bytes(show->keyCounts, sizeof show->keyCounts),
                bytes(show->undoJournal, sizeof show->undoJournal),
                show->undoTop,
                show->undoCount,
                show->redoCount,
                show->pictureCount,
                show->dirty};
    }

    std::unique_ptr<Show> show;
};
