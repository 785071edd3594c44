// Draws the plug-in's bitmaps, cursors and icon into the image files that
// resources/quorvantile.rc includes. Run by the build as a host program:
//   draw_resources <output folder>
#include "resources/art/canvas.h"
#include "resources/art/image_files.h"
#include "resources/placeholder_art.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// The ground of every small bitmap: the stage strip and the main window's
// texture are this light grey, so the corners disappear into them.
const Rgb kGround = MakeRgb(192, 192, 192);
const Rgb kBlack = MakeRgb(0, 0, 0);
const Rgb kWhite = MakeRgb(255, 255, 255);
const Rgb kPressedGrey = MakeRgb(150, 150, 150);
const Rgb kPlayGreen = MakeRgb(40, 215, 60);
const Rgb kStopRed = MakeRgb(235, 40, 35);

std::string folder;
bool failed = false;

std::string outputPath(const char* kind, int id, const char* extension) {
    char name[64];
    std::snprintf(name, sizeof name, "/%s_%d.%s", kind, id, extension);
    return folder + name;
}

void writeBitmap(int id, const Canvas& canvas, int bitsPerPixel) {
    IndexedImage image = Quantise(canvas, 1 << bitsPerPixel);
    if (!WriteBitmapFile(outputPath("bitmap", id, "bmp").c_str(), image, bitsPerPixel)) {
        std::fprintf(stderr, "draw_resources: cannot write bitmap %d\n", id);
        failed = true;
    }
}

// A key lying on its side, bow to the left, in a 12 x 12 cell at (ox, oy).
Shape KeyShape(double ox, double oy) {
    Shape bow = Minus(Disc(ox + 3.5, oy + 6, 3.0), Box(ox + 3, oy + 5, ox + 4, oy + 7));
    Shape shaft = Box(ox + 6, oy + 5, ox + 11.5, oy + 7);
    Shape teeth = Union({Box(ox + 8, oy + 7, ox + 9, oy + 9), Box(ox + 10, oy + 7, ox + 11.5, oy + 8.5)});
    return Union({bow, shaft, teeth});
}

// Transport buttons: a symbol in a black disc, 18 x 18, 16 colours.
enum Symbol { Play, Reverse, Stop, Key };

Shape SymbolShape(Symbol symbol) {
    switch (symbol) {
        case Play: return Polygon({6.5, 4.5, 14, 9, 6.5, 13.5});
        case Reverse: return Polygon({11.5, 4.5, 4, 9, 11.5, 13.5});
        case Stop: return Box(5.5, 5.5, 12.5, 12.5);
        case Key: return KeyShape(3, 3);
    }
    return Box(0, 0, 0, 0);
}

void transportButton(int id, Symbol symbol, Rgb colour) {
    Canvas c(18, 18, kGround);
    c.fill(kBlack, Disc(9, 9, 8.7));
    c.fill(colour, SymbolShape(symbol));
    writeBitmap(id, c, 4);
}

// 5 x 7 letters for the OK button, top row first, bit 4 the leftmost column.
const uint8_t kLetterO[7] = {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E};
const uint8_t kLetterK[7] = {0x12, 0x12, 0x14, 0x18, 0x14, 0x12, 0x12};

void letter(Canvas& c, const uint8_t* rows, int left, int top, Rgb colour) {
    c.fillHard(colour, [=](double x, double y) {
        int gx = static_cast<int>(x) - left, gy = static_cast<int>(y) - top;
        return gx >= 0 && gx < 5 && gy >= 0 && gy < 7 && (rows[gy] & (0x10 >> gx));
    });
}

void okButton(int id, Rgb face, Rgb rim, Rgb ink) {
    Canvas c(18, 18, kGround);
    c.fill(rim, Disc(9, 9, 8.7));
    c.fill(face, Disc(9, 9, 7.5));
    letter(c, kLetterO, 4, 5, ink);
    letter(c, kLetterK, 10, 5, ink);
    writeBitmap(id, c, 4);
}

// Small square buttons of the main window, 12 x 12, 256 colours.
struct Face {
    Rgb face;
    Rgb rim;
    Rgb ink;
};
const Face kBright = {MakeRgb(248, 248, 248), MakeRgb(80, 80, 80), kBlack};
const Face kDim = {MakeRgb(150, 150, 150), MakeRgb(64, 64, 64), MakeRgb(56, 56, 56)};

