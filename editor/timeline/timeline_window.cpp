/*
 * Runs the timeline as a window: it routes messages to painting, mouse handling, scrolling and the
 * main window's key handling, and keeps scale, canvas width and scroll ranges in step. A change of
 * scale recomputes the width, then lays out the window, then scrolls to the current frame and
 * paints. Other code reaches the timeline through the timelineWindow pointer and the editorLinks
 * entries, which are set on construction and cleared on destruction. The paint writes the selected
 * key into the show, so following the current frame also refreshes the selection.
 */
#include "editor/timeline/timeline_window.h"

#include "editor/main/main_window.h"
#include "editor/shell/editor_windows.h"
#include "editor/stage/stage_window.h"
#include "editor/shell/system_services.h"
#include "editor/timeline/timeline_layout.h"
#include "editor/timeline/timeline_scale.h"
#include "show/editor_links.h"
#include "show/show.h"

namespace {

enum : int32_t { ScrollLineStep = 60, ShiftKey = 16 };

const Rect NoOwnerPlace = {0, 0, 640, 480};

// A plain function, so that it can be stored in editorLinks.
void followTimeline() {
    if (timelineWindow) timelineWindow->followCurrentFrame();
}

int32_t showLength() { return theShow ? theShow->showLength : 0; }

// The cast to 16 signed bits keeps positions left of or above the client area negative: a low word
// of 0xFFFB is -5, not 65531.
int32_t pointX(LPARAM lParam) { return static_cast<int16_t>(LOWORD(lParam)); }
int32_t pointY(LPARAM lParam) { return static_cast<int16_t>(HIWORD(lParam)); }

}  // namespace

TimelineWindow::TimelineWindow(EditorWindow* ownerWindow) {
    // When creation fails, nothing below runs, so neither timelineWindow nor editorLinks points to
    // this object.
    if (!create(ownerWindow, WindowBorder | WindowPopup | WindowHorizontalScroll | WindowVerticalScroll,
                timelineWindowProcedure))
        return;
    showScrollBars(true, true);
    // The scale gives the canvas width and place() needs that width, so these steps must keep
    // their order.
    timeScale = initialTimeScale(showLength(), frameRate100);
    contentWidth = contentWidthFor(showLength(), timeScale);
    timelineWindow = this;
    editorLinks.timelineScale = &timeScale;
    editorLinks.redrawTimeline = followTimeline;
    place();
    // Shown without taking the focus: the keys and the menu stay the main window's.
    ShowWindow(window, SW_SHOWNOACTIVATE);
}

TimelineWindow::~TimelineWindow() {
    // Each link is cleared just if it still has this file's value. For the scale and the window
    // pointer that means this very object, so another timeline's entries survive.
    if (editorLinks.timelineScale == &timeScale) editorLinks.timelineScale = nullptr;
    if (editorLinks.redrawTimeline == followTimeline) editorLinks.redrawTimeline = nullptr;
    if (timelineWindow == this) timelineWindow = nullptr;
}

void TimelineWindow::place() {
    // Moving the window sends it the move and size messages that place it.
    static bool placing = false;
    if (window == nullptr || placing) return;
    placing = true;
    Rect r = NoOwnerPlace;
    if (owner) {
        if (!owner->windowRect(r)) {
            // The flag must be cleared on each way out; left set, it would make all later calls
            // return at once.
            placing = false;
            return;
        }
        const int32_t pictures = theShow ? theShow->pictureCount : 0;
        r = timelinePlacement(r, horizontalScrollArrowWidth(), rowMode, pictures, contentWidth);
        moveTo(r, true);
        // A page of the client's width, not the window's: the window's frame
        // and vertical bar would hide the last frames of the show.
        Rect client;
        // Measured after the move, because the scroll pages depend on the new client size. If that
        // fails, the outer size stands in.
        if (!clientRect(client)) client = Rect{0, 0, r.width(), r.height()};
        const VerticalScroll rows = timelineVerticalScroll(r.height(), client.height(), rowMode, pictures);
        setScrollRanges(contentWidth, rows.maximum, client.width(), rows.page, true);
        showScrollBars(true, true);
        placing = false;
        return;
    }
    moveTo(r, true);
    placing = false;
}

