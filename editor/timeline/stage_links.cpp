// What the stage asks of the timeline: the rows it leaves below the stage,
// the end of the timeline's drag when a stage drag ends, and the frame under
// a click on the timeline during playback.
#include "editor/shell/editor_windows.h"
#include "editor/stage/stage_window.h"
#include "editor/timeline/timeline_layout.h"
#include "editor/timeline/timeline_window.h"
#include "show/show.h"

int32_t timelineRowsBelowStage() {
    if (timelineWindow == nullptr || !timelineWindow->allRows() || theShow == nullptr) return 0;
    const int32_t band = timelineBandHeight(timelineWindow->rowMode, theShow->pictureCount);
    return (band - 54) / TrackSpacing;
}

void resetTimelineDrag() {
    if (timelineWindow && timelineWindow->window) timelineWindow->handleMessage(DragResetMessage, 0, 0);
}

bool timelineFrameAt(HWND window, LPARAM point, int32_t& frame) {
    if (timelineWindow == nullptr || window == nullptr || window != timelineWindow->window) return false;
    const int32_t x = static_cast<int16_t>(LOWORD(point));
    frame = timelineWindow->frameAt(x + timelineWindow->horizontalScrollPosition());
    return true;
}
