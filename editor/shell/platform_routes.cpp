/*
 * Connects the core's message and cursor routes to the editor's functions, and disconnects both by
 * passing null.
 */
#include "editor/shell/platform_routes.h"

#include "editor/shell/cursor_shapes.h"
#include "editor/shell/modal_dialogs.h"
#include "platform/win32/platform_routes.h"

namespace {

// The core's two cursors among the editor's.
void setCoreCursor(CursorShape shape) {
    // Every shape other than CursorWait shows as the arrow.
    setCursorShape(shape == CursorWait ? CursorHourglass : CursorArrowShape);
}

}  // namespace

void installPlatformRoutes() { PlatformRouteToEditor(messageBox, setCoreCursor); }

void removePlatformRoutes() { PlatformRouteToEditor(nullptr, nullptr); }