// place() must come before following the frame, since it sets the scroll range for the new canvas
// width.
void TimelineWindow::setTimeScale(int32_t scale) {
    timeScale = scale < MinimumTimeScale ? MinimumTimeScale : scale;
    contentWidth = contentWidthFor(showLength(), timeScale);
    place();
    followCurrentFrame();
}

void TimelineWindow::followCurrentFrame() {
    Rect client;
    if (window && clientRect(client)) {
        const int32_t x = frameX(currentFrame);
        const int32_t scrollX = horizontalScrollPosition();
        if (x < scrollX + client.left || x > scrollX + client.right) {
            // Centres the frame: at x 1500 in a client 800 wide, the position becomes 1100. Near
            // the start it would be negative and is held at 0.
            int32_t position = x - client.width() / 2;
            setHorizontalScrollPosition(position < 0 ? 0 : position, false);
        }
    }
    // Painted now: the selected key the paint finds is what Delete acts on.
    paint();
}

int32_t TimelineWindow::frameX(int32_t frame) const { return frameToX(frame, timeScale); }
int32_t TimelineWindow::frameAt(int32_t canvasX) const { return xToFrame(canvasX, timeScale); }

int32_t TimelineWindow::selectedTrackRow() const {
    if (!allRows() || theShow == nullptr) return 0;
    // Tracks are drawn from slot 0 in this mode, so the slot is the row; with no selection it may
    // be negative.
    return theShow->selectedPicture;
}

// Takes client coordinates and adds the horizontal scroll itself. In one-row mode y must lie
// between 14 and 30, the height of the track. In all-rows mode y does not choose a row, so callers
// that care must compare rows themselves. A locked picture answers -1.
int32_t TimelineWindow::keyAt(int32_t x, int32_t y) const {
    if (theShow == nullptr || y < FirstTrackTop || y > (allRows() ? 999 : 30)) return -1;
    const int32_t slot = theShow->selectedPicture;
    if (slot < 0 || slot >= theShow->pictureCount || slot >= SlotCount || theShow->locks[slot]) return -1;
    const int32_t f = frameAt(x + horizontalScrollPosition());
    int32_t n = theShow->keyCounts[slot];
    if (n > MaxKeys) n = MaxKeys;
    for (int32_t j = 0; j < n; ++j) {
        const int64_t d = static_cast<int64_t>(theShow->keys[slot][j].time) - f;
        // A key at frame 100 answers for frames 94 to 106. The first such key in stored order
        // wins, even if a later one is nearer, and the reach in pixels shrinks as the scale grows.
        if (d > -7 && d < 7) return j;
    }
    return -1;
}

// Returns 1 for messages dealt with here and 0 for the rest.
int32_t TimelineWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            paint();
            return 1;
        case WM_SIZE:
        case WM_MOVE:
            // Laying out again after each move or resize ties the window to its owner's bottom
            // edge.
            place();
            return 1;
        case WM_LBUTTONDOWN:
            press(pointX(lParam), pointY(lParam));
            return 1;
        case WM_MOUSEMOVE:
            move(pointX(lParam), pointY(lParam));
            return 1;
        case WM_LBUTTONUP:
            release(pointX(lParam), pointY(lParam), (wParam & MK_SHIFT) != 0);
            return 1;
        case WM_RBUTTONUP:
            rightRelease(pointX(lParam), pointY(lParam));
            return 1;
        case DragResetMessage:
            resetDrag();
            return 1;
        case WM_KEYDOWN:
        case WM_CHAR:
            // Shift pressed alone is not passed on as a key.
            if (wParam != ShiftKey && mainWindow)
                mainWindow->takeKey(static_cast<int32_t>(wParam), message == WM_CHAR, KeyFromTimeline);
            return 1;
        case WM_HSCROLL:
        case WM_VSCROLL:
            scroll(message, LOWORD(wParam), ScrollLineStep);
            return 1;
        default:
            return 0;
    }
}

LRESULT CALLBACK timelineWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Default processing of a close would destroy the timeline alone.
    if (message == WM_CLOSE) {
        if (mainWindow) mainWindow->handleMessage(WM_CLOSE, 0, 0);
        return 0;
    }
    // The constructor sets timelineWindow after create() returns, so messages sent during creation
    // are forwarded with the pointer's earlier value.
    return forwardWindowMessage(timelineWindow, window, message, wParam, lParam);
}
