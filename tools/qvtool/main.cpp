// qvtool: looks at the files the plug-in reads with the plug-in's own code.
#include "tools/qvtool/commands.h"
#include "tools/qvtool/tool_settings.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A new subcommand is a line here and a file of its own.
const ToolCommand kCommands[] = {
    {"picture", RunPictureCommand,
     "picture FILE [--out OUT.bmp|OUT.tga] [--slot]\n"
     "         reads FILE as the plug-in does; --out writes what it read, --slot the\n"
     "         slot image a show keeps (feathered, video-safe colours)"},
    {"show", RunShowCommand,
     "show dump SHOW.qvs                  every stored field as JSON\n"
     "  qvtool show make SHOW.json --out SHOW.qvs [--verbose] [--force]\n"
     "                                    the stored show the JSON describes, byte for byte\n"
     "                                    (- reads standard input; --verbose lists the defaults\n"
     "                                    taken; --force stores what breaks the editor's rules)\n"
     "  qvtool show check SHOW.qvs        sound, or each problem (exit 1), missing or unreadable pictures too\n"
     "  qvtool show state SHOW.qvs FRAME [--field]   every picture's state at FRAME"},
    {"render", RunRenderCommand,
     "render SHOW.qvs --frame N [--field-type T] [--not-top] [--aspect 4:3|16:9]\n"
     "         [--stage WxH] [--size WxH] [--background FILE] [--strict] [-y]\n"
     "         --out OUT.bmp|OUT.tga|OUT.png\n"
     "         (the background, a field for field types 1 and 2, sets the size; else\n"
     "         black, of --size or the stage's size; what show check calls a problem is\n"
     "         a warning, with --strict an error; -y replaces an existing OUT)"},
};

const char kSettingsNote[] =
    "  every command: --settings FILE reads the settings from FILE instead of the\n"
    "  plug-in's settings file (stage aspect, FieldSwap, FlopTopField, AltImageFolder)\n";

// With `only` null every command is listed. The match is by address, so `only` has to point into
// kCommands itself, as main's loop variable does.
void printUsage(std::FILE* out, const ToolCommand* only) {
    std::fprintf(out, "usage:\n");
    for (const ToolCommand& c : kCommands)
        if (only == nullptr || only == &c) std::fprintf(out, "  qvtool %s\n", c.usage);
    std::fputs(kSettingsNote, out);
}

bool isHelp(const char* word) { return std::strcmp(word, "--help") == 0 || std::strcmp(word, "-h") == 0; }

// Gives back the exit code, so main can report and leave in one statement.
int usageError(const char* command, const std::string& what) {
    ReportUsageError(command, what);
    return ToolUsageError;
}

}  // namespace

// Finds the command by its exact name, takes the shared options out of its words and runs it. Help
// exits with 0, settings that fail to load with 1, a usage error with ToolUsageError, and anything
// else with the command's own code.
int main(int argc, char** argv) {
    if (argc < 2) return usageError("", "a command is needed");
    if (isHelp(argv[1]) || std::strcmp(argv[1], "help") == 0) {
        printUsage(stdout, nullptr);
        return 0;
    }
    for (const ToolCommand& c : kCommands) {
        if (std::strcmp(argv[1], c.name) != 0) continue;
        // The command's own words, without --settings FILE.
        std::vector<char*> words;
        const char* settings = nullptr;
        for (int i = 2; i < argc; ++i) {
            // Help wins wherever it stands: `render A.qvs --help` prints the usage and neither
            // loads settings nor runs the command. Only the word after --settings is exempt, as it
            // is consumed as a file name.
            if (isHelp(argv[i])) {
                printUsage(stdout, &c);
                return 0;
            }
            if (std::strcmp(argv[i], "--settings") == 0) {
                if (i + 1 >= argc) return usageError(c.name, "--settings needs a file");
                // Given twice, the last file counts.
                settings = argv[++i];
                continue;
            }
            words.push_back(argv[i]);
        }
        // This comes before the command runs, so that a command can still override a single
        // setting, as render does for --aspect.
        if (!LoadToolSettings(settings)) return 1;
        // The list ends in a null pointer like argv, and the count leaves it out. Unlike argv it
        // has no program name: for `show dump A.qvs` the command gets 2 words, the first being
        // dump.
        words.push_back(nullptr);
        int code = c.run(static_cast<int>(words.size()) - 1, words.data());
        // ToolUsageError means that nothing has been said yet, so the message is printed here.
        // ToolUsageReported means that the command has already named the mistake; it only becomes
        // the same exit code.
        if (code == ToolUsageError) return usageError(c.name, "the arguments are not what the command takes");
        return code == ToolUsageReported ? ToolUsageError : code;
    }
    return usageError("", std::string("unknown command ") + argv[1]);
}
