// A small anti-aliased RGB canvas for drawing the plug-in's bitmaps, cursors
// and icon, and the reduction of a drawing to a palette of a few colours.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

// 0x00RRGGBB, as one writes colours by hand.
typedef uint32_t Rgb;

inline Rgb MakeRgb(int r, int g, int b) {
    return static_cast<Rgb>((r << 16) | (g << 8) | b);
}

// Continuous coordinates: pixel (i, j) covers [i, i + 1) x [j, j + 1), y down.
typedef std::function<bool(double x, double y)> Shape;

struct Canvas {
    int width;
    int height;
    std::vector<Rgb> pixels;
    // Colours that the palette must keep exactly (grounds that have to match
    // what surrounds the bitmap on screen, the flat colours of a drawing).
    std::vector<Rgb> pinned;

    Canvas(int w, int h, Rgb ground);
    Rgb at(int x, int y) const { return pixels[y * width + x]; }
    void set(int x, int y, Rgb c) { pixels[y * width + x] = c; }
    // Blends `colour` over each pixel by the share of its 5 x 5 samples inside.
    void fill(Rgb colour, const Shape& shape);
    // Sets whole pixels whose centre lies inside, without blending.
    void fillHard(Rgb colour, const Shape& shape);
    void pin(Rgb colour);
};

// Shapes.
Shape Disc(double cx, double cy, double r);
Shape Box(double left, double top, double right, double bottom);
Shape RoundBox(double left, double top, double right, double bottom, double radius);
// A convex or concave polygon, even-odd rule.
Shape Polygon(std::vector<double> xy);
Shape Capsule(double x1, double y1, double x2, double y2, double radius);
// The band between radii r1 and r2 from angle a0 to a1 (degrees, clockwise on screen).
Shape ArcBand(double cx, double cy, double r1, double r2, double a0, double a1);
Shape Union(std::vector<Shape> parts);
Shape Minus(Shape a, Shape b);
Shape Intersect(Shape a, Shape b);
// A w x h box about (cx, cy) turned by `degrees`, clockwise on screen.
Shape TurnedBox(double cx, double cy, double w, double h, double degrees);

// An image reduced to at most `count` palette entries: the pinned colours
// stay exact, blends between them merge into their nearest neighbours.
struct IndexedImage {
    int width;
    int height;
    std::vector<Rgb> palette;
    std::vector<uint8_t> indices;  // top row first
};
IndexedImage Quantise(const Canvas& canvas, int count);
