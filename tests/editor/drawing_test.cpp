// Pixels of the drawing primitives, read back from a 32-bit memory context,
// and the fonts they are given.
#include "editor/shell/drawing.h"
#include "editor/shell/fonts.h"
#include "resources/resource_ids.h"
#include "tests/editor/shell_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Every Surface starts out white, so a pixel that is still kWhite was not drawn on. kMark has
// three different channel values, so swapped red and blue would show in a comparison.
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kMark = RGB(200, 30, 40);
const COLORREF kBox = RGB(192, 192, 192);

// A top-down 32-bit DIB section selected into a memory context, made current.
class Surface {
public:
    // The drawing functions take no device context, so building a Surface also directs them to it.
    // The newest Surface is the target, even while an older one is still alive and readable.
    // clear() needs bits_, so it can run only after the DIB section exists.
    Surface(int width, int height) : width_(width), height_(height) {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        // A negative height puts the top row first in memory, so bits_[y * width_ + x] uses the
        // same y as GDI. Rows of 32-bit pixels need no padding, which is why width_ serves as the
        // stride.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        dc_ = CreateCompatibleDC(nullptr);
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        bits_ = static_cast<uint32_t*>(bits);
        // The previous bitmap is kept because it has to go back into the context before this one
        // can be deleted.
        old_ = SelectObject(dc_, bitmap_);
        clear(kWhite);
        setCurrentDC(dc_);
    }
    // The order matters: drawing loses its target first, then the bitmap is deselected, as GDI
    // will not delete one that is selected, and the context goes last.
    ~Surface() {
        setCurrentDC(nullptr);
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    void clear(COLORREF c) {
        // GDI may batch its calls, so pending drawing has to land before the memory is written
        // directly, or it could appear on top of the cleared ground.
        GdiFlush();
        for (int i = 0; i < width_ * height_; ++i) bits_[i] = toPixel(c);
    }
    // As a COLORREF.
    COLORREF at(int x, int y) const {
        GdiFlush();
        uint32_t p = bits_[y * width_ + x];
        // The DIB holds 0x00RRGGBB while a COLORREF is 0x00BBGGRR, so red and blue trade places.
        // kMark is 0x00C81E28 in memory and 0x00281EC8 as a COLORREF. The unused top byte is
        // dropped.
        return RGB((p >> 16) & 255, (p >> 8) & 255, p & 255);
    }
    std::vector<uint32_t> snapshot() const {
        GdiFlush();
        return std::vector<uint32_t>(bits_, bits_ + width_ * height_);
    }
    // Right and bottom are exclusive. Pixels are listed row by row, so two regions compare equal
    // only if each position matches.
    std::vector<uint32_t> region(int left, int top, int right, int bottom) const {
        std::vector<uint32_t> out;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) out.push_back(at(x, y));
        return out;
    }
    HDC dc() const { return dc_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // The inverse of the conversion in at(), with the unused top byte left at zero.
    static uint32_t toPixel(COLORREF c) {
        return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
    }

private:
    int width_, height_;
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
    // Points into memory owned by bitmap_, so it is valid only until the destructor deletes the
    // bitmap.
    uint32_t* bits_;
};

struct Pixel {
    int x, y;
};

// The direction is in degrees clockwise from up: 0 points up, 90 right, 180 down. The last row
// expects 45 to give the same left-pointing shape as 270.
struct TriangleCase {
    int direction;
    Pixel tip;          // just inside the pointed end
    Pixel base[2];      // just inside the two corners of the flat side
    Pixel outside[2];   // the bounding square's corners beside the tip
};

TEST(DrawingTest, FillTriangleInEachDirection) {
    useOwnResources();
    // Centre (20, 20), half size 8: the bounding square runs from 12 to 28.
    const TriangleCase cases[] = {
        {0, {20, 13}, {{13, 27}, {27, 27}}, {{13, 13}, {27, 13}}},
        {90, {27, 20}, {{13, 13}, {13, 27}}, {{27, 13}, {27, 27}}},
        {180, {20, 27}, {{13, 13}, {27, 13}}, {{13, 27}, {27, 27}}},
        {270, {13, 20}, {{27, 13}, {27, 27}}, {{13, 13}, {13, 27}}},
        {45, {13, 20}, {{27, 13}, {27, 27}}, {{13, 13}, {13, 27}}},
    };
    // Each case gets a new white Surface, so marks left by one direction cannot satisfy or spoil
    // the checks of the next.
    for (const TriangleCase& c : cases) {
        SCOPED_TRACE(c.direction);
        Surface s(40, 40);
        fillTriangle(kMark, 20, 20, 8, c.direction);
        EXPECT_EQ(s.at(c.tip.x, c.tip.y), kMark);
        EXPECT_EQ(s.at(20, 20), kMark);
        for (const Pixel& p : c.base) EXPECT_EQ(s.at(p.x, p.y), kMark) << p.x << "," << p.y;
        for (const Pixel& p : c.outside) EXPECT_EQ(s.at(p.x, p.y), kWhite) << p.x << "," << p.y;
        // Well outside the bounding square, which begins at 12, so this catches a fill that
        // spills.
        EXPECT_EQ(s.at(5, 5), kWhite);
    }
}

// The horizontal centre of the marker: the mean x of its pixels above the track.
double markerCentre(const Surface& s, const Rect& r) {
    double sum = 0;
    int count = 0;
    // Only the seven rows from top to top + 6 are read. The track has the marker's colour but lies
    // at bottom - 3 and bottom - 2, which is rows 28 and 29 for a box from 20 to 31, so it does
    // not shift the mean.
    for (int y = r.top; y <= r.top + 6; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (s.at(x, y) == kMark) {
                sum += x;
                ++count;
            }
    // With no marker pixel the result is -1, far from any position the callers expect, so a
    // missing marker fails their comparison.
    return count ? sum / count : -1;
}

// The expected numbers run from 0 to maximum - 1. For 20% of 255 the text is "50", which is 20 *
// 254 / 100 = 50.8 cut to a whole number.
struct ValueCase {
    int percent;
    int maximum;
    const char* shown;
};

TEST(DrawingTest, ValueBoxMarkerAndNumber) {
    useOwnResources();
    const ValueCase cases[] = {
        {100, 10, "9"}, {100, 100, "99"}, {50, 100, "49"}, {0, 100, "0"},
        {20, 255, "50"}, {100, 255, "254"}, {100, 1000, "999"},
    };
    const Rect r = {20, 20, 100, 31};
    for (bool centred : {false, true})
        for (const ValueCase& c : cases) {
            SCOPED_TRACE(testing::Message() << c.percent << "% of " << c.maximum << " centred " << centred);
            Surface drawn(200, 50);
            selectFont(editorFonts[FontStatus], -1, TRANSPARENT);
            drawValueBox(kBox, kMark, r, c.percent, c.maximum, centred);
            // The track is inset by 4 on both sides: for r from 20 to 100, w is 96 - 24 = 72. The
            // marker then travels w - 3 = 69 pixels, so 0% gives x = 25, 50% gives 24 + 34 + 1 =
            // 59 and 100% gives 94.
            int w = (r.right - 4) - (r.left + 4);
            int x = r.left + 4 + c.percent * (w - 3) / 100 + 1;
            // Polygon filling leaves out the right edge: the mean sits a little left.
            EXPECT_NEAR(markerCentre(drawn, r), x, 0.5);
            EXPECT_EQ(drawn.at(x, r.top + 6), kMark);  // the tip, pointing down
            // Two pixels to either side must be free of the mark, which shows that the marker has
            // narrowed to its tip in this row.
            EXPECT_NE(drawn.at(x - 2, r.top + 6), kMark);
            EXPECT_NE(drawn.at(x + 2, r.top + 6), kMark);
            EXPECT_EQ(drawn.at(r.left + 4, r.bottom - 2), kMark);  // track
            EXPECT_EQ(drawn.at(r.left + 4, r.bottom - 3), kMark);
            // Left of the inset the box colour shows, so the track does not reach the edge of the
            // box.
            EXPECT_EQ(drawn.at(r.left + 2, r.bottom - 2), kBox);
            // This acts on the current context, so the font has to be taken out before the next
            // Surface becomes the target.
            selectFont(nullptr, -1, OPAQUE);

            // The same box with the expected number drawn by hand.
            Surface expected(200, 50);
            selectFont(editorFonts[FontStatus], -1, TRANSPARENT);
            // The box reaches past r.right by the width of "100" plus 6 whatever the maximum is,
            // so "9" and "999" get the same ground. The width is measured in the font selected
            // just above.
            int boxRight = r.right + textWidth("100") + 6;
            fillRect(kBox, Rect{r.left, r.top, boxRight, r.bottom});
            // A centred number has its middle at r.right + 12, the other starts at r.right + 2.
            // Both sit two pixels above the box's top.
            if (centred)
                drawText(kBlack, c.shown, r.right + 12, r.top - 2, AlignCentre);
            else
                drawText(kBlack, c.shown, r.right + 2, r.top - 2, AlignLeft);
            selectFont(nullptr, -1, OPAQUE);
            // Only the part from r.right on is compared, as the hand-drawn box has no track or
            // marker. Taking the full height of the surface also catches text or ground spilling
            // above or below the box.
            EXPECT_EQ(drawn.region(r.right, 0, 200, 50), expected.region(r.right, 0, 200, 50));
        }
}

// At 0% only the fixed offset remains, 4 for the inset and 1 more. The neighbours of the tip are
// checked at a distance of one pixel here, so the tip must be exactly one pixel wide.
TEST(DrawingTest, ValueBoxAtZeroHasItsMarkerAtLeftPlusFive) {
    useOwnResources();
    Surface s(200, 50);
    const Rect r = {30, 20, 110, 31};
    drawValueBox(kBox, kMark, r, 0, 100, true);
    EXPECT_NEAR(markerCentre(s, r), r.left + 5, 0.5);
    EXPECT_EQ(s.at(r.left + 5, r.top + 6), kMark);  // the tip points down
    EXPECT_NE(s.at(r.left + 6, r.top + 6), kMark);
    EXPECT_NE(s.at(r.left + 4, r.top + 6), kMark);
}

TEST(DrawingTest, CheckBoxWithAndWithoutCross) {
    useOwnResources();
    const Rect r = {10, 10, 23, 23};
    const COLORREF fill = RGB(250, 250, 120);
    for (bool checked : {false, true}) {
        SCOPED_TRACE(checked);
        Surface s(40, 40);
        drawCheckBox(fill, r, checked);
        // One index walks all four edges. That works only because the box is square and has equal
        // left and top.
        for (int i = r.left; i < r.right; ++i) {
            EXPECT_EQ(s.at(i, r.top), kBlack);
            EXPECT_EQ(s.at(i, r.bottom - 1), kBlack);
            EXPECT_EQ(s.at(r.left, i), kBlack);
            EXPECT_EQ(s.at(r.right - 1, i), kBlack);
        }
        EXPECT_EQ(s.at(r.right, r.top), kWhite);
        int black = 0, filled = 0;
        for (int y = r.top + 1; y < r.bottom - 1; ++y)
            for (int x = r.left + 1; x < r.right - 1; ++x) {
                // A comparison adds 0 or 1, so these count the inner pixels of each colour. The
                // box is 13 wide with a border of one pixel, which leaves 11 by 11 inside.
                black += s.at(x, y) == kBlack;
                filled += s.at(x, y) == fill;
            }
        if (!checked) {
            EXPECT_EQ(black, 0);
            EXPECT_EQ(filled, 11 * 11);
        } else {
            EXPECT_EQ(s.at(r.left + 2, r.top + 2), kBlack);
            EXPECT_EQ(s.at(r.left + 6, r.top + 6), kBlack);
            // right - 3 is left + 10, the mirror image of left + 2 in a 13-pixel box, so this is
            // the upper end of the other diagonal.
            EXPECT_EQ(s.at(r.right - 3, r.top + 2), kBlack);
            EXPECT_EQ(s.at(r.left + 3, r.top + 2), fill);
            // One diagonal from offset 2 to offset 10 has 9 pixels, so more than 12 takes both
            // strokes.
            EXPECT_GT(black, 12);
        }
    }
}

TEST(DrawingTest, InvertingTwiceRestoresThePixels) {
    useOwnResources();
    const Rect r = {8, 6, 50, 40};
    const POINT points[4] = {{5, 5}, {50, 12}, {20, 44}, {58, 30}};
    // Lambdas without captures convert to plain function pointers, so the rectangle and the points
    // are passed in as arguments instead of being captured.
    struct Case {
        const char* name;
        void (*draw)(const Rect&, const POINT*);
    };
    const Case cases[] = {
        {"rect", [](const Rect& q, const POINT*) { invertRect(q, 2, PS_SOLID); }},
        {"ellipse", [](const Rect& q, const POINT*) { invertEllipse(q, 1, PS_SOLID); }},
        {"line", [](const Rect& q, const POINT*) { invertLine(q, 3, PS_SOLID); }},
        {"dotted line", [](const Rect& q, const POINT*) { invertLine(q, 1, PS_DOT); }},
        {"polyline", [](const Rect&, const POINT* p) { invertPolyline(4, p, 1, PS_SOLID); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Surface s(64, 48);
        // A ground that varies from pixel to pixel checks the inversion against many colours. x *
        // 4 and y * 5 stay below 256 on this surface, and only the product needs the mask.
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) SetPixel(s.dc(), x, y, RGB(x * 4, y * 5, (x * y) & 255));
        std::vector<uint32_t> before = s.snapshot();
        c.draw(r, points);
        std::vector<uint32_t> once = s.snapshot();
        int changed = 0;
        for (size_t i = 0; i < before.size(); ++i)
            if (once[i] != before[i]) {
                ++changed;
                // Each pixel that was touched must hold the exact complement of its old colour.
                // The mask leaves out the top byte, which carries no colour.
                EXPECT_EQ(once[i] & 0xFFFFFF, ~before[i] & 0xFFFFFF);
            }
        // Without a lower limit, a call that draws nothing would pass, since it restores the
        // pixels trivially.
        EXPECT_GT(changed, 20);
        c.draw(r, points);
        EXPECT_EQ(s.snapshot(), before);
        // The raster operation belongs to the context and outlives the call. Left inverting, it
        // would affect whatever is drawn next.
        EXPECT_EQ(GetROP2(s.dc()), R2_COPYPEN);
    }
}

TEST(DrawingTest, OutlinesKeepTheInsideAndFillsDrawNoOutline) {
    useOwnResources();
    Surface s(60, 60);
    // The ground is grey because a new context has a white brush: an outline that also filled its
    // inside would go unnoticed on white.
    s.clear(kBox);
    drawFrameRect(kMark, Rect{5, 5, 25, 25}, 1, PS_SOLID);
    EXPECT_EQ(s.at(5, 5), kMark);
    EXPECT_EQ(s.at(24, 24), kMark);
    EXPECT_EQ(s.at(15, 15), kBox);
    EXPECT_EQ(s.at(25, 25), kBox);  // right and bottom are exclusive
    drawEllipse(kMark, Rect{30, 30, 50, 50}, 1, PS_SOLID);
    EXPECT_EQ(s.at(40, 40), kBox);
    EXPECT_EQ(s.at(40, 30), kMark);

    s.clear(kBox);
    fillRect(kMark, Rect{5, 5, 25, 25});
    EXPECT_EQ(s.at(5, 5), kMark);
    EXPECT_EQ(s.at(15, 15), kMark);
    EXPECT_EQ(s.at(25, 25), kBox);
    fillEllipse(kBlack, Rect{30, 30, 50, 50});
    EXPECT_EQ(s.at(40, 40), kBlack);
    EXPECT_EQ(s.at(31, 31), kBox);
}

TEST(DrawingTest, BevelRadioAndLines) {
    useOwnResources();
    Surface s(60, 60);
    const COLORREF light = RGB(250, 250, 250), dark = RGB(60, 60, 60);
    // Unlike the frame rectangle, the bevel draws its right and bottom edges on x = 40 and y = 30
    // themselves.
    drawBevel(light, dark, Rect{10, 10, 40, 30}, 1);
    EXPECT_EQ(s.at(10, 20), light);
    EXPECT_EQ(s.at(25, 10), light);
    EXPECT_EQ(s.at(40, 20), dark);
    EXPECT_EQ(s.at(25, 30), dark);
    EXPECT_EQ(s.at(25, 20), kWhite);

    s.clear(kWhite);
    drawRadio(kMark, Rect{10, 10, 21, 21}, false);
    EXPECT_EQ(s.at(15, 15), kWhite);
    EXPECT_EQ(s.at(15, 10), kMark);
    // Drawn over the unchecked one without clearing, so the change at the centre comes from the
    // checked state.
    drawRadio(kMark, Rect{10, 10, 21, 21}, true);
    EXPECT_EQ(s.at(15, 15), kMark);

    s.clear(kWhite);
    drawLineXY(kMark, 5, 50, 55, 50, 1, PS_SOLID);
    EXPECT_EQ(s.at(30, 50), kMark);
    EXPECT_EQ(s.at(30, 49), kWhite);
    // The Rect holds two end points here, not an area: (5, 5) to (5, 40) is a vertical line
    // although the width is zero.
    drawLine(kBlack, Rect{5, 5, 5, 40}, 1, PS_SOLID);
    EXPECT_EQ(s.at(5, 20), kBlack);
    const POINT path[3] = {{20, 5}, {40, 5}, {40, 25}};
    // The pen width comes before the point count, while invertPolyline takes the count first and
    // the width after the points.
    drawPolyline(kMark, 1, 3, path, PS_SOLID);
    EXPECT_EQ(s.at(30, 5), kMark);
    EXPECT_EQ(s.at(40, 15), kMark);
    drawPolyline(kMark, 1, 0, nullptr, PS_SOLID);  // nothing to draw
}

TEST(DrawingTest, DrawBitmapBlitsTheResourceAtItsOwnSize) {
    useOwnResources();
    Surface s(60, 60);
    // Only the left and top of the Rect place the bitmap. The Rect is one pixel wide, yet pixels
    // 10 to 27 are covered, so the size of 18 comes from the resource.
    drawBitmap(Rect{10, 10, 11, 11}, IDB_OK, SRCCOPY);
    EXPECT_EQ(s.at(10, 10), kBox);  // the corner shows the light grey ground
    EXPECT_EQ(s.at(27, 27), kBox);
    EXPECT_EQ(s.at(28, 28), kWhite);
    EXPECT_EQ(s.at(10 + 9, 10 + 2), kWhite);  // the button's white face
    drawBitmap(Rect{0, 0, 0, 0}, 9999, SRCCOPY);  // no such bitmap: nothing
    EXPECT_EQ(s.at(0, 0), kWhite);

    // Two pixels larger than the 128-pixel tile, so the pixel just past its end can be checked as
    // well.
    Surface tile(130, 130);
    drawBitmap(Rect{0, 0, 0, 0}, IDB_BACKGROUND, SRCCOPY);
    COLORREF c = tile.at(127, 127);
    EXPECT_EQ(GetRValue(c), GetGValue(c));
    EXPECT_GT(GetRValue(c), 160);
    EXPECT_LT(GetRValue(c), 225);
    EXPECT_EQ(tile.at(128, 128), kWhite);
}

TEST(DrawingTest, SelectFontAndUndoIt) {
    useOwnResources();
    Surface s(60, 20);
    HGDIOBJ original = GetCurrentObject(s.dc(), OBJ_FONT);
    selectFont(editorFonts[FontHeading], RGB(1, 2, 3), TRANSPARENT);
    EXPECT_EQ(GetCurrentObject(s.dc(), OBJ_FONT), editorFonts[FontHeading]);
    EXPECT_EQ(GetBkMode(s.dc()), TRANSPARENT);
    EXPECT_EQ(GetBkColor(s.dc()), RGB(1, 2, 3));
    // A null font brings back the one the context had before, and KeepBackground leaves the colour
    // alone while the mode still changes.
    selectFont(nullptr, KeepBackground, OPAQUE);
    EXPECT_EQ(GetCurrentObject(s.dc(), OBJ_FONT), original);
    EXPECT_EQ(GetBkMode(s.dc()), OPAQUE);
    EXPECT_EQ(GetBkColor(s.dc()), RGB(1, 2, 3));
}

TEST(DrawingTest, TextWidthAndText) {
    useOwnResources();
    Surface s(120, 30);
    selectFont(editorFonts[FontMedium], -1, TRANSPARENT);
    EXPECT_EQ(textWidth(nullptr), 0);
    EXPECT_EQ(textWidth(""), 0);
    int w = textWidth("100");
    EXPECT_GT(w, 10);
    EXPECT_LT(w, 40);
    EXPECT_GT(textWidth("10000"), w);

    drawText(kMark, "88", 60, 5, AlignRight);
    // Both start beyond the surface on the opposite side, so the first coloured pixel replaces
    // them.
    int leftmost = 120, rightmost = -1;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 120; ++x)
            if (s.at(x, y) != kWhite) {
                leftmost = std::min(leftmost, x);
                rightmost = std::max(rightmost, x);
            }
    EXPECT_LT(rightmost, 60);  // right-aligned: ends at x
    // Two pixels of slack, since glyphs need not fill their measured width exactly.
    EXPECT_GT(leftmost, 60 - textWidth("88") - 2);
    EXPECT_EQ(GetTextColor(s.dc()), kMark);
    selectFont(nullptr, -1, OPAQUE);
}

// A request with the LOGFONT fields it must lead to. In these cases a name containing "Serif"
// gives the roman family, even "Sans Serif", and the others, null included, give swiss.
struct FontCase {
    const char* request;
    int size;
    int style;
    LONG weight;
    BYTE italic;
    BYTE underline;
    BYTE family;
};

TEST(DrawingTest, CreateFontAsksForArial) {
    const FontCase cases[] = {
        {"Serif", 12, 0, 500, 0, 0, FF_ROMAN},
        {"Sans", 13, FontBold, 700, 0, 0, FF_SWISS},
        {"Sans Serif", 8, FontItalic, 500, 1, 0, FF_ROMAN},
        {"Courier", 20, FontUnderline | FontBold, 700, 0, 1, FF_SWISS},
        {nullptr, 10, 0, 500, 0, 0, FF_SWISS},
    };
    for (const FontCase& c : cases) {
        SCOPED_TRACE(c.request ? c.request : "null");
        HFONT font = createFont(c.request, c.size, c.style);
        ASSERT_NE(font, nullptr);
        LOGFONTA f = {};
        ASSERT_EQ(GetObjectA(font, sizeof f, &f), static_cast<int>(sizeof f));
        // A negative height asks for the character height without internal leading, where a
        // positive one would mean the whole cell.
        EXPECT_EQ(f.lfHeight, -c.size);
        EXPECT_EQ(f.lfWidth, 0);
        EXPECT_EQ(f.lfWeight, c.weight);
        EXPECT_EQ(f.lfItalic, c.italic);
        EXPECT_EQ(f.lfUnderline, c.underline);
        EXPECT_EQ(f.lfStrikeOut, 0);
        EXPECT_EQ(f.lfCharSet, DEFAULT_CHARSET);
        EXPECT_EQ(f.lfOutPrecision, OUT_DEFAULT_PRECIS);
        EXPECT_EQ(f.lfClipPrecision, CLIP_CHARACTER_PRECIS);
        EXPECT_EQ(f.lfQuality, DEFAULT_QUALITY);
        EXPECT_EQ(f.lfPitchAndFamily, c.family);
        // GetObjectA reports the face that was asked for, not the one the font mapper picks, so
        // this holds even where Arial is not installed.
        EXPECT_STREQ(f.lfFaceName, "Arial");
        DeleteObject(font);
    }
}

TEST(DrawingTest, TheFiveEditorFonts) {
    createEditorFonts();
    const int sizes[EditorFontCount] = {8, 10, 12, 13, 20};
    for (int i = 0; i < EditorFontCount; ++i) {
        LOGFONTA f = {};
        ASSERT_TRUE(GetObjectA(editorFonts[i], sizeof f, &f));
        EXPECT_EQ(f.lfHeight, -sizes[i]);
        EXPECT_EQ(f.lfWeight, i == FontHeading ? 700 : 500);
    }
    deleteEditorFonts();
    for (HFONT font : editorFonts) EXPECT_EQ(font, nullptr);
    // The fonts are global and other tests draw with them, so they are put back after the deletion
    // was checked.
    createEditorFonts();
}

class FontsEnvironment : public ::testing::Environment {
public:
    void SetUp() override { createEditorFonts(); }
    void TearDown() override { deleteEditorFonts(); }
};
// Initialising this constant registers the environment before main runs, early enough for
// RUN_ALL_TESTS. GoogleTest takes ownership of the object and deletes it, so nothing here may.
const ::testing::Environment* const fontsEnvironment =
    ::testing::AddGlobalTestEnvironment(new FontsEnvironment);

}  // namespace
