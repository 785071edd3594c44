/*
 * Turns JSON text into a stored show file. MakeShowFile reads the text whole, gathers defaults
 * from a freshly built Show, has MakeShowBytes parse and encode in memory, and saves last, so an
 * error in the text leaves the output untouched. MakeShowBytes itself touches no stream and
 * reports through ShowTextReport.
 */
#include "tools/qvtool/show_make.h"

#include "imaging/raster.h"
#include "platform/platform.h"
#include "show/safe_save.h"
#include "show/show.h"
#include "tools/qvtool/commands.h"

#include <cstdlib>
#include <memory>
#include <new>

namespace {

// Larger than the text of any show, the extra bytes of a damaged one included.
const size_t kMostText = 64u << 20;

// Appends in chunks until fread gives 0, which means either the end or an error; ferror tells them
// apart afterwards.
bool readText(const char* input, std::string& text) {
    const bool standardInput = std::string(input) == "-";
    std::FILE* f = standardInput ? stdin : std::fopen(input, "rb");
    if (f == nullptr) {
        std::fprintf(stderr, "qvtool: %s: cannot open the show's text\n", input);
        return false;
    }
    char chunk[65536];
    size_t n;
    bool tooLong = false;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
        // Tested before the append, so text never grows past 64 MiB (67108864 bytes), even from an
        // endless standard input.
        if (text.size() + n > kMostText) {
            tooLong = true;
            break;
        }
        text.append(chunk, n);
    }
    // Has to be asked before fclose, after which the stream may not be used.
    bool failed = std::ferror(f) != 0;
    if (!standardInput) std::fclose(f);
    if (tooLong) {
        std::fprintf(stderr, "qvtool: %s: longer than %lu MiB, more than any show's text\n", input,
                     static_cast<unsigned long>(kMostText >> 20));
        return false;
    }
    if (failed) {
        std::fprintf(stderr, "qvtool: %s: cannot be read\n", input);
        return false;
    }
    return true;
}

// As every save draws one: never 0, a reset show's stamp.
uint16_t newStamp() {
    std::srand(PlatformTickCount() % 65535u);
    // The remainder runs from 0 to 32766, so the stamp lies in 1..32767.
    return static_cast<uint16_t>(1 + std::rand() % 32767);
}

}  // namespace

bool MakeShowBytes(const std::string& text, const ShowTextDefaults& defaults, bool force,
                   std::vector<uint8_t>& bytes, ShowTextReport& report) {
    // Clears what an earlier call left, so the error and the defaults belong to this text alone.
    report = ShowTextReport();
    Json document;
    JsonSyntaxError syntax;
    if (!ParseJson(text, document, syntax)) {
        // A line of 0 means the parser gave no place, and the message then starts with the words
        // instead of numbers. MakeShowFile tells the two apart by that first character.
        report.error = syntax.line > 0
                           ? std::to_string(syntax.line) + ":" + std::to_string(syntax.column) + ": malformed JSON: " +
                                 syntax.what
                           : "malformed JSON: " + syntax.what;
        return false;
    }
    ShowText show;
    if (!ShowTextFromJson(document, defaults, force, show, report)) return false;
    bytes = EncodeShowText(show);
    return true;
}

ShowTextDefaults EditorShowDefaults() {
    // A show made now, under the settings read: its stage, flags and length.
    std::unique_ptr<Show> editorShow(new (std::nothrow) Show());
    ShowTextDefaults defaults;
    // Set before the null test, so even when memory runs out the defaults carry a fresh stamp.
    defaults.changeStamp = newStamp();
    if (!editorShow) return defaults;
    defaults.stageWidth = editorShow->stageRaster.Width();
    defaults.stageHeight = editorShow->stageRaster.Height();
    defaults.showLength = editorShow->showLength;
    defaults.videoColours = editorShow->videoColours != 0;
    defaults.featherAlpha = editorShow->featherAlpha != 0;
    // Copied, and captured by value below, because the returned defaults keep the function after
    // editorShow is gone.
    const FileSpec folder = editorShow->altImageFolder;
    // Loads the picture just to measure it; width and height are written only when loading
    // succeeds.
    defaults.pictureSize = [folder](const FileSpec& file, int32_t& width, int32_t& height) {
        Raster picture;
        if (picture.LoadFile(file, &folder, false) != LoadLoaded) return false;
        width = picture.Width();
        height = picture.Height();
        return true;
    };
    return defaults;
}

int MakeShowFile(const char* input, const char* output, bool verbose, bool force, std::FILE* report) {
    std::string text;
    if (!readText(input, text)) return 1;
    const char* name = std::string(input) == "-" ? "standard input" : input;
    std::vector<uint8_t> bytes;
    ShowTextReport outcome;
    if (!MakeShowBytes(text, EditorShowDefaults(), force, bytes, outcome)) {
        // "FILE:LINE:COLUMN: ..." for a place in the text, "FILE: PATH: ..." for a field.
        const bool place = !outcome.error.empty() && outcome.error[0] >= '0' && outcome.error[0] <= '9';
        // A place follows the name without a space, as in show.json:3:14:, the form many editors
        // can jump to. Other messages get a space after the colon.
        std::fprintf(stderr, "qvtool: %s:%s%s\n", name, place ? "" : " ", outcome.error.c_str());
        return 1;
    }
    // Listed before the save, so they appear even if writing then fails.
    if (verbose)
        for (const std::string& line : outcome.defaults) std::fprintf(report, "default: %s\n", line.c_str());
    if (!SaveFileAtomically(output, bytes.data(), static_cast<uint32_t>(bytes.size()))) {
        std::fprintf(stderr, "qvtool: %s: cannot be written\n", output);
        return 1;
    }
    return 0;
}
