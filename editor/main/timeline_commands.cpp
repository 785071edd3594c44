// The timeline's commands of the main window: its scale and its rows.
#include "editor/main/command_actions.h"
#include "editor/main/main_window.h"
#include "editor/shell/editor_windows.h"
#include "editor/shell/system_services.h"
#include "editor/timeline/timeline_scale.h"
#include "editor/timeline/timeline_window.h"
#include "show/show.h"

namespace {

// The timeline at once, then the stage through the main window's layout.
void layOutViews(MainWindow& window, TimelineWindow& t) {
    // Both handlers are called directly, so each WM_SIZE has been handled before the repaint,
    // whereas layOutTimeline posts its message.
    t.handleMessage(WM_SIZE, 0, 0);
    window.handleMessage(WM_SIZE, 0, 0);
    window.paint();
}

}  // namespace

void enlargeTimeline(MainWindow&) {
    if (timelineWindow) timelineWindow->setTimeScale(enlargedTimeScale(timelineWindow->timeScale, frameRate100));
}

void contractTimeline(MainWindow&) {
    if (timelineWindow == nullptr) return;
    // Contracting also takes the show's length, passed as 0 while there is no show.
    const int32_t length = theShow ? theShow->showLength : 0;
    timelineWindow->setTimeScale(contractedTimeScale(timelineWindow->timeScale, frameRate100, length));
}

void switchTimelineRows(MainWindow& window) {
    if (timelineWindow == nullptr) return;
    TimelineWindow& t = *timelineWindow;
    // Going back to one row follows the current frame before the layout; going to all rows follows
    // it after. A mode below OneRow matches neither branch and changes nothing.
    if (t.rowMode > OneRow) {
        window.buttons[ButtonRows].setState(ButtonNormal);
        t.rowMode = OneRow;
        t.followCurrentFrame();
        layOutViews(window, t);
    } else if (t.rowMode == OneRow) {
        window.buttons[ButtonRows].setState(ButtonToggled);
        t.rowMode = AllRows;
        layOutViews(window, t);
        t.followCurrentFrame();
    }
}

void layOutTimeline(UINT message, WPARAM wParam, LPARAM lParam) {
    // The handle is tested as well as the object, because Windows' PostMessage given a null window
    // posts to the calling thread instead.
    if (timelineWindow && timelineWindow->window) postMessage(timelineWindow->window, message, wParam, lParam);
}
