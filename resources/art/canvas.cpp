/*
 * Draws shapes onto an RGB pixel grid and reduces the result to a palette with one-byte indices. A
 * Shape is a test that says whether a point lies inside, so the builders return closures holding
 * copies of their parameters and can be nested. fill and fillHard run that test over the pixels,
 * later colours going over earlier ones, and pin the colour they are given. Quantise reads both
 * the pixels and the pinned list, so it comes after the drawing.
 */
#include "resources/art/canvas.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const int kSamples = 5;

int red(Rgb c) { return (c >> 16) & 255; }
int green(Rgb c) { return (c >> 8) & 255; }
int blue(Rgb c) { return c & 255; }

Rgb blend(Rgb under, Rgb over, double share) {
    auto mix = [share](int a, int b) {
        // Rounded to the nearest step: from 0 to 255 with a share of 13/25 gives 132.6, so 133.
        return static_cast<int>(std::lround(a + (b - a) * share));
    };
    return MakeRgb(mix(red(under), red(over)), mix(green(under), green(over)),
                   mix(blue(under), blue(over)));
}

double distance2(double r1, double g1, double b1, double r2, double g2, double b2) {
    return (r1 - r2) * (r1 - r2) + (g1 - g2) * (g1 - g2) + (b1 - b2) * (b1 - b2);
}

}  // namespace

Canvas::Canvas(int w, int h, Rgb ground) : width(w), height(h), pixels(w * h, ground) {
    pin(ground);
}

void Canvas::fill(Rgb colour, const Shape& shape) {
    pin(colour);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Samples sit at 0.1, 0.3, 0.5, 0.7 and 0.9 of the pixel in both directions, so the
            // share is a multiple of 1/25 and full cover gives the colour exactly.
            int inside = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                    if (shape(x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples)) ++inside;
            if (inside > 0)
                set(x, y, blend(at(x, y), colour, inside / double(kSamples * kSamples)));
        }
}

void Canvas::fillHard(Rgb colour, const Shape& shape) {
    pin(colour);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (shape(x + 0.5, y + 0.5)) set(x, y, colour);
}

void Canvas::pin(Rgb colour) {
    if (std::find(pinned.begin(), pinned.end(), colour) == pinned.end()) pinned.push_back(colour);
}

Shape Disc(double cx, double cy, double r) {
    return [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}

Shape Box(double left, double top, double right, double bottom) {
    return [=](double x, double y) { return x >= left && x < right && y >= top && y < bottom; };
}

Shape RoundBox(double left, double top, double right, double bottom, double radius) {
    return [=](double x, double y) {
        if (x < left || x >= right || y < top || y >= bottom) return false;
        // Nearest point of the inner box left after shrinking by the radius; only in the corners
        // do both differences count. The radius must not exceed half of either side, or clamp gets
        // its limits reversed.
        double nx = std::clamp(x, left + radius, right - radius);
        double ny = std::clamp(y, top + radius, bottom - radius);
        return (x - nx) * (x - nx) + (y - ny) * (y - ny) <= radius * radius;
    };
}

Shape Polygon(std::vector<double> xy) {
    return [xy](double x, double y) {
        bool inside = false;
        size_t n = xy.size() / 2;
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            double xi = xy[2 * i], yi = xy[2 * i + 1], xj = xy[2 * j], yj = xy[2 * j + 1];
            // A ray to the right of the point flips the state at each edge it crosses. The first
            // test also leaves out level edges, so the division never meets zero.
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
        }
        return inside;
    };
}

Shape Capsule(double x1, double y1, double x2, double y2, double radius) {
    return [=](double x, double y) {
        double dx = x2 - x1, dy = y2 - y1;
        double length2 = dx * dx + dy * dy;
        // Position of the nearest point along the segment, 0 at the first end and 1 at the second;
        // equal ends leave it at 0 and give a disc.
        double t = length2 > 0 ? ((x - x1) * dx + (y - y1) * dy) / length2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        double px = x1 + t * dx - x, py = y1 + t * dy - y;
        return px * px + py * py <= radius * radius;
    };
}

Shape ArcBand(double cx, double cy, double r1, double r2, double a0, double a1) {
    return [=](double x, double y) {
        double d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        if (d2 < r1 * r1 || d2 > r2 * r2) return false;
        // atan2 answers -180 to 180, so the angle is moved into the turn that starts at a0. For a
        // band from 350 to 370, 5 becomes 365 and is inside.
        double a = std::atan2(y - cy, x - cx) * 180.0 / 3.14159265358979;
        while (a < a0) a += 360.0;
        while (a >= a0 + 360.0) a -= 360.0;
        return a <= a1;
    };
}

