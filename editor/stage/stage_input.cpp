// The stage's messages: the mouse on the picture, its handles, the slider
// and the control strip; the keys; scrolling, layout and closing.
#include "editor/dialogs/keyframe_options.h"
#include "editor/dialogs/timecode.h"
#include "editor/main/main_window.h"
#include "editor/shell/cursor_shapes.h"
#include "editor/shell/drawing.h"
#include "editor/shell/editor_windows.h"
#include "editor/shell/modal_dialogs.h"
#include "editor/shell/system_services.h"
#include "editor/stage/stage_window.h"
#include "show/editing.h"
#include "show/editor_links.h"
#include "show/interpolation.h"

#include <cstdlib>
#include <cstring>

namespace {

// ShiftKey is the virtual-key code of Shift. KeyProximity is an exclusive limit: a key 7 pixels
// away is near, one 8 away is not.
enum : int32_t { ShiftKey = 16, ScrollLine = 60, KeyProximity = 8, SliderZoneWidth = 100, SliderZoneHeight = 20 };

// Captured drags report points left of and above the window: signed.
int32_t pointX(LPARAM lParam) { return static_cast<int16_t>(LOWORD(lParam)); }
int32_t pointY(LPARAM lParam) { return static_cast<int16_t>(HIWORD(lParam)); }

// The first stored key of the selected picture within a few pixels of the
// stage pointer, or -1.
int32_t keyNear(const StageWindow& stage, int32_t px, int32_t py) {
    if (theShow == nullptr) return -1;
    const int32_t slot = theShow->selectedPicture;
    const StageView v = stage.view();
    const int32_t n = KeysInUse(*theShow, slot);
    // Keys are tried in stored order, so where several lie on the same spot the earliest index
    // wins.
    for (int32_t i = 0; i < n; ++i) {
        const KeyFrame& k = theShow->keys[slot][i];
        if (std::abs(static_cast<int32_t>(k.centreX * v.zoom) - v.scrollX - px) < KeyProximity &&
            std::abs(static_cast<int32_t>(k.centreY * v.zoom) - v.scrollY - py) < KeyProximity)
            return i;
    }
    return -1;
}

void redrawTimeline() {
    if (editorLinks.redrawTimeline) editorLinks.redrawTimeline();
}

}  // namespace

// Answers 1 for a message dealt with here and 0 for the others. Press, move and release share
// dragMode, drag and sliderDrag: the press sets them, moves apply them, and the release or
// DragResetMessage clears them.
int32_t StageWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        paint();
        return 1;
    case WM_SIZE:
    case WM_MOVE:
        place();
        return 1;
    case WM_LBUTTONDOWN:
        press(pointX(lParam), pointY(lParam), (wParam & MK_SHIFT) != 0);
        return 1;
    case WM_MOUSEMOVE:
        pointerMoved(pointX(lParam), pointY(lParam), (wParam & MK_SHIFT) != 0);
        return 1;
    case WM_LBUTTONUP:
        release(pointX(lParam), pointY(lParam));
        return 1;
    case WM_LBUTTONDBLCLK:
        doubleClick(pointX(lParam), pointY(lParam));
        return 1;
    case WM_RBUTTONUP:
        rightRelease(pointX(lParam), pointY(lParam));
        return 1;
    case WM_KEYDOWN:
    case WM_CHAR: {
        const int32_t code = static_cast<int32_t>(wParam);
        // Shift alone only modifies mouse actions, so it is swallowed before it reaches the main
        // window.
        if (code == ShiftKey) return 1;
        // The main window gets the key first, and nudge sees it afterwards whatever the main
        // window did with it.
        if (mainOwner) mainOwner->takeKey(code, message == WM_CHAR, KeyFromStage);
        nudge(code);
        return 1;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
        scroll(message, LOWORD(wParam), ScrollLine);
        return 1;
    case WM_CLOSE:
        // Alt+F4 on the stage closes the editor as the close box does: applying.
        postMessage(window, WM_QUIT, 0, 0);
        return 1;
    case DragResetMessage:
        // This abandons a drag without the automatic key that release may add; changes already
        // made to the state stay.
        dragMode = ZoneNone;
        sliderDrag = 0;
        releaseMouse();
        return 1;
    default:
        return 0;
    }
}