void smallButton(int id, const Face& look, const Shape& glyph) {
    Canvas c(12, 12, kGround);
    c.fill(look.rim, RoundBox(0, 0, 12, 12, 2.5));
    c.fill(look.face, RoundBox(1, 1, 11, 11, 1.5));
    c.fill(look.ink, glyph);
    writeBitmap(id, c, 8);
}

Shape UpArrow() { return Union({Polygon({6, 2, 10.5, 7, 1.5, 7}), Box(5, 7, 7, 10)}); }
Shape DownArrow() { return Union({Polygon({6, 10, 10.5, 5, 1.5, 5}), Box(5, 2, 7, 5)}); }

// Keyframe marks of the timeline, on the track's own colour.
void keyMark(int id, Rgb track, Rgb key) {
    Canvas c(12, 12, track);
    c.fill(key, KeyShape(0, 0));
    writeBitmap(id, c, 4);
}

// Light grey paper: tiles without seams because each pixel is drawn alone
// and the softening wraps around the edges.
void noiseTexture(int id) {
    const int n = 128;
    std::vector<int> raw(n * n);
    uint32_t seed = 0x2545F491u;
    for (int& v : raw) {
        seed = seed * 1664525u + 1013904223u;
        v = static_cast<int>((seed >> 24) % 25) - 12;
    }
    IndexedImage image{n, n, {}, {}};
    for (int g = 0; g < 256; ++g) image.palette.push_back(MakeRgb(g, g, g));
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            int sum = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) sum += raw[((y + dy + n) % n) * n + (x + dx + n) % n];
            int v = 192 + (raw[y * n + x] * 2 + sum / 9 * 2) / 3;
            image.indices.push_back(static_cast<uint8_t>(v));
        }
    if (!WriteBitmapFile(outputPath("bitmap", id, "bmp").c_str(), image, 8)) failed = true;
}

void placeholder(int id) {
    uint8_t bits[PlaceholderRowBytes * PlaceholderHeight];
    DrawPlaceholderArt(bits);
    IndexedImage image{PlaceholderWidth, PlaceholderHeight, {kBlack, kWhite}, {}};
    for (int y = 0; y < PlaceholderHeight; ++y) {
        const uint8_t* row = bits + (PlaceholderHeight - 1 - y) * PlaceholderRowBytes;
        for (int x = 0; x < PlaceholderWidth; ++x)
            image.indices.push_back((row[x / 8] >> (7 - x % 8)) & 1);
    }
    if (!WriteBitmapFile(outputPath("bitmap", id, "bmp").c_str(), image, 1)) failed = true;
}

// A cursor from its body: `ink` fills the body, a one-pixel rim of the
// other colour keeps it visible on any background.
void cursor(int id, int hotX, int hotY, const Shape& body, CursorPixel ink) {
    const int n = 32;
    MonoCursor c{n, hotX, hotY, std::vector<uint8_t>(n * n, CursorClear)};
    auto inside = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < n && y < n && body(x + 0.5, y + 0.5);
    };
    CursorPixel rim = ink == CursorBlack ? CursorWhite : CursorBlack;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            if (inside(x, y)) {
                c.pixels[y * n + x] = ink;
                continue;
            }
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (inside(x + dx, y + dy)) c.pixels[y * n + x] = rim;
        }
    if (!WriteCursorFile(outputPath("cursor", id, "cur").c_str(), c)) failed = true;
}

// A three-quarter turn around (16, 16) whose left end passes the hot spot
// (9, 16), with the head at the upper right, pointing along the turn.
Shape RotationArrow() {
    const double cx = 16, cy = 16, r = 7, pi = 3.14159265358979;
    const double end = 320.0;
    Shape band = ArcBand(cx, cy, r - 1.2, r + 1.2, 70, end);
    double a = end * pi / 180.0;
    double px = cx + r * std::cos(a), py = cy + r * std::sin(a);
    double tx = -std::sin(a), ty = std::cos(a);  // along the turn
    double nx = std::cos(a), ny = std::sin(a);   // away from the centre
    Shape head = Polygon({px + tx * 5, py + ty * 5, px + nx * 4.5 - tx * 0.5,
                          py + ny * 4.5 - ty * 0.5, px - nx * 4.5 - tx * 0.5,
                          py - ny * 4.5 - ty * 0.5});
    return Union({band, head});
}

