// The stage: the show at the current frame over the clip's frame, where the
// selected picture is moved, sized, turned and faded with the mouse and the
// keys, with its control strip (amount slider, transport, timecode box, add
// key) below the picture. It owns the stage cache the show edits through.
#pragma once

#include "base/geometry.h"
#include "base/keyframe.h"
#include "editor/dialogs/bitmap_button.h"
#include "editor/shell/editor_window.h"
#include "editor/stage/stage_geometry.h"
#include "show/show.h"

#include <windows.h>

#include <cstdint>

class MainWindow;

// The private message that ends a drag without its effect.
enum { DragResetMessage = 1234532 };

class StageWindow : public EditorWindow {
public:
    // Reads its settings, creates its window owned by `ownerWindow`, lays
    // itself out and, when the window exists, becomes the stage pointer and
    // the show's stage cache.
    explicit StageWindow(MainWindow* ownerWindow);
    ~StageWindow() override;

    int32_t handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void paint() override;

    // Renders the stage from the cache; with overlays also the frame, the
    // motion path, the safe areas, the bevel and the selected outline.
    void redraw(bool withOverlays);
    void drawOutline(int32_t picture, bool invert);
    int32_t hitTest(int32_t px, int32_t py) const;
    int32_t pictureUnder(int32_t px, int32_t py) const;
    void dragStep(int32_t px, int32_t py, bool shift);
    // The timecode box at `frame`, and with an amount of 0 or more the slider.
    void drawTimecodeAndSlider(int32_t frame, int32_t amount);
    void layoutControls(int32_t x, int32_t y, int32_t amount);
    // Placement against the owner (the move and size messages).
    void place();
    // Plays from the current frame: +1 forwards, -1 backwards, 0 stops.
    // Returns when playback has ended.
    void play(int32_t direction);
    // A key for the stage after the main window has had it.
    void nudge(int32_t code);
    // The view the zones are computed in.
    StageView view() const;
    // The cached state of the selected picture, null without one.
    KeyFrame* selectedState();

    float zoom;
    StageDrag drag;
    int32_t dragMode;
    int32_t sliderDrag;
    bool showMotionPath;
    KeyFrame cache[SlotCount];
    Rect stageRect;
    BitmapButton reverseButton, stopButton, playButton, keyButton;
    Rect timecodeRect;
    int32_t playDirection;
    int64_t playStartTime;
    int64_t ticksPerFrame;
    int32_t playStartFrame;
    int32_t playEndFrame;
    bool showSafeArea;
    // Frames playback has shown and skipped since the stage was made.
    int64_t playbackShown;
    int64_t playbackSkipped;

private:
    void press(int32_t x, int32_t y, bool shift);
    void pointerMoved(int32_t x, int32_t y, bool shift);
    void release(int32_t x, int32_t y);
    void doubleClick(int32_t x, int32_t y);
    void rightRelease(int32_t x, int32_t y);
    void playbackLoop();
    bool playbackMessageEnds();
    MainWindow* mainOwner;
};

// What the stage asks of the timeline: the rows it shows below the stage in
// its all-rows mode (0 in its one-row mode or without a timeline), and the
// end of its drag when a stage drag ends.
int32_t timelineRowsBelowStage();
void resetTimelineDrag();
// The frame under a left-button release on the timeline window; false for
// any other window.
bool timelineFrameAt(HWND window, LPARAM point, int32_t& frame);

// The stage's window procedure.
LRESULT CALLBACK stageWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
