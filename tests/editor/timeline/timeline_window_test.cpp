// The timeline with the main window: presses, drags and releases by its
// messages and by real mouse input, the scale and rows commands, and the
// keyframe clipboard by menu command and by key.
#include "editor/dialogs/keyframe_options.h"
#include "editor/main/main_commands.h"
#include "editor/main/main_window.h"
#include "editor/shell/editor_windows.h"
#include "editor/stage/stage_window.h"
#include "editor/shell/menu_bar.h"
#include "editor/timeline/timeline_scale.h"
#include "editor/timeline/timeline_window.h"
#include "plugin/library.h"
#include "show/editor_links.h"
#include "show/interpolation.h"
#include "show/show.h"
#include "show/undo.h"
#include "tests/editor/dialogs/dialog_test_host.h"
#include "tests/editor/main/editor_session.h"
#include "tests/editor/shell_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// The stage's refresh, counted.
int stageRedraws = 0;
// SetUp keeps the stage's real refresh here, and the counter passes each call on to it, so the
// stage is still drawn while its redraws are counted.
void (*stageRedraw)() = nullptr;
void countStageRedraw() {
    ++stageRedraws;
    if (stageRedraw) stageRedraw();
}

// The tests tell pictures apart by these paths, so a change of order shows as a change in the
// sequence of names.
const char* const PictureNames[] = {"C:\\pictures\\alpha.tga", "C:\\pictures\\beta.bmp", "C:\\pictures\\gamma.tif"};

// Every test runs on the one global show with a main window of its own. SetUp fills the show
// before it makes the window, because the timeline takes its scale and width from the show's
// length when it opens. The helpers then call the timeline's message handler directly with points
// worked out from frames and rows, or send real pointer input through xdotool.
class TimelineWindowTest : public ::testing::Test {
protected:
    // Runs once for the suite, so the show outlives each test and what one test writes there stays
    // until SetUp resets it.
    static void SetUpTestSuite() {
        prepareLibrary("[Quorvantile]\r\n");
        EnsureShow();
    }
    void SetUp() override {
        // A failed assertion here skips the test body, but TearDown still runs, so TearDown has to
        // cope with a SetUp that stopped at any of these points.
        ASSERT_NE(theShow, nullptr);
        // At this rate 1800 frames last 60 seconds, which gives scale 30. A frame then takes 60 /
        // 30 = 2 pixels, and the distances in the tests below rest on that.
        frameRate100 = 3000;
        Show& show = *theShow;
        show.Reset();
        show.showLength = 1800;
        show.autoAddKey = 1;
        // A clipboard key whose time is NoNumber counts as empty.
        show.keyClipboard.time = NoNumber;
        // Three pictures, each with keys at 0 and 100, alpha also at 200.
        for (int32_t s = 0; s < 3; ++s) {
            std::snprintf(show.files[s].path, sizeof show.files[s].path, "%s", PictureNames[s]);
            setKeys(s, {0, 100});
        }
        setKeys(0, {0, 100, 200});
        show.pictureCount = 3;
        currentFrame = 0;
        stageRedraws = 0;
        window.reset(new MainWindow());
        mainWindow = window.get();
        ASSERT_NE(window->window, nullptr);
        ASSERT_NE(stageWindow, nullptr);
        ASSERT_NE(timelineWindow, nullptr);
        // The counter is put in after the window has been made, so it wraps the function in use by
        // then, and redraws during the opening are not counted.
        stageRedraw = editorLinks.redrawStage;
        editorLinks.redrawStage = countStageRedraw;
        pumpMessages();
    }
    void TearDown() override {
        // The link is put back only if the counter is in it. When SetUp stopped early nothing was
        // saved in this run, and the link must stay as it is.
        if (editorLinks.redrawStage == countStageRedraw) editorLinks.redrawStage = stageRedraw;
        window.reset();
        pumpMessages();
    }