// An open hand, fingers up; the hot spot (17, 16) is the top of the palm.
// The one-pixel gaps between the fingers become the black rim.
Shape OpenHand() {
    return Union({RoundBox(10, 14, 25, 28, 3.5), Capsule(11.5, 15, 11.5, 7.5, 1.5),
                  Capsule(15.5, 15, 15.5, 5.5, 1.5), Capsule(19.5, 15, 19.5, 6.5, 1.5),
                  Capsule(23.5, 16, 23.5, 9.5, 1.5), Capsule(9, 24, 5, 17.5, 1.6)});
}

// The editor icon: a picture card turned over a dark video frame, with
// keyframe marks along the bottom.
IconImage iconImage(int size) {
    double s = size / 32.0;
    Rgb frame = MakeRgb(28, 36, 84), sky = MakeRgb(96, 168, 236), hill = MakeRgb(40, 160, 60);
    Rgb sun = MakeRgb(255, 214, 40), mark = MakeRgb(255, 200, 0);
    Canvas c(size, size, kBlack);
    Shape outer = RoundBox(0.5 * s, 2.5 * s, 31.5 * s, 29.5 * s, 4 * s);
    c.fill(frame, RoundBox(1.5 * s, 3.5 * s, 30.5 * s, 28.5 * s, 3 * s));
    Shape card = TurnedBox(16 * s, 14.5 * s, 21 * s, 15 * s, -10);
    Shape picture = TurnedBox(16 * s, 14.5 * s, 17 * s, 11 * s, -10);
    c.fill(kWhite, card);
    c.fill(sky, picture);
    c.fill(sun, Intersect(picture, Disc(20.5 * s, 11 * s, 2.5 * s)));
    c.fill(hill, Intersect(picture, Disc(11 * s, 27 * s, 10 * s)));
    if (size >= 32)
        for (int i = 0; i < 3; ++i) {
            double x = 8 + 8 * i;
            c.fill(mark, Polygon({x, 23.5, x + 2.5, 26, x, 28.5, x - 2.5, 26}));
        }
    IconImage icon{Quantise(c, 16), {}};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) icon.clear.push_back(!outer(x + 0.5, y + 0.5));
    return icon;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_resources <output folder>\n");
        return 2;
    }
    folder = argv[1];

    transportButton(102, Stop, kWhite);
    transportButton(103, Play, kPressedGrey);
    transportButton(104, Play, kPlayGreen);
    transportButton(105, Reverse, kWhite);
    transportButton(106, Reverse, kPressedGrey);
    transportButton(107, Reverse, kPlayGreen);
    transportButton(108, Play, kWhite);
    transportButton(109, Stop, kPressedGrey);
    transportButton(110, Stop, kStopRed);
    transportButton(111, Key, kWhite);

    noiseTexture(113);

    const Rgb cyan = MakeRgb(0, 255, 255), yellow = MakeRgb(255, 255, 0);
    const Rgb lockedGrey = MakeRgb(128, 128, 128), markRed = MakeRgb(230, 0, 0);
    keyMark(120, cyan, kBlack);
    keyMark(129, yellow, kBlack);
    keyMark(150, cyan, lockedGrey);
    keyMark(148, yellow, lockedGrey);
    keyMark(143, cyan, markRed);
    keyMark(128, yellow, markRed);
    keyMark(131, kGround, kBlack);

    okButton(121, MakeRgb(160, 160, 160), MakeRgb(64, 64, 64), MakeRgb(40, 40, 40));
    okButton(122, kWhite, kBlack, kBlack);

    placeholder(133);

    smallButton(139, kDim, UpArrow());
    smallButton(140, kBright, UpArrow());
    smallButton(141, kBright, DownArrow());
    smallButton(142, kDim, DownArrow());
    smallButton(145, kBright, Polygon({4, 2.5, 9, 6, 4, 9.5}));
    smallButton(146, kDim, Box(4, 4, 8, 8));
    smallButton(147, kBright, Polygon({2.5, 4, 9.5, 4, 6, 9}));

    cursor(106, 9, 16, RotationArrow(), CursorBlack);
    cursor(135, 17, 16, OpenHand(), CursorWhite);

    if (!WriteIconFile(outputPath("icon", 101, "ico").c_str(), {iconImage(32), iconImage(16)}))
        failed = true;

    if (failed) std::fprintf(stderr, "draw_resources: some files could not be written\n");
    return failed ? 1 : 0;
}
