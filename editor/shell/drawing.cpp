/*
 * Draws lines, shapes, text and bitmaps into the context held in currentDC, which setCurrentDC or
 * a WindowCanvas must set first. Outlines go through withPen, plain fills through withBrush and
 * inverting outlines through inverted, which runs withPen in another raster mode; each puts the
 * context back as it found it. Text differs: selectFont and drawText leave their font, colours and
 * alignment in the context, so textWidth and drawText work with whatever font was selected last.
 */
#include "editor/shell/drawing.h"

#include "platform/win32/module_handle.h"

#include <cstdio>
#include <cstring>

namespace {

HDC currentDC = nullptr;
// What the last non-null selectFont replaced. It is not tied to a context, so WindowCanvas saves
// and restores it along with currentDC.
HGDIOBJ savedFont = nullptr;

const COLORREF kBlack = RGB(0, 0, 0);

// Draws with a new pen and the null brush, then restores and deletes.
template <typename Draw>
void withPen(COLORREF colour, int32_t width, int32_t style, Draw draw) {
    HPEN pen = CreatePen(style, width, colour);
    HGDIOBJ oldPen = SelectObject(currentDC, pen);
    HGDIOBJ oldBrush = SelectObject(currentDC, GetStockObject(NULL_BRUSH));
    draw();
    // GDI does not delete a pen that is still selected into a context, so the old objects go back
    // in before DeleteObject.
    SelectObject(currentDC, oldBrush);
    SelectObject(currentDC, oldPen);
    DeleteObject(pen);
}

// Draws with a new brush and the null pen, then restores and deletes.
template <typename Draw>
void withBrush(COLORREF colour, Draw draw) {
    HBRUSH brush = CreateSolidBrush(colour);
    HGDIOBJ oldBrush = SelectObject(currentDC, brush);
    // With the null pen GDI's Rectangle comes out one pixel smaller each way: 0, 0, 10, 10 fills
    // pixels 0 to 8, where a one-pixel outline of the same rectangle covers 0 to 9.
    HGDIOBJ oldPen = SelectObject(currentDC, GetStockObject(NULL_PEN));
    draw();
    SelectObject(currentDC, oldPen);
    SelectObject(currentDC, oldBrush);
    DeleteObject(brush);
}

// R2_NOT inverts every pixel the pen touches; the pen's colour has no effect.
template <typename Draw>
void inverted(int32_t width, int32_t style, Draw draw) {
    int previous = GetROP2(currentDC);
    SetROP2(currentDC, R2_NOT);
    withPen(kBlack, width, style, draw);
    SetROP2(currentDC, previous);
}

void line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    // LineTo leaves out the end point itself, so with a one-pixel pen drawBevel and drawCheckBox
    // aim one pixel past the last one they need.
    MoveToEx(currentDC, x1, y1, nullptr);
    LineTo(currentDC, x2, y2);
}

}  // namespace

void setCurrentDC(HDC dc) { currentDC = dc; }

// The members take the old context and font before the body replaces currentDC. If the window is
// null or GetDC fails, currentDC still names the previous context, so ready() has to be checked
// before drawing.
WindowCanvas::WindowCanvas(HWND window)
    : window_(window), dc_(window ? GetDC(window) : nullptr), previous_(currentDC), previousFont_(savedFont) {
    if (dc_) currentDC = dc_;
}

// Nested canvases must end in the reverse order of their creation, because each puts back the
// context and font it found. One that got no context restores nothing.
WindowCanvas::~WindowCanvas() {
    if (dc_ == nullptr) return;
    ReleaseDC(window_, dc_);
    currentDC = previous_;
    savedFont = previousFont_;
}

HDC getCurrentDC() { return currentDC; }

void drawFrameRect(COLORREF colour, const Rect& r, int32_t penWidth, int32_t penStyle) {
    withPen(colour, penWidth, penStyle, [&] { Rectangle(currentDC, r.left, r.top, r.right, r.bottom); });
}

void fillRect(COLORREF colour, const Rect& r) {
    withBrush(colour, [&] { Rectangle(currentDC, r.left, r.top, r.right, r.bottom); });
}

void drawLine(COLORREF colour, const Rect& r, int32_t penWidth, int32_t penStyle) {
    drawLineXY(colour, r.left, r.top, r.right, r.bottom, penWidth, penStyle);
}

