/*
 * Loads the library, looks up its three exports and fills a LoadedPlugin, or prints the reason and
 * leaves it empty. Calling startUp and shutDown is left to the caller, as is deleting the model
 * before UnloadPlugin, since the model's code lives in the library.
 */
#include "host/qvhost/plugin_loader.h"

#include <cstdio>

namespace {

template <typename T>
bool findExport(HMODULE module, const char* path, const char* name, T& entry) {
    entry = reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    if (entry != nullptr) return true;
    std::fprintf(stderr, "qvhost: %s: the plug-in does not export %s\n", path, name);
    return false;
}

}  // namespace

bool LoadPlugin(const char* path, LoadedPlugin& plugin) {
    plugin = LoadedPlugin();
    if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) {
        std::fprintf(stderr, "qvhost: %s: no such plug-in file\n", path);
        return false;
    }
    plugin.module = LoadLibraryA(path);
    if (plugin.module == nullptr) {
        std::fprintf(stderr, "qvhost: %s: cannot be loaded as a plug-in (error %lu)\n", path,
                     static_cast<unsigned long>(GetLastError()));
        return false;
    }
    if (!findExport(plugin.module, path, "avxStartUp_v1", plugin.startUp) ||
        !findExport(plugin.module, path, "avxShutDown_v1", plugin.shutDown) ||
        !findExport(plugin.module, path, "avxNewModel_v1", plugin.newModel)) {
        // Drops the entries already found along with the library, so that no pointer into it is
        // left.
        UnloadPlugin(plugin);
        return false;
    }
    return true;
}

void DeleteModel(avxModel_v1* model) {
    if (model != nullptr) model->Destroy(avxFreeObject);
}

void UnloadPlugin(LoadedPlugin& plugin) {
    if (plugin.module) FreeLibrary(plugin.module);
    // Cleared so that a second call finds no module to free.
    plugin = LoadedPlugin();
}
