// qvtool: looks at the files the plug-in reads with the plug-in's own code.
#include "tools/qvtool/commands.h"

#include <cstdio>
#include <cstring>

namespace {

// A new subcommand is a line here and a file of its own.
const ToolCommand kCommands[] = {
    {"picture", RunPictureCommand, "picture FILE [--out OUT.bmp] [--slot]"},
    {"show", RunShowCommand, "show dump|check SHOW.qvs\n  qvtool show state SHOW.qvs FRAME [--field]"},
    {"render", RunRenderCommand,
     "render SHOW.qvs --frame N [--field-type T] [--not-top] [--stage WxH] [--size WxH]\n"
     "         [--background FILE] --out OUT.bmp"},
};

int usage() {
    std::fprintf(stderr, "usage:\n");
    for (const ToolCommand& c : kCommands) std::fprintf(stderr, "  qvtool %s\n", c.usage);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    for (const ToolCommand& c : kCommands)
        if (std::strcmp(argv[1], c.name) == 0) return c.run(argc - 2, argv + 2);
    return usage();
}
