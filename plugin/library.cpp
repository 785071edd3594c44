#include "plugin/library.h"

#include "editor/shell/fonts.h"
#include "editor/shell/platform_routes.h"
#include "editor/shell/window_registry.h"
#include "platform/platform.h"
#include "platform/win32/module_handle.h"
#include "plugin/render_entry.h"
#include "show/editor_links.h"
#include "show/frame_renderer.h"
#include "show/settings.h"
#include "show/show.h"

#include <cstdio>
#include <new>

Raster* outputRaster = nullptr;

// Every hook through which lower layers call up is set here and cleared in
// ShutDownLibrary. The host memory service is the one upward call made by
// linking instead (plugin/host_memory.cpp).
int32_t InitialiseLibrary(void* module, const char* name) {
    moduleHandle = static_cast<HINSTANCE>(module);
    deleteEditorFonts();
    createEditorFonts();
    // The core's message boxes and cursors are the editor's.
    installPlatformRoutes();
    // The frame renderer puts the host's video behind the pictures.
    fetchHostFrame = FetchHostFrame;
    // The editor's windows fill in their links while they exist.
    editorLinks = EditorLinks();
    std::snprintf(effectName, sizeof effectName, "%.63s", name ? name : "");
    windowRegistry.clear();
    FindDataFolder();
    LoadSettings();
    StartFrameWorkers();
    return 1;
}

void StartLibrary() {
    windowsSixOrLater = PlatformWindowsMajorVersion() >= 6;
    InitialiseLibrary(moduleHandle, "Quorvantile");
    // A host that starts the library again gets a fresh show; the one it
    // replaces gives back its pictures.
    delete theShow;
    theShow = new (std::nothrow) Show();
}

void EnsureShow() {
    if (theShow == nullptr) StartLibrary();
}

void ShutDownLibrary() {
    StopFrameWorkers();
    if (theShow == nullptr) return;
    delete theShow;
    deleteEditorFonts();
    SaveSettings();
    theShow = nullptr;
    delete outputRaster;
    outputRaster = nullptr;
    editorLinks = EditorLinks();
    fetchHostFrame = nullptr;
    removePlatformRoutes();
}
