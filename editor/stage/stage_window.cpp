/*
 * Draws the stage window and places what lies on it. paint works out where the picture goes and
 * stores that in stageRect; redraw composes the current frame and draws it there, and
 * layoutControls sets the buttons and the timecode box out below it. Those later steps read
 * stageRect, so after a change of size or zoom paint has to run before them. The picture states
 * come from cache, which the constructor also publishes through editorLinks, so an edit made there
 * shows at the next redraw. Mouse drags go through dragStep, which changes the cached state and
 * moves only an inverted outline.
 */
#include "editor/stage/stage_window.h"

#include "editor/dialogs/timecode.h"
#include "editor/main/main_window.h"
#include "editor/shell/drawing.h"
#include "editor/shell/editor_windows.h"
#include "editor/shell/fonts.h"
#include "editor/shell/system_services.h"
#include "resources/resource_ids.h"
#include "show/editing.h"
#include "show/editor_links.h"
#include "show/frame_renderer.h"
#include "show/interpolation.h"
#include "show/settings.h"

#include <cstring>

namespace {

const COLORREF LightGrey = RGB(192, 192, 192);
const COLORREF White = RGB(255, 255, 255);
const COLORREF Black = RGB(0, 0, 0);
const COLORREF DarkGrey = RGB(64, 64, 64);
const COLORREF Yellow = RGB(255, 255, 0);
const COLORREF Red = RGB(255, 0, 0);
// The extent of the scrollable area in both directions, and also how far the grey fills in paint
// reach, so that scrolling doesn't uncover unpainted ground.
const int32_t Canvas = 4096;
// Tied to the factor 0.0625 in drawMotionPath, which is 1/16: change both together, or the last
// step no longer lands on the next key.
const int32_t PathSteps = 16;

// The stage as the show's hook sees it: the picture, its strip and the
// status area follow every refresh.
void refreshStage() {
    if (stageWindow == nullptr) return;
    stageWindow->redraw(true);
    KeyFrame* state = stageWindow->selectedState();
    // With no selected picture the amount is -1, which redraws the timecode box and leaves the
    // slider as it is.
    stageWindow->drawTimecodeAndSlider(currentFrame, state ? TruncToInt32(state->amount) : -1);
    if (mainWindow) mainWindow->paintStatus(state);
}

// Samples the interpolated centre in time between each pair of neighbouring keys, so the line
// bends as the movement does. Fewer than two keys give no line, and a single key just its marker.
void drawMotionPath(const Show& show, int32_t slot, int32_t originX, int32_t originY, float scale) {
    const int32_t n = KeysInUse(show, slot);
    const KeyFrame* keys = show.keys[slot];
    auto at = [&](double x, double y) {
        return Point{originX + static_cast<int32_t>(scale * x), originY + static_cast<int32_t>(scale * y)};
    };
    for (int32_t i = 0; i + 1 < n; ++i) {
        const int32_t t0 = keys[i].time, t1 = keys[i + 1].time;
        Point previous = at(keys[i].centreX, keys[i].centreY);
        for (int32_t j = 1; j <= PathSteps; ++j) {
            // Times are cut to whole frames: keys at 10 and 42 give 12, 14 and so on up to 42.
            // Keys closer than 16 frames repeat some times, which only adds segments without
            // length.
            const int32_t t = t0 + static_cast<int32_t>(j * (t1 - t0) * 0.0625);
            const Point p = at(EvaluateValue(n, keys, 0, t, 0, 0), EvaluateValue(n, keys, 2, t, 0, 0));
            drawLine(Yellow, Rect{previous.x, previous.y, p.x, p.y}, 1, PS_SOLID);
            previous = p;
        }
    }
    // The key markers come in a second pass, so that no later segment of the path covers them.
    for (int32_t i = 0; i < n; ++i) {
        const Point p = at(keys[i].centreX, keys[i].centreY);
        drawEllipse(Red, Rect{p.x - 3, p.y - 3, p.x + 3, p.y + 3}, 1, PS_SOLID);
    }
}

// The margins follow the size of the picture on screen, cut to whole pixels. At 640 by 480 the
// title area is inset by 61 and 46 and the action area by 30 and 23.
void drawSafeAreas(const Rect& r) {
    const int32_t sw = r.width(), sh = r.height();
    Rect title = r;
    title.inflate(-static_cast<int32_t>(0.096 * sw), -static_cast<int32_t>(0.096 * sh));
    drawRoundFrame(White, title, static_cast<int32_t>(0.1 * sw), 1, PS_SOLID);
    Rect action = r;
    action.inflate(-static_cast<int32_t>(0.048 * sw), -static_cast<int32_t>(0.048 * sh));
    drawFrameRect(White, action, 1, PS_SOLID);
}

// The amount belongs to the brush, so its label changes with it; a brush without a case here, such
// as BrushNormal, reads as transparency.
const char* amountLabel(int32_t brush) {
    switch (brush) {
    case BrushBlur: return "Blurriness";
    case BrushPixelate: return "Pixelate";
    case BrushDarken: return "Darkness";
    case BrushLighten: return "Lightness";
    default: return "Transparency";
    }
}

}  // namespace

