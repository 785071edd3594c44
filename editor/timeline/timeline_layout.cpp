/*
 * Turns show data and scroll or scale settings into rectangles, bitmap ids and label text, without
 * drawing anything. Callers first place the window from its band height and canvas width, then ask
 * for one track plan per picture. A plan goes through the keys in stored order, turning each time
 * into canvas x with frameToX, and adds a hold wherever a key repeats the look of the one before
 * it. Nothing is kept between calls: results depend on the arguments and on the show passed in.
 */
#include "editor/timeline/timeline_layout.h"

#include "editor/shell/path_parts.h"
#include "editor/timeline/timeline_scale.h"
#include "resources/resource_ids.h"
#include "show/show.h"

#include <cstdio>
#include <cstring>

namespace {

int32_t shownRows(int32_t pictureCount) {
    if (pictureCount < 1) return 1;
    return pictureCount > MostRowsShown ? MostRowsShown : pictureCount;
}

// Time and tag54 are left out, so two keys at different times still match and make a hold. The
// comparison is exact: the smallest difference in any field breaks the hold.
bool sameLook(const KeyFrame& a, const KeyFrame& b) {
    return a.centreX == b.centreX && a.centreY == b.centreY && a.width == b.width && a.height == b.height &&
           a.rotation == b.rotation && a.amount == b.amount;
}

// Leaves 8 pixels free at both ends and centres the text between them. At scale 5, keys at frames
// 0 and 60 lie at x 4 and 724, so a hold not after the first mark runs from 12 to 716, and a text
// 40 wide starts at 12 + (704 - 40) / 2 = 344.
void planHold(const TrackInputs& in, int32_t markTop, int32_t t0, int32_t t1, bool afterFirst, HoldPlan& hold) {
    hold.y = markTop + 6;
    hold.x0 = frameToX(t0, in.timeScale) + 8;
    // The first mark is followed by the picture's label.
    if (afterFirst) hold.x0 += in.labelWidth + 14;
    hold.x1 = frameToX(t1, in.timeScale) - 8;
    hold.textWidth = in.holdTextWidth;
    hold.textLeft = hold.x0 + (hold.x1 - hold.x0 - hold.textWidth) / 2;
    hold.leftLine = hold.textLeft > hold.x0;
    hold.rightLine = hold.x1 > hold.x0;
    hold.text = hold.textWidth < hold.x1 - hold.x0;
}

// The thousands digit picks the suffix and the rest of the number is ignored: 3005 gives " /
// Dark". Values below 1000, or from 7000 up, add nothing.
const char* brushSuffix(int32_t brush) {
    switch (brush / 1000) {
        case 1: return " / Blur";
        case 2: return " / Pix";
        case 3: return " / Dark";
        case 4: return " / Light";
        case 5: return " / Tint";
        case 6: return " / B&W";
        default: return "";
    }
}

}  // namespace

// Three pictures in all-rows mode need 15 * 3 + 54 = 99 pixels; from eight pictures on the band
// stays at 174.
int32_t timelineBandHeight(int32_t rowMode, int32_t pictureCount) {
    return rowMode > 1 ? TrackSpacing * shownRows(pictureCount) + 54 : 84;
}

Rect timelinePlacement(const Rect& owner, int32_t barWidth, int32_t rowMode, int32_t pictureCount,
                       int32_t contentWidth) {
    Rect r = owner;
    // With an owner of 0, 0, 1000, 800, a bar of 16 and one row, top is 800 - 16 - 84 = 700. The
    // inset gives 16, 716, 984, 784, and an eighth off the width of 968 leaves 847, so left
    // becomes 137.
    r.top = owner.bottom - barWidth - timelineBandHeight(rowMode, pictureCount);
    r.inflate(-barWidth, -barWidth);
    int32_t width = r.width();
    width -= width / 8;
    if (width > contentWidth - 1) width = contentWidth - 1;
    r.left = r.right - width;
    return r;
}

VerticalScroll timelineVerticalScroll(int32_t height, int32_t clientHeight, int32_t rowMode, int32_t pictureCount) {
    // The page is one larger than the range, which leaves the bar nothing to scroll.
    if (rowMode <= 1) return VerticalScroll{height, height + 1};
    if (pictureCount < 1) pictureCount = 1;
    if (pictureCount > SlotCount) pictureCount = SlotCount;
    // The last track's bottom and the light band under it.
    const int32_t content = FirstTrackTop + TrackSpacing * (pictureCount - 1) + TrackHeight + 4;
    return VerticalScroll{content, clientHeight < 1 ? 1 : clientHeight};
}

