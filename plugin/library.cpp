#include "plugin/library.h"

#include "editor/shell/fonts.h"
#include "editor/shell/platform_routes.h"
#include "editor/shell/window_registry.h"
#include "platform/platform.h"
#include "platform/win32/module_handle.h"
#include "show/frame_renderer.h"
#include "show/settings.h"
#include "show/show.h"

#include <cstdio>
#include <new>

int32_t iconId = 0;
Raster* outputRaster = nullptr;

int32_t InitialiseLibrary(void* module, const char* name, int32_t icon) {
    moduleHandle = static_cast<HINSTANCE>(module);
    iconId = icon;
    createEditorFonts();
    installPlatformRoutes();
    std::snprintf(effectName, sizeof effectName, "%.63s", name ? name : "");
    windowRegistry.clear();
    FindDataFolder();
    LoadSettings();
    StartFrameWorkers();
    return 1;
}

void EnsureShow() {
    if (theShow != nullptr) return;
    windowsSixOrLater = PlatformWindowsMajorVersion() >= 6;
    InitialiseLibrary(moduleHandle, "Quorvantile", 1001);
    theShow = new (std::nothrow) Show();
}
