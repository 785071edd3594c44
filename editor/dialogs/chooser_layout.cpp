/*
 * Works out what a point on the colour chooser means, without drawing or keeping anything. The
 * layout turns pointer positions into rows, channel values and strip colours, and chooserRelease
 * combines these into the one action the caller has to carry out. The colour functions convert
 * between a packed colour and its three channels.
 */
#include "editor/dialogs/chooser_layout.h"

#include "editor/dialogs/colour_space.h"

int32_t channelMaximum(int32_t mode) { return mode == ChooserRgb ? RgbMaximum : HlsMaximum; }

uint32_t rgbColour(int32_t r, int32_t g, int32_t b) {
    return static_cast<uint32_t>(r & 255) | (static_cast<uint32_t>(g & 255) << 8) |
           (static_cast<uint32_t>(b & 255) << 16);
}

void colourChannels(uint32_t colour, int32_t mode, int32_t channels[3]) {
    const int32_t r = colour & 255, g = (colour >> 8) & 255, b = (colour >> 16) & 255;
    if (mode == ChooserRgb) {
        channels[0] = r;
        channels[1] = g;
        channels[2] = b;
        return;
    }
    Hls hls = rgbToHls(r, g, b);
    channels[0] = hls.h;
    channels[1] = hls.l;
    channels[2] = hls.s;
}

// Splits the colour, replaces one channel and packs it again; a channel outside 0 to 2 changes
// nothing. A grey has saturation 0, so a new hue leaves it the same grey.
uint32_t withChannel(uint32_t colour, int32_t mode, int32_t channel, int32_t value) {
    if (channel < 0 || channel > 2) return colour;
    int32_t c[3];
    colourChannels(colour, mode, c);
    c[channel] = value;
    if (mode == ChooserRgb) return rgbColour(c[0], c[1], c[2]);
    Rgb rgb = hlsToRgb(c[0], c[1], c[2]);
    return rgbColour(rgb.r, rgb.g, rgb.b);
}

uint32_t greyCellColour(int32_t cell) { return rgbColour(8 * cell, 8 * cell, 8 * cell); }

// 32 cells of 7.5 make the full circle of 240; the last cell, 31, has hue 232.
uint32_t hueCellColour(int32_t cell) {
    Rgb rgb = hlsToRgb(static_cast<int32_t>(7.5 * cell), 120, 240);
    return rgbColour(rgb.r, rgb.g, rgb.b);
}

// A pointer at y + 100 gives 78 / 18, row 4.
int32_t ChooserLayout::rowAt(int32_t pointerY) const {
    int32_t row = (pointerY - y - 22) / 18;
    return row < 0 ? 0 : row;
}

// 35 pixels right of the centre line make 100, so 240 is reached at 84 pixels.
int32_t ChooserLayout::channelValueAt(int32_t pointerX, int32_t maximum) const {
    int32_t v = (pointerX - cx()) * 100 / 35;
    if (v < 0) v = 0;
    if (v > maximum) v = maximum;
    return v;
}

// The strip runs 100 pixels to either side of the centre line: -100 gives 0, 0 gives 128, and +100
// gives 256, which is cut to 255.
int32_t ChooserLayout::greyAt(int32_t pointerX) const {
    int32_t v = (128 * (pointerX - cx()) + 12800) / 100;
    if (v > 255) v = 255;
    if (v < 0) v = 0;
    return v;
}

// From -100 to +100 pixels the hue goes from 0 to 240. Left of the strip it turns negative, and
// hlsToRgb takes it round: -18 is the same hue as 222.
int32_t ChooserLayout::hueAt(int32_t pointerX) const {
    int32_t h = (12 * (pointerX - cx()) + 1200) / 10;
    return h > 255 ? 255 : h;
}

int32_t ChooserLayout::cellLeft(int32_t cell) const {
    return cx() - 100 + static_cast<int32_t>(6.25 * cell);
}

ChooserRelease chooserRelease(const ChooserLayout& layout, int32_t px, int32_t py, bool inHost) {
    const int32_t cx = layout.cx();
    const bool buttonRow = inHost && py > layout.y + 200 && py < layout.y + 220;
    if (buttonRow && px > cx + 50 && px < cx + 100) return ChooserRelease{ReleaseConfirms, 0, 0};
    if (buttonRow && px > cx - 30 && px < cx + 40) return ChooserRelease{ReleaseCancels, 0, 0};
    if (!inHost || !layout.panel().contains(px, py)) return ChooserRelease{ReleaseCancels, 0, 0};
    const int32_t row = layout.rowAt(py);
    // Rows 4, 5 and 6 are modes 0, 1 and 2; a click on the texture row selects HLS.
    if (row >= 4 && row <= 6 && px > cx && px < cx + 20) {
        int32_t mode = row - 4;
        return ChooserRelease{ReleaseSetsMode, mode == ChooserTexture ? ChooserHls : mode, 0};
    }
    if (row == ChooserGreyRow) {
        const int32_t v = layout.greyAt(px);
        return ChooserRelease{ReleaseSetsColour, 0, rgbColour(v, v, v)};
    }
    if (row == ChooserHueRow) {
        Rgb rgb = hlsToRgb(layout.hueAt(px), 120, 240);
        return ChooserRelease{ReleaseSetsColour, 0, rgbColour(rgb.r, rgb.g, rgb.b)};
    }
    return ChooserRelease{ReleaseRedraws, 0, 0};
}