// Rows begin two pixels above the tracks drawn from y 14: 12 to 26 is row 0 and 27 starts row 1.
// The result is not checked against the picture count, and far enough above the tracks it is
// negative.
int32_t trackRowAt(int32_t canvasY) { return (canvasY - 12) / TrackSpacing; }

bool planTrack(const Show& show, const TrackInputs& in, TrackPlan& plan) {
    // Reset before the early returns, so that a false result still leaves an empty plan and not
    // the previous track's marks.
    plan.markCount = 0;
    plan.holdCount = 0;
    plan.selectedKey = -1;
    if (in.slot < 0 || in.slot >= SlotCount) return false;
    int32_t n = show.keyCounts[in.slot];
    if (n <= 0) return false;
    // The plan's arrays hold 128 entries, so MaxKeys must not be larger than MostKeysPlanned.
    if (n > MaxKeys) n = MaxKeys;
    plan.track = Rect{TimelineLeftMargin, in.top, in.contentWidth, in.top + TrackHeight};
    Rect mark = plan.track;
    mark.inflate(-2, -2);
    const bool locked = show.locks[in.slot] != 0;
    const int32_t lineX = frameToX(in.currentFrame, in.timeScale) + 2;
    for (int32_t j = 0; j < n; ++j) {
        const KeyFrame& key = show.keys[in.slot][j];
        if (j > 0) {
            // Key 0 stays at the track's left, whatever its time.
            mark.moveTo(frameToX(key.time, in.timeScale) - 6, mark.top);
            if (sameLook(key, show.keys[in.slot][j - 1]))
                planHold(in, mark.top, show.keys[in.slot][j - 1].time, key.time, j == 1, plan.holds[plan.holdCount++]);
        }
        // Keeps marks near the end on the canvas: with a content width of 724, a key at x 724
        // would start at 718 and is pulled back to 710.
        if (mark.left > in.contentWidth - 14) mark.left = in.contentWidth - 14;
        mark.right = mark.left + MarkWidth;
        MarkPlan& m = plan.marks[plan.markCount++];
        m.rect = mark;
        // A later key's mark starts 6 pixels left of its x and the line lies 2 right of it, so the
        // line crosses the middle of a 16 pixel mark. The y tested is the mark's own bottom, so
        // this relies on contains counting that edge as inside.
        const bool underLine = in.selected && !locked && mark.contains(lineX, mark.bottom);
        m.red = key.tag54 != 0 || underLine;
        // Later keys overwrite earlier ones, so the last red key of the selected track is the one
        // reported.
        if (m.red && in.selected) plan.selectedKey = j;
        if (m.red)
            m.bitmap = in.yellow ? IDB_KEY_RED_YELLOW : IDB_KEY_RED_CYAN;
        else if (locked)
            m.bitmap = in.yellow ? IDB_KEY_LOCKED_YELLOW : IDB_KEY_LOCKED_CYAN;
        else
            m.bitmap = in.yellow ? IDB_KEY_YELLOW : IDB_KEY_CYAN;
        m.overlapped = false;
        // Looks both ways because key 0 sits at the left whatever its time, so a later mark is not
        // sure to lie to its right. Lefts of 100 and 103 overlap, 100 and 104 do not, and just the
        // later mark is flagged.
        for (int32_t e = 0; e < j; ++e) {
            const int32_t d = plan.marks[e].rect.left - mark.left;
            if (d > -OverlapDistance && d < OverlapDistance) m.overlapped = true;
        }
    }
    return true;
}

void trackLabel(const Show& show, int32_t slot, char* text, int32_t capacity) {
    if (text == nullptr || capacity <= 0) return;
    // Set before the slot check, so a bad slot gives an empty label.
    text[0] = 0;
    if (slot < 0 || slot >= SlotCount) return;
    char name[sizeof(FileSpec::path)];
    // Works on a copy because the path is cut down in place, and ends it by force in case the
    // stored path fills its array. A file lake.v2.jpg with brush 1010 becomes "lake / Blur";
    // snprintf cuts what does not fit.
    std::memcpy(name, show.files[slot].path, sizeof name);
    name[sizeof name - 1] = 0;
    fileNamePart(name);
    cutAtFirstDot(name);
    std::snprintf(text, capacity, "%s%s", name, brushSuffix(show.brushes[slot]));
}
