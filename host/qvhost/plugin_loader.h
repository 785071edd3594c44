// Loading a plug-in library and finding its three entry points.
#pragma once

#include "host/avx/avx.h"

#include <windows.h>

struct LoadedPlugin {
    HMODULE module = nullptr;
    avxStartUpProc startUp = nullptr;
    avxShutDownProc shutDown = nullptr;
    avxNewModelProc newModel = nullptr;
};

// Prints a one-line error and returns false when the library cannot be
// loaded or lacks an entry point.
bool LoadPlugin(const char* path, LoadedPlugin& plugin);
void UnloadPlugin(LoadedPlugin& plugin);

// Deletes a model the plug-in made, as a host does: its slot 0 with the
// free flag, so that the plug-in frees what it allocated. Null does nothing.
void DeleteModel(avxModel_v1* model);
