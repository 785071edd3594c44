// Loading a plug-in library and finding its three entry points.
#pragma once

#include "host/avx/avx.h"

#include <windows.h>

struct LoadedPlugin {
    HMODULE module = nullptr;
    int32_t (*startUp)() = nullptr;
    void (*shutDown)() = nullptr;
    avxModel_v1* (*newModel)() = nullptr;
};

// Prints a one-line error and returns false when the library cannot be
// loaded or lacks an entry point.
bool LoadPlugin(const char* path, LoadedPlugin& plugin);
void UnloadPlugin(LoadedPlugin& plugin);
