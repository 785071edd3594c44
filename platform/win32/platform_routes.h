// On Windows the core's message boxes and cursors are the editor's: the
// editor installs its functions here at start-up (the core cannot link the
// editor). Until then messages reach only the test hook and the cursor stays.
#pragma once

#include "platform/platform.h"

#include <cstdint>

typedef void (*EditorMessageBoxRoute)(const char* text, int32_t number);
typedef void (*EditorCursorRoute)(CursorShape shape);

void PlatformRouteToEditor(EditorMessageBoxRoute messageBox, EditorCursorRoute setCursor);