// The Scale setting is a percentage, so 100 becomes a zoom of 1.0. ticksPerFrame is worked out
// here from the frame rate of the moment, and playback divides its elapsed time by frames of that
// length.
StageWindow::StageWindow(MainWindow* ownerWindow)
    : zoom(static_cast<float>(GetSettingInt("Scale", 100) * 0.01)),
      drag{},
      dragMode(ZoneNone),
      sliderDrag(0),
      showMotionPath(GetSettingInt("ShowCameraPath", 0) != 0),
      cache{},
      stageRect{0, 0, 0, 0},
      timecodeRect{0, 0, 0, 0},
      playDirection(0),
      playStartTime(0),
      ticksPerFrame(playbackTicksPerFrame(perfFrequency(), frameRate100)),
      playStartFrame(0),
      playEndFrame(0),
      showSafeArea(GetSettingInt("ShowTVSafe", 0) != 0),
      playbackShown(0),
      playbackSkipped(0),
      mainOwner(ownerWindow) {
    // Without a window the constructor stops before it sets stageWindow or the links, so the rest
    // of the program is never pointed at a stage that can't draw.
    if (!create(ownerWindow, WindowBorder | WindowPopup | WindowHorizontalScroll | WindowVerticalScroll,
                stageWindowProcedure))
        return;
    reverseButton.init(IDB_REVERSE, IDB_REVERSE_PRESSED, 0, IDB_REVERSE_ON, ButtonNormal);
    stopButton.init(IDB_STOP, IDB_STOP_PRESSED, 0, IDB_STOP_ON, ButtonNormal);
    playButton.init(IDB_PLAY, IDB_PLAY_PRESSED, 0, IDB_PLAY_ON, ButtonNormal);
    keyButton.init(IDB_KEY, 0, 0, 0, ButtonNormal);
    if (theShow) theShow->GetKey(0, cache[0], 0);
    stageWindow = this;
    editorLinks.stageCache = cache;
    editorLinks.redrawStage = refreshStage;
    if (theShow) SetCurrentFrame(*theShow, currentFrame, false);
    // The main window keeps the keyboard (and its menu keys) until the stage is clicked.
    showWindow(ShowBeside);
    place();
}

StageWindow::~StageWindow() {
    // The cache is part of this object and ends with it, so the link must not outlive it. The
    // comparison leaves alone a link that has since been pointed at another cache.
    if (editorLinks.stageCache == cache) editorLinks.stageCache = nullptr;
    if (editorLinks.redrawStage == refreshStage) editorLinks.redrawStage = nullptr;
    if (stageWindow == this) stageWindow = nullptr;
}

StageView StageWindow::view() const {
    return StageView{zoom, horizontalScrollPosition(), verticalScrollPosition()};
}

// The result points into cache itself and not at a copy: what dragStep writes through it is what
// drawOutline reads next.
KeyFrame* StageWindow::selectedState() {
    if (theShow == nullptr) return nullptr;
    const int32_t slot = theShow->selectedPicture;
    // Without pictures there is no state to show, outline or drag.
    return slot >= 0 && slot < SlotCount && slot < theShow->pictureCount ? &cache[slot] : nullptr;
}

void StageWindow::place() {
    if (window == nullptr) return;
    Rect r = {0, 0, 640, 480};
    if (owner) {
        if (!owner->windowRect(r)) return;
        const int32_t inset = horizontalScrollArrowWidth();
        r.inflate(-inset, -inset);
        r.top += captionHeight() + menuBarHeight();
        const int32_t rows = timelineRowsBelowStage();
        // Leaves room below for the timeline: 4 rows take 15 * 4 + 54 = 114 pixels, while 0 rows,
        // meaning one-row mode or no timeline, take 84.
        r.bottom -= rows > 0 ? 15 * rows + 54 : 84;
    }
    setScrollRanges(Canvas, Canvas, r.width(), 0, true);
    moveTo(r, true);
}

