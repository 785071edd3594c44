// qvdemo: authors the demonstration show through the show API, as the
// editor would leave it, and saves it as a show file.
//
//   qvdemo PICTURES OUT.qvs
//   qvdemo --small FOLDER OUT.qvs
//
// PICTURES holds logo.bmp, star.tga, card.tif, panel.psd, photo.jpg and
// title.png (a lower third whose alpha fades softly at its edge); the
// soft lens that every brush picture uses is drawn here and written by the
// core's own writers as lens.tga and lens.bmp. --small writes the small
// show the host tests render: two pictures of its own, named without a
// folder so that the show is read from the folder it lies in.
#include "imaging/raster.h"
#include "show/picture_loader.h"
#include "show/show.h"
#include "show/show_file.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The clip the demonstration renders over: 6 seconds at 25 frames a second.
const int32_t kShowLength = 150;
const int32_t kTargaFormat = 1;
const int32_t kBmpFormat = 0;

struct Key {
    int32_t time;
    float x, y, width, height, rotation, amount;
    float ease;
};

struct Picture {
    const char* file;
    int32_t brush;
    int32_t tint;
    std::vector<Key> keys;
};

FileSpec specFor(const std::string& path) {
    FileSpec fileRef = {};
    SetFileSpecPath(fileRef, path.c_str());
    return fileRef;
}

// An ellipse, opaque in the middle and fading to nothing at its rim, so
// that a brush's effect has a soft edge.
bool writeLens(const std::string& folder, int32_t w, int32_t h, const char* tga, const char* bmp) {
    Raster lens(w, h, 32);
    for (int32_t y = 0; y < h; ++y) {
        uint8_t* row = lens.Row(y);
        for (int32_t x = 0; x < w; ++x) {
            double dx = (x + 0.5 - w / 2.0) / (w / 2.0), dy = (y + 0.5 - h / 2.0) / (h / 2.0);
            double r = std::sqrt(dx * dx + dy * dy);
            double alpha = r >= 1 ? 0 : r < 0.85 ? 1 : (1 - r) / 0.15;
            row[4 * x + 0] = row[4 * x + 1] = row[4 * x + 2] = 255;
            row[4 * x + 3] = static_cast<uint8_t>(alpha * 255 + 0.5);
        }
    }
    return lens.SaveFile(specFor(folder + "/" + tga), kTargaFormat) &&
           lens.SaveFile(specFor(folder + "/" + bmp), kBmpFormat);
}

// A 24-bit picture of stripes and a gradient, every pixel distinct enough
// that a misplaced sample shows.
bool writeStripes(const std::string& path, int32_t w, int32_t h) {
    Raster picture(w, h, 24);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            uint8_t* p = picture.Row(y) + 3 * x;
            p[0] = static_cast<uint8_t>(x * 255 / (w - 1));
            p[1] = static_cast<uint8_t>((x / 4 + y / 4) % 2 ? 230 : 40);
            p[2] = static_cast<uint8_t>(y * 255 / (h - 1));
        }
    return picture.SaveFile(specFor(path), kBmpFormat);
}

// Fast moves, so that the two fields of a frame differ, over a few frames.
std::vector<Picture> smallPictures() {
    return {
        {"small_disc.tga", BrushBlur, 255,
         {{0, 200, 300, 260, 200, 0, 80, EaseNone}, {7, 440, 200, 260, 200, 0, 100, EaseNone}}},
        {"small_stripes.bmp", BrushNormal, 255,
         {{0, 100, 120, 200, 150, 0, 0, EaseNone}, {7, 540, 360, 300, 120, 90, 40, EaseNone}}},
        {"small_disc.bmp", BrushTint, 0x00FF8000,
         {{0, 500, 100, 220, 220, 0, 60, EaseInOut}, {7, 120, 380, 160, 160, -45, 90, EaseInOut}}},
    };
}

