// qvtool render: one frame of a show file composed by the core, as the
// plug-in composes it in a render call, without a host. The background is a
// picture file (for field types 1 and 2 the field itself, as a host hands
// it) and sets the output size; without one it is black, of --size or the
// stage's size.
#include "imaging/raster.h"
#include "show/frame_renderer.h"
#include "show/show.h"
#include "tools/qvtool/commands.h"
#include "tools/qvtool/show_loading.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {


struct RenderToolOptions {
    const char* show = nullptr;
    const char* out = nullptr;
    const char* background = nullptr;
    long frame = 0;
    bool haveFrame = false;
    long fieldType = 0;
    bool notTop = false;
    int32_t stageWidth = 0, stageHeight = 0;
    int32_t width = 0, height = 0;
};

bool parseLong(const char* text, long low, long high, long& value) {
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && value >= low && value <= high;
}

bool parseSize(const char* text, int32_t& width, int32_t& height) {
    const char* x = std::strchr(text, 'x');
    if (x == nullptr) return false;
    std::string w(text, x);
    long a, b;
    if (!parseLong(w.c_str(), 1, MaxRasterSide, a) || !parseLong(x + 1, 1, MaxRasterSide, b)) return false;
    width = static_cast<int32_t>(a);
    height = static_cast<int32_t>(b);
    return true;
}

bool parse(int argc, char** argv, RenderToolOptions& o) {
    for (int i = 0; i < argc; ++i) {
        std::string option = argv[i];
        bool hasValue = i + 1 < argc;
        if (option == "--not-top") {
            o.notTop = true;
        } else if (option == "--frame" && hasValue) {
            if (!parseLong(argv[++i], -1000000, 1000000, o.frame)) return false;
            o.haveFrame = true;
        } else if (option == "--field-type" && hasValue) {
            if (!parseLong(argv[++i], 0, 3, o.fieldType)) return false;
        } else if (option == "--stage" && hasValue) {
            if (!parseSize(argv[++i], o.stageWidth, o.stageHeight)) return false;
        } else if (option == "--size" && hasValue) {
            if (!parseSize(argv[++i], o.width, o.height)) return false;
        } else if (option == "--background" && hasValue) {
            o.background = argv[++i];
        } else if (option == "--out" && hasValue) {
            o.out = argv[++i];
        } else if (option[0] != '-' && o.show == nullptr) {
            o.show = argv[i];
        } else {
            return false;
        }
    }
    return o.show && o.out && o.haveFrame;
}

// The host's frame, as FetchHostFrame would hand it over.
const Raster* hostFrame = nullptr;

int32_t fetchToolFrame(int32_t, Raster& target) {
    if (hostFrame == nullptr || !target.Create(hostFrame->Width(), hostFrame->Height(), 32)) return 0;
    return hostFrame->CopyPixelsTo(&target, false) ? 1 : 0;
}

FileSpec specFor(const char* path) {
    FileSpec fileRef;
    std::memset(&fileRef, 0, sizeof fileRef);
    SetFileSpecPath(fileRef, path);
    return fileRef;
}

// A picture file as a host frame: 32 bits, opaque unless it has its own alpha.
bool loadBackground(const char* path, Raster& frame) {
    Raster picture;
    if (picture.LoadFile(specFor(path), nullptr, true) != LoadLoaded) return false;
    if (!frame.Create(picture.Width(), picture.Height(), 32)) return false;
    picture.ScaleInto(&frame, 0, 0);
    if (picture.Depth() < 32) frame.SetAlpha(255);
    return true;
}

}  // namespace

int RunRenderCommand(int argc, char** argv) {
    RenderToolOptions o;
    if (!parse(argc, argv, o)) return ToolUsageError;
    std::unique_ptr<Show> show(LoadShowForTool(o.show));
    if (!show) return 1;
    if (o.stageWidth > 0 && !show->stageRaster.Create(o.stageWidth, o.stageHeight, 32)) {
        std::fprintf(stderr, "qvtool: no memory for a %ldx%ld stage\n", static_cast<long>(o.stageWidth),
                     static_cast<long>(o.stageHeight));
        return 1;
    }
    Raster background;
    int32_t width = o.width > 0 ? o.width : show->stageRaster.Width();
    int32_t height = o.height > 0 ? o.height : show->stageRaster.Height();
    if (o.background) {
        if (!loadBackground(o.background, background)) {
            std::fprintf(stderr, "qvtool: %s: cannot be read as a background\n", o.background);
            return 1;
        }
        width = background.Width();
        height = background.Height();
    } else if (!background.Create(width, height, 32) || !background.SetAlpha(255)) {
        std::fprintf(stderr, "qvtool: no memory for the background\n");
        return 1;
    }
    Raster target;
    if (!target.Create(width, height, 32)) {
        std::fprintf(stderr, "qvtool: no memory for the frame\n");
        return 1;
    }
    hostFrame = &background;
    fetchHostFrame = fetchToolFrame;
    show->backgroundSource = BackgroundFromHost;
    show->fastDisplay = 0;
    ComposeFrame(*show, static_cast<int32_t>(o.frame), static_cast<int32_t>(o.fieldType), o.notTop ? 1 : 0,
                 target);
    hostFrame = nullptr;
    if (!target.SaveFile(specFor(o.out), 0)) {
        std::fprintf(stderr, "qvtool: %s: cannot be written\n", o.out);
        return 1;
    }
    return 0;
}