    // Keys at `times` for `slot`, each a little further right than the one before.
    void setKeys(int32_t slot, std::initializer_list<int32_t> times) {
        int32_t j = 0;
        for (int32_t t : times) {
            KeyFrame& k = theShow->keys[slot][j];
            InitKeyFrame(k);
            // The position identifies a key after it has been moved or sorted: key 1 of picture 0
            // has 110, key 2 has 120, and key 1 of picture 1 has 111. Neighbouring keys also
            // differ, so no hold appears unless a test makes one.
            k.centreX = 100.0f + 10 * j + slot;
            k.centreY = 200;
            k.width = 80;
            k.height = 60;
            k.time = t;
            ++j;
        }
        // Records past the new count keep their old contents, so a reader must stop at keyCounts,
        // as times() does.
        theShow->keyCounts[slot] = j;
    }
    std::vector<int32_t> times(int32_t slot) {
        std::vector<int32_t> t;
        for (int32_t j = 0; j < theShow->keyCounts[slot]; ++j) t.push_back(theShow->keys[slot][j].time);
        return t;
    }
    std::vector<std::string> order() {
        std::vector<std::string> names;
        for (int32_t s = 0; s < theShow->pictureCount; ++s) names.push_back(theShow->files[s].path);
        return names;
    }
    // Looks the global up at each call. It is null once the main window has been destroyed, so the
    // helpers that use it need a living window.
    TimelineWindow& timeline() { return *timelineWindow; }
    // Client point of frame `frame` on track row `row`.
    LPARAM at(int32_t frame, int32_t row) {
        // frameX gives a place on the canvas, and taking off the scroll position turns it into a
        // client coordinate. Unscrolled at scale 30, frame 100 lies at x 204. The scroll position
        // is read afresh on each call, so a point stays right after the timeline has scrolled.
        const int32_t x = timeline().frameX(frame) - timeline().horizontalScrollPosition();
        // Tracks begin at y 14 and follow every 15 pixels, so y 20, 35 and 50 fall in rows 0, 1
        // and 2. Vertical scrolling is not taken off, so rows are right only while the vertical
        // position is 0.
        return MAKELPARAM(x, 20 + 15 * row);
    }
    // The handler is called without the message queue, so its effects can be checked as soon as
    // the call returns.
    void press(int32_t frame, int32_t row) { timeline().handleMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(frame, row)); }
    void moveTo(int32_t frame, int32_t row) { timeline().handleMessage(WM_MOUSEMOVE, MK_LBUTTON, at(frame, row)); }
    void release(int32_t frame, int32_t row, bool shift = false) {
        // As in Windows, the button-up message no longer carries the left button's flag. Shift is
        // passed here and not with the press or the moves, so it is the state at the release that
        // decides.
        timeline().handleMessage(WM_LBUTTONUP, shift ? MK_SHIFT : 0, at(frame, row));
    }
    void drag(int32_t from, int32_t fromRow, int32_t to, int32_t toRow, bool shift = false) {
        press(from, fromRow);
        // The move halfway is already on the target row, so the drag passes through a point that
        // is neither its start nor its end.
        moveTo((from + to) / 2, toRow);
        moveTo(to, toRow);
        release(to, toRow, shift);
    }
    void allRows() {
        // Setting the field does not go through the main window's rows button, so the window has
        // to be placed and painted by hand before rows can be clicked.
        timeline().rowMode = AllRows;
        timeline().place();
        timeline().paint();
    }
    void key(UINT message, WPARAM code) {
        // The key goes straight to the main window's handler, and the messages it leaves behind
        // are taken before the caller checks anything.
        window->handleMessage(message, code, 0);
        pumpMessages();
    }

    // Real mouse input: xdotool moves and clicks while this thread takes the
    // window's messages, then the messages are taken until `done` holds.
    template <typename Condition>
    bool mouse(const std::string& actions, Condition done) {
        // Written by the driver thread and read by this one, hence atomic.
        std::atomic<bool> finished(false);
        std::thread driver([&] {
            runXdotool(actions);
            finished = true;
        });
        // The window belongs to this thread, which alone can take its messages. If it waited in
        // join instead, the clicks would stay unhandled while xdotool runs.
        while (!finished) {
            pumpMessages();
            Sleep(10);
        }
        // The driver refers to locals of this function, so it must have ended before they go.
        driver.join();
        // Input can still be on its way when xdotool has finished. The condition is tried up to
        // 250 times, 20 ms apart, and tested once before the first sleep.
        for (int waited = 0; waited < 5000; waited += 20) {
            pumpMessages();
            if (done()) return true;
            Sleep(20);
        }
        return false;
    }
    std::string screen(int32_t frame, int32_t row) {
        // The same point as at() gives, turned into screen coordinates for xdotool. It is fixed
        // when the text is built, so the layout must be final before that.
        POINT p = {timeline().frameX(frame) - timeline().horizontalScrollPosition(), 20 + 15 * row};
        ClientToScreen(timeline().window, &p);
        return std::to_string(p.x) + " " + std::to_string(p.y);
    }

    // Owns the main window. A test may destroy it early, and the reset in TearDown then has
    // nothing left to do.
    std::unique_ptr<MainWindow> window;
};

// Covers what the timeline takes from the show when it opens, and what it must leave behind when
// it closes. The width is 1800 frames of 2 pixels plus 4, so 3604.
TEST_F(TimelineWindowTest, OpensWithTheScaleOfTheShowAndFollowsItsPointers) {
    EXPECT_EQ(timeline().timeScale, 30);
    EXPECT_EQ(timeline().contentWidth, 3604);
    EXPECT_EQ(timeline().rowMode, OneRow);
    EXPECT_EQ(timeline().owner, window.get());
    EXPECT_EQ(editorLinks.timelineScale, &timeline().timeScale);
    EXPECT_NE(editorLinks.redrawTimeline, nullptr);
    Rect owner, placed;
    ASSERT_TRUE(window->windowRect(owner));
    ASSERT_TRUE(timeline().windowRect(placed));
    const int32_t bar = GetSystemMetrics(SM_CXHSCROLL);
    EXPECT_EQ(placed.bottom, owner.bottom - bar);
    // The band of 84 pixels is measured from the owner's bottom edge and includes the gap of one
    // bar below the window, so the bar cancels out. With an owner ending at 768 the top is at 684.
    EXPECT_EQ(placed.top, owner.bottom - bar - 84 + bar);
    EXPECT_EQ(placed.right, owner.right - bar);
    window.reset();
    // The scale link points at a member of the timeline, so it would dangle if it were not cleared
    // with the window.
    EXPECT_EQ(timelineWindow, nullptr);
    EXPECT_EQ(editorLinks.timelineScale, nullptr);
    EXPECT_EQ(editorLinks.redrawTimeline, nullptr);
}

