#include "show/safe_save.h"

#include "platform/platform.h"

#include <cstdio>
#include <cstring>

bool SaveFileAtomically(const char* path, const void* data, uint32_t size) {
    if (path == nullptr || path[0] == '\0' || (data == nullptr && size != 0)) return false;
    // One temporary name per target: a save cut short leaves at most this
    // file, which the next save of the target writes over.
    char temp[600];
    int n = std::snprintf(temp, sizeof temp, "%s.tmp", path);
    if (n <= 0 || static_cast<size_t>(n) >= sizeof temp) return false;
    std::FILE* f = std::fopen(temp, "wb");
    if (f == nullptr) return false;
    bool written = size == 0 || std::fwrite(data, 1, size, f) == size;
    written = PlatformFlushToDisk(f) && written;
    written = std::fclose(f) == 0 && written;
    if (!written || !PlatformReplaceFile(temp, path)) {
        std::remove(temp);
        return false;
    }
    return true;
}
