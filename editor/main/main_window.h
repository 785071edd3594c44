// The editor's top-level window: menu bar, textured background and the
// status area in its bottom-left corner. It owns the stage and the timeline.
#pragma once

#include "editor/dialogs/bitmap_button.h"
#include "editor/shell/editor_window.h"
#include "base/geometry.h"
#include "imaging/raster.h"
#include "base/keyframe.h"

#include <windows.h>

#include <cstdint>

enum { ShowTitleCapacity = 512 };

// Which editor window a key came from: the stage resizes the picture with
// Page Up and Down, where the main window selects another.
enum KeyOrigin { KeyFromMain = 0, KeyFromStage = 1, KeyFromTimeline = 2 };

enum MainButton { ButtonOk = 0, ButtonPrevious = 1, ButtonNext = 2, ButtonRows = 3, MainButtonCount = 4 };

class MainWindow : public EditorWindow {
public:
    MainWindow();
    ~MainWindow() override;

    int32_t handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void paint() override;

    // Repaints the status area; `state` is the selected picture's state, or
    // null when there is none to show (the read-out is left empty).
    void paintStatus(const KeyFrame* state);
    void setShowTitle(const char* path);
    void updateEditMenu();
    void updatePictureMenu(int32_t slot);
    // Renders the current frame as the host would and shows it on the stage.
    void previewFrame();
    // A key-down or character from one of the editor's windows.
    void takeKey(int32_t code, bool character, KeyOrigin origin);

    // Whether the last close asked of the handler was refused (the show does
    // not fit the instance data); the window procedure then keeps the window.
    bool closeRefused = false;

    BitmapButton buttons[MainButtonCount];
};

// The picture `step` after the selected one, kept within the pictures in
// use; repaints and refreshes the views.
void selectPictureBy(MainWindow& window, int32_t step);

// Where the status area draws, from the window's client rectangle and the
// timeline's window rectangle (screen coordinates, used as client ones).
struct StatusLayout {
    int32_t left;
    int32_t bottom;
    int32_t right;
    bool hasTimeline;
    Rect timeline;
};

// The status area itself, into the current drawing context.
void drawStatusArea(MainWindow& window, const StatusLayout& layout, float zoom,
                    const KeyFrame* state);

// "Brindlecot Quorvantile", then " - " and the file's name up to its first
// "." when a path is given.
void showTitleText(const char* path, char* title, int32_t capacity);

// The stage's zoom for the status area's choices: 1.0 while there is no stage.
float stageZoom();
// The stage's zoom into the "Scale" setting, and the stage repainted.
void storeStageZoom();
// The move and size messages passed on to the timeline, when there is one.
void layOutTimeline(UINT message, WPARAM wParam, LPARAM lParam);

// The preview of the current frame: the two fields woven, or for an odd
// frame the whole frame, 640 x 480; moves the current frame on by one
// without evaluating. False when the rasters cannot be made.
bool composePreview(Raster& frame);

// The main window's procedure: forwards to the main-window pointer, and keeps
// the window when a close was refused.
LRESULT CALLBACK mainWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
