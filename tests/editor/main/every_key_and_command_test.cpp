// Every key of the main window's two keyboard tables and every command of
// its menu, given as a user gives them (keys, the menu by the keyboard, right
// clicks on the stage and the timeline), each checked by what it did to the
// show, the settings, the menus and the windows. One table of cases run in
// order over one opened editor; a case that closes it ends that opening and
// the next case opens it again.
#include "editor/dialogs/keyframe_options.h"
#include "editor/main/main_commands.h"
#include "editor/main/main_window.h"
#include "editor/shell/editor_windows.h"
#include "editor/shell/menu_bar.h"
#include "editor/stage/stage_window.h"
#include "editor/timeline/timeline_window.h"
#include "show/interpolation.h"
#include "show/editing.h"
#include "show/settings.h"
#include "show/show.h"
#include "show/stored_show.h"
#include "tests/editor/dialogs/dialog_test_host.h"
#include "tests/editor/main/editor_session.h"
#include "tests/editor/shell_test_support.h"
#include "tests/imaging/picture_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Every case works in this one folder. The same path stands in the settings' InitialFolder below
// and in the check of the Ctrl+L case, so the three must change together.
const char Folder[] = "C:\\qvkeys";
// The file dialogs' name: a combo box in the explorer style, else an edit field.
const int FileNameCombo = 0x47c, FileNameField = 0x480;

// Dialogs open in the test's folder, so that a file is chosen by its name.
const char Settings[] = "[Quorvantile]\r\nInitialFolder=C:\\qvkeys\\\r\nAutoAddKey=1\r\nShowCameraPath=0\r\n"
                        "ShowTVSafe=0\r\nAspectMode=7500\r\nScale=100\r\n";

std::string inFolder(const std::string& name) { return std::string(Folder) + "\\" + name; }

bool fileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Compares without regard to case, and tests the lengths first so that the start never falls
// before the text. For "C:\qvkeys\KEYS.QVS" and "keys.qvs" the lengths are 18 and 8, so the
// comparison begins at character 10 and succeeds.
bool endsWith(const char* text, const std::string& tail) {
    const size_t n = std::strlen(text);
    return n >= tail.size() && _stricmp(text + n - tail.size(), tail.c_str()) == 0;
}

// The state a check sees, read on the editor's thread.
std::string say(bool right, const std::string& what) { return right ? "" : what; }
// std::to_string of a double writes six decimals, so frame 11 is reported as "frame 11.000000".
std::string number(const char* name, double value) { return std::string(name) + " " + std::to_string(value); }

// Only the check mark and the grayed state are kept, so a plain enabled item gives exactly 0.
// Without a window or a menu the result is 0xFFFF, which equals neither 0, MF_CHECKED nor
// MF_GRAYED, so a comparison with one of them fails.
UINT menuState(UINT id) {
    HMENU bar = mainWindow ? GetMenu(mainWindow->window) : nullptr;
    return bar ? GetMenuState(bar, id, MF_BYCOMMAND) & (MF_CHECKED | MF_GRAYED) : 0xFFFF;
}

std::string mainTitle() {
    char title[300] = "";
    if (mainWindow) GetWindowTextA(mainWindow->window, title, sizeof title);
    return title;
}

// Keys that open the menu with the keyboard and choose the command: F10,
// Right to its popup, Down into it and to the item (separators are skipped).
std::string menuKeys(int32_t id) {
    // The popup index starts at -1 so that the first popup row makes it 0, which needs no Right
    // because F10 already stands on the first popup. The third item under the second popup has
    // popup 1 and item 2, giving "F10 Right Down Down Down Return". Grayed items are counted like
    // others.
    int32_t popup = -1, item = 0;
    for (int32_t i = 0; i < mainCommandCount; ++i) {
        const MainCommand& row = mainCommands[i];
        if (row.id == MainPopup) {
            ++popup;
            item = 0;
        } else if (row.id == id) {
            std::string keys = "F10";
            for (int32_t p = 0; p < popup; ++p) keys += " Right";
            for (int32_t d = 0; d <= item; ++d) keys += " Down";
            return keys + " Return";
        } else if (row.id != MenuSeparator) {
            ++item;
        }
    }
    // An identifier the command table lacks gives no keys at all.
    return "";
}

// Assigning the selection is not enough: the Edit menu must be brought up to date as well, or a
// case choosing Cut, Copy or Delete would meet the state left by the former selection. Pass -1 for
// no selected key. Runs on the editor's thread.
void selectKey(int32_t k) {
    theShow->selectedKey = k;
    mainWindow->updateEditMenu();
}

void goTo(int32_t frame) { SetCurrentFrame(*theShow, frame, true); }

// A key of picture 0 at `frame`, selected.
void keyAt(int32_t frame) {
    // The order matters: keying acts on the current frame, so the move comes first, and the key
    // can be looked up only once it exists. A key already at that frame is simply found and
    // selected.
    goTo(frame);
    KeyCurrentFrame(*theShow);
    selectKey(FindKeyNear(*theShow, frame));
}

// Wants the exact time, unlike FindKeyNear, so that a neighbouring key cannot satisfy a check.
// Returns -1 when the slot has no key at that time; the search stops at MaxKeys even if the count
// were larger.
int32_t keyIndexAt(int32_t slot, int32_t time) {
    for (int32_t j = 0; j < theShow->keyCounts[slot] && j < MaxKeys; ++j)
        if (theShow->keys[slot][j].time == time) return j;
    return -1;
}

// WindowsKey: a key by its virtual-key code in `command`, for the keypad's
// keys behind the lock and keys the X keyboard has none for.
enum InputKind { Keys, Menu, StageRightClick, TimelineRightClick, WindowsKey };
// Decides how play finds the answer's window. Message boxes and file dialogs are searched for by
// title and text and must close afterwards; a panel is recognised by a pixel drawn on its host
// window, and that host stays open.
enum AnswerKind { NoAnswer, MessageBox, FileDialog, Panel };

// Holds bare pointers and copies nothing, so the strings must outlive the table of cases; the
// table passes string literals.
struct Answer {
    AnswerKind kind;
    const char* title;  // a dialog's title, or empty to find it by
    const char* text;   // the text one of its items shows
    const char* input;  // xdotool commands for it; a file dialog's file name
};