// A show without pictures draws no track and selects no key.
TEST_F(TimelineWindowTest, WithoutPicturesNoKeyIsSelected) {
    // The key records and their counts stay as they were. It is the picture count alone that must
    // keep them from being drawn, selected or grabbed.
    theShow->pictureCount = 0;
    SetCurrentFrame(*theShow, 0, true);
    // No messages are pumped before this check, so the selection must already be gone when
    // SetCurrentFrame returns.
    EXPECT_EQ(theShow->selectedKey, -1);
    EXPECT_TRUE(GetMenuState(GetMenu(window->window), CommandCopy, MF_BYCOMMAND) & MF_GRAYED);
    press(0, 0);
    EXPECT_EQ(timeline().dragKey, -1);
    release(40, 0);
    EXPECT_EQ(currentFrame, 40);
}

// The grab limit lies between 12 and 14 pixels at this scale. Frame 194 is 6 frames or 12 pixels
// before key 2 and grabs it, while 193 is 14 pixels away and scrubs.
TEST_F(TimelineWindowTest, APressSixFramesFromAKeyGrabsItAndTenFramesAwayScrubs) {
    struct Case {
        int32_t frame;
        int32_t dragKey;
        bool scrubbing;
        // A grabbed key lands where the button comes up.
        std::vector<int32_t> times;
    } cases[] = {
        {106, 1, false, {0, 106, 200}}, {94, 1, false, {0, 94, 200}},  {110, -1, true, {0, 100, 200}},
        {90, -1, true, {0, 100, 200}},  {194, 2, false, {0, 100, 194}}, {193, -1, true, {0, 100, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        // The case before may have moved a key, so the keys are laid out again.
        setKeys(0, {0, 100, 200});
        press(c.frame, 0);
        EXPECT_EQ(timeline().dragKey, c.dragKey);
        EXPECT_EQ(timeline().scrubbing, c.scrubbing);
        release(c.frame, 0);
        // A click always moves the current frame there.
        EXPECT_EQ(currentFrame, c.frame);
        EXPECT_EQ(times(0), c.times);
        EXPECT_EQ(timeline().dragKey, -1);
    }
}

TEST_F(TimelineWindowTest, ScrubbingMovesTheStagesFrameAndTheTimelineWaitsForTheRelease) {
    // SetUp pumps messages with the counter already in place, so the count may no longer be 0.
    stageRedraws = 0;
    press(50, 0);
    moveTo(80, 0);
    EXPECT_EQ(currentFrame, 80);
    // The press and the first move together redraw the stage once, and the second move adds one
    // more.
    EXPECT_EQ(stageRedraws, 1);
    moveTo(120, 0);
    EXPECT_EQ(currentFrame, 120);
    EXPECT_EQ(stageRedraws, 2);
    release(130, 0);
    EXPECT_EQ(currentFrame, 130);
    EXPECT_FALSE(timeline().scrubbing);
    // The release paints: key 1 no longer under the line.
    EXPECT_EQ(theShow->selectedKey, -1);
}

TEST_F(TimelineWindowTest, AKeyDroppedNearTheStartIsDeletedAndOneDroppedLaterMoves) {
    struct Case {
        int32_t target;
        std::vector<int32_t> times;
    } cases[] = {
        {3, {0, 200}},          // below min(30 / 2, 5): deleted
        {4, {0, 200}},
        {5, {0, 5, 200}},       // kept, sorted before key 2
        {150, {0, 150, 200}},
        {250, {0, 200, 250}},   // passes key 2
        {200, {0, 200, 200}},   // onto key 2: the moved one stays selected
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        setKeys(0, {0, 100, 200});
        // With the journal emptied, its count after the drag is the number of steps this drag
        // took, and the loop below undoes just those.
        theShow->undoCount = 0;
        drag(100, 0, c.target, 0);
        EXPECT_EQ(times(0), c.times);
        EXPECT_EQ(currentFrame, c.target);
        // The moved key is the selected one, found by its record.
        if (c.times.size() == 3) {
            ASSERT_GE(theShow->selectedKey, 0);
            EXPECT_EQ(theShow->keys[0][theShow->selectedKey].time, c.target);
            // 110 is the position setKeys gave to key 1. When the key is dropped on frame 200 two
            // keys share that time, and only the position tells which of them is selected.
            EXPECT_EQ(theShow->keys[0][theShow->selectedKey].centreX, 110);
        }
        // Undo brings the key back where it was, the others untouched.
        for (int32_t n = theShow->undoCount; n > 0; --n) Undo(*theShow);
        EXPECT_EQ(times(0), (std::vector<int32_t>{0, 100, 200}));
        EXPECT_EQ(theShow->keys[0][2].centreX, 120);
    }
}

TEST_F(TimelineWindowTest, AShiftDragMovesTheLaterKeysWithItUpToTheShowsEnd) {
    setKeys(0, {0, 100, 200, 1790});
    drag(100, 0, 130, 0, true);
    // The drag of 30 frames takes 200 to 230, but 1790 would become 1820 and stops at the show's
    // length, 1800.
    EXPECT_EQ(times(0), (std::vector<int32_t>{0, 130, 230, 1800}));
    // Without Shift only the dragged key moves.
    setKeys(0, {0, 100, 200, 1790});
    drag(100, 0, 130, 0, false);
    EXPECT_EQ(times(0), (std::vector<int32_t>{0, 130, 200, 1790}));
    // Dragged back: the later keys follow.
    setKeys(0, {0, 100, 110, 400});
    drag(100, 0, 40, 0, true);
    // The distance is now -60, so 110 becomes 50 and 400 becomes 340. Key 0 lies before the
    // dragged key and stays.
    EXPECT_EQ(times(0), (std::vector<int32_t>{0, 40, 50, 340}));
}

TEST_F(TimelineWindowTest, InOneRowAPressOnTheFirstKeyDragsNothingButMovesTheFrame) {
    // Frame 2 is at x 8, on the first key's mark. In all rows the same press would start dragging
    // the track.
    drag(2, 0, 60, 1);
    EXPECT_EQ(order(), (std::vector<std::string>{PictureNames[0], PictureNames[1], PictureNames[2]}));
    EXPECT_EQ(times(0), (std::vector<int32_t>{0, 100, 200}));
    EXPECT_EQ(theShow->selectedPicture, 0);
    EXPECT_EQ(currentFrame, 60);
}

// A key drag uses only the horizontal distance. The row under the release counts for a plain click
// or a track drag, but must not move a key to another picture.
TEST_F(TimelineWindowTest, InAllRowsAClickSelectsItsRowAndAKeyDragKeepsItsPicture) {
    allRows();
    press(60, 2);
    release(60, 2);
    EXPECT_EQ(theShow->selectedPicture, 2);
    // Key 1 of picture 2 dragged and released over picture 1's track.
    drag(100, 2, 150, 1);
    EXPECT_EQ(theShow->selectedPicture, 2);
    EXPECT_EQ(times(2), (std::vector<int32_t>{0, 150}));
    EXPECT_EQ(times(1), (std::vector<int32_t>{0, 100}));
    EXPECT_EQ(times(0), (std::vector<int32_t>{0, 100, 200}));
}

TEST_F(TimelineWindowTest, ATrackDragDropsThePictureAsMovePictureDoes) {
    allRows();
    struct Case {
        int32_t from, to;
        // The indices of PictureNames from top to bottom after the drop. Dragging row 2 onto row 0
        // puts gamma behind alpha and gives 0, 2, 1, and a track released on its own row changes
        // nothing.
        std::vector<int> order;
    } cases[] = {
        {2, 0, {0, 2, 1}},   // dropped just after the picture of the row released on
        {0, 2, {1, 2, 0}},
        {1, 1, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from * 10 + c.to);
        for (int32_t s = 0; s < 3; ++s)
            std::snprintf(theShow->files[s].path, sizeof theShow->files[s].path, "%s", PictureNames[s]);
        // The picture is selected and painted before the press, so the drag starts from a timeline
        // that already shows the names just put back.
        theShow->SelectPicture(c.from);
        timeline().paint();
        // Frame 2 lies on the mark of the row's first key, which serves as the handle of the whole
        // track.
        press(2, c.from);
        EXPECT_TRUE(timeline().trackDragging);
        moveTo(2, c.to);
        release(2, c.to);
        std::vector<std::string> expected;
        for (int i : c.order) expected.push_back(PictureNames[i]);
        EXPECT_EQ(order(), expected);
    }
}

// Thirty pictures in all rows: the vertical bar reaches the last track,
// and a click there selects the last picture.
TEST_F(TimelineWindowTest, AllThirtyRowsCanBeScrolledToAndClicked) {
    for (int32_t s = 3; s < MaxPictures; ++s) setKeys(s, {0, 100});
    theShow->pictureCount = MaxPictures;
    allRows();
    for (int i = 0; i < 40; ++i) timeline().handleMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    Rect client;
    ASSERT_TRUE(timeline().clientRect(client));
    // The last track's top on the canvas is 14 + 15 x 29 = 449, and the scroll position turns that
    // into a client coordinate. The two checks below want all 16 pixels of the track inside the
    // window.
    const int32_t lastTop = 14 + 15 * (MaxPictures - 1) - timeline().verticalScrollPosition();
    EXPECT_GE(lastTop, 0);
    EXPECT_LE(lastTop + 16, client.bottom);
    // at() leaves vertical scrolling out, so the point is built here, 6 pixels into the track as
    // at() has it.
    const LPARAM point = MAKELPARAM(timeline().frameX(50), lastTop + 6);
    timeline().handleMessage(WM_LBUTTONDOWN, MK_LBUTTON, point);
    timeline().handleMessage(WM_LBUTTONUP, 0, point);
    EXPECT_EQ(theShow->selectedPicture, MaxPictures - 1);
    // Lines of 60 pixels across.
    const int32_t x = timeline().horizontalScrollPosition();
    timeline().handleMessage(WM_HSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(timeline().horizontalScrollPosition(), x + 60);
}

// The reset must clear both kinds of drag. Later moves and releases still arrive with their usual
// flags, and must find no drag to continue.
TEST_F(TimelineWindowTest, TheStagesDragResetEndsADragWithoutEffect) {
    press(100, 0);
    ASSERT_EQ(timeline().dragKey, 1);
    timeline().handleMessage(DragResetMessage, 0, 0);
    EXPECT_EQ(timeline().dragKey, -1);
    release(150, 0);
    EXPECT_EQ(times(0), (std::vector<int32_t>{0, 100, 200}));
    press(50, 0);
    timeline().handleMessage(DragResetMessage, 0, 0);
    EXPECT_FALSE(timeline().scrubbing);
    moveTo(70, 0);
    EXPECT_NE(currentFrame, 70);
}

TEST_F(TimelineWindowTest, EnlargeAndContractStepTheScaleAndKeepTheEndReachable) {
    struct Case {
        // 0 marks a case that is sent as a key instead of a command.
        int32_t command;
        UINT message;
        WPARAM code;
        int32_t from, to;
    } cases[] = {
        {CommandContractTimeline, 0, 0, 40, 20},
        {CommandContractTimeline, 0, 0, 10, 5},
        {CommandEnlargeTimeline, 0, 0, 40, 60},
        // The key bearing ">" (full stop) enlarges, the one bearing "<" (comma) contracts.
        {0, WM_KEYDOWN, VK_OEM_PERIOD, 40, 60},
        {0, WM_KEYDOWN, VK_OEM_COMMA, 40, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from * 100 + c.command + static_cast<int>(c.code));
        // Sets the starting scale outright, so no case depends on where the one before ended.
        timeline().setTimeScale(c.from);
        if (c.command)
            runCommand(*window, c.command);
        else
            key(c.message, c.code);
        EXPECT_EQ(timeline().timeScale, c.to);
        // The canvas shrinks as the scale grows: 21604 pixels at 5, 5404 at 20 and 1804 at 60.
        EXPECT_EQ(timeline().contentWidth, contentWidthFor(1800, c.to));
        SCROLLINFO info = {};
        info.cbSize = sizeof info;
        info.fMask = SIF_RANGE;
        ASSERT_TRUE(GetScrollInfo(timeline().window, SB_HORZ, &info));
        // The range is read back from the real scroll bar, since a range left over from the old
        // scale would put the end of the show out of reach.
        EXPECT_EQ(info.nMax, timeline().contentWidth);
        // The end of the show: scrolled to, then clicked.
        SetCurrentFrame(*theShow, 1800, true);
        pumpMessages();
        Rect client;
        ASSERT_TRUE(timeline().clientRect(client));
        const int32_t endX = timeline().frameX(1800) - timeline().horizontalScrollPosition();
        EXPECT_GE(endX, 0);
        EXPECT_LT(endX, client.right);
        press(1800, 0);
        release(1800, 0);
        EXPECT_EQ(currentFrame, 1800);
    }
    EXPECT_EQ(menuItemText(GetMenu(window->window), CommandEnlargeTimeline), "Enlarge Timeline\tCtrl+>");
}

TEST_F(TimelineWindowTest, TheRowsButtonSwitchesBetweenOneRowAndAllRows) {
    Rect before, after, stageBefore, stageAfter;
    ASSERT_TRUE(timeline().windowRect(before));
    ASSERT_TRUE(stageWindow->windowRect(stageBefore));
    const Rect button = window->buttons[ButtonRows].rect;
    // An empty rectangle would mean the button was never laid out, and the clicks below would
    // prove nothing.
    ASSERT_GT(button.right, button.left);
    const LPARAM centre = MAKELPARAM(button.centreX(), button.centreY());
    window->handleMessage(WM_LBUTTONDOWN, MK_LBUTTON, centre);
    window->handleMessage(WM_LBUTTONUP, 0, centre);
    pumpMessages();
    EXPECT_EQ(timeline().rowMode, AllRows);
    EXPECT_EQ(window->buttons[ButtonRows].state, ButtonToggled);
    ASSERT_TRUE(timeline().windowRect(after));
    // Three pictures need 15 x 3 + 54 = 99 pixels instead of 84, so the top rises by 15 while the
    // bottom stays.
    EXPECT_EQ(after.top, before.top - (15 * 3 + 54 - 84));
    EXPECT_EQ(after.bottom, before.bottom);
    // The stage makes room for the rows.
    ASSERT_TRUE(stageWindow->windowRect(stageAfter));
    EXPECT_EQ(stageAfter.bottom, stageBefore.bottom - (15 * 3 + 54 - 84));
    window->handleMessage(WM_LBUTTONDOWN, MK_LBUTTON, centre);
    window->handleMessage(WM_LBUTTONUP, 0, centre);
    pumpMessages();
    EXPECT_EQ(timeline().rowMode, OneRow);
    EXPECT_EQ(window->buttons[ButtonRows].state, ButtonNormal);
    ASSERT_TRUE(timeline().windowRect(after));
    EXPECT_EQ(after.top, before.top);
    ASSERT_TRUE(stageWindow->windowRect(stageAfter));
    EXPECT_EQ(stageAfter.bottom, stageBefore.bottom);
}

TEST_F(TimelineWindowTest, PageUpAndDownStepThePictureAndTabGoesToTheNextKey) {
    // Page Down is pressed three times in all, but there are only pictures 0 to 2, so the last
    // press must stay on picture 2 and not wrap round.
    key(WM_KEYDOWN, VK_NEXT);
    EXPECT_EQ(theShow->selectedPicture, 1);
    key(WM_KEYDOWN, VK_NEXT);
    key(WM_KEYDOWN, VK_NEXT);
    EXPECT_EQ(theShow->selectedPicture, 2);
    key(WM_KEYDOWN, VK_PRIOR);
    EXPECT_EQ(theShow->selectedPicture, 1);
    key(WM_KEYDOWN, VK_TAB);
    EXPECT_EQ(currentFrame, 100);
    // Ctrl+I is character 9 too: it does not jump.
    key(WM_CHAR, 9);
    EXPECT_EQ(currentFrame, 100);
    key(WM_KEYDOWN, VK_TAB);
    EXPECT_EQ(currentFrame, 0);   // none later in pictures 1 and 2
}

// The clipboard, by menu command and by key, with no key, key 0 and key 1
// selected; one Undo brings the keys back each time.
TEST_F(TimelineWindowTest, CutCopyPasteAndDeleteByMenuAndByKey) {
    // The order matters: the values index the command and character arrays further down. Delete
    // has no entry among the characters because it is sent as a key-down.
    enum Action { Copy, Cut, Paste, Delete };
    struct Case {
        const char* name;
        Action action;
        bool byKey;
        int32_t frame;       // the current frame: which key is selected
        bool filledClipboard;
        // Key 0 is never taken away. Cutting or deleting at frame 0 leaves the three keys, and the
        // cut does not fill the clipboard either.
        std::vector<int32_t> times;
        int32_t clipboardTime;   // NoNumber: left empty
        float centreXAtFrame;    // the key at `frame` afterwards, 0 for none
    } cases[] = {
        {"copy, no key", Copy, false, 50, false, {0, 100, 200}, NoNumber, 0},
        {"copy key 0", Copy, false, 0, false, {0, 100, 200}, 0, 100},
        {"copy key 1 by Ctrl+C", Copy, true, 100, false, {0, 100, 200}, 100, 110},
        {"cut, no key", Cut, false, 50, false, {0, 100, 200}, NoNumber, 0},
        {"cut key 0", Cut, false, 0, false, {0, 100, 200}, NoNumber, 100},
        {"cut key 1", Cut, false, 100, false, {0, 200}, 100, 0},
        {"cut key 1 by Ctrl+X", Cut, true, 100, false, {0, 200}, 100, 0},
        {"delete key 0", Delete, false, 0, false, {0, 100, 200}, NoNumber, 100},
        {"delete key 1", Delete, false, 100, false, {0, 200}, NoNumber, 0},
        {"delete key 2 by Delete", Delete, true, 200, false, {0, 100}, NoNumber, 0},
        {"paste, empty clipboard", Paste, false, 50, false, {0, 100, 200}, NoNumber, 0},
        {"paste, no key: keys the frame", Paste, false, 50, true, {0, 50, 100, 200}, 7, 555},
        {"paste into key 1 by Ctrl+V", Paste, true, 100, true, {0, 100, 200}, 7, 555},
        {"paste into key 0", Paste, false, 0, true, {0, 100, 200}, 7, 555},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setKeys(0, {0, 100, 200});
        // The journal is emptied for each case, so that the check for a single undo step counts
        // this case's step alone.
        theShow->undoCount = 0;
        theShow->redoCount = 0;
        theShow->undoTop = -1;
        InitKeyFrame(theShow->keyClipboard);
        // Written after InitKeyFrame, so the clipboard is empty whatever time that call leaves in
        // it.
        theShow->keyClipboard.time = NoNumber;
        if (c.filledClipboard) {
            // No key of the picture has position 555 or time 7. A pasted key is known by the 555,
            // and a 7 among the times would mean that the paste had kept the clipboard's time
            // instead of the target's.
            theShow->keyClipboard.centreX = 555;
            theShow->keyClipboard.time = 7;
        }
        SetCurrentFrame(*theShow, c.frame, true);
        pumpMessages();
        // Keys stand at 0, 100 and 200, so frame 200 selects key 200 / 100 = 2, while frame 50 is
        // too far from any mark and selects none.
        const bool keyed = c.frame % 100 == 0;
        ASSERT_EQ(theShow->selectedKey, keyed ? c.frame / 100 : -1);
        const KeyFrame before[3] = {theShow->keys[0][0], theShow->keys[0][1], theShow->keys[0][2]};

        if (!c.byKey) {
            const int32_t commands[] = {CommandCopy, CommandCut, CommandPaste, CommandDelete};
            runCommand(*window, commands[c.action]);
        } else if (c.action == Delete) {
            key(WM_KEYDOWN, VK_DELETE);
        } else {
            // The characters that Ctrl+C, Ctrl+X and Ctrl+V produce: the letters' places in the
            // alphabet, in the order of the enum.
            const WPARAM characters[] = {3, 24, 22};
            key(WM_CHAR, characters[c.action]);
        }
        pumpMessages();
        EXPECT_EQ(times(0), c.times);
        EXPECT_EQ(theShow->keyClipboard.time, c.clipboardTime);
        float centreX = 0;
        for (int32_t j = 0; j < theShow->keyCounts[0]; ++j)
            if (theShow->keys[0][j].time == c.frame) centreX = theShow->keys[0][j].centreX;
        EXPECT_EQ(centreX, c.centreXAtFrame);

        // Copies and refused actions journal nothing, so there is no step to undo, yet the keys
        // must still match the records saved before.
        if (theShow->undoCount > 0) {
            EXPECT_EQ(theShow->undoCount, 1);
            runCommand(*window, CommandUndo);
        }
        ASSERT_EQ(theShow->keyCounts[0], 3);
        // Compares whole records, so an undo that lost any channel would show and not just a wrong
        // time or position.
        for (int32_t j = 0; j < 3; ++j) EXPECT_EQ(std::memcmp(&theShow->keys[0][j], &before[j], sizeof before[j]), 0) << j;
    }
}

// A right click on a key opens its options in full on the stage; OK
// journals the key, Cancel leaves the journal and its redo steps alone.
TEST_F(TimelineWindowTest, ARightClickOnAKeyOpensItsOptionsAndJournalsOnlyOnOk) {
    struct Case {
        const char* keys;
        // Neither frame is the key's own. 104 lies 8 pixels to the right of key 1 and 97 lies 6 to
        // the left, and the current frame must go to the clicked frame, not to the key.
        int32_t frame;
        int32_t undoCount, redoCount;
    } cases[] = {{"Escape", 104, 0, 1}, {"Return", 97, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // The fourth key exists to be deleted and brought back, which makes the redo step without
        // touching key 1.
        setKeys(0, {0, 100, 200, 300});
        theShow->undoCount = theShow->redoCount = 0;
        theShow->undoTop = -1;
        // One redo step to keep or lose.
        SetCurrentFrame(*theShow, 300, true);
        runCommand(*window, CommandDelete);
        runCommand(*window, CommandUndo);
        ASSERT_EQ(theShow->redoCount, 1);
        ASSERT_EQ(theShow->undoCount, 0);
        const KeyFrame before = theShow->keys[0][1];

        Rect mine, stage;
        ASSERT_TRUE(timeline().windowRect(mine));
        ASSERT_TRUE(stageWindow->windowRect(stage));
        const LPARAM point = at(c.frame, 0);
        // The click's x is turned from the timeline's client area into the stage's, so that the
        // test knows where the panel will stand and which pixel to watch.
        const PanelLayout layout =
            keyframePanelLayout(stageWindow, mine.left - stage.left + LOWORD(point), stage.height() - 340, false);
        const HWND host = stageWindow->window;
        bool stuck = false;
        withInput(
            host,
            [&] {
                // The key is sent only after the panel has been drawn, since a press before that
                // would not reach it.
                EXPECT_TRUE(waitForPixel(host, layout.x + 12, layout.y + 16, RGB(0, 0, 0)));
                EXPECT_TRUE(xdotool("windowfocus --sync " + std::to_string(xWindowOf(host)) + " sleep 0.2 key " +
                                    c.keys));
            },
            [&] { return timeline().handleMessage(WM_RBUTTONUP, 0, point); }, stuck);
        EXPECT_FALSE(stuck);
        EXPECT_EQ(currentFrame, c.frame);
        // OK journals a step, which discards the redo step. Cancel must leave both counts as they
        // were.
        EXPECT_EQ(theShow->undoCount, c.undoCount);
        EXPECT_EQ(theShow->redoCount, c.redoCount);
        // Nothing was changed in the panel, so the key is the same after OK too, and only the
        // journal tells the two cases apart.
        EXPECT_EQ(std::memcmp(&theShow->keys[0][1], &before, sizeof before), 0);
    }
    // Off the keys nothing opens and nothing moves.
    const int32_t frame = currentFrame;
    timeline().handleMessage(WM_RBUTTONUP, 0, at(150, 0));
    EXPECT_EQ(currentFrame, frame);
}

TEST_F(TimelineWindowTest, PasteOnALockedPictureIsRefused) {
    // This key has position 111, so a paste that went through would show against the 110 expected
    // below.
    theShow->keyClipboard = theShow->keys[1][1];
    theShow->locks[0] = 1;
    // Frame 50 has no key and a paste would add one, while frame 100 has one that a paste would
    // overwrite. The lock must stop both.
    for (int32_t frame : {50, 100}) {
        SetCurrentFrame(*theShow, frame, true);
        runCommand(*window, CommandPaste);
        EXPECT_EQ(times(0), (std::vector<int32_t>{0, 100, 200}));
        EXPECT_EQ(theShow->keys[0][1].centreX, 110);
        EXPECT_EQ(theShow->undoCount, 0);
    }
}

// Backspace arrives as a key-down and then the character 8: one key goes.
TEST_F(TimelineWindowTest, OneBackspaceDeletesOneKeyAndCtrlHNone) {
    // The keys at 100 and 101 are 2 pixels apart. Once one is deleted the other lies under the
    // line and is selected, so if the character 8 deleted as well, a second key would go and the
    // count would be 2.
    setKeys(0, {0, 100, 101, 200});
    SetCurrentFrame(*theShow, 100, true);
    pumpMessages();
    ASSERT_GE(theShow->selectedKey, 1);
    key(WM_KEYDOWN, VK_BACK);
    key(WM_CHAR, 8);
    EXPECT_EQ(theShow->keyCounts[0], 3);
    // Ctrl+H: the character 8 alone.
    SetCurrentFrame(*theShow, 200, true);
    pumpMessages();
    // A key is under the line at frame 200, so it is the missing key-down that keeps it, not a
    // missing selection.
    key(WM_CHAR, 8);
    EXPECT_EQ(theShow->keyCounts[0], 3);
}

TEST_F(TimelineWindowTest, KeysReachTheMainWindowFromTheTimeline) {
    timeline().handleMessage(WM_KEYDOWN, VK_END, 0);
    // End goes to the show's length less one, although a click on the timeline can reach 1800
    // itself.
    EXPECT_EQ(currentFrame, 1799);
    timeline().handleMessage(WM_KEYDOWN, VK_HOME, 0);
    EXPECT_EQ(currentFrame, 0);
}

// Real pointer input through the X server.
TEST_F(TimelineWindowTest, RealMouseScrubsDragsAKeyAndReordersPictures) {
    SetForegroundWindow(timeline().window);
    pumpMessages();
    // Scrubbing from frame 40 to 160.
    EXPECT_TRUE(mouse("mousemove " + screen(40, 0) + " sleep 0.2 mousedown 1 sleep 0.2 mousemove " + screen(90, 0) +
                          " sleep 0.2 mousemove " + screen(160, 0) + " sleep 0.2 mouseup 1",
                      [] { return currentFrame == 160; }))
        << currentFrame;
    // Windows can merge waiting mouse moves into one, so the number of redraws is not fixed and
    // only the first is asked for.
    EXPECT_GE(stageRedraws, 1);

    // The rows are laid out and painted before screen() is called, because the points are worked
    // out before the pointer moves.
    allRows();
    theShow->SelectPicture(1);
    timeline().paint();
    pumpMessages();
    // Picture 1's key 1 dragged from 100 to 150, released over picture 2's track.
    EXPECT_TRUE(mouse("mousemove " + screen(100, 1) + " sleep 0.2 mousedown 1 sleep 0.2 mousemove " + screen(125, 2) +
                          " sleep 0.2 mousemove " + screen(150, 2) + " sleep 0.2 mouseup 1",
                      [&] { return times(1) == std::vector<int32_t>{0, 150}; }));
    EXPECT_EQ(times(2), (std::vector<int32_t>{0, 100}));
    EXPECT_EQ(theShow->selectedPicture, 1);

    // Picture 2's track dragged by its first key up to row 0.
    theShow->SelectPicture(2);
    timeline().paint();
    pumpMessages();
    EXPECT_TRUE(mouse("mousemove " + screen(2, 2) + " sleep 0.2 mousedown 1 sleep 0.2 mousemove " + screen(2, 1) +
                          " sleep 0.2 mousemove " + screen(2, 0) + " sleep 0.2 mouseup 1",
                      [&] { return order() == std::vector<std::string>{PictureNames[0], PictureNames[2], PictureNames[1]}; }));
}

// A screenshot of the whole display: Wine does not wait for a Unix
// program, so the file is waited for until its size holds still.
bool screenshot(const std::string& name) {
    const std::string path = artefactsFolder() + "/" + name;
    // A picture left by an earlier run would otherwise end the wait at once.
    DeleteFileA(path.c_str());
    if (!runUnixProgram("/usr/bin/import -window root " + path)) return false;
    // No file has this size, so the first reading can never pass for a repeated one.
    LONGLONG last = -1;
    for (int waited = 0; waited < 15000; waited += 100) {
        pumpMessages();
        Sleep(100);
        WIN32_FILE_ATTRIBUTE_DATA data;
        // Until the program has created the file the query fails, and the wait goes on.
        if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) continue;
        const LONGLONG size = (static_cast<LONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
        // The file counts as finished when two readings 100 ms apart agree. The lower limit keeps
        // a file that has only just been started from passing.
        if (size > 1000 && size == last) return true;
        last = size;
    }
    return false;
}

// Both row modes with several pictures, holds and a selected key, for the eye.
TEST_F(TimelineWindowTest, ScreenshotsOfBothRowModes) {
    setKeys(0, {0, 100, 200, 300});
    theShow->keys[0][2].centreX = theShow->keys[0][1].centreX;   // a hold from 100 to 200
    theShow->keys[0][3].time = 201;                               // two marks drawn together
    // Brush 1000 adds its name to the track's label, and the lock below gives picture 2 the locked
    // marks, so both kinds can be seen beside plain ones.
    theShow->brushes[1] = 1000;
    theShow->locks[2] = 1;
    SetCurrentFrame(*theShow, 100, true);
    pumpMessages();
    EXPECT_EQ(theShow->selectedKey, 1);
    EXPECT_TRUE(screenshot("timeline_one_row.png"));
    allRows();
    pumpMessages();
    // The change of row mode paints the tracks anew, and the selected key must survive that.
    EXPECT_EQ(theShow->selectedKey, 1);
    EXPECT_TRUE(screenshot("timeline_all_rows.png"));
}

}  // namespace
