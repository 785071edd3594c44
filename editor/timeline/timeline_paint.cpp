// The timeline's paint: the ruler bands with their timecodes, the tracks
// with their labels, key marks, holds and the current-frame line.
#include "editor/dialogs/timecode.h"
#include "editor/main/main_window.h"
#include "editor/shell/drawing.h"
#include "editor/shell/editor_windows.h"
#include "editor/shell/fonts.h"
#include "editor/timeline/timeline_layout.h"
#include "editor/timeline/timeline_window.h"
#include "show/show.h"

namespace {

const COLORREF LightGrey = RGB(192, 192, 192);
const COLORREF Grey = RGB(128, 128, 128);
const COLORREF Black = RGB(0, 0, 0);
const COLORREF White = RGB(255, 255, 255);
const COLORREF Red = RGB(255, 0, 0);
const COLORREF Yellow = RGB(255, 255, 0);
const COLORREF Cyan = RGB(0, 255, 255);
// Measured for the plan and drawn from the same string. Its spaces keep the hold's lines away from
// the letters.
const char HoldText[] = " HOLD ";

enum : int32_t { BandWidth = 60, BandPairStep = 120 };

// Works in canvas coordinates, with each band one time-scale step wide. A timecode is centred in a
// grey band but names the frame at that band's left edge: at scale 25 that edge, x 64, is frame
// 25, and the next labels are 75 and 125.
void drawRuler(const TimelineWindow& t, const Rect& client) {
    Rect lightUpper = {4, 0, 65, 15}, lightLower = {4, 30, 65, client.bottom};
    Rect greyUpper = {64, 4, 125, 15}, greyLower = {64, 30, 125, client.bottom};
    // Summed in 64 bits so that adding two steps per pair cannot overflow at a very large scale.
    int64_t labelFrame = t.timeScale;
    const bool oneRow = !t.allRows();
    while (lightUpper.right < t.contentWidth) {
        const TimecodeText label = formatTimecode(static_cast<int32_t>(labelFrame), true);
        labelFrame += 2 * static_cast<int64_t>(t.timeScale);
        fillRect(LightGrey, lightUpper);
        fillRect(Grey, greyUpper);
        if (oneRow) {
            fillRect(LightGrey, lightLower);
            fillRect(Grey, greyLower);
            drawText(White, label.text, greyUpper.centreX(), client.bottom - 12, AlignCentre);
        } else {
            drawText(White, label.text, greyUpper.centreX(), 3, AlignCentre);
        }
        lightUpper.offset(BandPairStep, 0);
        lightLower.offset(BandPairStep, 0);
        greyUpper.offset(BandPairStep, 0);
        greyLower.offset(BandPairStep, 0);
    }
    // The pair left over by the loop reaches the end of the canvas and gets no timecode.
    fillRect(LightGrey, lightUpper);
    fillRect(Grey, greyUpper);
    fillRect(LightGrey, lightLower);
    fillRect(Grey, greyLower);
}

void drawCurrentFrameLine(const TimelineWindow& t, const Rect& client) {
    int32_t x = t.frameX(currentFrame);
    // Frame 0 already lies at x 4, so this bound matters just for a negative current frame.
    if (x < 3) x = 3;
    drawLineXY(Red, x, client.top + 5, x, client.bottom - 5, 2, PS_SOLID);
}

void drawHold(const HoldPlan& h, COLORREF textColour) {
    if (h.leftLine) drawLineXY(Black, h.x0, h.y, h.textLeft, h.y, 1, PS_SOLID);
    if (h.rightLine) drawLineXY(Black, h.textLeft + h.textWidth, h.y, h.x1, h.y, 1, PS_SOLID);
    // The centre is rounded up for odd widths: a text 41 wide is centred 21 pixels from its left.
    if (h.text) drawText(textColour, HoldText, h.textLeft + h.textWidth - h.textWidth / 2, h.y - 6, AlignCentre);
}

// One picture's track; answers the key it selects (-1 for none).
int32_t drawTrack(const TimelineWindow& t, const Rect& client, int32_t slot, int32_t top) {
    const Show& show = *theShow;
    const bool selected = slot == show.selectedPicture;
    const bool yellow = t.allRows() && selected;
    const COLORREF text = show.locks[slot] ? Grey : Black;
    // The extra 16 bytes leave room for the longest brush suffix, 8 characters, after a name as
    // long as the path field.
    char label[sizeof(FileSpec::path) + 16];
    trackLabel(show, slot, label, sizeof label);
    TrackInputs in = {slot, top, t.contentWidth, t.timeScale, currentFrame, selected, yellow,
                      textWidth(label), textWidth(HoldText)};
    // One static plan serves all calls, which keeps its two 128-entry arrays off the stack.
    // Entries of the previous track stay in it, so read no further than markCount and holdCount.
    static TrackPlan plan;
    // A picture without keys draws nothing here, not even its label or the current-frame line.
    if (!planTrack(show, in, plan)) return -1;

    fillRect(yellow ? Yellow : Cyan, plan.track);
    drawFrameRect(Black, plan.track, 1, PS_SOLID);
    // Drawn again for each track because the fill above covers it. Within a track the order
    // matters: the label, holds and marks that follow go on top of the line.
    drawCurrentFrameLine(t, client);
    drawText(text, label, plan.track.left + 2 + 14, plan.track.bottom - 2 - 12, AlignLeft);
    for (int32_t h = 0; h < plan.holdCount; ++h) drawHold(plan.holds[h], text);
    for (int32_t j = 0; j < plan.markCount; ++j) {
        const MarkPlan& m = plan.marks[j];
        drawBitmap(m.rect, m.bitmap, SRCCOPY);
        if (m.overlapped) {
            Rect ring = m.rect;
            // Grows the 16 by 12 mark to a ring of 28 by 24, which shows around the bitmap.
            ring.inflate(6, 6);
            drawEllipse(Red, ring, 1, PS_SOLID);
        }
    }
    // A key just dragged stays the selected one among keys at its frame.
    if (selected && t.movedKey >= 0 && t.movedKey < plan.markCount && plan.marks[t.movedKey].red)
        return t.movedKey;
    return plan.selectedKey;
}

// Draws the visible tracks and, as a side effect, settles show.selectedKey, so painting changes
// the show's state. The key is cleared first and stays -1 when the selected picture's track is not
// drawn or has no red key.
void drawTracks(const TimelineWindow& t, const Rect& client) {
    Show& show = *theShow;
    show.selectedKey = -1;
    int32_t top = client.top + FirstTrackTop;
    // A show without pictures has no tracks.
    int32_t first = t.allRows() ? 0 : show.selectedPicture;
    int32_t last = t.allRows() ? show.pictureCount - 1 : show.selectedPicture;
    // With no picture selected in one-row mode, first becomes 0 while last stays -1, so the loop
    // does not run. A selection past the last picture also leaves first above last.
    if (first < 0) first = 0;
    if (last > show.pictureCount - 1) last = show.pictureCount - 1;
    if (last > SlotCount - 1) last = SlotCount - 1;
    for (int32_t slot = first; slot <= last; ++slot) {
        const int32_t key = drawTrack(t, client, slot, top);
        if (slot == show.selectedPicture) show.selectedKey = key;
        // Advances for pictures without keys too, so a slot's row in all-rows mode is its slot
        // number, as selectedTrackRow expects.
        top += TrackSpacing;
    }
}

}  // namespace

