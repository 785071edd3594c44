// What the main window's menu commands do; the command table names them.
#pragma once

#include <cstdint>

class EditorWindow;
class MainWindow;

// Show files.
void newShow(MainWindow& window);
void loadShow(MainWindow& window);
void saveShow(MainWindow& window);
// Ctrl+S: saves to the show's file without a dialog, or asks like Save Show.
void quickSave(MainWindow& window);
// The Save Show dialog and the save; true when the show reached a file.
bool saveShowAs(MainWindow& window);

// Leaving the editor.
void applyAndClose(MainWindow& window);
void quitWithoutApplying(MainWindow& window);

// The keyframe clipboard: the selected keyframe of the selected picture.
void copyKey(MainWindow& window);
void cutKey(MainWindow& window);
void pasteKey(MainWindow& window);
void deleteSelectedKey(MainWindow& window);

// The timeline's scale and rows.
void enlargeTimeline(MainWindow& window);
void contractTimeline(MainWindow& window);
// The status area's rows button: one row, or all rows.
void switchTimelineRows(MainWindow& window);

// Options, render aspect, view and help.
void toggleAutoAddKeys(MainWindow& window);
void toggleMotionPath(MainWindow& window);
void toggleFastDisplay(MainWindow& window);
void toggleSafeArea(MainWindow& window);
void aspectFourByThree(MainWindow& window);
void aspectSixteenByNine(MainWindow& window);
void viewHelp(MainWindow& window);
void about(MainWindow& window);

// The picture menu: a brush by its command (Tint asks for its colour), the
// lock; the advanced options.
void setBrush(MainWindow& window, int32_t command);
void toggleLock(MainWindow& window);
void showAdvancedOptions(MainWindow& window);
// The window the editor's panels and colour chooser are drawn on.
EditorWindow* panelHost(MainWindow& window);

// Pictures: Load, Change and Delete Picture; the journal; the stage's zoom.
void loadPicture(MainWindow& window);
void changePicture(MainWindow& window);
void deletePicture(MainWindow& window);
void undoEdit(MainWindow& window);
void redoEdit(MainWindow& window);
void zoomStageIn(MainWindow& window);
void zoomStageOut(MainWindow& window);