// The table fills these fields by position, so a field added or moved here shifts every row.
// `setup` and `check` may be null and are then skipped, and the last two fields may be left off.
// `command` is a menu identifier for Menu but a virtual-key code for WindowsKey.
struct Case {
    const char* name;
    InputKind kind;
    std::string keys;  // Keys: xdotool key names; Menu: the command's identifier in `command`
    int32_t command;
    std::function<void()> setup;       // on the editor's thread, before the input
    Answer answer;
    std::function<std::string()> check;  // on the editor's thread; empty when right
    const char* shot = nullptr;        // a picture of the answered dialog, by name
    bool closes = false;               // the editor is gone after it; `check` runs after
};

// The stage's or the timeline's point under which the right click falls,
// in screen coordinates, and the panel's title-bar point on its host.
struct Click {
    // A null host means that no point was found, or that the case has no right click at all; play
    // tells the two apart by the kind of input.
    POINT screen = {0, 0};
    HWND host = nullptr;
    POINT title = {0, 0};
};

// Aims at the centre of the selected picture as the stage's cache holds it, and works out
// beforehand where the options panel will appear. It reads the stage and the show, so it must run
// on the editor's thread.
Click stageClick() {
    Click c;
    StageWindow& s = *stageWindow;
    const KeyFrame& state = s.cache[theShow->selectedPicture];
    // The cached centre is in unscaled stage units: a centre of (320, 240) at zoom 0.5 gives px
    // 160 and py 120.
    const int32_t px = static_cast<int32_t>(state.centreX * s.zoom), py = static_cast<int32_t>(state.centreY * s.zoom);
    // The click needs the stage's corner added and the scroll positions taken off, while the
    // panel's anchor below uses px and py without either.
    POINT p = {s.stageRect.left + px - s.horizontalScrollPosition(), s.stageRect.top + py - s.verticalScrollPosition()};
    RECT client;
    GetClientRect(s.window, &client);
    // The panel is anchored 30 below the centre but no lower than 160 above the client area's
    // bottom. With a bottom of 480 the limit is 320: a py of 240 gives 270, and a py of 300 would
    // give 330 and is held at 320.
    const int32_t anchorY = py + 30 < client.bottom - 160 ? py + 30 : client.bottom - 160;
    // Uses the program's own layout function, so the expected place follows any change in the
    // panel's layout. The last argument is true here and false for the timeline's click, matching
    // the short and the full form.
    const PanelLayout layout = keyframePanelLayout(&s, px + 100, anchorY, true);
    // The pointer is moved in screen coordinates, so only the click point is converted; the title
    // point stays in the host's client coordinates, where its pixel is read.
    ClientToScreen(s.window, &p);
    c.screen = p;
    c.host = s.window;
    c.title = {layout.x + 12, layout.y + 16};
    return c;
}

// Finds a point on the given key of the selected picture by asking the timeline itself. If no
// height in the key's column answers with that key, the Click comes back with a null host and play
// reports that there is no point to click.
Click timelineClick(int32_t key) {
    Click c;
    TimelineWindow& t = *timelineWindow;
    RECT client;
    GetClientRect(t.window, &client);
    // Turns the key's time into a client column, allowing for the scroll, since the key's place in
    // the window depends on both the time scale and the scroll position.
    const int32_t x = t.frameX(theShow->keys[theShow->selectedPicture][key].time) - t.horizontalScrollPosition();
    for (int32_t y = 0; y < client.bottom; ++y) {
        // This is the timeline's own hit test, not the keyAt helper above. Trying each height in
        // turn spares the test from knowing row heights or how many rows are shown.
        if (t.keyAt(x, y) != key) continue;
        Rect mine, stage;
        t.windowRect(mine);
        stageWindow->windowRect(stage);
        // The panel's place is reckoned from the stage window, so the column is shifted by the
        // distance between the two windows' left edges. With the timeline at 10, the stage at 4
        // and x at 50, the anchor is 56.
        const PanelLayout layout =
            keyframePanelLayout(stageWindow, (mine.left - stage.left) + x, stage.height() - 340, false);
        POINT p = {x, y};
        ClientToScreen(t.window, &p);
        c.screen = p;
        // The click falls on the timeline but the panel is drawn on the stage, so the stage is the
        // window whose pixel is watched and which receives the answer.
        c.host = stageWindow->window;
        c.title = {layout.x + 12, layout.y + 16};
        break;
    }
    return c;
}

// QV_CASES=a|b runs only the cases whose names hold a or b (and those that
// close the editor), to look into one without the rest.
bool chosen(const Case& c) {
    // An unset or empty variable runs everything. Closing cases run regardless, because each
    // opening has to end through one. Many cases build on the show, clipboard or files left by
    // earlier ones, so a case picked out alone may start from another state than in the full run.
    const char* only = std::getenv("QV_CASES");
    if (only == nullptr || *only == '\0' || c.closes) return true;
    std::string names = only;
    // Walks the pieces between the bars; the last one ends at the string's end, after which start
    // lies one past it and the loop stops. "Undo||Redo" yields "Undo", an empty piece and "Redo".
    for (size_t start = 0; start <= names.size();) {
        size_t end = names.find('|', start);
        if (end == std::string::npos) end = names.size();
        // Empty pieces must be passed over, since strstr finds an empty string in every name and
        // would choose all cases. The match is case-sensitive.
        if (end > start && std::strstr(c.name, names.substr(start, end - start).c_str())) return true;
        start = end + 1;
    }
    return false;
}

// Holds what passes between the driver and the checks: runAll fills `before`, `after` and
// `result`, and the closing cases' checks read them through their captures. Failures are gathered
// so that one bad case does not hide the later ones.
class EveryKeyAndCommand : public ::testing::Test {
protected:
    static void SetUpTestSuite() { prepareLibrary(Settings); }

    void SetUp() override {
        // The result is not looked at because the folder may remain from an earlier run; if it
        // could not be made, the copies below fail their assertions.
        CreateDirectoryA(Folder, nullptr);
        const std::string shows = sourceFolder() + "/tests/data/shows/";
        for (const char* name : {"small.qvs", "small_disc.tga", "small_disc.bmp", "small_stripes.bmp"})
            ASSERT_TRUE(CopyFileA((shows + name).c_str(), inFolder(name).c_str(), FALSE)) << name;
        // The same picture under a second name, so that the checks can tell by its path alone
        // whether it was loaded.
        ASSERT_TRUE(CopyFileA((shows + "small_stripes.bmp").c_str(), inFolder("new.bmp").c_str(), FALSE));
        // Files from an earlier run must go: the save cases take the files' existence as proof
        // that this run wrote them, and the Save As dialogs should meet no existing file.
        for (const char* name : {"keys.qvs", "menu.qvs"}) DeleteFileA(inFolder(name).c_str());
        ASSERT_TRUE(SetCurrentDirectoryA(Folder));
        // The show file's bytes become the instance's stored data, filled up with zeros to
        // InstanceDataBytes when the file is shorter; a longer one is left at its length.
        stored = ReadWholeFile(inFolder("small.qvs"));
        if (stored.size() < size_t(InstanceDataBytes)) stored.resize(InstanceDataBytes, 0);
    }
    // The current directory belongs to the whole process, so it is put back for the tests that
    // follow.
    void TearDown() override { SetCurrentDirectoryA(sourceFolder().c_str()); }

