/*
 * Turns the arguments of the render command into a RenderOptions, or into one line of error text.
 * A first pass looks for help; then the plug-in's path is taken from the front, and a loop reads
 * the flags and the options that consume the next argument. A value that fails to parse ends the
 * reading at once. Checks that involve several options come after the loop, so the order in which
 * the options were given does not matter to them. On failure the options may be left partly
 * filled.
 */
#include "host/qvhost/render_command.h"

#include "host/qvhost/option_values.h"

#include <cstdlib>
#include <cstring>

const char* const RenderUsage =
    "usage: qvhost render PLUGIN --show SHOW.qvs --input CLIP --output OUT [options]\n"
    "  CLIP      a folder of BMP frames (taken in numeric order), or - for raw BGRA\n"
    "            frames on standard input (then --size and --total)\n"
    "  OUT       a folder for the frames, or - for raw BGRA frames on standard output\n"
    "  --frames A-B          render frames A to B of the clip (A-: to the end; default all)\n"
    "  --rate FPS            the frame rate the host reports, N or N/D (default 30000/1001)\n"
    "  --fields MODE         progressive (default); top-first, bottom-first: two field\n"
    "                        calls per frame; interlaced-top, interlaced-bottom: one call\n"
    "                        renders both fields, that field's moment first; interlaced:\n"
    "                        the same in the order of the settings' FieldSwap\n"
    "  --aspect 4:3|16:9     the plug-in's stage aspect (default: its settings file's)\n"
    "  --strict              missing pictures are an error, not a warning\n"
    "  --format bmp|tga      frame files written to an OUT folder (default bmp)\n"
    "  -y, --overwrite       write over the frames an OUT folder already holds\n"
    "  --size WxH --total N  frame size and clip length of raw input\n"
    "  --pixel-aspect N:D    the clip's pixel aspect (default 1:1), for the aspect warning\n"
    "  --input-name NAME, --output-name NAME   what messages call CLIP and OUT\n"
    "  --first-number N      raw input starts at frame N of the clip\n"
    "  --driven              for the render program: no checks of the show or the\n"
    "                        clip's length of its own, the input's end ends the render\n"
    "  --quiet               no progress\n"
    "  --help                this text\n";

namespace {

// Reads a frame range, split at its first dash: "7" gives 7 and 7, "10-20" gives 10 and 20, "10-"
// gives 10 and -1 for the end of the clip. `first` may already be written when the part after the
// dash fails, so after a false result neither number is to be used.
bool parseRange(const char* text, int32_t& first, int32_t& last) {
    const char* dash = std::strchr(text, '-');
    if (dash == nullptr) {
        if (!ParseCount(text, first)) return false;
        last = first;
        return true;
    }
    std::string a(text, dash);
    if (!ParseCount(a.c_str(), first)) return false;
    if (dash[1] == '\0') {
        last = -1;
        return true;
    }
    return ParseCount(dash + 1, last);
}

// The mode has to match a table entry exactly, case included; otherwise `fields` keeps its value.
bool parseFields(const std::string& mode, FieldHandling& fields) {
    static const struct {
        const char* name;
        FieldHandling fields;
    } kModes[] = {{"progressive", FieldsProgressive},         {"top-first", FieldsTopFirst},
                  {"bottom-first", FieldsBottomFirst},        {"interlaced", FieldsInterlaced},
                  {"interlaced-top", FieldsInterlacedTop},    {"interlaced-bottom", FieldsInterlacedBottom}};
    for (const auto& m : kModes)
        if (mode == m.name) {
            fields = m.fields;
            return true;
        }
    return false;
}

}  // namespace