// Moves, sizes, turns and fades, each segment with its own ease.
std::vector<Picture> demoPictures() {
    const float inOut = EaseInOut, in = EaseIn, out = EaseOut, none = EaseNone;
    const float byDefault = EaseDefault, quickInOut = EaseInOut + 6;
    return {
        // One brush in each sixth of the frame, strong enough to see at a glance;
        // in the first slots, so that they work on the pictures passing beneath.
        {"lens.tga", BrushBlur, 255,
         {{0, 97, 120, 190, 140, 0, 60, quickInOut}, {149, 117, 120, 190, 140, 0, 100, quickInOut}}},
        {"lens.bmp", BrushPixelate, 255,
         {{0, 543, 120, 190, 140, 0, 70, inOut}, {149, 523, 120, 190, 140, 20, 100, inOut}}},
        {"lens.tga", BrushDarken, 255,
         {{0, 310, 120, 190, 140, 0, 50, in}, {149, 330, 120, 190, 140, 0, 90, in}}},
        {"lens.bmp", BrushLighten, 255,
         {{0, 97, 360, 190, 140, 0, 40, out}, {149, 117, 360, 190, 140, 0, 80, out}}},
        {"lens.tga", BrushTint, 0x0000FF,
         {{0, 310, 360, 190, 140, 0, 50, none}, {149, 330, 360, 190, 140, -20, 90, none}}},
        {"lens.bmp", BrushNoColour, 255,
         {{0, 543, 360, 190, 140, 0, 70, inOut}, {149, 523, 360, 190, 140, 0, 100, inOut}}},
        {"logo.bmp", BrushNormal, 255,
         {{0, 90, 60, 160, 80, 0, 0, inOut}, {75, 550, 60, 160, 80, 360, 0, inOut},
          {149, 320, 90, 220, 110, 360, 0, inOut}}},
        {"star.tga", BrushNormal, 255,
         {{0, 320, 240, 40, 40, 0, 0, in}, {90, 320, 240, 260, 260, -180, 0, out},
          {149, 320, 240, 120, 120, -270, 100, out}}},
        {"card.tif", BrushNormal, 255,
         {{0, 90, 410, 150, 94, -25, 100, out}, {60, 300, 400, 150, 94, 0, 0, out},
          {149, 560, 380, 150, 94, 25, 0, out}}},
        {"panel.psd", BrushNormal, 255,
         {{0, 570, 150, 140, 90, 10, 0, none}, {50, 430, 300, 140, 90, 10, 0, none},
          {100, 570, 440, 140, 90, 10, 0, none}, {149, 430, 300, 140, 90, 10, 40, none}}},
        {"photo.jpg", BrushNormal, 255,
         {{0, 150, 250, 80, 60, 0, 50, byDefault}, {149, 150, 250, 220, 165, 90, 50, byDefault}}},
        // A lower third sliding in, its straight alpha blending softly at the rim.
        {"title.png", BrushNormal, 255,
         {{0, -130, 436, 240, 64, 0, 0, out}, {50, 320, 436, 240, 64, 0, 0, out},
          {149, 320, 436, 240, 64, 0, 0, none}}},
    };
}

}  // namespace

// Loads each picture as a new one and gives it its keys; false after a message.
bool addPictures(Show& show, const std::string& folder, const std::vector<Picture>& pictures) {
    for (const Picture& picture : pictures) {
        std::string path = folder + "/" + picture.file;
        int32_t slot = LoadPicture(show, specFor(path), -1);
        if (slot < 0 || show.pictureCount != slot + 1) {
            std::fprintf(stderr, "qvdemo: %s cannot be loaded\n", path.c_str());
            return false;
        }
        show.brushes[slot] = picture.brush;
        show.tintColours[slot] = picture.tint;
        for (size_t k = 0; k < picture.keys.size(); ++k) {
            const Key& from = picture.keys[k];
            KeyFrame key;
            InitKeyFrame(key);
            key.time = from.time;
            key.centreX = from.x;
            key.centreY = from.y;
            key.width = from.width;
            key.height = from.height;
            key.rotation = from.rotation;
            key.amount = from.amount;
            key.easeCode = from.ease;
            show.SetKey(static_cast<int32_t>(k), key, slot);
        }
        show.keyCounts[slot] = static_cast<int32_t>(picture.keys.size());
    }
    return true;
}

int main(int argc, char** argv) {
    bool small = argc == 4 && std::string(argv[1]) == "--small";
    if (argc != 3 && !small) {
        std::fprintf(stderr, "usage: qvdemo PICTURES OUT.qvs\n       qvdemo --small FOLDER OUT.qvs\n");
        return 2;
    }
    std::string folder = argv[small ? 2 : 1];
    const char* out = argv[small ? 3 : 2];
    bool written = small ? writeLens(folder, 48, 36, "small_disc.tga", "small_disc.bmp") &&
                               writeStripes(folder + "/small_stripes.bmp", 40, 30)
                         : writeLens(folder, 160, 120, "lens.tga", "lens.bmp");
    if (!written) {
        std::fprintf(stderr, "qvdemo: cannot write the pictures into %s\n", folder.c_str());
        return 1;
    }
    std::unique_ptr<Show> show(new Show());
    show->Reset();
    show->showLength = small ? 8 : kShowLength;
    // Every picture's file must be there: a demonstration of placeholders helps no one.
    show->showPicErrors = 1;
    if (!addPictures(*show, folder, small ? smallPictures() : demoPictures())) return 1;
    if (small)
        for (int32_t s = 0; s < show->pictureCount; ++s) {
            const char* name = std::strrchr(show->files[s].path, '/');
            std::string bare = name ? name + 1 : show->files[s].path;
            SetFileSpecPath(show->files[s], bare.c_str());
        }
    if (!SaveShowFile(*show, specFor(out))) {
        std::fprintf(stderr, "qvdemo: %s cannot be written\n", out);
        return 1;
    }
    std::printf("qvdemo: %s: %ld pictures\n", out, static_cast<long>(show->pictureCount));
    return 0;
}
