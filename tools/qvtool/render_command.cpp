// qvtool render: one frame of a show file composed by the core, as the
// plug-in composes it in a render call, without a host. The background is a
// picture file (for field types 1 and 2 the field itself, as a host hands
// it) and sets the output size; without one it is black, of --size or the
// stage's size.
#include "base/file_stream.h"
#include "imaging/picture_messages.h"
#include "imaging/raster.h"
#include "show/frame_renderer.h"
#include "show/settings.h"
#include "show/show.h"
#include "tools/qvtool/commands.h"
#include "tools/qvtool/output_picture.h"
#include "tools/qvtool/show_check.h"
#include "tools/qvtool/show_loading.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// What the command line asked for. A width or height of 0 means not given, which is why parseSize
// accepts nothing below 1. The pointers refer to argv's words.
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
    int32_t aspectMode = 0;  // 0: the settings' stage aspect
    bool strict = false;     // a problem show check reports refuses the render
    bool overwrite = false;  // an existing output may be replaced
};

// The whole text has to be a number within low..high: "12x" stops at the x and an empty text
// leaves `end` at its start, so both fail. `value` is written even then, so callers must look at
// the result first.
bool parseLong(const char* text, long low, long high, long& value) {
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && value >= low && value <= high;
}

// Splits at the first x: 1920x1080 gives "1920" and "1080". A second x is left in the height's
// text and fails there. The outputs are set together or not at all, so testing the width alone
// later is enough.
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

// Lets parse report and fail in one statement. RunRenderCommand then answers ToolUsageReported,
// which keeps main from printing a second message.
bool refuse(const std::string& what) {
    ReportUsageError("render", what);
    return false;
}

// False after a one-line message naming what is wrong.
bool parse(int argc, char** argv, RenderToolOptions& o) {
    for (int i = 0; i < argc; ++i) {
        std::string option = argv[i];
        // The conditional picks the flag itself, not its value, so the assignment sets that
        // member. -y and --overwrite share one flag.
        if (option == "--not-top" || option == "--strict" || option == "-y" || option == "--overwrite") {
            (option == "--not-top" ? o.notTop : option == "--strict" ? o.strict : o.overwrite) = true;
            continue;
        }
        if (option[0] != '-') {
            if (o.show != nullptr) return refuse("one show only: " + option);
            o.show = argv[i];
            continue;
        }
        // The name is looked up before the value is asked for, so a mistyped last option is called
        // unknown and not said to lack a value.
        static const char* const kWithValue[] = {"--frame", "--field-type", "--stage", "--size",
                                                 "--background", "--out", "--aspect"};
        bool known = false;
        for (const char* name : kWithValue) known = known || option == name;
        if (!known) return refuse("unknown option " + option);
        if (i + 1 >= argc) return refuse(option + " needs a value");
        // Taken whatever it starts with, so --frame -5 works.
        const char* value = argv[++i];
        bool ok = true;
        if (option == "--frame") {
            ok = parseLong(value, -1000000, 1000000, o.frame);
            o.haveFrame = true;
        } else if (option == "--field-type") {
            ok = parseLong(value, 0, 3, o.fieldType);
        } else if (option == "--stage") {
            ok = parseSize(value, o.stageWidth, o.stageHeight);
        } else if (option == "--size") {
            ok = parseSize(value, o.width, o.height);
        } else if (option == "--background") {
            o.background = value;
        } else if (option == "--out") {
            o.out = value;
        } else if (option == "--aspect") {
            // The stored numbers are height over width in ten-thousandths: 9/16 = 0.5625 gives
            // 5625, and 3/4 = 0.75 gives 7500.
            std::string aspect = value;
            ok = aspect == "4:3" || aspect == "16:9";
            o.aspectMode = aspect == "16:9" ? 5625 : 7500;
        }
        if (!ok) return refuse("bad value for " + option + ": " + value);
    }
    // Names the first thing missing, in the order show, frame, output.
    const char* missing = !o.show ? "a show file" : !o.haveFrame ? "--frame N" : !o.out ? "--out FILE" : nullptr;
    if (missing) return refuse(std::string("render needs ") + missing);
    // Asked here so that a wrong extension is refused before any show is read or frame composed.
    if (OutputFormatFor(o.out) == OutputFormat::Unknown)
        return refuse(std::string(o.out) + ": no picture format has that extension (.bmp, .tga, .png)");
    return true;
}

// The host's frame, as FetchHostFrame would hand it over.
const Raster* hostFrame = nullptr;

// Hands the composer a 32-bit copy of the background at the background's own size. It answers 0
// when no background is set or the copy cannot be made, and 1 otherwise. The time argument's place
// is unnamed because one picture serves every request.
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

