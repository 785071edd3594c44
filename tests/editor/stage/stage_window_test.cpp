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
// The open dialog's file name box (an edit or, on newer systems, a combo box).
const int FileNameField = 0x480, FileNameCombo = 0x47c;

const char Settings[] =
    "[Quorvantile]\r\nAutoAddKey=1\r\nShowCameraPath=1\r\nShowTVSafe=1\r\nAspectMode=7500\r\nScale=100\r\n";

class Environment : public ::testing::Environment {
public:
    void SetUp() override { prepareLibrary(Settings); }
};
const auto* const environment = ::testing::AddGlobalTestEnvironment(new Environment);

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

// Load Picture through the real open dialog, one file of each format, the
// path typed and Enter: each new picture becomes picture 0 and shows on the
// stage; then Delete Picture takes the selected one away after its question.
TEST_F(StageWindowTest, LoadPictureOfEveryFormatThenDeletePicture) {
    SessionInstance empty;
    prepareInstance(empty, nullptr);
    const char* files[] = {"bmp24_7x5.bmp", "tga24.tga", "tif_rgb_le.tif", "psd_grey.psd", "png_ff_rgb8.png",
                           "jpg_baseline.jpg"};
    std::vector<std::string> wrong;
    int32_t afterDelete = -1;
    bool deleteAsked = false, stageShown = false;
    const int32_t result = runEditorSession(empty, [&](HWND window) {
        if (!waitFor([] { return stageWindow != nullptr; })) return;
        int32_t expected = 0;
        for (const char* name : files) {
            std::string path = FixturePath(name);
            for (char& c : path)
                if (c == '/') c = '\\';
            sendKeys(window, "ctrl+l");  // the character 12
            HWND dialog = findDialog("Open", "", 8000);
            if (dialog == nullptr) {
                wrong.push_back(std::string(name) + ": no open dialog");
                break;
            }
            runXdotool("windowfocus --sync " + std::to_string(xWindowOf(dialog)) + " sleep 0.3 type --delay 5 \"" +
                       path + "\"");
            // Enter once the dialog holds the whole name.
            waitFor([&] { return itemText(dialog, FileNameCombo) == path || itemText(dialog, FileNameField) == path; });
            runXdotool("key --clearmodifiers Return");
            ++expected;
            const bool loaded = waitFor([&] {
                return theShow->pictureCount == expected && std::strstr(theShow->files[0].path, name) != nullptr;
            }, 10000);
            if (!loaded || theShow->pictureImages[0].Width() <= 0 || theShow->keyCounts[0] != 1)
                wrong.push_back(std::string(name) + ": not loaded as picture 0 (" +
                                std::to_string(theShow->pictureCount) + " pictures, picture 0 " +
                                theShow->files[0].path + ")");
        }
        Sleep(300);
        stageShown = IsWindowVisible(stageWindow->window) != 0;
        runUnixProgram("/usr/bin/import -window root " + artefactsFolder() + "/stage_loaded_pictures.png");
        PostMessageA(window, WM_COMMAND, 1041, 0);
        HWND question = findDialog("Delete Picture", "", 8000);
        deleteAsked = question != nullptr;
        if (question) PostMessageA(question, WM_COMMAND, IDYES, 0);
        waitFor([&] { return theShow->pictureCount == expected - 1; });
        afterDelete = theShow->pictureCount;
        sendKeys(window, "ctrl+q");
    });
    EXPECT_EQ(result, 1);
    for (const std::string& w : wrong) ADD_FAILURE() << w;
    EXPECT_TRUE(stageShown);
    EXPECT_TRUE(deleteAsked);
    EXPECT_EQ(afterDelete, 5);
}

