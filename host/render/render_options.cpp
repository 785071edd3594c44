/*
 * Turns the command line into a RenderOptions, or into a one-line error at the first thing wrong.
 * ParseRenderOptions makes one pass over the arguments, checking each value as it is stored, and
 * then tests the rules that span several options, such as two ways of giving the range. Fields
 * already set are not rolled back on failure, so the options are of use only when it returns true.
 * Clip times are checked for form but kept as text, because a timecode has no fixed length in
 * seconds until the frame rate is known.
 */
#include "host/render/render_options.h"

extern "C" {
#include <libavutil/parseutils.h>
}

#include <cstdio>
#include <cstdlib>
#include <cstring>

// The parser does not read this text: an option is accepted because it stands in kFlags or
// kWithValue, so a change to one has to be made in the other by hand.
const char* const RenderUsage =
    "usage: qvrender --show SHOW.qvs -i CLIP -o OUT [options]\n"
    "  CLIP  any input ffmpeg reads: a file, an image pattern (img%04d.png), - for a\n"
    "        pipe, or a folder of BMP, Targa or PNG frames (taken in natural order)\n"
    "  OUT   any output ffmpeg writes (the extension picks the format), a pattern\n"
    "        (f%04d.png), a folder for frame_NNNNNN files, or - (standard output, -f)\n"
    "Composition:\n"
    "  --plugin FILE.avx     through the plug-in in qvhost.exe under Wine (default:\n"
    "                        the portable core in this process; the same bytes)\n"
    "  --qvhost EXE, --wine-run SCRIPT   where qvhost.exe and its Wine runner are\n"
    "  --settings FILE       the plug-in's settings file (default: the one of the build\n"
    "                        tree's Wine prefix); it is read, never written\n"
    "  --fields MODE         progressive; top-first, bottom-first: two field calls per\n"
    "                        frame; interlaced: one call renders both fields, in the\n"
    "                        clip's order (or interlaced-top, interlaced-bottom).\n"
    "                        Default: the clip's own order when it is interlaced\n"
    "  --rate FPS            the rate the show is told, N or N/D (default the clip's);\n"
    "                        the output keeps the clip's timestamps\n"
    "  --aspect 4:3|16:9     the stage aspect (default: the settings file's)\n"
    "  --strict              a show that qvtool show check finds fault with is refused\n"
    "Range and streams:\n"
    "  --frames A-B          frames A to B (A-: to the end), by seeking\n"
    "  -ss TIME, -t TIME, -to TIME   start, duration, end: seconds, [HH:]MM:SS[.m],\n"
    "                        or a timecode HH:MM:SS:FF\n"
    "  --map SPEC            copy only the streams SPEC names (ffmpeg's specifiers:\n"
    "                        0:a:1, s, 0:3); --map -SPEC leaves them out; repeatable\n"
    "  -an, -sn, -dn         no audio, subtitles, data streams\n"
    "Output:\n"
    "  -y, --overwrite       replace an existing OUT;  -n: never\n"
    "  --codec NAME, -c:v NAME   the video encoder (default: the extension's)\n"
    "  --quality Q           CRF for libx264/libx265, -q:v for other encoders\n"
    "  --encoder-options \"-KEY VALUE ...\"   the encoder's own options, quoted as in a\n"
    "                        shell (-preset slow -x264-params \"keyint=1:bframes=0\")\n"
    "  --format bmp|tga|png  frame files of a folder OUT (default bmp)\n"
    "  -f FORMAT             the container (ffmpeg's name), needed for -\n"
    "  -progress FILE|pipe:N key=value progress, as ffmpeg writes it\n"
    "  --quiet, -nostats     no stats line\n"
    "  --help                this text\n"
    "Exit 0 when every frame and the file's end are written, 1 on an error (one line),\n"
    "2 for a bad command line, 130 when stopped by Ctrl+C: the frames written so far\n"
    "are kept, playable, as NAME.partial.EXT; a second Ctrl+C stops at once.\n";

namespace {

// Digits only, with no sign or spaces. Twelve of them at most always fit an int64_t, so strtoll
// cannot overflow.
bool parseCount(const std::string& text, int64_t& value) {
    if (text.empty() || text.size() > 12) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    value = std::strtoll(text.c_str(), nullptr, 10);
    return true;
}

// "10-20" gives 10 and 20, "10" gives 10 and 10, and "10-" gives 10 and -1, where -1 means to the
// end. "-20" fails because the part before the dash is empty. The order of the two ends is left to
// the caller.
bool parseRange(const std::string& text, int64_t& first, int64_t& last) {
    size_t dash = text.find('-');
    if (dash == std::string::npos) {
        if (!parseCount(text, first)) return false;
        last = first;
        return true;
    }
    if (!parseCount(text.substr(0, dash), first)) return false;
    std::string rest = text.substr(dash + 1);
    if (rest.empty()) {
        last = -1;
        return true;
    }
    return parseCount(rest, last);
}

bool validRate(const std::string& text) {
    char* end = nullptr;
    double num = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || !(num > 0 && num < 1000)) return false;
    if (*end == '\0') return true;
    if (*end != '/') return false;
    const char* d = end + 1;
    double den = std::strtod(d, &end);
    return end != d && *end == '\0' && den >= 1 && num / den < 1000;
}