    // Runs the case's input and answer; the failures it met, or none.
    std::string play(HWND main, const Case& c) {
        // Click points are worked out on the editor's thread and before any input is sent, because
        // they read the windows and the show as the setup left them.
        Click click;
        if (c.kind == StageRightClick) runInEditor(main, [&] { click = stageClick(); });
        if (c.kind == TimelineRightClick) runInEditor(main, [&] { click = timelineClick(1); });
        switch (c.kind) {
            case Keys: sendKeys(main, c.keys); break;
            case Menu: sendKeys(main, menuKeys(c.command)); break;
            case WindowsKey:
                if (!sendVirtualKey(main, static_cast<WORD>(c.command))) return "the key could not be sent";
                break;
            case StageRightClick:
            case TimelineRightClick:
                if (click.host == nullptr) return "no point to click";
                // The pause lets the pointer's move arrive before the click; button 3 is the right
                // one.
                sendInput(main, "mousemove " + std::to_string(click.screen.x) + " " + std::to_string(click.screen.y) +
                                    " sleep 0.1 click 3");
                break;
        }
        const Answer& a = c.answer;
        HWND answered = nullptr;
        if (a.kind == MessageBox || a.kind == FileDialog) answered = findDialog(a.title, a.text, 10000);
        if (a.kind == Panel) {
            if (click.host == nullptr) {  // the panels the menu opens at (50, 50) of the stage
                runInEditor(main, [&] { click.host = stageWindow->window; });
                // The same offset of 12 and 16 from the panel's corner as in the click functions:
                // 50 + 12 and 50 + 16.
                click.title = {62, 66};
            }
            // The panel has no window of its own to search for, so its title bar turning black at
            // this point is the sign that it is up. If that never happens, `answered` stays null
            // and the case fails just below.
            if (waitForPixel(click.host, click.title.x, click.title.y, RGB(0, 0, 0))) answered = click.host;
        }
        if (a.kind != NoAnswer) {
            if (answered == nullptr) return std::string("no dialog ") + (a.title ? a.title : "") + " came up";
            if (c.shot) screenshot(answered, c.shot);
            if (a.kind == FileDialog) {
                // The name goes straight into its field (typed, it meets the
                // field's completion list); the dialog is then answered by Return.
                SetDlgItemTextA(answered, FileNameCombo, a.input);
                // A dialog has one of the two controls, depending on its style; setting the text
                // of the one it lacks merely fails, so both are tried without asking which style
                // it is.
                SetDlgItemTextA(answered, FileNameField, a.input);
                sendKeys(answered, "Return");
            } else {
                sendInput(answered, a.input);
            }
            // A panel is left out because `answered` is then the stage window, which stays
            // visible, so the wait could only run out.
            if (a.kind != Panel && !waitFor([&] { return !IsWindow(answered) || !IsWindowVisible(answered); }, 10000)) {
                // A picture of what kept it, then out of the way of the cases after.
                screenshot(answered, std::string("every_key_stuck_") + std::to_string(c.command) + ".png");
                // Posted rather than sent, so the test does not hang on a dialog that no longer
                // responds.
                PostMessageA(answered, WM_COMMAND, IDCANCEL, 0);
                return "the dialog stayed open";
            }
        }
        return "";
    }

    // Each case in turn; a closing case ends the opening, and the next
    // case opens the editor again on the instance as it then stands.
    void runAll(const std::vector<Case>& cases) {
        // One instance serves all openings and is prepared once, so what an applied closing stores
        // is what the next opening starts from.
        SessionInstance instance;
        prepareInstance(instance, &stored);
        // Kept outside the session's function so that the next opening carries on where the last
        // one ended.
        size_t next = 0;
        while (next < cases.size()) {
            const size_t first = next;
            // Taken anew for each opening, as a closing check compares against the data this
            // opening started with and not against the original file.
            before = instanceData(instance);
            // Returns only when the editor has gone, and its value tells how it was closed: the
            // closing cases expect 1 when the changes were applied and 0 when they were not.
            // Setups and checks are handed over to the editor's thread from inside.
            result = runEditorSession(instance, [&](HWND main) {
                for (; next < cases.size(); ++next) {
                    const Case& c = cases[next];
                    if (!chosen(c)) continue;
                    if (c.setup) runInEditor(main, c.setup);
                    std::string wrong = play(main, c);
                    if (c.closes) {
                        // Moved on by hand because the return skips the loop's own step; otherwise
                        // the next opening would begin with the same closing case and shut itself
                        // again.
                        ++next;
                        if (!wrong.empty()) failures.push_back(std::string(c.name) + ": " + wrong);
                        return;
                    }
                    if (wrong.empty() && c.check) {
                        // Input is handled some time after it is sent, so the check is repeated
                        // until it returns an empty string or the wait runs out. Checks must
                        // therefore bear being called many times, and the playing check relies on
                        // it for its second step. On a timeout `wrong` keeps the last message.
                        bool right = waitFor([&] {
                            runInEditor(main, [&] { wrong = c.check(); });
                            return wrong.empty();
                        }, 10000);
                        if (right) wrong.clear();
                    }
                    if (!wrong.empty()) failures.push_back(std::string(c.name) + ": " + wrong);
                    std::printf("%s: %s\n", c.name, wrong.empty() ? "ok" : wrong.c_str());
                    // Flushed after each case so that the output shows how far the run came should
                    // a later case hang.
                    std::fflush(stdout);
                }
            });
            const Case& last = cases[next - 1];
            // Both tests are needed. If a later opening ends before playing anything, next - 1
            // still points at the closing case of the opening before it, and only next == first
            // reveals that. With no closing case reached, the remaining cases are given up.
            if (next == first || !last.closes) {
                failures.push_back("the editor closed before its closing case");
                return;
            }
            after = instanceData(instance);
            // The editor no longer exists here, so a closing case's check runs once, on the test's
            // own thread, and may read only `result`, `before`, `after` and files, never the show
            // or the windows.
            const std::string wrong = last.check ? last.check() : "";
            if (!wrong.empty()) failures.push_back(std::string(last.name) + ": " + wrong);
        }
    }