void drawLineXY(COLORREF colour, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t penWidth,
                int32_t penStyle) {
    withPen(colour, penWidth, penStyle, [&] { line(x1, y1, x2, y2); });
}

void drawRoundFrame(COLORREF colour, const Rect& r, int32_t corner, int32_t penWidth,
                    int32_t penStyle) {
    withPen(colour, penWidth, penStyle,
            [&] { RoundRect(currentDC, r.left, r.top, r.right, r.bottom, corner, corner); });
}

void fillRoundRect(COLORREF colour, const Rect& r, int32_t corner) {
    withBrush(colour, [&] { RoundRect(currentDC, r.left, r.top, r.right, r.bottom, corner, corner); });
}

void drawEllipse(COLORREF colour, const Rect& r, int32_t penWidth, int32_t penStyle) {
    withPen(colour, penWidth, penStyle, [&] { Ellipse(currentDC, r.left, r.top, r.right, r.bottom); });
}

void fillEllipse(COLORREF colour, const Rect& r) {
    withBrush(colour, [&] { Ellipse(currentDC, r.left, r.top, r.right, r.bottom); });
}

void drawPolyline(COLORREF colour, int32_t penWidth, int32_t count, const POINT* points,
                  int32_t penStyle) {
    if (points == nullptr || count <= 0) return;
    withPen(colour, penWidth, penStyle, [&] { Polyline(currentDC, points, count); });
}