// Leaves fields as it was for an unknown word. fieldsName in plugin_bridge.cpp turns the values
// back into these same words for qvhost.exe, so a new mode belongs in both.
bool parseFields(const std::string& mode, Fields& fields) {
    static const struct {
        const char* name;
        Fields fields;
    } kModes[] = {{"progressive", Fields::Progressive},       {"top-first", Fields::TopFirst},
                  {"bottom-first", Fields::BottomFirst},      {"interlaced", Fields::Interlaced},
                  {"interlaced-top", Fields::InterlacedTop},  {"interlaced-bottom", Fields::InterlacedBottom}};
    for (const auto& m : kModes)
        if (mode == m.name) {
            fields = m.fields;
            return true;
        }
    return false;
}

}  // namespace

bool ParseClipTime(const std::string& text, double rate, double& seconds) {
    // HH:MM:SS:FF (or ;FF for drop-frame notation, counted the same here).
    int h, m, s, f;
    char sep, tail;
    // Exactly five items means that nothing follows the frame number, since tail would make a
    // sixth. "1:02:03.5" scans as five too, with a dot as sep, and the separator test sends it on
    // to av_parse_time.
    if (std::sscanf(text.c_str(), "%d:%d:%d%c%d%c", &h, &m, &s, &sep, &f, &tail) == 5 &&
        (sep == ':' || sep == ';')) {
        if (h < 0 || m < 0 || m > 59 || s < 0 || s > 59 || f < 0 || !(rate > 0) || f >= rate + 1) return false;
        // At 25 frames a second 00:01:10:12 is 60 + 10 + 12/25 = 70.48 seconds.
        seconds = h * 3600.0 + m * 60.0 + s + f / rate;
        return true;
    }
    int64_t us = 0;
    // The last argument asks for a duration rather than a date. The result is in microseconds, and
    // a negative time is refused.
    if (av_parse_time(&us, text.c_str(), 1) < 0 || us < 0) return false;
    seconds = us / 1e6;
    return true;
}

