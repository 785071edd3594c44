// The stage in the editor opened as a host opens it, driven by real mouse
// and key input: dragging, turning and sizing the selected picture, keying
// on release or not, the slider, Page Down on the stage, screenshots.
#include "editor/main/main_window.h"
#include "editor/shell/editor_windows.h"
#include "editor/stage/stage_window.h"
#include "plugin/library.h"
#include "show/show.h"
#include "show/stored_show.h"
#include "tests/editor/main/editor_session.h"
#include "tests/editor/shell_test_support.h"
#include "tests/imaging/picture_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The path, the safe areas and the 4:3 stage at 100 %.
const char Settings[] =
    "[Quorvantile]\r\nAutoAddKey=1\r\nShowCameraPath=1\r\nShowTVSafe=1\r\nAspectMode=7500\r\nScale=100\r\n";

class Environment : public ::testing::Environment {
public:
    void SetUp() override { prepareLibrary(Settings); }
};
const auto* const environment = ::testing::AddGlobalTestEnvironment(new Environment);

template <typename Condition>
bool waitFor(Condition done, int ms = 5000) {
    for (int waited = 0; waited < ms; waited += 25) {
        if (done()) return true;
        Sleep(25);
    }
    return done();
}

std::vector<uint8_t> fixture() {
    std::vector<uint8_t> show = ReadWholeFile(sourceFolder() + "/tests/data/shows/small.qvs");
    show.resize(InstanceDataBytes, 0);
    return show;
}

// The screen point of stage point (x, y) of the stage picture.
POINT onScreen(double x, double y) {
    StageWindow& stage = *stageWindow;
    POINT p = {stage.stageRect.left + static_cast<LONG>(x * stage.zoom) - stage.horizontalScrollPosition(),
               stage.stageRect.top + static_cast<LONG>(y * stage.zoom) - stage.verticalScrollPosition()};
    ClientToScreen(stage.window, &p);
    return p;
}

std::string at(POINT p) { return std::to_string(p.x) + " " + std::to_string(p.y); }

// A press at `from`, a move in steps and a release at `to`, with a
// screenshot while the button is still down when `shot` is given. The
// release waits until the stage has taken the last move (`moved`), and the
// drag ends when the stage has taken the release.
template <typename Moved>
void dragPointer(POINT from, POINT to, Moved moved, const std::string& shot = "") {
    std::string steps = "mousemove --sync " + at(from) + " sleep 0.3 mousedown 1 sleep 0.2";
    for (int i = 1; i <= 4; ++i) {
        POINT p = {from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4};
        steps += " mousemove --sync " + at(p) + " sleep 0.1";
    }
    runXdotool(steps);
    waitFor(moved);
    if (!shot.empty()) runUnixProgram("/usr/bin/import -window root " + artefactsFolder() + "/" + shot);
    runXdotool("mouseup 1");
    waitFor([] { return stageWindow->dragMode == ZoneNone; });
}

// A click on the main window's status area, away from its buttons, gives
// it the keyboard back from the stage.
void focusMainWindow(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    POINT p = {300, client.bottom - 5};
    ClientToScreen(window, &p);
    runXdotool("mousemove --sync " + at(p) + " click 1 sleep 0.3");
}

class StageWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SetCurrentDirectoryA((sourceFolder() + "/tests/data/shows").c_str()));
        data = fixture();
        prepareInstance(instance, &data);
    }
    void TearDown() override { SetCurrentDirectoryA(sourceFolder().c_str()); }
    // The stored show the last apply gave, read back as a show.
    KeyFrame appliedKey(int32_t slot, int32_t index) {
        const std::vector<uint8_t> stored = instanceData(instance);
        EXPECT_TRUE(Deserialise(*theShow, stored.data(), static_cast<int32_t>(stored.size()), false));
        return theShow->keys[slot][index];
    }
    SessionInstance instance;
    std::vector<uint8_t> data;
};

