// The editor opened through RunEditor as a host opens it, driven with real
// keys and clicks: the menu it builds, apply, discard, the close box, and a
// second opening in the same process.
#include "editor/main/main_window.h"
#include "editor/shell/editor_windows.h"
#include "editor/shell/menu_bar.h"
#include "editor/shell/window_registry.h"
#include "host/avx/avx_host.h"
#include "platform/win32/module_handle.h"
#include "plugin/library.h"
#include "plugin/render_entry.h"
#include "show/editor_links.h"
#include "show/show.h"
#include "show/stored_show.h"
#include "tests/editor/main/editor_session.h"
#include "tests/editor/shell_test_support.h"
#include "tests/imaging/picture_fixtures.h"
#include "tests/plugin/host_frame.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Settings as menu flags: 2 grays Auto-Add Keys, 1 checks Show Motion Path;
// the 16:9 aspect is the one checked.
const char Settings[] =
    "[Quorvantile]\r\nAutoAddKey=2\r\nShowCameraPath=1\r\nShowTVSafe=0\r\nAspectMode=5625\r\n";

// Google Test runs this before the first test, so the settings file is in place before any session
// starts the library.
class Environment : public ::testing::Environment {
public:
    void SetUp() override { prepareLibrary(Settings); }
};
const auto* const environment = ::testing::AddGlobalTestEnvironment(new Environment);

// The stamp is the little-endian word after the two magic bytes: 0x34 0x12 reads as 0x1234. Data
// too short to hold it gives 0.
uint16_t storedStamp(const std::vector<uint8_t>& data) {
    return data.size() > 3 ? static_cast<uint16_t>(data[2] | data[3] << 8) : 0;
}

struct MenuItem {
    UINT id;
    std::string text;
    UINT state;
};

// Flattens the bar into one list, popup after popup and one level deep. Titles are appended to
// `popups`, so the caller passes an empty vector.
std::vector<MenuItem> readMenu(HMENU bar, std::vector<std::string>& popups) {
    std::vector<MenuItem> items;
    for (int p = 0; p < GetMenuItemCount(bar); ++p) {
        char title[64] = "";
        GetMenuStringA(bar, p, title, sizeof title, MF_BYPOSITION);
        popups.push_back(title);
        HMENU popup = GetSubMenu(bar, p);
        for (int i = 0; i < GetMenuItemCount(popup); ++i) {
            UINT id = GetMenuItemID(popup, i);
            UINT state = GetMenuState(popup, i, MF_BYPOSITION);
            char text[128] = "";
            GetMenuStringA(popup, i, text, sizeof text, MF_BYPOSITION);
            // A separator counts as grayed on some systems: only its kind is compared.
            if (state & MF_SEPARATOR)
                items.push_back({UINT(-1), "", MF_SEPARATOR});
            else
                items.push_back({id, text, state & (MF_CHECKED | MF_GRAYED)});
        }
    }
    return items;
}

