// Rectangles and point rotation shared by the compositor and the editor.
#pragma once

#include <cmath>
#include <cstdint>

struct Rect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;

    void set(int32_t l, int32_t t, int32_t r, int32_t b) {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    void offset(int32_t dx, int32_t dy) {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    void inflate(int32_t dx, int32_t dy) {
        left -= dx;
        top -= dy;
        right += dx;
        bottom += dy;
    }
    void moveTo(int32_t x, int32_t y) {
        int32_t w = right - left;
        int32_t h = bottom - top;
        left = x;
        top = y;
        right = x + w;
        bottom = y + h;
    }
    int32_t width() const { return right - left; }
    int32_t height() const { return bottom - top; }
    int32_t centreX() const { return left + (right - left) / 2; }
    int32_t centreY() const { return top + (bottom - top) / 2; }
    // All four edges count as inside.
    bool contains(int32_t x, int32_t y) const {
        return x >= left && x <= right && y >= top && y <= bottom;
    }
};

struct Point {
    int32_t x;
    int32_t y;
};

// Degrees to radians, twice: the compositor turns pictures by pi / 180 in
// full; points on the stage (handles, hit tests) turn by the factor cut to
// six digits, so that they land on the pixels they always did.
const double DegreesToRadians = 0.017453292519943295;
const double PointDegreesToRadians = 0.0174532;

// Turns p about c by `degrees`; with y growing downwards a positive angle
// turns clockwise on screen.
inline Point RotatePoint(Point p, Point c, double degrees) {
    double radians = degrees * PointDegreesToRadians;
    double cs = std::cos(radians);
    double sn = std::sin(radians);
    double dx = p.x - c.x;
    double dy = p.y - c.y;
    Point r;
    r.x = c.x + static_cast<int32_t>(0.5 + cs * dx - sn * dy);
    r.y = c.y + static_cast<int32_t>(0.5 + sn * dx + cs * dy);
    return r;
}
