#include "editor/shell/platform_routes.h"

#include "editor/shell/cursor_shapes.h"
#include "editor/shell/modal_dialogs.h"
#include "platform/win32/platform_routes.h"

void installPlatformRoutes() { PlatformRouteToEditor(messageBox, setCursorShape); }