// x, y is the middle of the bounding square and halfSize the distance to its sides: PointUp at 10,
// 10 with 3 gives 7, 13, then 10, 7, then 13, 13. Pen and brush share the colour, so the edge is
// filled too.
void fillTriangle(COLORREF colour, int32_t x, int32_t y, int32_t halfSize, int32_t direction) {
    const int32_t s = halfSize;
    POINT points[3];
    switch (direction) {
        case PointUp: points[0] = {x - s, y + s}; points[1] = {x, y - s}; points[2] = {x + s, y + s}; break;
        case PointRight: points[0] = {x - s, y - s}; points[1] = {x + s, y}; points[2] = {x - s, y + s}; break;
        case PointDown: points[0] = {x + s, y - s}; points[1] = {x, y + s}; points[2] = {x - s, y - s}; break;
        default: points[0] = {x + s, y + s}; points[1] = {x - s, y}; points[2] = {x + s, y - s}; break;
    }
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HBRUSH brush = CreateSolidBrush(colour);
    HGDIOBJ oldPen = SelectObject(currentDC, pen);
    HGDIOBJ oldBrush = SelectObject(currentDC, brush);
    Polygon(currentDC, points, 3);
    SelectObject(currentDC, oldBrush);
    SelectObject(currentDC, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
}

void invertRect(const Rect& r, int32_t penWidth, int32_t penStyle) {
    inverted(penWidth, penStyle, [&] { Rectangle(currentDC, r.left, r.top, r.right, r.bottom); });
}

void invertEllipse(const Rect& r, int32_t penWidth, int32_t penStyle) {
    inverted(penWidth, penStyle, [&] { Ellipse(currentDC, r.left, r.top, r.right, r.bottom); });
}

void invertLine(const Rect& r, int32_t penWidth, int32_t penStyle) {
    inverted(penWidth, penStyle, [&] { line(r.left, r.top, r.right, r.bottom); });
}

void invertPolyline(int32_t count, const POINT* points, int32_t penWidth, int32_t penStyle) {
    if (points == nullptr || count <= 0) return;
    inverted(penWidth, penStyle, [&] { Polyline(currentDC, points, count); });
}

// Each line leaves out its end pixel and the next one starts on it, so no corner stays open. The
// last line runs to left - 1 to reach the bottom-left pixel, which turns dark over the start of
// the light line.
void drawBevel(COLORREF light, COLORREF dark, const Rect& r, int32_t penWidth) {
    drawLineXY(light, r.left, r.bottom, r.left, r.top, penWidth, PS_SOLID);
    drawLineXY(light, r.left, r.top, r.right, r.top, penWidth, PS_SOLID);
    drawLineXY(dark, r.right, r.top, r.right, r.bottom, penWidth, PS_SOLID);
    drawLineXY(dark, r.right, r.bottom, r.left - 1, r.bottom, penWidth, PS_SOLID);
}

void drawRadio(COLORREF colour, const Rect& r, bool selected) {
    drawEllipse(colour, r, 1, PS_SOLID);
    if (selected) fillEllipse(colour, Rect{r.left + 2, r.top + 2, r.right - 1, r.bottom - 1});
}

void drawCheckBox(COLORREF fill, const Rect& r, bool checked) {
    fillRect(fill, r);
    drawFrameRect(kBlack, r, 1, PS_SOLID);
    if (!checked) return;
    const int32_t a = r.left + 2, b = r.top + 2, c = r.right - 2, d = r.bottom - 2;
    drawLineXY(kBlack, a, b, c, d, 1, PS_SOLID);
    // For r from 0, 0 to 10, 10 the first stroke covers 2, 2 to 7, 7. This one starts at 7, 2 and
    // aims at 1, 8, so its last pixel is 2, 7 and the cross is symmetrical.
    drawLineXY(kBlack, c - 1, b, a - 1, d, 1, PS_SOLID);
}

void drawValueBox(COLORREF boxColour, COLORREF markColour, const Rect& r, int32_t percent,
                  int32_t maximum, bool centred) {
    // Room for the widest number the box shows.
    fillRect(boxColour, Rect{r.left, r.top, r.right + textWidth("100") + 6, r.bottom});
    fillRect(markColour, Rect{r.left + 4, r.bottom - 3, r.right - 4, r.bottom});
    const int32_t w = (r.right - 4) - (r.left + 4);
    // The marker travels the track width less 3: with left 0 and right 111, w is 103 and percent
    // 50 puts the tip at x = 4 + 50 + 1 = 55.
    fillTriangle(markColour, r.left + 4 + percent * (w - 3) / 100 + 1, r.top + 3, 3, PointDown);

    // 0.01 as a float, widened: percent 100 then gives maximum - 1.
    double exact = maximum * (percent * static_cast<double>(0.01f));
    int32_t value = static_cast<int32_t>(exact);
    // The cap acts on percents above 100: at 110 a maximum of 50 shows 49 and a maximum of 200
    // shows 200.
    int32_t cap = maximum < 100 ? maximum - 1 : maximum;
    if (value > cap) value = cap;
    char number[16];
    std::snprintf(number, sizeof number, "%ld", static_cast<long>(value));
    if (centred)
        drawText(kBlack, number, r.right + 12, r.top - 2, AlignCentre);
    else
        drawText(kBlack, number, r.right + 2, r.top - 2, AlignLeft);
}

void drawBitmap(const Rect& r, int32_t resourceId, DWORD rasterOperation) {
    HBITMAP bitmap = LoadBitmapA(moduleHandle, MAKEINTRESOURCEA(resourceId));
    if (bitmap == nullptr) return;
    HDC memory = CreateCompatibleDC(currentDC);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BITMAP info = {};
    GetObjectA(bitmap, sizeof info, &info);
    BitBlt(currentDC, r.left, r.top, info.bmWidth, info.bmHeight, memory, 0, 0, rasterOperation);
    // The bitmap has to leave the memory context before it can be deleted.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

// Calls work in pairs: a font, then null to put back what it replaced. After two fonts in a row, A
// then B, null brings back A. The background settings are not remembered and stay until set again.
void selectFont(HFONT font, int32_t backgroundColour, int32_t backgroundMode) {
    if (font)
        savedFont = SelectObject(currentDC, font);
    else if (savedFont)
        SelectObject(currentDC, savedFont);
    if (backgroundColour != KeepBackground)
        SetBkColor(currentDC, static_cast<COLORREF>(backgroundColour));
    if (backgroundMode != KeepBackground) SetBkMode(currentDC, backgroundMode);
}

// The TextAlignment values equal GDI's TA_LEFT, TA_RIGHT and TA_CENTER, so x is the text's left
// edge, right edge or centre.
void drawText(COLORREF colour, const char* text, int32_t x, int32_t y, int32_t alignment) {
    if (text == nullptr) return;
    SetTextColor(currentDC, colour);
    SetTextAlign(currentDC, static_cast<UINT>(alignment));
    TextOutA(currentDC, x, y, text, static_cast<int>(std::strlen(text)));
}

int32_t textWidth(const char* text) {
    if (text == nullptr || text[0] == '\0') return 0;
    SIZE size = {0, 0};
    if (!GetTextExtentPointA(currentDC, text, static_cast<int>(std::strlen(text)), &size)) return 0;
    return size.cx;
}
