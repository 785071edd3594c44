/*
 * Keeps a button's state and draws the bitmap that belongs to it; hit and setRect draw through
 * setState, so a drawing context must be current when they are called.
 */
#include "editor/dialogs/bitmap_button.h"

#include "editor/shell/drawing.h"

void BitmapButton::init(int32_t normal, int32_t pressed, int32_t disabled, int32_t toggled,
                        int32_t initialState) {
    // The parameters name disabled before toggled, the reverse of the enum's order, so each is
    // stored by its index name.
    bitmaps[ButtonNormal] = normal;
    bitmaps[ButtonPressed] = pressed;
    bitmaps[ButtonToggled] = toggled;
    bitmaps[ButtonDisabled] = disabled;
    state = initialState;
    rect.set(0, 0, 0, 0);
}

void BitmapButton::setState(int32_t newState) {
    state = newState;
    if (newState < ButtonNormal || newState > ButtonDisabled) return;
    if (bitmaps[newState] != 0) drawBitmap(rect, bitmaps[newState], SRCCOPY);
}

bool BitmapButton::hit(int32_t x, int32_t y, int32_t newState) {
    if (state == ButtonDisabled || !rect.contains(x, y)) return false;
    setState(newState);
    return true;
}

void BitmapButton::setRect(const Rect& r) {
    rect = r;
    setState(state);
}