void StageWindow::nudge(int32_t code) {
    KeyFrame* state = selectedState();
    if (state == nullptr || theShow->locks[theShow->selectedPicture]) return;
    if (theShow->selectedPicture >= theShow->pictureCount) return;
    // Codes that change nothing return here, which saves a redraw for ordinary typing.
    if (!nudgeStageState(*state, code)) return;
    redraw(true);
    if (mainOwner) mainOwner->paintStatus(state);
}

void StageWindow::press(int32_t x, int32_t y, bool shift) {
    if (theShow == nullptr) return;
    // Two coordinate systems are in use: px and py count from the stage picture's corner for the
    // picture's zones, while the canvas ones add the scroll position for the buttons and the
    // slider.
    const int32_t px = x - stageRect.left, py = y - stageRect.top;
    // The selection changes before the hit test below, so one Shift press can select another
    // picture and start dragging it.
    if (shift) theShow->SelectPicture(pictureUnder(px, py));
    const StageView v = view();
    const int32_t canvasX = x + v.scrollX, canvasY = y + v.scrollY;
    {
        WindowCanvas canvas(window);
        // The origin matches the scroll position, so drawing on this canvas uses the same
        // coordinates as canvasX and canvasY.
        setWindowOrigin(v.scrollX, v.scrollY);
        BitmapButton* buttons[] = {&reverseButton, &stopButton, &playButton, &keyButton};
        for (BitmapButton* b : buttons) b->hit(canvasX, canvasY, ButtonPressed);
    }
    drawOutline(theShow->selectedPicture, true);
    // The slider's zone is a strip directly below the picture with exclusive edges: a picture
    // starting at 80 accepts 81 to 179.
    if (canvasX > stageRect.left && canvasX < stageRect.left + SliderZoneWidth && canvasY > stageRect.bottom &&
        canvasY < stageRect.bottom + SliderZoneHeight)
        sliderDrag = 1;
    dragMode = hitTest(px, py);
    if (dragMode != ZoneNone) {
        KeyFrame* state = selectedState();
        drag = startStageDrag(*state, dragMode, zoom, px, py);
    }
    // Capture keeps moves and the button's release coming when the pointer leaves the window;
    // without it a drag could miss its end.
    if (dragMode != ZoneNone || sliderDrag) captureMouse(window);
    redrawTimeline();
}

void StageWindow::pointerMoved(int32_t x, int32_t y, bool shift) {
    if (theShow == nullptr) return;
    const int32_t px = x - stageRect.left, py = y - stageRect.top;
    if (dragMode != ZoneNone) dragStep(px, py, shift);
    if (sliderDrag) {
        KeyFrame* state = selectedState();
        if (state) {
            // The scroll position is added as in press, so the amount does not depend on how far
            // the stage is scrolled.
            const int32_t amount = stageSliderAmount(x + horizontalScrollPosition(), stageRect.left);
            state->amount = static_cast<float>(amount);
            drawTimecodeAndSlider(currentFrame, amount);
            redraw(false);
        }
    }
    // The cursor chosen before the press stays for the whole drag, even when the pointer leaves
    // the zone.
    if (dragMode != ZoneNone || sliderDrag) return;
    switch (hitTest(px, py)) {
    case ZoneMove: setCursorShape(CursorHand); break;
    case ZoneResize: setCursorShape(CursorSizeNorthWest); break;
    case ZoneRotate: setCursorShape(CursorRotate); break;
    default:
        // Keys on the motion path are looked for only while it is shown, and the picture's own
        // zones take precedence over them.
        setCursorShape(showMotionPath && keyNear(*this, px, py) >= 0 ? CursorCross : CursorArrowShape);
        break;
    }
}

