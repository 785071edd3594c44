// The subcommands of qvtool. Each takes the arguments after its own name and
// answers the process exit code; ToolUsageError has main show its usage.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

const int ToolUsageError = 2;
// What a command answers after it has named the fault itself; main exits 2.
const int ToolUsageReported = -2;

// One line, "qvtool: WHAT (see qvtool COMMAND --help)"; answers ToolUsageReported.
int ReportUsageError(const char* command, const std::string& what);

struct ToolCommand {
    const char* name;
    int (*run)(int argc, char** argv);
    const char* usage;
};

int RunPictureCommand(int argc, char** argv);
int RunShowCommand(int argc, char** argv);
int RunRenderCommand(int argc, char** argv);
// The show subcommands with their report going to `out`.
// check: 0 when the show file is sound, 1 after naming each problem.
int CheckShowFile(const char* path, std::FILE* out);
int DumpShowFile(const char* path, std::FILE* out);
int PrintShowState(const char* path, int32_t frame, bool field, std::FILE* out);