TEST(EditorSession, OpensMaximisedWithItsMenuAndCtrlQApplies) {
    SessionInstance instance;
    prepareInstance(instance, nullptr);
    std::vector<MenuItem> items;
    std::vector<std::string> popups;
    bool maximised = false;
    std::string title;
    const int32_t result = runEditorSession(instance, [&](HWND window) {
        // The driver gets the window as soon as it is visible; the pause lets the editor finish
        // opening before its state is read and photographed.
        Sleep(700);
        maximised = IsZoomed(window) != 0;
        char text[256] = "";
        GetWindowTextA(window, text, sizeof text);
        title = text;
        items = readMenu(GetMenu(window), popups);
        // The picture is for a person to look at: the command's result is ignored, so a machine
        // without the program still passes.
        runUnixProgram("/usr/bin/import -window root " + artefactsFolder() + "/editor_window.png");
        sendKeys(window, "ctrl+q");
    });
    // 1 means applied; quitting without applying answers 0.
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(maximised);
    EXPECT_EQ(title, "Brindlecot Quorvantile");
    const std::vector<std::string> expectedPopups = {"File", "Edit", "Options", "Picture", "Render", "View", "Help"};
    EXPECT_EQ(popups, expectedPopups);

    const UINT C = MF_CHECKED, G = MF_GRAYED, S = MF_SEPARATOR;
    // readMenu leaves no mark where a popup ends, so the entries stand here in bar order without a
    // break. A changed menu needs its entry at the same place here, since the comparison goes by
    // index.
    const std::vector<MenuItem> expected = {
        {1020, "Load Picture\tCtrl+L", 0}, {UINT(-1), "", S}, {2005, "New Show\tCtrl+N", 0},
        {2004, "Load Show\tCtrl+O", 0}, {2003, "Save Show\tCtrl+S", 0}, {UINT(-1), "", S},
        {2001, "Apply Moves and Close\tCtrl+Q", 0}, {2002, "Quit - DON'T Apply changes", 0},
        {9004, "Undo\tCtrl+Z", G}, {9005, "Redo\tCtrl+Y", G}, {UINT(-1), "", S}, {9001, "Cut\tCtrl+X", G},
        {9000, "Copy\tCtrl+C", G}, {9002, "Paste\tCtrl+V", G}, {9003, "Delete", G}, {UINT(-1), "", S},
        // An empty show: what needs a picture is grayed.
        {1040, "Change Picture", G}, {1041, "Delete Picture", G},
        {1001, "Auto-Add Keys", G}, {1000, "Show Motion Path", C}, {1002, "Fast Display", 0},
        {1011, "Normal Image", G}, {1012, "Blur Brush", G}, {1013, "Pixelate Brush", G},
        {1014, "Darken Brush", G}, {1015, "Lighten Brush", G}, {1016, "Tint Brush", G},
        {1017, "No Color Brush", G}, {UINT(-1), "", S}, {1010, "Lock", G},
        {1030, "4:3 Aspect Ratio", 0}, {1031, "16:9 Aspect Ratio", C}, {UINT(-1), "", S},
        {1032, "Advanced Options", 0},
        {1060, "Show TV Safe Area", 0}, {UINT(-1), "", S}, {1061, "Stage Zoom In", 0},
        {1062, "Stage Zoom Out", 0}, {UINT(-1), "", S}, {1063, "Enlarge Timeline\tCtrl+>", 0},
        {1064, "Contract Timeline\tCtrl+<", 0},
        {1050, "View Help", 0}, {1054, "About", 0},
    };
    // The loop indexes both lists by one counter, so unequal sizes have to stop the test here.
    ASSERT_EQ(items.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].text);
        EXPECT_EQ(items[i].id, expected[i].id);
        EXPECT_EQ(items[i].text, expected[i].text);
        EXPECT_EQ(items[i].state, expected[i].state);
    }
    // A new instance opens on an empty show; applying stores all 64000 bytes.
    const std::vector<uint8_t> data = instanceData(instance);
    ASSERT_EQ(data.size(), size_t(InstanceDataBytes));
    EXPECT_EQ(data[0] | data[1] << 8, StoredMagic);
    // prepareInstance stored nothing, so the one write is the apply.
    EXPECT_EQ(avxHostInstanceDataWrites(&instance), 1u);
    ASSERT_NE(theShow, nullptr);
    EXPECT_EQ(theShow->pictureCount, 0);
}

// The second session opens on what the first one stored and applies it with nothing edited; the
// stamp must differ all the same.
TEST(EditorSession, ApplyingUnchangedStoresANewStamp) {
    SessionInstance instance;
    prepareInstance(instance, nullptr);
    ASSERT_EQ(runEditorSession(instance, [](HWND window) { sendKeys(window, "ctrl+q"); }), 1);
    const std::vector<uint8_t> first = instanceData(instance);
    ASSERT_EQ(first.size(), size_t(InstanceDataBytes));
    ASSERT_EQ(runEditorSession(instance, [](HWND window) { sendKeys(window, "ctrl+q"); }), 1);
    const std::vector<uint8_t> second = instanceData(instance);
    ASSERT_EQ(second.size(), size_t(InstanceDataBytes));
    EXPECT_NE(storedStamp(first), storedStamp(second));
    // Nothing past the stored show reaches the host but zeros.
    const int32_t length = second[4] | second[5] << 8 | second[6] << 16 | second[7] << 24;
    // The length is the little-endian number in bytes 4 to 7, for example 0x10 0x02 0 0 for 528.
    // It counts from the start of the data and is checked first because the loop begins at it.
    ASSERT_GT(length, 0);
    ASSERT_LE(length, InstanceDataBytes);
    for (int32_t i = length; i < InstanceDataBytes; ++i) ASSERT_EQ(second[i], 0) << i;
}

// Filled up with zeros to the size an apply stores, so that instance data and fixture can be
// compared whole.
std::vector<uint8_t> storedFixture() {
    std::vector<uint8_t> show = ReadWholeFile(sourceFolder() + "/tests/data/shows/small.qvs");
    if (show.size() < size_t(InstanceDataBytes)) show.resize(InstanceDataBytes, 0);
    return show;
}