// Finishes whatever the press began: buttons act, the slider takes its last value, and an
// automatic key is stored. The flags are cleared only after those steps have read them.
void StageWindow::release(int32_t x, int32_t y) {
    if (theShow == nullptr) return;
    releaseMouse();
    // The timeline's own drag, if any, ends without effect.
    resetTimelineDrag();
    const int32_t px = x - stageRect.left, py = y - stageRect.top;
    const StageView v = view();
    const int32_t canvasX = x + v.scrollX, canvasY = y + v.scrollY;
    // The values -1, 0 and +1 are directions for play, with 0 from the stop button, so "none"
    // needs a value outside them.
    int32_t transport = 2;  // none
    bool addKey = false;
    {
        WindowCanvas canvas(window);
        setWindowOrigin(v.scrollX, v.scrollY);
        // All four buttons get the release, not just the one under the pointer, so that each one
        // pressed down is set back to normal.
        if (reverseButton.hit(canvasX, canvasY, ButtonNormal)) transport = -1;
        if (stopButton.hit(canvasX, canvasY, ButtonNormal)) transport = 0;
        if (playButton.hit(canvasX, canvasY, ButtonNormal)) transport = +1;
        addKey = keyButton.hit(canvasX, canvasY, ButtonNormal);
    }
    // The transport and the new key wait until the canvas scope has closed.
    if (transport != 2) play(transport);
    if (addKey) KeyCurrentFrame(*theShow);
    if (sliderDrag) {
        redraw(true);
        KeyFrame* state = selectedState();
        if (state) {
            // The amount is worked out again from the release point, which may differ from the
            // last move.
            const int32_t amount = stageSliderAmount(canvasX, stageRect.left);
            state->amount = static_cast<float>(amount);
            drawTimecodeAndSlider(currentFrame, amount);
        }
    }
    // This must come before the flags are cleared. A press and release in a zone counts as a drag
    // even without movement, so it stores a key too.
    if ((dragMode != ZoneNone || sliderDrag) && theShow->autoAddKey) KeyCurrentFrame(*theShow);
    dragMode = ZoneNone;
    sliderDrag = 0;
    paint();
    redrawTimeline();
    if (showMotionPath) {
        const int32_t key = keyNear(*this, px, py);
        // Releasing on a key of the motion path jumps to that key's time. The search uses the keys
        // as they are now, including one just added above.
        if (key >= 0) SetCurrentFrame(*theShow, theShow->keys[theShow->selectedPicture][key].time, true);
    }
}

void StageWindow::doubleClick(int32_t x, int32_t y) {
    const StageView v = view();
    // The timecode's rectangle is in canvas coordinates, hence the added scroll position.
    if (!timecodeRect.contains(x + v.scrollX, y + v.scrollY) || theShow == nullptr) return;
    const TimecodeText shown = formatTimecode(currentFrame, false);
    char text[PromptTextCapacity];
    // The two buffers may differ in size, so the smaller one limits the copy, and the line below
    // makes sure the text ends.
    std::memcpy(text, shown.text, sizeof text < sizeof shown.text ? sizeof text : sizeof shown.text);
    text[sizeof text - 1] = '\0';
    // Cancel, or OK on the untouched text, stays where it is.
    if (!promptText(text, "Timecode", "Type Timecode", nullptr) || std::strcmp(text, shown.text) == 0) return;
    int32_t frame = currentFrame;
    parseTimecode(frame, text);
    SetCurrentFrame(*theShow, frame, true);
}

void StageWindow::rightRelease(int32_t x, int32_t y) {
    const int32_t px = x - stageRect.left, py = y - stageRect.top;
    KeyFrame* state = selectedState();
    Rect client;
    if (state == nullptr || hitTest(px, py) == ZoneNone || !clientRect(client)) return;
    // The dialog works on a copy, so a cancelled one leaves the picture's state unchanged.
    KeyFrame edited = *state;
    // The anchor sits 30 below the pointer but at least 160 above the client's bottom edge: in a
    // height of 600, a py of 500 gives 440 instead of 530.
    const int32_t anchorY = py + 30 < client.height() - 160 ? py + 30 : client.height() - 160;
    if (keyframeOptions(this, px + 100, anchorY, edited, true)) {
        *state = edited;
        // Accepted options are stored as a key at once, without asking autoAddKey as release does.
        KeyCurrentFrame(*theShow);
    }
    paint();
}

LRESULT CALLBACK stageWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // A window procedure receives no object, so messages go to the one global stageWindow.
    return forwardWindowMessage(stageWindow, window, message, wParam, lParam);
}
