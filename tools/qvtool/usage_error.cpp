/*
 * Reports a usage error on stderr; an empty command gives "see qvtool --help".
 */
#include "tools/qvtool/commands.h"

int ReportUsageError(const char* command, const std::string& what) {
    std::fprintf(stderr, "qvtool: %s (see qvtool %s%s--help)\n", what.c_str(), command, *command ? " " : "");
    return ToolUsageReported;
}