void StageWindow::paint() {
    Rect client;
    if (window == nullptr || theShow == nullptr || !clientRect(client)) return;
    {
        WindowCanvas canvas(window);
        const StageView v = view();
        setWindowOrigin(v.scrollX, v.scrollY);
        const Raster& raster = theShow->stageRaster;
        stageRect = stagePictureRect(client.width(), client.height(), zoom, raster.Width(), raster.Height());
        const int32_t left = stageRect.left, top = stageRect.top;
        const int32_t w = stageRect.width(), h = stageRect.height();
        // Four grey bands around the picture. The picture's own area is left out because redraw
        // fills it straight afterwards.
        fillRect(LightGrey, Rect{0, 0, left + 1, Canvas});
        fillRect(LightGrey, Rect{left, 0, Canvas, top + 1});
        fillRect(LightGrey, Rect{left + w, 0, Canvas, Canvas});
        fillRect(LightGrey, Rect{left, top + h, left + w + 1, Canvas});
    }
    redraw(true);
    KeyFrame* state = selectedState();
    // Here a missing state counts as 0 and not as -1: the grey bands have just wiped the strip, so
    // the slider has to be drawn again even without a picture.
    layoutControls(stageRect.right - 184, stageRect.bottom + 4, state ? TruncToInt32(state->amount) : 0);
    if (mainOwner) mainOwner->paintStatus(state);
    showScrollBars(true, true);
}

void StageWindow::redraw(bool withOverlays) {
    if (window == nullptr || theShow == nullptr) return;
    WindowCanvas canvas(window);
    if (!canvas.ready()) return;
    const StageView v = view();
    setWindowOrigin(v.scrollX, v.scrollY);
    ComposeFrame(*theShow, -1, FieldTypeFrame, 1, theShow->stageRaster);
    theShow->stageRaster.Draw(stageRect, getCurrentDC());
    const int32_t slot = theShow->selectedPicture;
    // A locked picture loses all the overlays and not just its outline, the same as when none is
    // selected.
    if (!withOverlays || slot < 0 || slot >= SlotCount || slot >= theShow->pictureCount || theShow->locks[slot])
        return;
    drawFrameRect(White, stageRect, 1, PS_SOLID);
    if (showMotionPath) drawMotionPath(*theShow, slot, stageRect.left, stageRect.top, zoom);
    if (showSafeArea) drawSafeAreas(stageRect);
    drawBevel(White, DarkGrey, stageRect, 1);
    // drawOutline takes the scroll position off its own coordinates, so the origin must be back at
    // zero, or the scroll would count twice.
    setWindowOrigin(0, 0);
    drawOutline(slot, false);
}

// Builds the outline in window coordinates from the cached state: at zoom 0.5, a centre at 320
// with the picture's left edge at 10 and no scroll lands at 170. The corners turn with the
// picture, while the centre cross stays upright. With invert set, a second call with the same
// state and view erases the first.
void StageWindow::drawOutline(int32_t picture, bool invert) {
    if (theShow == nullptr || picture < 0 || picture >= theShow->pictureCount || picture >= SlotCount) return;
    WindowCanvas canvas(window);
    if (!canvas.ready()) return;
    const KeyFrame& s = cache[picture];
    const StageView v = view();
    const int32_t hw = static_cast<int32_t>(zoom * s.width * 0.5);
    const int32_t hh = static_cast<int32_t>(zoom * s.height * 0.5);
    const Point c = {static_cast<int32_t>(s.centreX * zoom) - v.scrollX + stageRect.left,
                     static_cast<int32_t>(s.centreY * zoom) - v.scrollY + stageRect.top};
    POINT outline[5];
    const Point corners[4] = {{c.x - hw, c.y - hh}, {c.x + hw, c.y - hh}, {c.x + hw, c.y + hh}, {c.x - hw, c.y + hh}};
    for (int i = 0; i < 4; ++i) {
        const Point p = RotatePoint(corners[i], c, s.rotation);
        outline[i].x = p.x;
        outline[i].y = p.y;
    }
    outline[4] = outline[0];
    // The arms of the cross are an eighth of the half width but at least 4 pixels: a half width of
    // 100 gives 12, and one of 20 gives 4 instead of 2.
    int32_t d = hw / 8;
    if (d < 4) d = 4;
    const Rect vertical = {c.x, c.y - d, c.x, c.y + d};
    const Rect horizontal = {c.x - d, c.y, c.x + d, c.y};
    // A small circle just inside the corner that is top left before turning, so that the picture's
    // orientation can be told from its outline.
    const Point mark = RotatePoint(Point{c.x - hw + 7, c.y - hh + 7}, c, s.rotation);
    const Rect markBox = {mark.x - 4, mark.y - 4, mark.x + 4, mark.y + 4};
    if (invert) {
        invertPolyline(5, outline, 2, PS_SOLID);
        invertLine(vertical, 2, PS_SOLID);
        invertLine(horizontal, 2, PS_SOLID);
        invertEllipse(markBox, 1, PS_SOLID);
        return;
    }
    const struct {
        COLORREF colour;
        int32_t pen;
    } passes[] = {{Yellow, 3}, {Black, 1}};
    // The wide yellow pass must come first; the thin black one then runs along its middle and
    // keeps a yellow edge, which shows on dark and light pictures alike.
    for (const auto& pass : passes) {
        drawEllipse(pass.colour, markBox, pass.pen, PS_SOLID);
        drawPolyline(pass.colour, pass.pen, 5, outline, PS_SOLID);
        drawLine(pass.colour, vertical, pass.pen, PS_SOLID);
        drawLine(pass.colour, horizontal, pass.pen, PS_SOLID);
    }
}

