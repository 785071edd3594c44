// The editor's drawing primitives over GDI. All draw into one current
// drawing context, set between the caller's GetDC and ReleaseDC; each
// creates the pen, brush, bitmap or memory context it needs and deletes it
// before it returns.
#pragma once

#include "base/geometry.h"

#include <windows.h>

#include <cstdint>

void setCurrentDC(HDC dc);
HDC getCurrentDC();

// A window's client area as the current drawing context for one scope. The
// context (and the font to restore) in force before comes back at the end,
// so that a window drawn while a panel is open over another keeps the
// panel's own context intact.
class WindowCanvas {
public:
    explicit WindowCanvas(HWND window);
    ~WindowCanvas();
    WindowCanvas(const WindowCanvas&) = delete;
    WindowCanvas& operator=(const WindowCanvas&) = delete;
    bool ready() const { return dc_ != nullptr; }

private:
    HWND window_;
    HDC dc_;
    HDC previous_;
    HGDIOBJ previousFont_;
};

// Outline primitives keep the inside as it was; fill primitives draw no outline.
void drawFrameRect(COLORREF colour, const Rect& r, int32_t penWidth, int32_t penStyle);
void fillRect(COLORREF colour, const Rect& r);
void drawLine(COLORREF colour, const Rect& r, int32_t penWidth, int32_t penStyle);
void drawLineXY(COLORREF colour, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t penWidth,
                int32_t penStyle);
void drawRoundFrame(COLORREF colour, const Rect& r, int32_t corner, int32_t penWidth,
                    int32_t penStyle);
void fillRoundRect(COLORREF colour, const Rect& r, int32_t corner);
void drawEllipse(COLORREF colour, const Rect& r, int32_t penWidth, int32_t penStyle);
void fillEllipse(COLORREF colour, const Rect& r);
void drawPolyline(COLORREF colour, int32_t penWidth, int32_t count, const POINT* points,
                  int32_t penStyle);

enum TriangleDirection { PointUp = 0, PointRight = 90, PointDown = 180, PointLeft = 270 };
// Any direction other than 0, 90 and 180 points left.
void fillTriangle(COLORREF colour, int32_t x, int32_t y, int32_t halfSize, int32_t direction);

// Inverting outlines: drawing the same shape twice restores the pixels.
void invertRect(const Rect& r, int32_t penWidth, int32_t penStyle);
void invertEllipse(const Rect& r, int32_t penWidth, int32_t penStyle);
void invertLine(const Rect& r, int32_t penWidth, int32_t penStyle);
void invertPolyline(int32_t count, const POINT* points, int32_t penWidth, int32_t penStyle);

// Light on the left and top, dark on the right and bottom; swap for a sunken look.
void drawBevel(COLORREF light, COLORREF dark, const Rect& r, int32_t penWidth);
void drawRadio(COLORREF colour, const Rect& r, bool selected);
void drawCheckBox(COLORREF fill, const Rect& r, bool checked);
// A slider of the dialogs: box, track, a marker at `percent` and the value
// it stands for, drawn right of the box.
void drawValueBox(COLORREF boxColour, COLORREF markColour, const Rect& r, int32_t percent,
                  int32_t maximum, bool centred);
// The bitmap resource with its top-left corner at r's; r's right and bottom are not used.
void drawBitmap(const Rect& r, int32_t resourceId, DWORD rasterOperation);

enum { KeepBackground = -1 };
// Selects `font` (null: the font the last selection replaced), then sets the
// background colour and mode unless they are KeepBackground.
void selectFont(HFONT font, int32_t backgroundColour, int32_t backgroundMode);
enum TextAlignment { AlignLeft = 0, AlignRight = 2, AlignCentre = 6 };
void drawText(COLORREF colour, const char* text, int32_t x, int32_t y, int32_t alignment);
int32_t textWidth(const char* text);