// A render of the instance's frame 0 over a plain grey clip frame.
std::vector<uint8_t> renderInstance(avxInstance_v1& instance) {
    HostFrame in(ClipWidth, ClipHeight, 0), out(ClipWidth, ClipHeight, 0);
    in.fill(128);
    avxHostSetImages(&instance, in.image, out.image);
    avxHostCallFacts facts = {1, 0, 0, 29.97, ClipFrames, 0};
    avxHostSetCallFacts(&instance, &facts);
    const avxBounds bounds = {0, 0, ClipWidth - 1, ClipHeight - 1};
    EXPECT_EQ(RenderFrame(&instance, &bounds), 1);
    // The frames are locals, so the instance must let go of their images before this function
    // returns.
    avxHostSetImages(&instance, nullptr, nullptr);
    return out.pixels;
}

TEST(EditorSession, QuitWithoutApplyingKeepsTheDataAndRendersTheShowBeforeTheEditor) {
    ASSERT_TRUE(SetCurrentDirectoryA((sourceFolder() + "/tests/data/shows").c_str()));
    const std::vector<uint8_t> fixture = storedFixture();
    ASSERT_GT(fixture.size(), 334u);
    SessionInstance instance;
    prepareInstance(instance, &fixture);
    // Rendering loads the instance's show into theShow, which is why its three pictures can be
    // counted before this test opens an editor; the pixels are kept to compare with the render
    // after the quit.
    const std::vector<uint8_t> before = renderInstance(instance);
    ASSERT_EQ(theShow->pictureCount, 3);
    int32_t picturesWhileEditing = -1;
    // New Show empties the editor (the loaded show is unchanged, so nothing
    // is asked), then the last item of the File menu quits without applying.
    const int32_t result = runEditorSession(instance, [&](HWND window) {
        sendKeys(window, "ctrl+n");
        Sleep(500);
        picturesWhileEditing = theShow->pictureCount;
        // F10 enters the menu bar, Down opens File on its first entry, Up wraps round to the last,
        // the quit without applying, and Return picks it.
        sendKeys(window, "F10 Down Up Return");
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(picturesWhileEditing, 0);
    EXPECT_EQ(instanceData(instance), fixture);
    // The one write is prepareInstance's own storing of the fixture; the session added none.
    EXPECT_EQ(avxHostInstanceDataWrites(&instance), 1u);
    EXPECT_EQ(theShow->pictureCount, 3);
    EXPECT_EQ(renderInstance(instance), before);
    SetCurrentDirectoryA(sourceFolder().c_str());
}

// The close box, found as Windows finds it: by hit-testing the caption.
bool closeBoxPoint(HWND window, int& x, int& y) {
    // Scans down from the window's top right corner, each row from right to left, in steps of 2
    // pixels, within the upper 40 rows and the 80 columns at the right. WM_NCHITTEST takes screen
    // coordinates, as GetWindowRect gives them.
    RECT r;
    if (!GetWindowRect(window, &r)) return false;
    for (int cy = r.top + 2; cy < r.top + 40; cy += 2)
        for (int cx = r.right - 2; cx > r.right - 80; cx -= 2)
            if (SendMessageA(window, WM_NCHITTEST, 0, MAKELPARAM(cx, cy)) == HTCLOSE) {
                // The first hit lies at the box's edge, so the click goes 6 pixels further in: a
                // hit at 1000, 10 clicks 994, 16. A box too small for that is clicked at the hit
                // itself.
                x = cx - 6;
                y = cy + 6;
                if (SendMessageA(window, WM_NCHITTEST, 0, MAKELPARAM(x, y)) != HTCLOSE) x = cx, y = cy;
                return true;
            }
    return false;
}

TEST(EditorSession, TheCloseBoxAppliesAndASecondOpeningLeavesNothingBehind) {
    SessionInstance instance;
    prepareInstance(instance, nullptr);
    // Counted after one session on this instance has left the show as it keeps it.
    ASSERT_EQ(runEditorSession(instance, [](HWND window) { sendKeys(window, "ctrl+q"); }), 1);
    avxHostMemoryStats start;
    avxHostGetMemoryStats(&start);
    char className[64] = "";
    bool boxFound = false;
    // The second round shows that the editor can open again after a close by mouse, and that its
    // leftovers do not grow.
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        bool found = false;
        const int32_t result = runEditorSession(
            instance,
            [&](HWND window) {
                GetClassNameA(window, className, sizeof className);
                int x = 0, y = 0;
                boxFound = closeBoxPoint(window, x, y);
                if (boxFound)
                    runXdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) +
                               " sleep 0.3 click 1");
            },
            &found);
        EXPECT_TRUE(found);
        EXPECT_TRUE(boxFound);
        EXPECT_EQ(result, 1);
        WNDCLASSEXA info = {};
        info.cbSize = sizeof info;
        // The class name was read while the window lived; the class must be unregistered by now,
        // as registering a name twice fails.
        EXPECT_FALSE(GetClassInfoExA(moduleHandle, className, &info)) << className;
        EXPECT_EQ(windowRegistry.count, 0);
        EXPECT_EQ(mainWindow, nullptr);
        EXPECT_EQ(dialogOwner, nullptr);
        EXPECT_EQ(stageWindow, nullptr);
        EXPECT_EQ(timelineWindow, nullptr);
        EXPECT_EQ(editorLinks.pictureSelected, nullptr);
        EXPECT_EQ(editorLinks.stageCache, nullptr);
        EXPECT_EQ(editorLinks.timelineScale, nullptr);
        EXPECT_EQ(editorLinks.redrawStage, nullptr);
        EXPECT_EQ(editorLinks.redrawTimeline, nullptr);
        EXPECT_EQ(menuBar.bar, nullptr);
        EXPECT_EQ(menuBar.window, nullptr);
        EXPECT_EQ(alternateFrameImage, nullptr);
        avxHostMemoryStats after;
        avxHostGetMemoryStats(&after);
        EXPECT_EQ(after.liveBlocks, start.liveBlocks);
        EXPECT_EQ(after.liveBytes, start.liveBytes);
    }
    // One write from the first Ctrl+Q and one from each click on the close box; the instance
    // started without data.
    EXPECT_EQ(avxHostInstanceDataWrites(&instance), 3u);
}

