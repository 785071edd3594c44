// What the show document needs to see of the editor's windows. The editor
// fills these in while its windows exist; without an editor they stay empty
// and the document behaves as it does when no window is open.
#pragma once

#include "base/keyframe.h"

struct EditorLinks {
    // The stage window's cache of 32 interpolated states; null without a stage.
    // SetCurrentFrame writes it and the stage edits it; KeyCurrentFrame keys
    // from it. The document keeps no copy of its own: without a stage nobody
    // edits the states, so KeyCurrentFrame evaluates the picture at the
    // current frame, which is what SetCurrentFrame would have cached.
    KeyFrame* stageCache = nullptr;
    // The timeline's time scale (frames per 60 pixels); null without a timeline.
    const int32_t* timelineScale = nullptr;
    void (*redrawStage)() = nullptr;
    void (*redrawTimeline)() = nullptr;
    // The main window refreshes its picture menu after a new selection.
    void (*pictureSelected)(int32_t slot) = nullptr;
};

extern EditorLinks editorLinks;