// Picture 0 (260 x 200 at (200, 300) on frame 0) is dragged by (40, 20),
// then its rotate handle 30 pixels to the right: with auto-add keys each
// release keys the frame, and the applied show holds both.
TEST_F(StageWindowTest, DragsMoveAndTurnThePictureAndAReleaseKeysTheFrame) {
    EnsureShow();
    theShow->autoAddKey = 1;
    bool stageSeen = false;
    const int32_t result = runEditorSession(instance, [&](HWND window) {
        stageSeen = waitFor([] { return stageWindow != nullptr && IsWindowVisible(stageWindow->window); });
        if (!stageSeen) return;
        Sleep(500);
        runUnixProgram("/usr/bin/import -window root " + artefactsFolder() + "/stage_path_and_safe_areas.png");
        dragPointer(onScreen(200, 300), onScreen(240, 320),
                    [] { return stageWindow->cache[0].centreX == 240 && stageWindow->cache[0].centreY == 320; },
                    "stage_dragging.png");
        waitFor([] { return theShow->keys[0][0].centreX == 240; });
        // The rotate handle sits 7 pixels in from the top-left corner.
        const POINT handle = onScreen(240 - 130 + 1, 320 - 100 + 1);
        dragPointer(handle, POINT{handle.x + 30, handle.y}, [] { return stageWindow->cache[0].rotation == 15; });
        waitFor([] { return theShow->keys[0][0].rotation != 0; });
        Sleep(300);
        runUnixProgram("/usr/bin/import -window root " + artefactsFolder() + "/stage_rotated.png");
        sendKeys(window, "ctrl+q");
    });
    ASSERT_TRUE(stageSeen);
    EXPECT_EQ(result, 1);
    const KeyFrame key = appliedKey(0, 0);
    EXPECT_FLOAT_EQ(key.centreX, 240);
    EXPECT_FLOAT_EQ(key.centreY, 320);
    EXPECT_FLOAT_EQ(key.rotation, 15);
    EXPECT_FLOAT_EQ(key.width, 260);
    EXPECT_EQ(theShow->keyCounts[0], 2);
}

// Without auto-add a release keeps the drag in the stage only: a repaint of
// the main window keeps it, a change of frame discards it, and the applied
// show is the show as it was.
TEST_F(StageWindowTest, WithoutAutoAddTheDragStaysUnkeyedUntilTheFrameChanges) {
    EnsureShow();
    theShow->autoAddKey = 0;
    float afterDrag = 0, afterRepaint = 0, afterFrameChange = 0;
    const int32_t result = runEditorSession(instance, [&](HWND window) {
        if (!waitFor([] { return stageWindow != nullptr && IsWindowVisible(stageWindow->window); })) return;
        theShow->autoAddKey = 0;
        Sleep(500);
        dragPointer(onScreen(200, 300), onScreen(260, 300), [] { return stageWindow->cache[0].centreX == 260; });
        waitFor([] { return stageWindow->cache[0].centreX == 260; });
        afterDrag = stageWindow->cache[0].centreX;
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        Sleep(500);
        afterRepaint = stageWindow->cache[0].centreX;
        sendKeys(window, "plus");
        waitFor([] { return currentFrame == 1; });
        sendKeys(window, "Home");
        waitFor([] { return currentFrame == 0 && stageWindow->cache[0].centreX == 200; });
        afterFrameChange = stageWindow->cache[0].centreX;
        sendKeys(window, "ctrl+q");
    });
    theShow->autoAddKey = 1;
    EXPECT_EQ(result, 1);
    EXPECT_FLOAT_EQ(afterDrag, 260);
    EXPECT_FLOAT_EQ(afterRepaint, 260);
    EXPECT_FLOAT_EQ(afterFrameChange, 200);
    EXPECT_FLOAT_EQ(appliedKey(0, 0).centreX, 200);
}

// Page Down typed on the stage sizes the picture selected when it came and
// keeps the selection; on the main window it selects the next picture.
TEST_F(StageWindowTest, PageDownOnTheStageSizesThePictureAndKeepsTheSelection) {
    int32_t selectedAfter = -1;
    float widthAfter = 0;
    const int32_t result = runEditorSession(instance, [&](HWND window) {
        if (!waitFor([] { return stageWindow != nullptr && IsWindowVisible(stageWindow->window); })) return;
        Sleep(300);
        // A click on the grey beside the picture gives the stage the keyboard.
        POINT grey = onScreen(-20, 10);
        runXdotool("mousemove --sync " + at(grey) + " click 1 sleep 0.3 key Next sleep 0.3");
        waitFor([] { return stageWindow->cache[0].width == 259; });
        selectedAfter = theShow->selectedPicture;
        widthAfter = stageWindow->cache[0].width;
        focusMainWindow(window);
        sendKeys(window, "Next");
        waitFor([] { return theShow->selectedPicture == 1; });
        EXPECT_EQ(theShow->selectedPicture, 1);
        sendKeys(window, "ctrl+q");
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(selectedAfter, 0);
    EXPECT_FLOAT_EQ(widthAfter, 259);
}

}  // namespace
