// Playing the show on the stage: a loop of its own that reads the queue
// itself, each pass showing the frame the elapsed time gives, so that a slow
// pass skips frames instead of slowing the show.
#include "editor/shell/drawing.h"
#include "editor/shell/editor_windows.h"
#include "editor/shell/system_services.h"
#include "editor/stage/stage_window.h"
#include "show/editor_links.h"
#include "show/interpolation.h"

void StageWindow::play(int32_t direction) {
    playDirection = direction;
    {
        WindowCanvas canvas(window);
        const StageView v = view();
        setWindowOrigin(v.scrollX, v.scrollY);
        reverseButton.setState(ButtonNormal);
        stopButton.setState(ButtonNormal);
        playButton.setState(ButtonNormal);
        if (direction > 0) playButton.setState(ButtonToggled);
        if (direction < 0) reverseButton.setState(ButtonToggled);
    }
    if (direction == 0 || theShow == nullptr) return;
    playEndFrame = theShow->showLength;
    // From the end, forwards starts again at 0 and backwards at the last frame.
    if (currentFrame >= playEndFrame) currentFrame = direction > 0 ? 0 : (playEndFrame > 0 ? playEndFrame - 1 : 0);
    playStartFrame = currentFrame;
    playStartTime = perfCounter();
    playbackLoop();
    SetCurrentFrame(*theShow, currentFrame, false);
    if (editorLinks.redrawTimeline) editorLinks.redrawTimeline();
    paint();
}

void StageWindow::playbackLoop() {
    int32_t shown = currentFrame;
    while (playDirection != 0) {
        if (currentFrame < 0 || currentFrame > playEndFrame) {
            play(0);
            break;
        }
        SetCurrentFrame(*theShow, currentFrame, false);
        redraw(false);
        ++playbackShown;
        const int32_t step = currentFrame - shown;
        if (step > 1 || step < -1) playbackSkipped += (step > 0 ? step : -step) - 1;
        shown = currentFrame;
        currentFrame = playbackFrame(playStartFrame, playDirection, perfCounter() - playStartTime, ticksPerFrame);
        if (editorLinks.redrawTimeline) editorLinks.redrawTimeline();
        drawTimecodeAndSlider(currentFrame, -1);
        if (playbackMessageEnds()) play(0);
    }
}

// One waiting message, taken off the queue and never dispatched: true when
// it ends playback.
bool StageWindow::playbackMessageEnds() {
    HWND target;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    if (!peekMessage(target, message, wParam, lParam)) return false;
    if (message == WM_KEYDOWN) return true;
    if (message == WM_PAINT) {
        // Left as it is, the paint would come back on every pass.
        if (target) ValidateRect(target, nullptr);
        return false;
    }
    if (message != WM_LBUTTONUP) return false;
    if (target == window) {
        const StageView v = view();
        const int32_t x = static_cast<int16_t>(LOWORD(lParam)) + v.scrollX;
        const int32_t y = static_cast<int16_t>(HIWORD(lParam)) + v.scrollY;
        // A state outside 0..3 stores itself and draws nothing.
        const int32_t quiet = 4;
        return reverseButton.hit(x, y, quiet) || stopButton.hit(x, y, quiet) || playButton.hit(x, y, quiet);
    }
    int32_t frame = 0;
    if (timelineFrameAt(target, lParam, frame)) {
        currentFrame = playStartFrame = frame;
        playStartTime = perfCounter();
        return false;
    }
    return true;
}
