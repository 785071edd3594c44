// The mouse cursor shapes the editor uses, by code.
#pragma once

#include <cstdint>

enum CursorShapeCode {
    CursorNone = 0,
    CursorArrowShape = 1,
    CursorCross = 2,
    CursorTextBeam = 3,
    CursorNoEntry = 4,
    CursorSizeAll = 5,
    CursorSizeNorthEast = 6,
    CursorSizeNorthSouth = 7,
    CursorSizeNorthWest = 8,
    CursorSizeWestEast = 9,
    CursorUpArrow = 10,
    CursorHourglass = 11,
    CursorRotate = 12,  // the plug-in's own cursors
    CursorHand = 13,
};

// Codes outside 1 to 13 hide the cursor.
void setCursorShape(int32_t code);
