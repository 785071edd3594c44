#include "host/qvhost/render_command.h"

#include <cstdlib>
#include <cstring>

const char* const RenderUsage =
    "usage: qvhost render PLUGIN --show SHOW.qvs --input CLIP --output OUT [options]\n"
    "  CLIP      a folder of BMP frames, or - for raw BGRA frames on standard input\n"
    "  OUT       a folder for the frames, or - for raw BGRA frames on standard output\n"
    "  --frames A-B          render frames A to B of the clip (default: all)\n"
    "  --rate FPS            the frame rate the host reports (default 29.97)\n"
    "  --fields MODE         progressive (default), top-first, bottom-first: two field\n"
    "                        calls per frame; interlaced: one call renders both fields\n"
    "  --format bmp|tga      frame files written to an OUT folder (default bmp)\n"
    "  --size WxH --total N  frame size and clip length of raw input\n"
    "  --quiet               no progress\n";

namespace {

bool parseInt(const char* text, int32_t& value) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < 0 || v > 10000000) return false;
    value = static_cast<int32_t>(v);
    return true;
}

bool parseRange(const char* text, int32_t& first, int32_t& last) {
    const char* dash = std::strchr(text, '-');
    if (dash == nullptr) {
        if (!parseInt(text, first)) return false;
        last = first;
        return true;
    }
    std::string a(text, dash);
    if (!parseInt(a.c_str(), first)) return false;
    if (dash[1] == '\0') {
        last = -1;
        return true;
    }
    return parseInt(dash + 1, last) && last >= first;
}

bool parseSize(const char* text, int32_t& width, int32_t& height) {
    const char* x = std::strchr(text, 'x');
    if (x == nullptr) return false;
    std::string w(text, x);
    return parseInt(w.c_str(), width) && parseInt(x + 1, height) && width > 0 && height > 0;
}

}  // namespace

bool ParseRenderOptions(int argc, char** argv, RenderOptions& options, std::string& error) {
    if (argc < 1) {
        error = "render needs a plug-in";
        return false;
    }
    options.plugin = argv[0];
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        if (option == "--quiet") {
            options.quiet = true;
            continue;
        }
        if (i + 1 >= argc) {
            error = option + " needs a value";
            return false;
        }
        const char* value = argv[++i];
        bool ok = true;
        if (option == "--show") {
            options.show = value;
        } else if (option == "--input") {
            options.input = value;
        } else if (option == "--output") {
            options.output = value;
        } else if (option == "--frames") {
            ok = parseRange(value, options.first, options.last);
        } else if (option == "--rate") {
            char* end = nullptr;
            options.rate = std::strtod(value, &end);
            ok = end != value && *end == '\0' && options.rate > 0 && options.rate < 1000;
        } else if (option == "--fields") {
            std::string mode = value;
            if (mode == "progressive") options.fields = FieldsProgressive;
            else if (mode == "top-first") options.fields = FieldsTopFirst;
            else if (mode == "bottom-first") options.fields = FieldsBottomFirst;
            else if (mode == "interlaced") options.fields = FieldsInterlaced;
            else ok = false;
        } else if (option == "--format") {
            std::string format = value;
            if (format == "bmp") options.format = FrameBmp;
            else if (format == "tga") options.format = FrameTarga;
            else ok = false;
        } else if (option == "--size") {
            ok = parseSize(value, options.width, options.height);
        } else if (option == "--total") {
            ok = parseInt(value, options.total) && options.total > 0;
        } else {
            error = "unknown option " + option;
            return false;
        }
        if (!ok) {
            error = "bad value for " + option + ": " + value;
            return false;
        }
    }
    if (options.show.empty() || options.input.empty() || options.output.empty()) {
        error = "render needs --show, --input and --output";
        return false;
    }
    return true;
}
