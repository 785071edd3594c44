#include "editor/shell/path_parts.h"

#include <cstring>

namespace {

// The longest file name part looked at: a 1024-byte path buffer less the
// separator and the terminator.
const size_t kFileNameLimit = 1022;

bool isSeparator(char c) { return c == '\\' || c == ':'; }

// Index of the last separator from `length` - 1 down to 1, or 0 for none.
size_t lastSeparator(const char* path, size_t length) {
    for (size_t i = length; i-- > 1;)
        if (isSeparator(path[i])) return i;
    return 0;
}

}  // namespace

void fileNamePart(char* path) {
    if (path == nullptr) return;
    size_t length = 0;
    while (length < kFileNameLimit && path[length]) ++length;
    size_t separator = lastSeparator(path, length);
    if (separator == 0) {
        path[length] = '\0';
        return;
    }
    size_t rest = length - separator - 1;
    std::memmove(path, path + separator + 1, rest);
    path[rest] = '\0';
}

void directoryPart(char* path) {
    if (path == nullptr) return;
    size_t separator = lastSeparator(path, std::strlen(path));
    path[separator == 0 ? 0 : separator + 1] = '\0';
}

void cutAtFirstDot(char* text) {
    if (text == nullptr || text[0] == '\0') return;
    char* dot = std::strchr(text, '.');
    if (dot) *dot = '\0';
}
