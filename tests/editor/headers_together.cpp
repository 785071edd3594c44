// Every shell header beside the show model in one unit: a name declared twice
// in different ways fails the build here rather than in the first window
// that needs both.
#include "show/show.h"
#include "editor/shell/control_keys.h"
#include "editor/shell/cursor_shapes.h"
#include "editor/shell/drawing.h"
#include "editor/shell/edit_field.h"
#include "editor/shell/editor_window.h"
#include "editor/shell/editor_windows.h"
#include "editor/shell/fonts.h"
#include "editor/shell/input_hold.h"
#include "editor/shell/menu_bar.h"
#include "editor/shell/modal_dialogs.h"
#include "editor/shell/path_parts.h"
#include "editor/shell/platform_routes.h"
#include "editor/shell/system_services.h"
#include "editor/shell/window_registry.h"
