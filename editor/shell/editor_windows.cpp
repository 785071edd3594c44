/*
 * Defines the shared window pointers, all null until a window is set.
 */
#include "editor/shell/editor_windows.h"

MainWindow* mainWindow = nullptr;
StageWindow* stageWindow = nullptr;
TimelineWindow* timelineWindow = nullptr;
EditorWindow* dialogOwner = nullptr;