bool ParseRenderOptions(int argc, char** argv, RenderOptions& options, std::string& error) {
    // Help wins over bad options and a missing plug-in, so it is looked for before anything is
    // checked.
    for (int i = 0; i < argc; ++i) {
        std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            options.help = true;
            return true;
        }
    }
    int i = 0;
    // The plug-in is taken only as the first argument; a path that follows an option ends up in
    // the test for unknown options.
    if (argc > 0 && argv[0][0] != '-') options.plugin = argv[i++];
    for (; i < argc; ++i) {
        std::string option = argv[i];
        if (option == "--quiet") {
            options.quiet = true;
            continue;
        }
        if (option == "--strict") {
            options.strict = true;
            continue;
        }
        if (option == "--driven") {
            options.driven = true;
            continue;
        }
        if (option == "-y" || option == "--overwrite") {
            options.overwrite = true;
            continue;
        }
        // A name is looked up here before its value is fetched, so a misspelt last option is
        // reported as unknown and not as lacking a value. An option added to the chain below has
        // to be listed here too.
        static const char* const kWithValue[] = {
            "--show",  "--input", "--output", "--frames", "--rate",         "--fields",     "--aspect",
            "--format", "--size", "--total",  "--pixel-aspect", "--input-name", "--output-name",
            "--first-number"};
        bool known = false;
        for (const char* name : kWithValue) known = known || option == name;
        if (!known) {
            error = "unknown option " + option;
            return false;
        }
        if (i + 1 >= argc) {
            error = option + " needs a value";
            return false;
        }
        // The next argument is taken as the value whatever it looks like, which is how a lone -
        // reaches --input and --output.
        const char* value = argv[++i];
        bool ok = true;
        if (option == "--show") {
            options.show = value;
        } else if (option == "--input") {
            options.input = value;
        } else if (option == "--output") {
            options.output = value;
        } else if (option == "--input-name") {
            options.inputName = value;
        } else if (option == "--output-name") {
            options.outputName = value;
        } else if (option == "--frames") {
            ok = parseRange(value, options.first, options.last);
            // An open range has -1 as its last frame and skips this test: 10- and 10-10 pass,
            // 20-10 is refused with a message of its own.
            if (ok && options.last >= 0 && options.last < options.first) {
                error = std::string("--frames ") + value + ": the range ends before it starts";
                return false;
            }
            options.rangeGiven = true;
        } else if (option == "--rate") {
            ok = ParseRate(value, options.rate);
        } else if (option == "--fields") {
            ok = parseFields(value, options.fields);
        } else if (option == "--aspect") {
            std::string aspect = value;
            if (aspect == "4:3") options.aspect = Aspect4x3;
            else if (aspect == "16:9") options.aspect = Aspect16x9;
            else ok = false;
        } else if (option == "--format") {
            std::string format = value;
            if (format == "bmp") options.format = FrameBmp;
            else if (format == "tga") options.format = FrameTarga;
            else ok = false;
        } else if (option == "--size") {
            ok = ParsePair(value, 'x', options.width, options.height);
        } else if (option == "--pixel-aspect") {
            ok = ParsePair(value, ':', options.pixelAspectNum, options.pixelAspectDen);
        } else if (option == "--first-number") {
            ok = ParseCount(value, options.firstNumber);
        } else if (option == "--total") {
            // A length has to be above zero; -1 stays as the mark for a length that was not given.
            ok = ParseCount(value, options.total) && options.total > 0;
        }
        if (!ok) {
            error = "bad value for " + option + ": " + value;
            return false;
        }
    }
    if (options.plugin.empty()) {
        error = "render needs the plug-in file first";
        return false;
    }
    // Names the first one missing, in the order show, input, output.
    const char* missing = options.show.empty() ? "--show" : options.input.empty() ? "--input"
                                                          : options.output.empty() ? "--output" : nullptr;
    if (missing != nullptr) {
        error = std::string("render needs ") + missing;
        return false;
    }
    // With --first-number 100 the raw input begins at clip frame 100, so --frames 100-200 can be
    // met, but 50-200 cannot, as frames 50 to 99 never arrive. Without --frames the first frame is
    // 0, which is refused here too.
    if (options.firstNumber > 0 && (options.input != "-" || options.first < options.firstNumber)) {
        error = "--first-number needs raw input (--input -) and --frames from that frame on";
        return false;
    }
    // Filled in after the loop, so that a name given anywhere on the line stands; an empty name
    // counts as not given.
    if (options.inputName.empty()) options.inputName = options.input;
    if (options.outputName.empty()) options.outputName = options.output;
    return true;
}