// Playback by keys: forwards from past the end starts again at 0 and a key
// ends it without acting itself (Home would go to 0); backwards from frame
// 10 stops by itself after frame 0.
TEST_F(StageWindowTest, PlaybackRestartsFromTheEndAndStopsAtZeroOrOnAKey) {
    int32_t stoppedAt = -1, backwardsEnd = -1;
    bool endedByKey = false, endedAtZero = false;
    const int32_t result = runEditorSession(instance, [&](HWND window) {
        if (!waitFor([] { return stageWindow != nullptr && IsWindowVisible(stageWindow->window); })) return;
        sendKeys(window, "End");
        waitFor([] { return currentFrame == 299; });
        sendKeys(window, "plus");  // one past the last frame: the show's length
        waitFor([] { return currentFrame == 300; });
        // Playback ends at any key-down, so the key that starts it goes without
        // the modifier presses --clearmodifiers may add after it.
        runXdotool("key space");
        waitFor([] { return stageWindow->playDirection == 1 && currentFrame > 5 && currentFrame < 200; });
        runXdotool("key --clearmodifiers Home");
        endedByKey = waitFor([] { return stageWindow->playDirection == 0; });
        Sleep(300);
        stoppedAt = currentFrame;

        sendKeys(window, "Home");
        waitFor([] { return currentFrame == 0; });
        for (int i = 0; i < 10; ++i) sendKeys(window, "plus");
        waitFor([] { return currentFrame == 10; });
        runXdotool("key j");
        endedAtZero = waitFor([] { return stageWindow->playDirection == 0 && currentFrame == 0; }, 8000);
        backwardsEnd = currentFrame;
        sendKeys(window, "ctrl+q");
    });
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(endedByKey);
    EXPECT_GT(stoppedAt, 0);    // the Home that ended it did not act
    EXPECT_LT(stoppedAt, 250);  // it started again from 0, not from 300
    EXPECT_TRUE(endedAtZero);
    EXPECT_EQ(backwardsEnd, 0);
}

// A drag keyed on release is one step of the journal: Undo brings the key
// back, Redo the drag again.
TEST_F(StageWindowTest, UndoAndRedoOfADragRestoreTheKey) {
    EnsureShow();
    theShow->autoAddKey = 1;
    std::vector<float> seen;
    const int32_t result = runEditorSession(instance, [&](HWND window) {
        if (!waitFor([] { return stageWindow != nullptr && IsWindowVisible(stageWindow->window); })) return;
        Sleep(300);
        dragPointer(onScreen(200, 300), onScreen(240, 300), [] { return stageWindow->cache[0].centreX == 240; });
        waitFor([] { return theShow->keys[0][0].centreX == 240; });
        seen.push_back(theShow->keys[0][0].centreX);
        focusMainWindow(window);
        sendKeys(window, "ctrl+z");
        waitFor([] { return theShow->keys[0][0].centreX == 200; });
        seen.push_back(theShow->keys[0][0].centreX);
        sendKeys(window, "ctrl+y");
        waitFor([] { return theShow->keys[0][0].centreX == 240; });
        seen.push_back(theShow->keys[0][0].centreX);
        sendKeys(window, "ctrl+q");
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(seen, (std::vector<float>{240, 200, 240}));
    EXPECT_FLOAT_EQ(appliedKey(0, 0).centreX, 240);
}

// Change Picture to a file that cannot be read, with picture errors shown:
// the reader says so and the picture stays as it was.
TEST_F(StageWindowTest, ChangePictureToAnUnreadableFileKeepsThePicture) {
    std::string before, after;
    bool said = false;
    const int32_t result = runEditorSession(instance, [&](HWND window) {
        if (!waitFor([] { return stageWindow != nullptr; })) return;
        theShow->showPicErrors = 1;
        before = theShow->files[0].path;
        std::string path = CrasherPath("bmp_truncated_header.bmp");
        for (char& c : path)
            if (c == '/') c = '\\';
        PostMessageA(window, WM_COMMAND, 1040, 0);
        HWND dialog = findDialog("Open", "", 8000);
        if (dialog == nullptr) return;
        runXdotool("windowfocus --sync " + std::to_string(xWindowOf(dialog)) + " sleep 0.3 type --delay 5 \"" +
                   path + "\"");
        waitFor([&] { return itemText(dialog, FileNameCombo) == path || itemText(dialog, FileNameField) == path; });
        runXdotool("key --clearmodifiers Return");
        // The reader's message box: no title, its text names the failure.
        HWND box = nullptr;
        waitFor([&] {
            HWND w = FindWindowA("#32770", "");
            if (w && w != dialog && IsWindowVisible(w)) box = w;
            return box != nullptr;
        }, 8000);
        said = box != nullptr;
        if (box) PostMessageA(box, WM_COMMAND, IDOK, 0);
        waitFor([&] { return box == nullptr || !IsWindow(box); });
        Sleep(300);
        after = theShow->files[0].path;
        theShow->showPicErrors = 0;
        sendKeys(window, "ctrl+q");
    });
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(said);
    EXPECT_FALSE(before.empty());
    EXPECT_EQ(after, before);
}

}  // namespace
