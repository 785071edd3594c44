// qvtool show: what a show file holds (dump), the show a text describes
// (make), whether a show is sound (check), and every picture's state at a
// frame (state).
#include "show/interpolation.h"
#include "tools/qvtool/commands.h"
#include "tools/qvtool/show_json.h"
#include "tools/qvtool/show_loading.h"
#include "tools/qvtool/show_make.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

// LoadShowForTool has already printed a message when it gives null, so the 1 returned here adds
// none. The unique_ptr takes over the raw pointer that call hands out and frees the show on
// return.
int PrintShowState(const char* path, int32_t frame, bool field, std::FILE* out) {
    std::unique_ptr<Show> show(LoadShowForTool(path));
    if (!show) return 1;
    Json json = Json::object();
    json["frame"] = frame;
    json["field"] = field ? 1 : 0;
    Json pictures = Json::array();
    // The entries carry no slot number: an entry's position in the array is the picture's slot.
    for (int32_t s = 0; s < show->pictureCount; ++s) {
        KeyFrame state;
        EvaluatePicture(*show, state, s, frame, field ? 1 : 0);
        pictures.push_back(KeyFrameJson(state));
    }
    json["pictures"] = std::move(pictures);
    WriteJson(out, json);
    return 0;
}

namespace {

int state(const char* path, const char* frameText, bool field) {
    char* end = nullptr;
    long frame = std::strtol(frameText, &end, 10);
    // The first test catches text with no number in it, the second a tail such as the x of 12x. On
    // overflow strtol gives the limits of long, which the range test refuses. The range also makes
    // the cast to int32_t below exact where long has 64 bits.
    if (end == frameText || *end != '\0' || frame < -1000000 || frame > 1000000) {
        return ReportUsageError("show", std::string(frameText) + ": not a frame number");
    }
    return PrintShowState(path, static_cast<int32_t>(frame), field, stdout);
}

int make(int argc, char** argv) {
    const char* input = nullptr;
    const char* output = nullptr;
    bool verbose = false, force = false;
    // argv[0] is the word make itself, so the scan starts at 1.
    for (int i = 1; i < argc; ++i) {
        std::string word = argv[i];
        if (word == "--out") {
            if (i + 1 >= argc) return ReportUsageError("show", "--out needs a file");
            // Takes the next word whatever it looks like, and steps i past it so that it is not
            // read again as the input.
            output = argv[++i];
        } else if (word == "--verbose") {
            verbose = true;
        } else if (word == "--force") {
            force = true;
        } else if ((word[0] != '-' || word == "-") && input == nullptr) {
            // Points into argv, not into word, whose buffer ends with this pass of the loop. A
            // second input fails the condition above and ends as a usage error.
            input = argv[i];
        } else {
            return ReportUsageError("show", "show make takes SHOW.json --out SHOW.qvs [--verbose] [--force], not " + word);
        }
    }
    if (input == nullptr) return ReportUsageError("show", "show make needs the show's text (a file, or - to read it)");
    if (output == nullptr) return ReportUsageError("show", "show make needs --out SHOW.qvs");
    return MakeShowFile(input, output, verbose, force, stdout);
}

}  // namespace

int RunShowCommand(int argc, char** argv) {
    if (argc == 0) return ReportUsageError("show", "show needs dump, make, check or state");
    std::string what = argv[0];
    if (what == "dump" || what == "check") {
        if (argc != 2) return ReportUsageError("show", "show " + what + " takes one show file");
        return what == "dump" ? DumpShowFile(argv[1], stdout) : CheckShowFile(argv[1], stdout);
    }
    if (what == "make") return make(argc, argv);
    if (what == "state") {
        // The count includes the word state, so a path and a frame make 3. With field true only
        // for four words ending in --field, the next line lets just those two forms through.
        bool field = argc == 4 && std::strcmp(argv[3], "--field") == 0;
        if (argc != 3 && !field) return ReportUsageError("show", "show state takes SHOW.qvs FRAME [--field]");
        return state(argv[1], argv[2], field);
    }
    return ReportUsageError("show", "unknown show command " + what);
}