// Splits as a shell would, without expanding anything. Quotes may open in the middle of a word, so
// a"b c"d is the one word ab cd. Returns false when a quote is still open at the end; words then
// holds only those finished before it.
bool SplitWords(const std::string& text, std::vector<std::string>& words) {
    words.clear();
    std::string word;
    bool inWord = false;
    char quote = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (quote) {
            if (c == quote) {
                // Only the quote ends here, not the word: what follows without a space still
                // belongs to it.
                quote = 0;
            } else if (c == '\\' && quote == '"' && i + 1 < text.size() &&
                       (text[i + 1] == '"' || text[i + 1] == '\\')) {
                // Inside double quotes a backslash escapes only a double quote or another
                // backslash and is otherwise kept. Inside single quotes it is always an ordinary
                // character.
                word += text[++i];
            } else {
                word += c;
            }
        } else if (c == '\'' || c == '"') {
            quote = c;
            // Set at the opening quote, so that an empty pair of quotes still gives a word, an
            // empty one. An option whose value is empty depends on this.
            inWord = true;
        } else if (c == '\\' && i + 1 < text.size()) {
            // Outside quotes the next character is taken as it is, even a space. A backslash that
            // ends the text has nothing to escape and is kept as a character by the last branch.
            word += text[++i];
            inWord = true;
        } else if (c == ' ' || c == '\t' || c == '\n') {
            // Runs of blanks give no empty words, because inWord is already false at the second
            // one.
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (quote) return false;
    if (inWord) words.push_back(word);
    return true;
}

// Reads from argv[0], so the caller passes the arguments without the program's name or any word
// before the options.
bool ParseRenderOptions(int argc, char** argv, RenderOptions& o, std::string& error) {
    // Help is looked for before anything else, so it wins over a bad option elsewhere on the line.
    // It returns true without the required options filled in, so the caller has to test help
    // first.
    for (int i = 0; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            o.help = true;
            return true;
        }
    static const char* const kFlags[] = {"--strict", "-y", "--overwrite", "-n", "-an", "-sn", "-dn",
                                         "--quiet", "-nostats"};
    static const char* const kWithValue[] = {
        "--show", "-i", "--input", "-o", "--output", "--plugin", "--qvhost", "--wine-run", "--settings",
        "--frames", "-ss", "-t", "-to", "--rate", "--fields", "--aspect", "--codec", "-c:v", "--quality",
        "--encoder-options", "--format", "-f", "--map", "-progress", "--input-name", "--output-name"};
    for (int i = 0; i < argc; ++i) {
        std::string option = argv[i];
        bool flag = false;
        for (const char* name : kFlags) flag = flag || option == name;
        if (flag) {
            if (option == "--strict") o.strict = true;
            else if (option == "-y" || option == "--overwrite") o.overwrite = 1;
            else if (option == "-n") o.overwrite = -1;
            else if (option == "-an") o.noAudio = true;
            else if (option == "-sn") o.noSubtitles = true;
            else if (option == "-dn") o.noData = true;
            else o.quiet = true;
            continue;
        }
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
        // The next argument is taken whatever it looks like, since a leading dash is legitimate in
        // "-o -" and "--map -0:a". A name listed in kWithValue but given no branch below would
        // have its value dropped without an error.
        std::string value = argv[++i];
        bool ok = true;
        if (option == "--show") o.show = value;
        else if (option == "-i" || option == "--input") o.input = value;
        else if (option == "-o" || option == "--output") o.output = value;
        else if (option == "--plugin") o.plugin = value;
        else if (option == "--qvhost") o.qvhostExe = value;
        else if (option == "--wine-run") o.wineRun = value;
        else if (option == "--settings") o.settings = value;
        else if (option == "--input-name") o.inputName = value;
        else if (option == "--output-name") o.outputName = value;
        else if (option == "--frames") {
            ok = parseRange(value, o.first, o.last);
            // An open end is -1 and must not be compared with the start.
            if (ok && o.last >= 0 && o.last < o.first) {
                error = "--frames " + value + ": the range ends before it starts";
                return false;
            }
            o.framesGiven = true;
        } else if (option == "-ss" || option == "-t" || option == "-to") {
            // The seconds are thrown away: this call only checks the form, and the text itself is
            // what gets stored.
            double seconds = 0;
            // Timecodes are checked again once the clip's rate is known.
            ok = ParseClipTime(value, 1000, seconds);
            (option == "-ss" ? o.start : option == "-t" ? o.duration : o.end) = value;
        } else if (option == "--rate") {
            ok = validRate(value);
            o.rate = value;
        } else if (option == "--fields") {
            ok = parseFields(value, o.fields);
        } else if (option == "--aspect") {
            ok = value == "4:3" || value == "16:9";
            // PluginBridge::Start turns these two numbers back into --aspect for qvhost.exe.
            o.aspectMode = value == "16:9" ? 5625 : 7500;
        } else if (option == "--codec" || option == "-c:v") {
            o.codec = value;
        } else if (option == "--quality") {
            char* end = nullptr;
            double q = std::strtod(value.c_str(), &end);
            // The whole text must be a number, so "20x" is refused, and "nan" fails the
            // comparisons. The text is what is kept.
            ok = end != value.c_str() && *end == '\0' && q >= 0 && q <= 1000;
            o.quality = value;
        } else if (option == "--encoder-options") {
            std::vector<std::string> words;
            if (!SplitWords(value, words)) {
                error = "--encoder-options: a quote is not closed: " + value;
                return false;
            }
            // An odd count means that a key lacks its value or a value was not quoted.
            if (words.size() % 2 != 0 || (!words.empty() && words[0][0] != '-')) {
                error = "--encoder-options takes -KEY VALUE pairs: " + value;
                return false;
            }
            // Only the even words are keys and need a dash with something after it. Values are not
            // looked at, so one may be empty or start with a dash, as in "-qmin -1".
            for (size_t w = 0; w < words.size(); w += 2)
                if (words[w].size() < 2 || words[w][0] != '-') {
                    error = "--encoder-options takes -KEY VALUE pairs: " + value;
                    return false;
                }
            // Appended, so a repeated --encoder-options adds to the earlier pairs. The list stays
            // flat, with key and value alternating.
            o.encoderOptions.insert(o.encoderOptions.end(), words.begin(), words.end());
        } else if (option == "--format") {
            ok = value == "bmp" || value == "tga" || value == "png";
            o.frameFormat = value;
            o.frameFormatGiven = true;
        } else if (option == "-f") {
            o.container = value;
        } else if (option == "--map") {
            // A leading dash means leave out, so a dash alone names no stream. The specifiers pile
            // up in the order given.
            ok = !value.empty() && value != "-";
            o.maps.push_back(value);
        } else if (option == "-progress") {
            o.progress = value;
        }
        if (!ok) {
            error = "bad value for " + option + ": " + value;
            return false;
        }
    }
    // An option given with an empty value counts as missing. Only the first one missing is named,
    // in this order.
    const char* missing = o.show.empty() ? "--show" : o.input.empty() ? "--input" : o.output.empty() ? "--output"
                                                                                                   : nullptr;
    if (missing) {
        error = std::string("render needs ") + missing;
        return false;
    }
    // -t is still allowed beside --frames; only the two that set a position in the clip clash with
    // it.
    if (o.framesGiven && (!o.start.empty() || !o.end.empty())) {
        error = "--frames and -ss/-to choose the range two ways: give one";
        return false;
    }
    if (!o.duration.empty() && !o.end.empty()) {
        error = "-t and -to both end the range: give one";
        return false;
    }
    // Filled in last, when the paths are known to be there. PluginBridge gives qvhost.exe "-" for
    // both input and output, so these names are how it is told of the real ones.
    if (o.inputName.empty()) o.inputName = o.input;
    if (o.outputName.empty()) o.outputName = o.output;
    return true;
}