// A show file saved in one opening (perhaps of another instance) is not the
// next opening's: Ctrl+S there asks where to save instead of replacing it.
TEST(EditorSession, EachOpeningStartsWithoutTheShowFileOfTheOneBefore) {
    CreateDirectoryA("C:\\qvsession", nullptr);
    const char earlier[] = "C:\\qvsession\\earlier.qvs";
    // A file left by an earlier run would make the last check fail.
    DeleteFileA(earlier);
    const std::vector<uint8_t> fixture = storedFixture();
    SessionInstance instance;
    prepareInstance(instance, &fixture);
    ASSERT_TRUE(SetCurrentDirectoryA((sourceFolder() + "/tests/data/shows").c_str()));
    // No editor is open yet, so the show is made here for the path to be planted in it.
    EnsureShow();
    ASSERT_NE(theShow, nullptr);
    std::snprintf(theShow->showFile.path, sizeof theShow->showFile.path, "%s", earlier);
    // The mark differs from the empty path expected, so a driver that never ran cannot pass.
    std::string fileWhileOpen = "#", title;
    bool asked = false;
    const int32_t result = runEditorSession(instance, [&](HWND window) {
        fileWhileOpen = theShow->showFile.path;
        char text[256] = "";
        GetWindowTextA(window, text, sizeof text);
        title = text;
        sendKeys(window, "ctrl+s");
        HWND dialog = findDialog("Save As", "", 8000);
        asked = dialog != nullptr;
        if (dialog) PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        // With no dialog found the handle is null and the wait ends at once. Otherwise the dialog
        // must be gone before Ctrl+Q, because it holds the editor's input.
        waitFor([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); });
        sendKeys(window, "ctrl+q");
    });
    SetCurrentDirectoryA(sourceFolder().c_str());
    EXPECT_EQ(result, 1);
    EXPECT_EQ(fileWhileOpen, "");
    EXPECT_EQ(title, "Brindlecot Quorvantile");
    EXPECT_TRUE(asked);
    EXPECT_EQ(GetFileAttributesA(earlier), INVALID_FILE_ATTRIBUTES);
}