// A picture file as a host frame: 32 bits, opaque unless it has its own
// alpha. False with the reader's reason, told by qvtool alone.
bool loadBackground(const char* path, Raster& frame, std::string& reason) {
    Raster picture;
    FileStream stream;
    if (!stream.Open(specFor(path), FileRead)) {
        reason = CantOpenPictureMessage;
        return false;
    }
    const PictureReadResult code = picture.ReadStream(stream);
    stream.Close();
    if (code != PictureRead) {
        char text[128];
        int32_t number;
        PictureResultMessage(code, text, sizeof text, number);
        // Only the text is passed on; the number that may come with it is dropped.
        reason = text;
        return false;
    }
    if (!frame.Create(picture.Width(), picture.Height(), 32)) {
        reason = "no memory for the background";
        return false;
    }
    // Both rasters have the same size, so this changes the depth and not the measures.
    picture.ScaleInto(&frame, 0, 0);
    if (picture.Depth() < 32) frame.SetAlpha(255);
    return true;
}

bool exists(const char* path) {
    std::FILE* f = std::fopen(path, "rb");
    if (f) std::fclose(f);
    return f != nullptr;
}

// What show check calls a problem: a warning each, or with --strict the
// reason nothing is rendered.
bool acceptShow(const RenderToolOptions& o, const std::vector<uint8_t>& bytes) {
    std::vector<ShowCheckLine> lines;
    // True also when there are only warnings, which are then not shown; the loop below prints
    // problems alone.
    if (CheckShowBytes(bytes, lines)) return true;
    for (const ShowCheckLine& line : lines)
        if (std::strcmp(line.kind, "problem") == 0)
            std::fprintf(stderr, "qvtool: %s%s: %s\n", o.strict ? "" : "warning: ", o.show, line.text.c_str());
    if (!o.strict) return true;
    std::fprintf(stderr, "qvtool: %s: not rendered (--strict; qvtool show check tells the same)\n", o.show);
    return false;
}

}  // namespace

// Goes from cheap refusals to costly work: options, an existing output, reading and checking the
// show, then the rasters, the composing and the file. Mistakes in the options give
// ToolUsageReported, later failures 1.
int RunRenderCommand(int argc, char** argv) {
    RenderToolOptions o;
    if (!parse(argc, argv, o)) return ToolUsageReported;
    // An existing output is refused before anything is read or rendered. This is exit code 1 and
    // not a usage error, as the command line itself is right.
    if (!o.overwrite && exists(o.out)) {
        std::fprintf(stderr, "qvtool: %s: exists (-y replaces it)\n", o.out);
        return 1;
    }
    // The show reads its stage aspect from the settings as it is made.
    if (o.aspectMode != 0) PutSettingInt("AspectMode", o.aspectMode);
    // Read once, so that the show and the check below work from the same bytes.
    std::vector<uint8_t> bytes;
    if (!ReadShowBytes(o.show, bytes)) return 1;
    std::unique_ptr<Show> show(new Show());
    if (!ReadShow(o.show, bytes, *show)) return 1;
    if (!acceptShow(o, bytes)) return 1;
    // Replaces the stage the show was made with. It has to come before the output size is chosen,
    // which falls back on this raster.
    if (o.stageWidth > 0 && !show->stageRaster.Create(o.stageWidth, o.stageHeight, 32)) {
        std::fprintf(stderr, "qvtool: no memory for a %ldx%ld stage\n", static_cast<long>(o.stageWidth),
                     static_cast<long>(o.stageHeight));
        return 1;
    }
    Raster background;
    // --size wins over the stage: with --stage 720x576 and no --size the output is 720x576. A
    // background overrides both below.
    int32_t width = o.width > 0 ? o.width : show->stageRaster.Width();
    int32_t height = o.height > 0 ? o.height : show->stageRaster.Height();
    if (o.background) {
        std::string reason;
        if (!loadBackground(o.background, background, reason)) {
            std::fprintf(stderr, "qvtool: %s: cannot be read as a background (%s)\n", o.background, reason.c_str());
            return 1;
        }
        // The target has to match the background, so a --size given beside it is not used.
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
    // ComposeFrame gets its background through the fetchHostFrame hook, so the picture, the hook
    // and the show's source all have to be in place before the call.
    hostFrame = &background;
    fetchHostFrame = fetchToolFrame;
    show->backgroundSource = BackgroundFromHost;
    show->fastDisplay = 0;
    ComposeFrame(*show, static_cast<int32_t>(o.frame), static_cast<int32_t>(o.fieldType), o.notTop ? 1 : 0,
                 target);
    // `background` lives only in this function, so the global pointer to it must not stay set.
    hostFrame = nullptr;
    std::string error;
    if (!WriteOutputPicture(target, o.out, OutputFormatFor(o.out), error)) {
        std::fprintf(stderr, "qvtool: %s: %s\n", o.out, error.c_str());
        return 1;
    }
    return 0;
}
