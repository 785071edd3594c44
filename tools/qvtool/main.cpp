// qvtool: looks at the files the plug-in reads with the plug-in's own code.
#include "tools/qvtool/commands.h"

#include <cstdio>
#include <cstring>

namespace {

// A new subcommand is a line here and a file of its own.
const ToolCommand kCommands[] = {
    {"picture", RunPictureCommand, "picture FILE [--out OUT.bmp|OUT.tga] [--slot]"},
    {"show", RunShowCommand, "show dump|check SHOW.qvs\n  qvtool show state SHOW.qvs FRAME [--field]"},
    {"render", RunRenderCommand,
     "render SHOW.qvs --frame N [--field-type T] [--not-top] [--stage WxH] [--size WxH]\n"
     "         [--background FILE] --out OUT.bmp|OUT.tga\n"
     "         (the background, a field for field types 1 and 2, sets the size; else black)"},
};

int usage(const ToolCommand* only) {
    std::fprintf(stderr, "usage:\n");
    for (const ToolCommand& c : kCommands)
        if (only == nullptr || only == &c) std::fprintf(stderr, "  qvtool %s\n", c.usage);
    return ToolUsageError;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage(nullptr);
    for (const ToolCommand& c : kCommands) {
        if (std::strcmp(argv[1], c.name) != 0) continue;
        int code = c.run(argc - 2, argv + 2);
        return code == ToolUsageError ? usage(&c) : code;
    }
    return usage(nullptr);
}