// While a question is up the editor takes no input: Ctrl+Q on the main
// window neither applies nor closes anything under the question.
TEST(EditorSession, AQuestionHoldsTheWholeEditorUntilItIsAnswered) {
    const std::vector<uint8_t> fixture = storedFixture();
    SessionInstance instance;
    prepareInstance(instance, &fixture);
    ASSERT_TRUE(SetCurrentDirectoryA((sourceFolder() + "/tests/data/shows").c_str()));
    // Each start value is the failing one, so a driver that returns early fails the checks below.
    bool asked = false, enabledWhileAsked = true, openAfter = false;
    int32_t picturesAfter = -1;
    const int32_t result = runEditorSession(instance, [&](HWND window) {
        // An unchanged show is emptied without a question; marking it changed brings the question
        // up.
        theShow->dirty = 1;
        sendKeys(window, "ctrl+n");
        HWND box = findDialog("New Show", "", 8000);
        asked = box != nullptr;
        // The editor then stays open, and runEditorSession quits it and records the failure.
        if (box == nullptr) return;
        // Read before the keys go out. They go through runXdotool directly because sendKeys would
        // first wait for a focus that a disabled window does not take.
        enabledWhileAsked = IsWindowEnabled(window) != 0;
        // Real keys aimed at the main window while the question is up.
        runXdotool("windowfocus " + std::to_string(xWindowOf(window)) + " sleep 0.3 key --clearmodifiers ctrl+q sleep 0.5");
        Sleep(300);
        // The question may be gone if the Ctrl+Q got through, hence the check of its handle.
        if (IsWindow(box)) PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
        waitFor([&] { return !IsWindow(box); });
        openAfter = waitFor([&] { return IsWindow(window) && IsWindowEnabled(window); }, 3000) &&
                    IsWindowVisible(window);
        picturesAfter = theShow->pictureCount;
        sendKeys(window, "ctrl+q");
    });
    SetCurrentDirectoryA(sourceFolder().c_str());
    EXPECT_TRUE(asked);
    EXPECT_FALSE(enabledWhileAsked);
    EXPECT_TRUE(openAfter);
    EXPECT_EQ(picturesAfter, 3);  // Cancel kept the show
    EXPECT_EQ(result, 1);
    EXPECT_EQ(avxHostInstanceDataWrites(&instance), 2u);
}

// The main window's direct keys, each as a real key press on the window,
// in one opening: the show has three pictures keyed at frames 0 and 7, and
// the clip 300 frames.
TEST(EditorSession, TheMainWindowsKeysWorkAsRealKeyPresses) {
    const std::vector<uint8_t> fixture = storedFixture();
    SessionInstance instance;
    prepareInstance(instance, &fixture);
    ASSERT_TRUE(SetCurrentDirectoryA((sourceFolder() + "/tests/data/shows").c_str()));
    // `keysOfFirst` is the key count of picture 0, whichever picture is selected.
    struct Case {
        const char* keys;
        int32_t frame, picture, keysOfFirst;
    };
    // The rows build on one another and cannot be reordered: three plus presses go from 0 to 3,
    // minus back to 2, and the picture changes then keep frame 2. End is 299, the last of 300
    // frames counted from 0.
    const Case cases[] = {
        {"Tab", 7, 0, 2},          // the next keyframe
        {"Tab", 0, 0, 2},          // none later: back to 0
        {"End", 299, 0, 2},
        {"Home", 0, 0, 2},
        {"plus plus plus", 3, 0, 2},
        {"minus", 2, 0, 2},
        {"Next", 2, 1, 2},         // Page Down: the next picture
        {"Prior", 2, 0, 2},
        {"End", 299, 0, 2},
        {"Return", 299, 0, 3},     // keys the current frame, far from any key
        {"Home", 0, 0, 3},
        {"d", 1, 0, 3},            // the preview moves on by one frame
    };
    // Mismatches are gathered on the helper thread and reported by the test thread after the
    // session; a wrong row does not stop the rest.
    std::vector<std::string> wrong;
    const int32_t result = runEditorSession(instance, [&](HWND window) {
        for (const Case& c : cases) {
            sendKeys(window, c.keys);
            // The keys may be handled some time after xdotool returns, so all three values are
            // polled together for up to 5 s.
            const bool reached = waitFor([&] {
                return currentFrame == c.frame && theShow->selectedPicture == c.picture &&
                       theShow->keyCounts[0] == c.keysOfFirst;
            });
            if (!reached)
                wrong.push_back(std::string(c.keys) + ": frame " + std::to_string(currentFrame) + ", picture " +
                                std::to_string(theShow->selectedPicture) + ", keys " +
                                std::to_string(theShow->keyCounts[0]));
        }
        sendKeys(window, "ctrl+q");
    });
    SetCurrentDirectoryA(sourceFolder().c_str());
    EXPECT_EQ(result, 1);
    for (const std::string& w : wrong) ADD_FAILURE() << w;
    // The key made by Enter is in the applied show.
    ASSERT_EQ(theShow->keyCounts[0], 3);
    EXPECT_EQ(theShow->keys[0][2].time, 299);
}

}  // namespace
