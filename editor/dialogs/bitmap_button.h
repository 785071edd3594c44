// A button drawn from bitmap resources, one per state, over the current
// drawing context.
#pragma once

#include "base/geometry.h"

#include <cstdint>

enum BitmapButtonState : int32_t {
    ButtonNormal = 0,
    ButtonPressed = 1,
    ButtonToggled = 2,
    ButtonDisabled = 3,
};

struct BitmapButton {
    // Bitmap resource per state, indexed by BitmapButtonState; 0 draws nothing.
    int32_t bitmaps[4] = {};
    Rect rect = {0, 0, 0, 0};
    int32_t state = ButtonNormal;

    // The rectangle becomes empty; nothing is drawn.
    void init(int32_t normal, int32_t pressed, int32_t disabled, int32_t toggled,
              int32_t initialState);
    // Stores the state; a state of 0 to 3 with a bitmap draws it at the rectangle's top-left.
    void setState(int32_t newState);
    // False when disabled or the point lies outside (edges count as inside);
    // otherwise takes `newState` and answers true.
    bool hit(int32_t x, int32_t y, int32_t newState);
    // Stores the rectangle and redraws the current state.
    void setRect(const Rect& r);
};
