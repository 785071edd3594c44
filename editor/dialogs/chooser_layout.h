// The colour chooser's geometry and rules, from its top-left (x, y): rows of
// 18 pixels from y + 22, channel values from the pointer's distance to the
// centre line cx = x + 115, the strips' colours and what a release does.
#pragma once

#include "base/geometry.h"

#include <cstdint>

enum ChooserMode { ChooserRgb = 0, ChooserHls = 1, ChooserTexture = 2 };

enum {
    ChooserSize = 230,
    ChooserStripCells = 32,
    ChooserGreyRow = 7,
    ChooserHueRow = 8,
};

// 255 for red, green and blue, 240 for hue, luminance and saturation.
int32_t channelMaximum(int32_t mode);

// The three channels of a 0x00BBGGRR colour in a mode, and the colour with
// one of them changed (hue, luminance and saturation go back through hlsToRgb).
void colourChannels(uint32_t colour, int32_t mode, int32_t channels[3]);
uint32_t withChannel(uint32_t colour, int32_t mode, int32_t channel, int32_t value);

uint32_t rgbColour(int32_t r, int32_t g, int32_t b);
uint32_t greyCellColour(int32_t cell);
uint32_t hueCellColour(int32_t cell);

struct ChooserLayout {
    int32_t x;
    int32_t y;

    int32_t cx() const { return x + 115; }
    int32_t y0() const { return y + 40; }
    Rect panel() const { return Rect{x, y, x + ChooserSize, y + ChooserSize}; }
    // Raised to 0 above the first row.
    int32_t rowAt(int32_t pointerY) const;
    // A dragged channel's value, 0 to `maximum`.
    int32_t channelValueAt(int32_t pointerX, int32_t maximum) const;
    int32_t greyAt(int32_t pointerX) const;
    int32_t hueAt(int32_t pointerX) const;
    int32_t cellLeft(int32_t cell) const;
};

enum ChooserReleaseAction {
    ReleaseConfirms,
    ReleaseCancels,
    ReleaseSetsMode,
    ReleaseSetsColour,
    ReleaseRedraws,
};

struct ChooserRelease {
    ChooserReleaseAction action;
    int32_t mode;     // ReleaseSetsMode
    uint32_t colour;  // ReleaseSetsColour
};

// A release that does not end a channel drag, at client point (px, py) of
// the host, or in another window.
ChooserRelease chooserRelease(const ChooserLayout& layout, int32_t px, int32_t py, bool inHost);
