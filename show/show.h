// The show document: the pictures, their keyframes and looks, the show-wide
// settings and the editor's working state. One Show exists per library.
#pragma once

#include "base/file_spec.h"
#include "base/keyframe.h"
#include "imaging/raster.h"

#include <cstdint>

enum {
    SlotCount = 32,        // picture slots, 30 usable
    MaxPictures = 30,      // slot 30 takes a picture added to a full show
    ScratchSlot = 31,      // MovePicture's spare slot
    MaxKeys = 128,         // keyframes per picture
    UndoDepth = 32,        // entries of the undo ring
};

const int32_t BackgroundFromHost = 2;

struct Show {
    Show();
    ~Show();
    Show(const Show&) = delete;
    Show& operator=(const Show&) = delete;

    void Reset();
    void GetKey(int32_t index, KeyFrame& out, int32_t slot) const;
    void SetKey(int32_t index, const KeyFrame& in, int32_t slot);
    void SelectPicture(int32_t slot);

    Raster pictureImages[SlotCount];
    Raster stageRaster;
    Raster backgroundRaster;
    // Everything the constructor does not name starts at zero.
    uint8_t dirty = {};
    float aspect = {};
    int32_t showLength = {};
    int32_t pictureCount = {};
    KeyFrame keys[SlotCount][MaxKeys] = {};
    FileSpec files[SlotCount] = {};
    int32_t keyCounts[SlotCount] = {};
    int32_t tintColours[SlotCount] = {};
    int32_t brushes[SlotCount] = {};
    int32_t reservedA[SlotCount] = {};
    int32_t reservedB[SlotCount] = {};
    uint8_t locks[SlotCount] = {};
    uint16_t changeStamp = {};
    uint8_t fieldSwap = {};
    KeyFrame keyClipboard = {};
    int32_t selectedKey = {};
    int32_t undoTop = {};
    int32_t undoCount = {};
    int32_t redoCount = {};
    uint8_t videoColours = {};
    uint8_t flopTopField = {};
    uint8_t autoAddKey = {};
    uint8_t jpegAvailable = {};
    FileSpec soundTrack = {};
    FileSpec backgroundFile = {};
    UndoEntry undoJournal[UndoDepth] = {};
    FileSpec showFile = {};
    uint8_t showPicErrors = {};
    int32_t selectedPicture = {};
    FileSpec altImageFolder = {};
    int32_t backgroundSource = {};
    uint8_t fastDisplay = {};
    uint8_t featherAlpha = {};
};

// The one show of the library; null before start-up and after shut-down.
extern Show* theShow;
// The frame the editor shows.
extern int32_t currentFrame;
// Frames per second x 100.
extern int32_t frameRate100;

// Stage width for an aspect (height / width): 640 for 4:3, 853 for 16:9.
int32_t StageWidthForAspect(float aspect);
