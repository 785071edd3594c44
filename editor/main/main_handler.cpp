// The main window's messages: closing, painting, layout, the status area's
// buttons and the keys. Menu commands go through the command table.
#include "editor/main/close_editor.h"
#include "editor/main/command_actions.h"
#include "editor/main/direct_keys.h"
#include "editor/main/main_commands.h"
#include "editor/main/main_window.h"
#include "editor/shell/control_keys.h"
#include "editor/shell/cursor_shapes.h"
#include "editor/shell/drawing.h"
#include "editor/shell/editor_windows.h"
#include "editor/shell/system_services.h"
#include "editor/stage/stage_window.h"
#include "editor/timeline/timeline_window.h"
#include "show/interpolation.h"
#include "show/show.h"

namespace {

enum : int32_t { ShiftKey = 16, CtrlLCharacter = 12, ZoomStripWidth = 40 };

// Points arrive as unsigned 16-bit values.
int32_t pointX(LPARAM lParam) { return static_cast<int32_t>(LOWORD(lParam)); }
int32_t pointY(LPARAM lParam) { return static_cast<int32_t>(HIWORD(lParam)); }

void keepOwnedWindowsInFront() {
    if (stageWindow && stageWindow->window)
        SetWindowPos(stageWindow->window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (timelineWindow && timelineWindow->window)
        SetWindowPos(timelineWindow->window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// The zoom strip: four rows of ten pixels from b - 82 to b - 42; a point on
// a boundary keeps the zoom; inside the strip the zoom is stored and shown.
void chooseZoom(int32_t x, int32_t y, int32_t b) {
    if (x >= ZoomStripWidth || y <= b - 82 || y >= b - 42 || stageWindow == nullptr) return;
    if (y < b - 72)
        stageWindow->zoom = 2.0f;
    else if (y > b - 72 && y < b - 62)
        stageWindow->zoom = 1.0f;
    else if (y > b - 62 && y < b - 52)
        stageWindow->zoom = 0.75f;
    else if (y > b - 52)
        stageWindow->zoom = 0.5f;
    storeStageZoom();
}

void pressButtons(MainWindow& w, int32_t x, int32_t y) {
    WindowCanvas canvas(w.window);
    const MainButton order[] = {ButtonOk, ButtonNext, ButtonPrevious, ButtonRows};
    for (MainButton b : order) w.buttons[b].hit(x, y, ButtonPressed);
}

void releaseButtons(MainWindow& w, int32_t x, int32_t y) {
    Rect client;
    if (!w.clientRect(client)) return;
    bool close, previous, next, rows;
    {
        WindowCanvas canvas(w.window);
        close = w.buttons[ButtonOk].hit(x, y, ButtonNormal);
        previous = w.buttons[ButtonPrevious].hit(x, y, ButtonNormal);
        rows = w.buttons[ButtonRows].hit(x, y, ButtonNormal);
        next = w.buttons[ButtonNext].hit(x, y, ButtonNormal);
    }
    if (close) w.handleMessage(WM_CLOSE, 0, 0);
    if (previous) selectPictureBy(w, -1);
    if (rows) switchTimelineRows(w);
    if (next) selectPictureBy(w, +1);
    chooseZoom(x, y, client.bottom);
}

void onKey(MainWindow& w, int32_t code, bool character, KeyOrigin origin) {
    if (code == ShiftKey) return;
    // Ctrl+L loads a picture, as its menu item says.
    if (character && code == CtrlLCharacter) {
        runShortcut(w, 'l', true);
        return;
    }
    if (mapControlKey(code)) {
        runShortcut(w, static_cast<char>(code), character);
        return;
    }
    // Letters of the direct table wait while Ctrl is held: Ctrl+letter is a shortcut.
    if (!character && code >= 'A' && code <= 'Z' && (GetKeyState(VK_CONTROL) & 0x8000)) return;
    runDirectKey(w, code, character, origin);
}

}  // namespace

void MainWindow::takeKey(int32_t code, bool character, KeyOrigin origin) { onKey(*this, code, character, origin); }

void selectPictureBy(MainWindow& w, int32_t step) {
    if (theShow == nullptr) return;
    int32_t slot = theShow->selectedPicture + step;
    if (slot > theShow->pictureCount - 1) slot = theShow->pictureCount - 1;
    if (slot < 0) slot = 0;
    theShow->SelectPicture(slot);
    w.paint();
    SetCurrentFrame(*theShow, currentFrame, true);
}

int32_t MainWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CLOSE:
        closeRefused = !closeEditorApplying(*this);
        return 1;
    case WM_PAINT:
        paint();
        return 1;
    case WM_SIZE:
    case WM_MOVE:
        // The stage and then the timeline lay themselves out against this window.
        if (stageWindow && stageWindow->window) postMessage(stageWindow->window, message, wParam, lParam);
        layOutTimeline(message, wParam, lParam);
        return 0;
    case WM_ACTIVATE:
        // The windows this one owns stay in front of it when it comes to the
        // front, which not every window system does by itself.
        if (LOWORD(wParam) != WA_INACTIVE) keepOwnedWindowsInFront();
        return 1;
    case WM_MOUSEMOVE:
        setCursorShape(CursorArrowShape);
        return 1;
    case WM_LBUTTONDOWN:
        pressButtons(*this, pointX(lParam), pointY(lParam));
        return 1;
    case WM_LBUTTONUP:
        releaseButtons(*this, pointX(lParam), pointY(lParam));
        return 1;
    case WM_KEYDOWN:
    case WM_CHAR:
        takeKey(static_cast<int32_t>(wParam), message == WM_CHAR, KeyFromMain);
        return 1;
    case WM_COMMAND:
        runCommand(*this, LOWORD(wParam));
        return 1;
    default:
        return 0;
    }
}

LRESULT CALLBACK mainWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (mainWindow) {
        mainWindow->handleMessage(message, wParam, lParam);
        // A refused close keeps the window: default processing would destroy it.
        if (message == WM_CLOSE && mainWindow->closeRefused) return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