Shape Union(std::vector<Shape> parts) {
    return [parts](double x, double y) {
        for (const Shape& s : parts)
            if (s(x, y)) return true;
        return false;
    };
}

Shape Minus(Shape a, Shape b) {
    return [a, b](double x, double y) { return a(x, y) && !b(x, y); };
}

Shape Intersect(Shape a, Shape b) {
    return [a, b](double x, double y) { return a(x, y) && b(x, y); };
}

Shape TurnedBox(double cx, double cy, double w, double h, double degrees) {
    double c = std::cos(degrees * 3.14159265358979 / 180.0);
    double s = std::sin(degrees * 3.14159265358979 / 180.0);
    std::vector<double> xy;
    // Corners are listed going round the box, so that the polygon's outline does not cross itself;
    // each is turned about the origin, then moved to the centre.
    const double corners[4][2] = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}};
    for (const auto& k : corners) {
        xy.push_back(cx + c * k[0] - s * k[1]);
        xy.push_back(cy + s * k[0] + c * k[1]);
    }
    return Polygon(xy);
}

IndexedImage Quantise(const Canvas& canvas, int count) {
    struct Cluster {
        double r, g, b;
        double weight;
        bool pinned;
    };
    std::vector<Cluster> clusters;
    // Pinned colours start at weight 0 and gain weight here only from pixels that match them
    // exactly.
    for (Rgb c : canvas.pinned)
        clusters.push_back({double(red(c)), double(green(c)), double(blue(c)), 0, true});
    for (Rgb c : canvas.pixels) {
        bool found = false;
        for (Cluster& k : clusters)
            if (k.r == red(c) && k.g == green(c) && k.b == blue(c)) {
                k.weight += 1;
                found = true;
                break;
            }
        if (!found) clusters.push_back({double(red(c)), double(green(c)), double(blue(c)), 1, false});
    }
    // Pinned colours that the drawing covered completely do not need a slot.
    clusters.erase(std::remove_if(clusters.begin(), clusters.end(),
                                  [](const Cluster& k) { return k.weight == 0; }),
                   clusters.end());
    // Ward merging: join the pair whose union adds the least squared error.
    while (static_cast<int>(clusters.size()) > count) {
        double best = std::numeric_limits<double>::max();
        size_t bi = 0, bj = 1;
        for (size_t i = 0; i < clusters.size(); ++i)
            for (size_t j = i + 1; j < clusters.size(); ++j) {
                const Cluster& a = clusters[i];
                const Cluster& b = clusters[j];
                if (a.pinned && b.pinned) continue;
                // Weights count pixels, so rare colours are cheap to merge: squared distance 100
                // with weights 1 and 3 costs 75.
                double cost = distance2(a.r, a.g, a.b, b.r, b.g, b.b) * a.weight * b.weight /
                              (a.weight + b.weight);
                if (cost < best) {
                    best = cost;
                    bi = i;
                    bj = j;
                }
            }
        if (best == std::numeric_limits<double>::max()) break;  // only pinned colours left
        Cluster& a = clusters[bi];
        Cluster& b = clusters[bj];
        // Puts the pinned cluster in slot bi, where it keeps its colour while the other is erased.
        // Two unpinned ones take the weighted mean: 100 with weight 3 and 200 with weight 1 give
        // 125.
        if (b.pinned) std::swap(a, b);
        if (!a.pinned) {
            double w = a.weight + b.weight;
            a.r = (a.r * a.weight + b.r * b.weight) / w;
            a.g = (a.g * a.weight + b.g * b.weight) / w;
            a.b = (a.b * a.weight + b.b * b.weight) / w;
        }
        a.weight += b.weight;
        clusters.erase(clusters.begin() + bj);
    }
    IndexedImage image{canvas.width, canvas.height, {}, {}};
    for (const Cluster& k : clusters)
        image.palette.push_back(MakeRgb(static_cast<int>(std::lround(k.r)),
                                        static_cast<int>(std::lround(k.g)),
                                        static_cast<int>(std::lround(k.b))));
    for (Rgb c : canvas.pixels) {
        // Pixels are matched afresh to the nearest final colour, not to the cluster they were
        // merged into; a tie takes the lower index.
        size_t best = 0;
        double bestDistance = std::numeric_limits<double>::max();
        for (size_t i = 0; i < image.palette.size(); ++i) {
            Rgb p = image.palette[i];
            double d = distance2(red(c), green(c), blue(c), red(p), green(p), blue(p));
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
        // The index is one byte, so the palette must not exceed 256 entries.
        image.indices.push_back(static_cast<uint8_t>(best));
    }
    return image;
}