    std::vector<uint8_t> stored, before, after;
    // Stays at -1 until a session has returned, a value no closing check accepts.
    int32_t result = -1;
    std::vector<std::string> failures;
};

const Answer None = {NoAnswer, "", "", nullptr};
// An empty title or text leaves that part out of the search: the help and about boxes are found by
// their text, the others by their title. Return presses the default button, which is how the
// Delete Picture question gets its Yes.
Answer box(const char* title, const char* text, const char* keys = "key Return") {
    return {MessageBox, title, text, keys};
}
// The file's name typed, then Return.
Answer fileNamed(const char* title, const char* name) { return {FileDialog, title, "", name}; }
// Needs no title or text, because a panel is found by its pixel; the keys go to the host window.
Answer panel(const char* keys) { return {Panel, "", "", keys}; }

// The number of pictures a stored show holds.
int32_t storedPictures(const std::vector<uint8_t>& data) {
    // Gives -1 for fewer than four bytes or data that Deserialise refuses, so unreadable data is
    // not mistaken for a show with no pictures, which gives 0.
    std::unique_ptr<Show> show(new Show());
    if (data.size() < 4 || !Deserialise(*show, data.data(), static_cast<int32_t>(data.size()), false)) return -1;
    return show->pictureCount;
}

// Playback runs until the next key-down; once the direction is seen the
// check stops it and is right only when it has stopped. The stopping key is
// posted behind the character messages the playing key left, which the
// playback loop takes and drops; the next case's key would otherwise meet
// this playback still running, end it and be lost, and a playing check of
// the next case could see this playback's direction instead of its own.
std::function<std::string()> playing(int32_t direction) {
    // The flag is shared because the lambda is not mutable and std::function copies it: with a
    // plain captured value the second call could not know of the first. Each call of playing makes
    // its own flag, so cases do not disturb one another.
    auto stopping = std::make_shared<bool>(false);
    return [direction, stopping] {
        // The second step. For a forward case the first successful call sees +1, posts the key and
        // answers "stopping", which counts as not yet right; the repeated check then comes here
        // and passes once the direction is 0.
        if (*stopping) return say(stageWindow->playDirection == 0, "still playing after the stop");
        if (stageWindow->playDirection != direction) return number("direction", stageWindow->playDirection);
        PostMessageA(mainWindow->window, WM_KEYDOWN, VK_SHIFT, 0);
        *stopping = true;
        return std::string("stopping");
    };
}

