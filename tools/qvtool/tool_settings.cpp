/*
 * Fills the shared settings either by the plug-in's own lookup or from a named file's raw bytes.
 */
#include "tools/qvtool/tool_settings.h"

#include "platform/platform.h"
#include "show/settings.h"

#include <cstdio>

bool LoadToolSettings(const char* path) {
    if (path == nullptr) {
        windowsSixOrLater = PlatformWindowsMajorVersion() >= 6;
        FindDataFolder();
        LoadSettings();
        return true;
    }
    std::FILE* f = std::fopen(path, "rb");
    if (f == nullptr) {
        std::fprintf(stderr, "qvtool: %s: cannot open the settings file\n", path);
        return false;
    }
    char bytes[SettingsTextSize];
    // Bytes past SettingsTextSize are ignored; no terminator is added, so the count marks the end.
    size_t n = std::fread(bytes, 1, sizeof bytes, f);
    std::fclose(f);
    SetSettingsText(bytes, static_cast<uint32_t>(n));
    return true;
}