// Draws the whole client area in canvas coordinates, back to front: edge fills, ruler, then
// tracks. If the window, the show or the canvas is not available it returns early and leaves
// show.selectedKey as it was.
void TimelineWindow::paint() {
    Rect client;
    if (window == nullptr || theShow == nullptr || !clientRect(client)) return;
    {
        // The canvas has a block of its own, so it is destroyed before the scroll bars and the
        // menu are touched.
        WindowCanvas canvas(window);
        if (!canvas.ready()) return;
        // Moves the origin to the scroll position, so the code below can use canvas x and y
        // directly. It is set back to 0, 0 before the canvas goes.
        setWindowOrigin(horizontalScrollPosition(), verticalScrollPosition());
        selectFont(editorFonts[FontStatus], KeepBackground, TRANSPARENT);
        fillRect(LightGrey, Rect{client.left, client.top, contentWidth, 5});
        fillRect(LightGrey, Rect{client.left, client.bottom - 4, contentWidth, client.bottom + 1});
        fillRect(LightGrey, Rect{0, 0, 8, client.bottom});
        // Below the tracks of all rows the ruler draws no bands.
        if (allRows()) fillRect(LightGrey, Rect{0, 15, contentWidth, client.bottom + verticalScrollPosition() + 1});
        drawRuler(*this, client);
        fillRect(LightGrey, Rect{client.right - 6, client.top, client.right + 1, client.bottom});
        drawTracks(*this, client);
        selectFont(nullptr, KeepBackground, OPAQUE);
        setWindowOrigin(0, 0);
    }
    showScrollBars(true, true);
    // Comes after drawTracks, which has just set the selected key.
    if (mainWindow) mainWindow->updateEditMenu();
}
