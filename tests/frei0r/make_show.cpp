// frei0r_make_show OUT.qvs COUNT FRAMES PICTURE...
// Writes a show of COUNT pictures (the PICTURE files in turn, their paths
// stored as given) that cross the stage and turn over FRAMES frames at 80 %
// opacity: the shows the filter's tests and benchmark render.
#include "show/picture_loader.h"
#include "show/show.h"
#include "show/show_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

FileSpec specFor(const char* path) {
    FileSpec fileRef = {};
    SetFileSpecPath(fileRef, path);
    return fileRef;
}

// Two keys: from a scattered point to its mirror image, half a turn apart.
void moveAcross(Show& show, int32_t slot, int32_t frames) {
    const float stageWidth = static_cast<float>(show.stageRaster.Width());
    const float stageHeight = static_cast<float>(show.stageRaster.Height());
    KeyFrame from = show.keys[slot][0];
    from.time = 0;
    from.centreX = 30.0f + static_cast<float>((slot * 97) % 580);
    from.centreY = 30.0f + static_cast<float>((slot * 61) % 420);
    from.rotation = static_cast<float>((slot % 7) * 15);
    from.amount = 20;
    KeyFrame to = from;
    to.time = frames > 1 ? frames - 1 : 1;
    to.centreX = stageWidth - from.centreX;
    to.centreY = stageHeight - from.centreY;
    to.rotation = from.rotation + (slot % 2 ? 180.0f : -180.0f);
    show.SetKey(0, from, slot);
    show.SetKey(1, to, slot);
    show.keyCounts[slot] = 2;
}

}  // namespace

int main(int argc, char** argv) {
    const long count = argc > 4 ? std::strtol(argv[2], nullptr, 10) : 0;
    const long frames = argc > 4 ? std::strtol(argv[3], nullptr, 10) : 0;
    if (argc < 5 || count < 1 || count > MaxPictures || frames < 1 || frames > 1000000) {
        std::fprintf(stderr, "usage: frei0r_make_show OUT.qvs COUNT(1-30) FRAMES PICTURE...\n");
        return 2;
    }
    std::unique_ptr<Show> show(new Show());
    show->Reset();
    show->showLength = static_cast<int32_t>(frames);
    show->showPicErrors = 1;
    for (long i = 0; i < count; ++i) {
        const char* picture = argv[4 + i % (argc - 4)];
        const int32_t slot = LoadPicture(*show, specFor(picture), -1);
        if (slot < 0 || show->pictureCount != slot + 1) {
            std::fprintf(stderr, "frei0r_make_show: %s cannot be loaded\n", picture);
            return 1;
        }
        moveAcross(*show, slot, static_cast<int32_t>(frames));
    }
    if (!SaveShowFile(*show, specFor(argv[1]))) {
        std::fprintf(stderr, "frei0r_make_show: %s cannot be written\n", argv[1]);
        return 1;
    }
    return 0;
}
