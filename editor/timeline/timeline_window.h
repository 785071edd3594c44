// The timeline: the show's time as a ruler over the pictures' key tracks.
// Clicks and drags move the current frame, move and delete keys, and
// reorder pictures; one row shows the selected picture, all rows each.
#pragma once

#include "editor/shell/editor_window.h"

#include <windows.h>

#include <cstdint>

enum : int32_t { OneRow = 1, AllRows = 4 };

class TimelineWindow : public EditorWindow {
public:
    // Opens over the bottom of `owner`, with the scale and canvas the show's
    // length gives, and becomes the timeline the editor reaches.
    explicit TimelineWindow(EditorWindow* owner);
    ~TimelineWindow() override;

    int32_t handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void paint() override;

    // Scrolls to the current frame when it is out of sight, then repaints.
    void followCurrentFrame();
    // A new scale: the canvas and the scroll range follow, then the frame.
    void setTimeScale(int32_t scale);
    // Lays the window out against its owner for the row mode and pictures.
    void place();

    int32_t frameX(int32_t frame) const;
    int32_t frameAt(int32_t canvasX) const;
    // The selected picture's key near client point (x, y), or -1.
    int32_t keyAt(int32_t x, int32_t y) const;
    // The row the selected picture's track is drawn on.
    int32_t selectedTrackRow() const;
    bool allRows() const { return rowMode > 1; }

    int32_t timeScale = 5;
    int32_t dragKey = -1;
    // Canvas x of the press; during a track drag the row pressed.
    int32_t pressX = 0;
    int32_t contentWidth = 0;
    bool scrubbing = false;
    int32_t rowMode = OneRow;
    bool trackDragging = false;
    // The key a drag just moved, kept selected over others at its frame.
    int32_t movedKey = -1;

private:
    void press(int32_t x, int32_t y);
    void move(int32_t x, int32_t y);
    void release(int32_t x, int32_t y, bool shift);
    void rightRelease(int32_t x, int32_t y);
    void resetDrag();
    void moveGhost(int32_t x);
    void moveTrackBar(int32_t y);
    void dropKey(int32_t target);
};

// The timeline's window procedure: its close box applies and closes the
// editor, as the main window's does.
LRESULT CALLBACK timelineWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
