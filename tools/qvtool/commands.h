// The subcommands of qvtool. Each takes the arguments after its own name and
// answers the process exit code; ToolUsageError has main show its usage.
#pragma once

const int ToolUsageError = 2;

struct ToolCommand {
    const char* name;
    int (*run)(int argc, char** argv);
    const char* usage;
};

int RunPictureCommand(int argc, char** argv);
