/*
 * Reads and writes the start folder under three settings keys; without stored values the path is
 * empty and the numbers are zero.
 */
#include "editor/main/initial_folder.h"

#include "editor/shell/path_parts.h"
#include "show/settings.h"

#include <cstdio>

FileSpec initialFolder() {
    FileSpec folder = {};
    GetSetting("InitialFolder", "", folder.path, sizeof folder.path);
    folder.volume = static_cast<int16_t>(GetSettingInt("InitialVrefnum", 0));
    folder.directory = GetSettingInt("InitialParID", 0);
    return folder;
}

void rememberFolder(const FileSpec& chosen) {
    // directoryPart gets only this buffer, so it works on a copy and the caller's chosen file
    // stays whole.
    char folder[sizeof chosen.path];
    std::snprintf(folder, sizeof folder, "%s", chosen.path);
    directoryPart(folder);
    PutSetting("InitialFolder", folder);
    PutSettingInt("InitialVrefnum", chosen.volume);
    PutSettingInt("InitialParID", chosen.directory);
}

