// The frames qvhost rendered of a show a journey applied, against the same
// frames composed here by ComposeFrame from that show file, bit for bit,
// with the settings the plug-in read (stage aspect, alternative folder).
//   journey_render_compare SHOW CLIP RENDERED FRAMES RATE100
// CLIP holds in001.bmp ..., RENDERED frame_000000.bmp ...; prints how many
// frames differ from the clip (pictures drawn) and exits 0 when all match.
#include "imaging/raster.h"
#include "platform/platform.h"
#include "show/frame_renderer.h"
#include "show/settings.h"
#include "show/show.h"
#include "show/show_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

FileSpec specFor(const std::string& path) {
    FileSpec fileRef = {};
    SetFileSpecPath(fileRef, path.c_str());
    return fileRef;
}

std::string numbered(const std::string& folder, const char* pattern, int n) {
    char name[64];
    std::snprintf(name, sizeof name, pattern, n);
    return folder + "\\" + name;
}

// A clip frame as qvhost hands it to the plug-in: 32 bits, opaque.
bool loadClipFrame(const std::string& clip, int n, Raster& frame) {
    Raster file;
    if (file.LoadFile(specFor(numbered(clip, "in%03d.bmp", n + 1)), nullptr, false) != LoadLoaded) return false;
    if (!frame.Create(file.Width(), file.Height(), 32)) return false;
    file.ScaleInto(&frame, 0, 0);
    return frame.SetAlpha(255);
}

const Raster* background = nullptr;

int32_t fetchBackground(int32_t, Raster& target) {
    if (!background || !target.Create(background->Width(), background->Height(), 32)) return 0;
    return background->CopyPixelsTo(&target, false) ? 1 : 0;
}

// The first differing byte as "row R column C byte B", or empty when equal.
std::string difference(const Raster& a, const Raster& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height() || b.Depth() != 32) return "another size or depth";
    for (uint32_t i = 0; i < a.PixelBytes(); ++i)
        if (a.Pixels()[i] != b.Pixels()[i]) {
            char where[96];
            std::snprintf(where, sizeof where, "row %d from the top, column %d, byte %d: composed %d, rendered %d",
                          static_cast<int>(a.Height() - 1 - i / a.RowBytes()), static_cast<int>(i % a.RowBytes() / 4),
                          static_cast<int>(i % 4), a.Pixels()[i], b.Pixels()[i]);
            return where;
        }
    return "";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: journey_render_compare SHOW CLIP RENDERED FRAMES RATE100\n");
        return 2;
    }
    const std::string clip = argv[2], rendered = argv[3];
    const int frames = std::atoi(argv[4]);
    // The settings the plug-in reads, from where it reads them.
    windowsSixOrLater = PlatformWindowsMajorVersion() >= 6;
    std::snprintf(effectName, sizeof effectName, "Quorvantile");
    FindDataFolder();
    LoadSettings();
    fetchHostFrame = fetchBackground;
    std::unique_ptr<Show> show(new Show());
    theShow = show.get();
    frameRate100 = std::atoi(argv[5]);
    if (!LoadShowFile(*show, specFor(argv[1]), false)) {
        std::fprintf(stderr, "%s: cannot load the show\n", argv[1]);
        return 1;
    }
    int failures = 0, drawn = 0;
    for (int n = 0; n < frames; ++n) {
        Raster input, composed, output;
        if (!loadClipFrame(clip, n, input)) {
            std::fprintf(stderr, "clip frame %d cannot be read\n", n);
            return 1;
        }
        if (!composed.Create(input.Width(), input.Height(), 32)) return 1;
        background = &input;
        ComposeFrame(*show, n, FieldTypeFrame, 1, composed);
        background = nullptr;
        const std::string path = numbered(rendered, "frame_%06d.bmp", n);
        if (output.LoadFile(specFor(path), nullptr, false) != LoadLoaded) {
            std::fprintf(stderr, "%s cannot be read\n", path.c_str());
            return 1;
        }
        const std::string where = difference(composed, output);
        if (!where.empty()) {
            std::fprintf(stderr, "frame %d differs: %s\n", n, where.c_str());
            ++failures;
        }
        if (!difference(input, composed).empty()) ++drawn;
    }
    std::printf("%d of %d frames the same; pictures drawn on %d\n", frames - failures, frames, drawn);
    theShow = nullptr;
    return failures == 0 ? 0 : 1;
}
