// The editor's live windows, one of each at most, reached through these
// pointers (null while the window does not exist). The window procedures
// forward to them (each class uses editorWindowProcedure<Class, pointer> of
// editor_window.h); construction sets them, as each window's owner says.
#pragma once

class EditorWindow;
class MainWindow;
class StageWindow;
class TimelineWindow;

extern MainWindow* mainWindow;
extern StageWindow* stageWindow;
extern TimelineWindow* timelineWindow;
// The owner of modal dialogs: the main window from the end of its
// construction to the start of its destruction.
extern EditorWindow* dialogOwner;