TEST_F(EveryKeyAndCommand, EachDoesWhatItSays) {
    // Set by a case's setup and read by its check, both through references, so they must live
    // until runAll returns. As cases run strictly one after another, one of each is enough.
    int32_t keyCount = 0, undoCount = 0;
    KeyFrame remembered;
    std::vector<uint8_t> marked;
    auto keysOfFirst = [&](int32_t n) { return say(theShow->keyCounts[0] == n, number("keys", theShow->keyCounts[0])); };
    auto atFrame = [](int32_t f) { return say(currentFrame == f, number("frame", currentFrame)); };
    auto notPlaying = [] { return say(stageWindow->playDirection == 0, "still playing"); };
    auto from = [](int32_t f) { return [f] { goTo(f); }; };
    // Where it stands in a setup fixes what the check expects. After keyAt the new key is counted:
    // with 5 keys, keyAt(120) makes 6, 6 is remembered, and deleting must give 6 - 1. Before the
    // key is made, as for Enter, the check expects one more.
    auto rememberKeys = [&] { keyCount = theShow->keyCounts[0]; };
    // The expected brush is a thousand for each step from CommandNormalImage, so an identifier two
    // beyond it must give 2000. The changed mark is cleared first, so finding it at 1 shows that
    // the command set it.
    auto brushCase = [&](int32_t id) {
        return Case{"brush by the menu", Menu, "", id, [] { theShow->dirty = 0; }, None, [id] {
                        const UINT checkedState = menuState(id);
                        return say(theShow->brushes[theShow->selectedPicture] == (id - CommandNormalImage) * 1000 &&
                                       theShow->dirty == 1 && checkedState == MF_CHECKED,
                                   "brush " + std::to_string(theShow->brushes[theShow->selectedPicture]) +
                                       " menu " + std::to_string(checkedState));
                    }};
    };
    // From frame `start`, by X keys or by a virtual-key code.
    auto playCase = [&](const char* name, const char* keys, int32_t start, int32_t direction,
                        int32_t virtualKey = 0) {
        // A virtual-key code other than 0 takes precedence and the key names are then unused. The
        // backward cases start at 150 so that there are frames to run back through.
        return Case{name, virtualKey ? WindowsKey : Keys, keys, virtualKey, [start] { goTo(start); }, None,
                    playing(direction)};
    };
    // The play button is set to its pressed state by hand, without any playback running, so the
    // check shows that the key itself releases it. `then` differs from `frame` for the keypad's
    // plus, which stops as a key and afterwards steps as the character "+", from 41 to 42.
    auto stopped = [&](const char* name, const char* keys, int32_t frame, int32_t then) {
        return Case{name, Keys, keys, 0, [frame] {
                        goTo(frame);
                        stageWindow->playButton.state = ButtonToggled;
                    },
                    None, [then] {
                        return say(stageWindow->playButton.state == ButtonNormal && stageWindow->playDirection == 0 &&
                                       currentFrame == then,
                                   "button " + std::to_string(stageWindow->playButton.state) + number(" frame", currentFrame));
                    }};
    };
    // Starts from 40 so that a step either way shows, to 60 or to 20. A selected key is laid down
    // first because the character "." has the same number as VK_DELETE, 0x2E: if the two were
    // confused the count would drop.
    auto timeScaleCase = [&](const char* name, InputKind kind, const char* keys, int32_t command, int32_t to) {
        return Case{name, kind, keys, command, [&] {
                        timelineWindow->setTimeScale(40);
                        keyAt(100);
                        rememberKeys();
                    },
                    None, [&, to] {
                        return say(timelineWindow->timeScale == to && theShow->keyCounts[0] == keyCount,
                                   number("scale", timelineWindow->timeScale) + number(" keys", theShow->keyCounts[0]));
                    }};
    };
    // A toggle: its state afterwards `want`, the check mark and the setting with it.
    auto viewCase = [&](const char* name, int32_t id, const char* setting, std::function<bool()> state, bool want) {
        // Nothing is set up: each toggle starts from the state the settings text or the program
        // gave it, and `want` is the opposite. AutoAddKey=1 therefore ends at 0 and ShowTVSafe=0
        // at 1. The menu state must match exactly, so a grayed item fails, and a setting never
        // written reads -1 and fails too. A null setting skips that part.
        return Case{name, Menu, "", id, nullptr, None, [id, setting, state, want] {
                        const bool on = state();
                        return say(on == want && menuState(id) == (on ? MF_CHECKED : 0u) &&
                                       (setting == nullptr || GetSettingInt(setting, -1) == (on ? 1 : 0)),
                                   std::string("menu ") + std::to_string(menuState(id)) + (on ? " on" : " off") +
                                       (setting ? " setting " + std::to_string(GetSettingInt(setting, -1)) : ""));
                    }};
    };
    // Both aspects are exact binary fractions, so comparing floats for equality holds. The widths
    // fit a height of 480: 480 / 0.5625 is 853.33, cut to 853, and 480 / 0.75 is 640. The setting
    // is the aspect times 10000.
    auto aspectCase = [&](int32_t id, float aspect, int32_t width, int32_t setting) {
        return Case{"aspect by the menu", Menu, "", id, nullptr, None, [=] {
                        return say(theShow->aspect == aspect && theShow->stageRaster.Width() == width &&
                                       GetSettingInt("AspectMode", 0) == setting && menuState(id) == MF_CHECKED,
                                   number("width", theShow->stageRaster.Width()));
                    }};
    };
    // Scale is set to 1 beforehand, a value no case expects, so the limit cases show that the
    // command writes the setting even when the zoom stays put: 2.0 remains 2.0 while Scale goes
    // from 1 to 200.
    auto zoomCase = [&](const char* name, int32_t id, float from, float to, int32_t scale) {
        return Case{name, Menu, "", id, [from] {
                        stageWindow->zoom = from;
                        PutSettingInt("Scale", 1);
                    },
                    None, [to, scale] {
                        return say(stageWindow->zoom == to && GetSettingInt("Scale", 0) == scale,
                                   number("zoom", stageWindow->zoom) + number(" Scale", GetSettingInt("Scale", 0)));
                    }};
    };
    auto saved = [](const char* name) {
        return [name] {
            // A save counts only when the file exists, the show has taken its path, the changed
            // mark is cleared and the title shows the name's first four letters, "keys" or "menu".
            return say(fileExists(inFolder(name)) && endsWith(theShow->showFile.path, name) && theShow->dirty == 0 &&
                           mainTitle().find(std::string(name).substr(0, 4)) != std::string::npos,
                       "file " + std::string(theShow->showFile.path) + ", title " + mainTitle());
        };
    };
    // Relies on the Save As case before it, which gave the show its path, so no dialog is
    // expected. The file is deleted and the show marked changed first; otherwise the earlier save
    // alone would satisfy the check.
    auto quickSaveCase = [&](const char* name, const char* keys) {
        return Case{name, Keys, keys, 0, [] {
                        DeleteFileA(inFolder("keys.qvs").c_str());
                        theShow->dirty = 1;
                    },
                    None, saved("keys.qvs")};
    };
    // The title must be exactly the given text, so a file name left over from the former show
    // fails the case.
    auto freshShow = [](const char* title) {
        return [title] {
            return say(theShow->pictureCount == 0 && timelineWindow->rowMode == OneRow && mainTitle() == title &&
                           (menuState(CommandDeletePicture) & MF_GRAYED),
                       number("pictures", theShow->pictureCount) + " " + mainTitle());
        };
    };
    // Expects the show as it stood when keys.qvs was saved, after Ctrl+L had made new.bmp the
    // first of four pictures. The later Load Show case reads the same file, so changes to those
    // earlier cases reach it.
    auto loadedKeysShow = [] {
        return say(theShow->pictureCount == 4 && endsWith(theShow->files[0].path, "new.bmp") &&
                       mainTitle().find("keys") != std::string::npos,
                   number("pictures", theShow->pictureCount));
    };

    // The direct keys come in pairs because a Windows key code and a character can share a number:
    // VK_HOME is "$", VK_END "#", VK_PRIOR "!", VK_NEXT a double quote, VK_EXECUTE "+", VK_INSERT
    // "-", VK_NUMPAD4 "d", VK_F1 "p" and VK_F3 "r". Rows are in a working order: many use the
    // keys, clipboard, files or undo steps of the rows before, so insert or move them with care.
    const std::vector<Case> cases = {
        // The direct keys, each as a key-down and as a character where they differ.
        {"Ctrl alone does nothing, the editor stays", Keys, "ctrl End", 0, from(10), None,
         [&] { return atFrame(theShow->showLength - 1); }},
        {"Home", Keys, "Home", 0, from(50), None, [&] { return atFrame(0); }},
        {"$", Keys, "dollar", 0, from(50), None, [&] { return atFrame(0); }},
        {"End", Keys, "End", 0, from(10), None, [&] { return atFrame(theShow->showLength - 1); }},
        {"#", Keys, "numbersign", 0, from(10), None, [&] { return atFrame(theShow->showLength - 1); }},
        {"+", Keys, "plus", 0, from(10), None, [&] { return atFrame(11); }},
        {"Execute", WindowsKey, "", VK_EXECUTE, from(10), None, [&] { return atFrame(11); }},
        {"-", Keys, "minus", 0, from(10), None, [&] { return atFrame(9); }},
        {"Insert", Keys, "Insert", 0, from(10), None, [&] { return atFrame(9); }},
        {"Page Down", Keys, "Next", 0, from(10), None,
         [] { return say(theShow->selectedPicture == 1 && currentFrame == 10, "picture"); }},
        {"Page Up", Keys, "Prior", 0, nullptr, None, [] { return say(theShow->selectedPicture == 0, "picture"); }},
        {"\" (next picture)", Keys, "quotedbl", 0, nullptr, None,
         [] { return say(theShow->selectedPicture == 1, "picture"); }},
        {"! (previous picture)", Keys, "exclam", 0, nullptr, None,
         [] { return say(theShow->selectedPicture == 0, "picture"); }},
        {"Tab to the next keyframe", Keys, "Tab", 0, from(0), None, [&] { return atFrame(7); }},
        {"Tab with none later goes to 0", Keys, "Tab", 0, from(200), None, [&] { return atFrame(0); }},
        {"Ctrl+I (character 9) is no Tab", Keys, "ctrl+i plus", 0, from(0), None, [&] { return atFrame(1); }},
        {"Enter keys the frame", Keys, "Return", 0,
         [&] {
             goTo(100);
             rememberKeys();
         },
         None, [&] { return say(keyIndexAt(0, 100) >= 0 && theShow->keyCounts[0] == keyCount + 1, "no key at 100"); }},
        {"Backspace deletes the selected key", Keys, "BackSpace", 0,
         [&] {
             keyAt(120);
             rememberKeys();
         },
         None, [&] { return say(keyIndexAt(0, 120) < 0 && theShow->keyCounts[0] == keyCount - 1, "key kept"); }},
        {"Ctrl+H (character 8) deletes nothing", Keys, "ctrl+h plus", 0,
         [&] {
             keyAt(120);
             rememberKeys();
         },
         None, [&] { return say(theShow->keyCounts[0] == keyCount && currentFrame == 121, "key deleted"); }},
        {"Delete deletes the selected key", Keys, "Delete", 0,
         [&] {
             // The case before leaves its key at 120, so no new one may be added here; counting
             // after keyAt makes the check right either way.
             keyAt(120);
             rememberKeys();
         },
         None, [&] { return say(keyIndexAt(0, 120) < 0 && theShow->keyCounts[0] == keyCount - 1, "key kept"); }},
        timeScaleCase("full stop enlarges the timeline and deletes nothing", Keys, "period", 0, 60),
        timeScaleCase("comma contracts the timeline", Keys, "comma", 0, 20),
        {"d shows the next frame's preview", Keys, "d", 0, from(20), None, [&] { return atFrame(21); }},
        {"keypad 4 shows the next frame's preview", WindowsKey, "", VK_NUMPAD4, from(20), None,
         [&] { return atFrame(21); }},
        playCase("Space plays", "space", 0, +1),
        playCase("P plays", "p", 0, +1),
        playCase("F1 plays", "F1", 0, +1),
        playCase("` plays", "grave", 0, +1),
        playCase("keypad 0 plays", "", 0, +1, VK_NUMPAD0),
        playCase("L plays", "l", 0, +1),
        playCase("keypad separator plays", "", 0, +1, VK_SEPARATOR),
        playCase("J plays backwards", "j", 150, -1),
        playCase("keypad * plays backwards", "", 150, -1, VK_MULTIPLY),
        playCase("R plays backwards", "r", 150, -1),
        playCase("F3 plays backwards", "F3", 150, -1),
        {"0 plays from the first frame", Keys, "0", 0, from(150), None,
         [&, forwards = playing(+1), startedAt = std::make_shared<int32_t>(-1)] {
             // The frame it plays from, read before the check stops it.
             if (*startedAt < 0 && stageWindow->playDirection == +1) *startedAt = currentFrame;
             // Called only after the frame was read, because this call posts the stopping key.
             const std::string wrong = forwards();
             // Some frames may have passed before the first look, so the start is not required to
             // be exactly 0, only to lie before the 150 the setup went to.
             return wrong.empty() ? say(*startedAt < 150, number("frame", *startedAt)) : wrong;
         }},
        {"playback stopped", Keys, "shift", 0, nullptr, None, notPlaying},
        stopped("K stops", "k", 40, 40),
        stopped("keypad + stops, its + steps on", "KP_Add", 41, 42),

        // The shortcuts.
        {"Ctrl+C copies the selected key", Keys, "ctrl+c", 0,
         [] {
             // The current frame and the selected key are set separately, so the check shows that
             // the selected key is what gets copied.
             goTo(0);
             selectKey(1);
         },
         None,
         [] {
             const KeyFrame& k = theShow->keys[0][1];
             return say(theShow->keyClipboard.time == k.time && theShow->keyClipboard.centreX == k.centreX,
                        "clipboard " + std::to_string(theShow->keyClipboard.time));
         }},
        {"Ctrl+V with a key selected changes nothing", Keys, "ctrl+v", 0,
         [&] {
             // The clipboard still holds key 1 from the copy before, so a paste that wrote into
             // the selected key 0 would show in the byte comparison.
             selectKey(0);
             remembered = theShow->keys[0][0];
             rememberKeys();
         },
         None,
         [&] {
             return say(std::memcmp(&remembered, &theShow->keys[0][0], sizeof remembered) == 0 &&
                            theShow->keyCounts[0] == keyCount,
                        "key 0 changed");
         }},
        {"Ctrl+V with no key selected keys the frame and pastes", Keys, "ctrl+v", 0,
         [&] {
             // With the selection cleared the same shortcut must first make a key and then fill
             // it, hence both the higher count and the centre taken from the clipboard.
             goTo(50);
             selectKey(-1);
             rememberKeys();
         },
         None,
         [&] {
             const int32_t k = keyIndexAt(0, 50);
             return say(k >= 0 && theShow->keyCounts[0] == keyCount + 1 &&
                            theShow->keys[0][k].centreX == theShow->keyClipboard.centreX &&
                            theShow->keys[0][k].centreY == theShow->keyClipboard.centreY,
                        "no pasted key at 50");
         }},
        {"Ctrl+X cuts the selected key", Keys, "ctrl+x", 0,
         [&] {
             // This cut has to stay the last edit before the next two cases, which undo and redo
             // it and look for the key at 60.
             keyAt(60);
             rememberKeys();
         },
         None,
         [&] {
             return say(keyIndexAt(0, 60) < 0 && theShow->keyClipboard.time == 60 &&
                            theShow->keyCounts[0] == keyCount - 1,
                        "key at 60 kept");
         }},
        {"Ctrl+Z undoes the cut", Keys, "ctrl+z", 0, nullptr, None,
         [&] { return say(keyIndexAt(0, 60) >= 0, "no key at 60"); }},
        {"Ctrl+Y redoes it", Keys, "ctrl+y", 0, nullptr, None,
         [&] { return say(keyIndexAt(0, 60) < 0, "key at 60"); }},
        // The new picture takes the first place, the first goes last.
        {"Ctrl+L loads a picture first: A, B, C give N, B, C, A", Keys, "ctrl+l", 0, nullptr,
         fileNamed("Open", "new.bmp"),
         [] {
             char folder[300] = "";
             GetSetting("InitialFolder", "", folder, sizeof folder);
             // The show opened with small_disc.tga, small_stripes.bmp and small_disc.bmp as A, B
             // and C. Checking all four places tells the move of A to the end from a plain
             // insertion, which would give N, A, B, C.
             const FileSpec* f = theShow->files;
             return say(theShow->pictureCount == 4 && endsWith(f[0].path, "new.bmp") &&
                            endsWith(f[1].path, "small_stripes.bmp") && endsWith(f[2].path, "small_disc.bmp") &&
                            endsWith(f[3].path, "small_disc.tga") && theShow->selectedPicture == 0 &&
                            _stricmp(folder, "C:\\qvkeys\\") == 0,
                        number("pictures", theShow->pictureCount) + " folder " + folder);
         }},
        {"Ctrl+S without a show file asks for one", Keys, "ctrl+s", 0, nullptr,
         fileNamed("Save As", "keys.qvs"), saved("keys.qvs")},
        quickSaveCase("Pause quick-saves", "Pause"),
        quickSaveCase("Ctrl+S quick-saves", "ctrl+s"),
        {"Ctrl+N asks to save a changed show, No starts afresh", Keys, "ctrl+n", 0, [] { theShow->dirty = 1; },
         box("New Show", "", "key n"), freshShow("Brindlecot Quorvantile")},
        {"Ctrl+O loads a show", Keys, "ctrl+o", 0, nullptr, fileNamed("Open", "keys.qvs"),
         loadedKeysShow},
        {"Ctrl+Q applies and closes", Keys, "ctrl+q", 0, [] { theShow->dirty = 0; }, None,
         [&] {
             // The four pictures are those of keys.qvs, loaded by the case before. Once applied
             // they are what the next opening starts with, which is why its first load must give
             // five.
             return say(result == 1 && after != before && storedPictures(after) == 4, number("result", result));
         },
         nullptr, true},

        // The menu, chosen with the keyboard.
        {"Load Picture", Menu, "", CommandLoadPicture, nullptr,
         fileNamed("Open", "small_stripes.bmp"),
         [] {
             return say(theShow->pictureCount == 5 && endsWith(theShow->files[0].path, "small_stripes.bmp"),
                        number("pictures", theShow->pictureCount));
         }},
        {"Change Picture keeps the keys", Menu, "", CommandChangePicture,
         [&] {
             // The key is made before the picture is changed, so the unchanged count covers a key
             // that the file on disk never had.
             keyAt(30);
             rememberKeys();
         },
         fileNamed("Open", "small_disc.tga"),
         [&] {
             return say(endsWith(theShow->files[0].path, "small_disc.tga") && theShow->keyCounts[0] == keyCount &&
                            theShow->pictureCount == 5 && theShow->selectedPicture == 0,
                        std::string("file ") + theShow->files[0].path);
         }},
        {"Delete Picture asks, Yes deletes", Menu, "", CommandDeletePicture, nullptr, box("Delete Picture", ""),
         [] { return say(theShow->pictureCount == 4, number("pictures", theShow->pictureCount)); }},
        {"Undo", Menu, "", CommandUndo,
         [&] {
             // Leaves the key at 70 as the newest undo step. If there are then 6 keys, Undo must
             // give 5 and Redo 6 again; the Copy case after them needs that key back. The
             // selection is cleared directly, so the menu is updated afterwards.
             keyAt(70);
             theShow->selectedKey = -1;
             rememberKeys();
             mainWindow->updateEditMenu();
         },
         None, [&] { return keysOfFirst(keyCount - 1); }},
        {"Redo", Menu, "", CommandRedo, nullptr, None, [&] { return keysOfFirst(keyCount); }},
        {"Copy", Menu, "", CommandCopy, [] { selectKey(keyIndexAt(0, 70)); }, None,
         [] { return say(theShow->keyClipboard.time == 70, "clipboard"); }},
        {"Cut", Menu, "", CommandCut,
         [&] {
             keyAt(80);
             rememberKeys();
         },
         None, [&] { return say(keyIndexAt(0, 80) < 0 && theShow->keyClipboard.time == 80, "key at 80 kept"); }},
        {"Paste", Menu, "", CommandPaste,
         [&] {
             // Pastes what the Cut case put on the clipboard, at a frame that has no key yet.
             goTo(90);
             selectKey(-1);
         },
         None, [] { return say(keyIndexAt(0, 90) >= 0, "nothing pasted at 90"); }},
        {"Delete", Menu, "", CommandDelete, [] { keyAt(110); }, None,
         [] { return say(keyIndexAt(0, 110) < 0, "key at 110 kept"); }},
        {"Delete of the first key is grayed, the Delete key deletes nothing", Keys, "Delete", 0,
         [&] {
             // The two messages in the check are joined, so it passes only when the item is grayed
             // and the key count has stayed the same.
             selectKey(0);
             rememberKeys();
         },
         None, [&] { return say(menuState(CommandDelete) == MF_GRAYED, "Delete not grayed") + keysOfFirst(keyCount); }},
        viewCase("Auto-Add Keys off", CommandAutoAddKeys, "AutoAddKey", [] { return theShow->autoAddKey != 0; },
                 false),
        viewCase("Show Motion Path", CommandShowMotionPath, "ShowCameraPath",
                 [] { return stageWindow->showMotionPath; }, true),
        viewCase("Fast Display", CommandFastDisplay, nullptr, [] { return theShow->fastDisplay != 0; }, true),
        viewCase("Show TV Safe Area", CommandShowSafeArea, "ShowTVSafe", [] { return stageWindow->showSafeArea; },
                 true),
        brushCase(1011), brushCase(1012), brushCase(1013), brushCase(1014), brushCase(1015), brushCase(1017),
        {"Tint Brush asks for its colour; cancelled, the colour stays", Menu, "", CommandTintBrush,
         [] {
             // The colour is a marker to be found again after the cancel, and the changed mark is
             // cleared so that the command's own effect shows.
             theShow->tintColours[theShow->selectedPicture] = 0x00A0B0;
             theShow->dirty = 0;
         },
         panel("key Escape"),
         [] {
             const int32_t s = theShow->selectedPicture;
             // Cancelling refuses only the colour: the brush is switched to tint and the show
             // marked as changed all the same.
             return say(theShow->brushes[s] == BrushTint && theShow->tintColours[s] == 0x00A0B0 &&
                            theShow->dirty == 1 && menuState(CommandTintBrush) == MF_CHECKED,
                        number("brush", theShow->brushes[s]));
         },
         "colour_chooser_by_menu.png"},
        {"Lock", Menu, "", CommandLock, [] { theShow->dirty = 0; }, None,
         [] {
             return say(theShow->locks[theShow->selectedPicture] == 1 && theShow->dirty == 1 &&
                            menuState(CommandLock) == MF_CHECKED,
                        "not locked");
         }},
        {"Lock again unlocks", Menu, "", CommandLock, nullptr, None,
         [] { return say(theShow->locks[theShow->selectedPicture] == 0 && menuState(CommandLock) == 0, "locked"); }},
        aspectCase(CommandAspect16x9, 0.5625f, 853, 5625),
        aspectCase(CommandAspect4x3, 0.75f, 640, 7500),
        {"Advanced Options, cancelled, reads every picture again", Menu, "", CommandAdvancedOptions,
         [&] {
             // Overwrites the first 16 bytes of the image in memory and remembers them. They can
             // disappear only if the picture is read again, which is what the check looks for.
             Raster& image = theShow->pictureImages[0];
             std::memset(image.Row(0), 0x5A, 16);
             marked.assign(image.Row(0), image.Row(0) + 16);
         },
         panel("key Escape"),
         [&] {
             // The row may be null while there is no image; that counts as not right yet and is
             // looked at again.
             const uint8_t* row = theShow->pictureImages[0].Row(0);
             return say(row && std::memcmp(row, marked.data(), marked.size()) != 0, "picture not read again");
         },
         "advanced_options_by_menu.png"},
        zoomCase("Stage Zoom In", CommandZoomIn, 1.0f, 2.0f, 200),
        zoomCase("Stage Zoom In at 2.0 keeps it and writes Scale", CommandZoomIn, 2.0f, 2.0f, 200),
        zoomCase("Stage Zoom Out", CommandZoomOut, 1.0f, 0.75f, 75),
        zoomCase("Stage Zoom Out at 0.5 keeps it and writes Scale", CommandZoomOut, 0.5f, 0.5f, 50),
        {"back to zoom 1", Menu, "", CommandZoomIn, [] { stageWindow->zoom = 0.75f; }, None,
         [] { return say(stageWindow->zoom == 1.0f, "zoom"); }},
        timeScaleCase("Enlarge Timeline", Menu, "", CommandEnlargeTimeline, 60),
        timeScaleCase("Contract Timeline", Menu, "", CommandContractTimeline, 20),
        {"View Help names the missing help file", Menu, "", CommandViewHelp, nullptr,
         box("", "The help file c:\\Quorvantile.hlp was not found."), nullptr},
        {"About", Menu, "", CommandAbout, nullptr, box("", "Quorvantile 1.3"), nullptr},

        // The right clicks that open the keyframe options.
        {"right click on the stage: the short form, OK keys the frame", StageRightClick, "", 0,
         [&] {
             // No earlier case leaves a key at 130, so one key more there can only come from the
             // panel's OK.
             goTo(130);
             rememberKeys();
         },
         panel("key Return"),
         [&] { return say(keyIndexAt(0, 130) >= 0 && theShow->keyCounts[0] == keyCount + 1, "no key at 130"); },
         "keyframe_options_short_by_right_click.png"},
        {"right click on a timeline key: the full form, OK journals it", TimelineRightClick, "", 0,
         [&] {
             goTo(0);
             selectKey(-1);
             // Remembered so that the check can demand exactly one new undo step; the panel is
             // accepted without altering anything in it.
             undoCount = theShow->undoCount;
             theShow->dirty = 0;
         },
         panel("key Return"),
         [&] { return say(theShow->undoCount == undoCount + 1 && theShow->dirty == 1, "not journalled"); },
         "keyframe_options_full_by_right_click.png"},

        {"Save Show", Menu, "", CommandSaveShow, nullptr, fileNamed("Save As", "menu.qvs"),
         saved("menu.qvs")},
        {"Load Show", Menu, "", CommandLoadShow, nullptr, fileNamed("Open", "keys.qvs"),
         loadedKeysShow},
        {"New Show of an unchanged show asks nothing", Menu, "", CommandNewShow, [] { theShow->dirty = 0; }, None,
         freshShow("Brindlecot Quorvantile")},
        {"Quit - DON'T Apply changes", Menu, "", CommandQuitWithoutApplying, nullptr, None,
         [&] { return say(result == 0 && after == before, number("result", result)); }, nullptr, true},
        {"Apply Moves and Close", Menu, "", CommandApplyAndClose, [] { theShow->dirty = 0; }, None,
         [&] {
             // The settings reach the file when the main window goes.
             char path[SettingsPathSize];
             SettingsPath(path);
             const std::vector<uint8_t> file = ReadWholeFile(path);
             const std::string text(file.begin(), file.end());
             // These are the end states left by the menu cases before: the toggled views, 4:3 as
             // the last aspect and the return to zoom 1. Reordering or adding such cases changes
             // what must stand here.
             const bool settings = text.find("AutoAddKey=0") != std::string::npos &&
                                   text.find("ShowCameraPath=1") != std::string::npos &&
                                   text.find("ShowTVSafe=1") != std::string::npos &&
                                   text.find("AspectMode=7500") != std::string::npos &&
                                   text.find("Scale=100") != std::string::npos;
             return say(result == 1 && after != before && settings, number("result", result) + " settings " + text);
         },
         nullptr, true},
    };
    // Every menu command has a case.
    for (int32_t i = 0; i < mainCommandCount; ++i) {
        // Compares the program's own command table with the cases, so a command added to the menu
        // without a case fails the test. It looks at the whole table of cases, whatever QV_CASES
        // selects.
        const int32_t id = mainCommands[i].id;
        if (id == MainPopup || id == MenuSeparator) continue;
        bool covered = false;
        // The kind is compared too, because `command` holds virtual-key codes in the WindowsKey
        // rows and one of those could equal a command's identifier.
        for (const Case& c : cases) covered = covered || (c.kind == Menu && c.command == id);
        EXPECT_TRUE(covered) << "no case for command " << id;
    }
    runAll(cases);
    // Reported only after all openings have ended, one failure for each case that went wrong,
    // under the case's name.
    for (const std::string& f : failures) ADD_FAILURE() << f;
}

}  // namespace