int32_t StageWindow::hitTest(int32_t px, int32_t py) const {
    if (theShow == nullptr) return ZoneNone;
    const int32_t slot = theShow->selectedPicture;
    if (slot < 0 || slot >= SlotCount || slot >= theShow->pictureCount) return ZoneNone;
    // The lock is handed on and not tested here, so it is stageHitTest that decides what a locked
    // picture answers.
    return stageHitTest(cache[slot], theShow->locks[slot] != 0, view(), px, py);
}

int32_t StageWindow::pictureUnder(int32_t px, int32_t py) const {
    if (theShow == nullptr) return 0;
    return stagePictureUnder(*theShow, cache, view(), px, py, theShow->selectedPicture);
}

// Expects the inverted outline of the present state to be on screen already. The first drawOutline
// erases it, so it must run before the state changes; the second draws the new one and leaves it
// for the next step to erase.
void StageWindow::dragStep(int32_t px, int32_t py, bool shift) {
    KeyFrame* state = selectedState();
    if (state == nullptr) return;
    const int32_t slot = theShow->selectedPicture;
    drawOutline(slot, true);
    const Raster& image = theShow->pictureImages[slot];
    // Height over width, so 640 by 480 gives 0.75. An image without width counts as square, which
    // avoids dividing by zero.
    const double ratio = image.Width() > 0 ? static_cast<double>(image.Height()) / image.Width() : 1.0;
    stageDragStep(*state, drag, view(), px, py, shift, ratio);
    drawOutline(slot, true);
    if (mainOwner) mainOwner->paintStatus(state);
}

// Draws at the places that paint and layoutControls stored earlier, so it can be called alone
// during playback or a timeline drag, as long as the layout still holds.
void StageWindow::drawTimecodeAndSlider(int32_t frame, int32_t amount) {
    if (window == nullptr) return;
    WindowCanvas canvas(window);
    if (!canvas.ready()) return;
    const StageView v = view();
    setWindowOrigin(v.scrollX, v.scrollY);
    fillRoundRect(White, timecodeRect, 6);
    drawRoundFrame(Black, timecodeRect, 6, 1, PS_SOLID);
    selectFont(editorFonts[FontMedium], White, OPAQUE);
    const TimecodeText text = formatTimecode(frame, false);
    drawText(Black, text.text, timecodeRect.centreX(), timecodeRect.bottom - 17, AlignCentre);
    selectFont(nullptr, KeepBackground, KeepBackground);
    if (amount < 0) return;
    const Rect slider = {stageRect.left, stageRect.bottom + 8, stageRect.left + 80, stageRect.bottom + 20};
    // The label's place below the slider, cleared for a label of another brush.
    fillRect(LightGrey, Rect{slider.left - 40, slider.bottom, slider.left + 120, slider.bottom + 14});
    // A selection outside the slots falls back to BrushNormal, so brushes is never read out of
    // range.
    const int32_t brush = theShow && theShow->selectedPicture >= 0 && theShow->selectedPicture < SlotCount
                              ? theShow->brushes[theShow->selectedPicture]
                              : BrushNormal;
    selectFont(editorFonts[FontStatus], KeepBackground, TRANSPARENT);
    drawText(Black, amountLabel(brush), slider.left + 40, slider.bottom, AlignCentre);
    selectFont(nullptr, KeepBackground, OPAQUE);
    drawValueBox(LightGrey, Black, slider, amount, 100, true);
}

// The rectangles are kept in scrolled coordinates, which is why playbackMessageEnds adds the
// scroll position to a click before testing the buttons.
void StageWindow::layoutControls(int32_t x, int32_t y, int32_t amount) {
    {
        WindowCanvas canvas(window);
        if (!canvas.ready()) return;
        const StageView v = view();
        setWindowOrigin(v.scrollX, v.scrollY);
        Rect r = {x + 4, y + 4, x + 23, y + 23};
        reverseButton.setRect(r);
        r.offset(24, 0);
        stopButton.setRect(r);
        r.offset(24, 0);
        playButton.setRect(r);
        // Skips past the timecode box: from x the play button covers 52 to 71, the box 76 to 156
        // and the key button 161 to 180. As paint passes the picture's right edge less 184, the
        // row ends 4 pixels inside it.
        r.offset(109, 0);
        keyButton.setRect(r);
        timecodeRect = {r.left - 85, r.top, r.left - 85 + 80, r.bottom};
    }
    drawTimecodeAndSlider(currentFrame, amount);
}
