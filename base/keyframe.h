// The 56-byte keyframe record and the undo record built from it. The same
// bytes are stored in shows, so the layout is fixed.
#pragma once

#include "base/no_number.h"

#include <cstddef>
#include <cstdint>

struct KeyFrame {
    float centreX;
    float reserved1;
    float centreY;
    float width;
    float height;
    float reserved5;
    float reserved6;
    float rotation;
    float easeCode;
    float reserved9;
    float amount;
    float reserved11;
    int32_t time;
    uint16_t tag52;
    uint16_t tag54;
};

static_assert(sizeof(KeyFrame) == 56, "stored keyframe is 56 bytes");
static_assert(offsetof(KeyFrame, rotation) == 28, "keyframe layout");
static_assert(offsetof(KeyFrame, easeCode) == 32, "keyframe layout");
static_assert(offsetof(KeyFrame, amount) == 40, "keyframe layout");
static_assert(offsetof(KeyFrame, time) == 48, "keyframe layout");
static_assert(offsetof(KeyFrame, tag52) == 52, "keyframe layout");
static_assert(offsetof(KeyFrame, tag54) == 54, "keyframe layout");

// A keyframe's first 52 bytes, the slot it belongs to and what was done.
struct UndoEntry {
    float values[12];
    int32_t time;
    uint16_t slot;
    uint16_t operation;
};

static_assert(sizeof(UndoEntry) == 56, "undo record is 56 bytes");
static_assert(offsetof(UndoEntry, time) == 48, "undo record layout");
static_assert(offsetof(UndoEntry, slot) == 52, "undo record layout");
static_assert(offsetof(UndoEntry, operation) == 54, "undo record layout");

// Journal operations besides 0..127, the index of a changed keyframe.
enum UndoOperation : uint16_t {
    UndoKeyAdded = 160,
    UndoKeyDeleted = 161,
};

enum EaseKind : int32_t {
    EaseDefault = 0,
    EaseInOut = 1000,
    EaseIn = 2000,
    EaseOut = 3000,
    EaseNone = 4000,
};

enum BrushKind : int32_t {
    BrushNormal = 0,
    BrushBlur = 1000,
    BrushPixelate = 2000,
    BrushDarken = 3000,
    BrushLighten = 4000,
    BrushTint = 5000,
    BrushNoColour = 6000,
};

// The value channels of a keyframe, by index of its 4-byte words.
enum KeyChannel : int32_t {
    ChannelCentreX = 0,
    ChannelCentreY = 2,
    ChannelWidth = 3,
    ChannelHeight = 4,
    ChannelRotation = 7,
    ChannelEaseCode = 8,
    ChannelAmount = 10,
};


void InitKeyFrame(KeyFrame& key);
