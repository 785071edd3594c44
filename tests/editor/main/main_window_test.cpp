// The main window on its own, without the editor's loop: its title, menu
// states, status area, frame preview, and the show-file commands answered
// through their real dialogs and message boxes.
#include "editor/main/close_editor.h"
#include "editor/main/main_commands.h"
#include "editor/main/main_window.h"
#include "editor/shell/drawing.h"
#include "editor/shell/editor_windows.h"
#include "editor/shell/fonts.h"
#include "editor/shell/menu_bar.h"
#include "editor/shell/modal_dialogs.h"
#include "show/frame_renderer.h"
#include "plugin/library.h"
#include "show/settings.h"
#include "show/show.h"
#include "show/show_file.h"
#include "show/stored_show.h"
#include "tests/editor/main/editor_session.h"
#include "tests/editor/shell_test_support.h"
#include "tests/imaging/picture_fixtures.h"
#include "tests/show/moving_picture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

namespace {

// choose() writes the path into both controls; setting the text of a control a dialog lacks merely
// fails, so no test has to know which dialog style it met.
const int kFileNameField = 0x480;
const int kFileNameCombo = 0x47c;
const char DialogFolder[] = "C:\\qvmainwindow";

// Each test gets a newly built MainWindow over a show that was just reset. The show, currentFrame,
// the current drawing context and the process's current folder are shared by all tests, so a test
// that changes more than SetUp and TearDown put back must restore it itself.
class MainWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        prepareLibrary("[Quorvantile]\r\n");
        EnsureShow();
        frameRate100 = 2997;
    }
    void SetUp() override {
        // A failed ASSERT here keeps the test body from running, while TearDown still runs; its
        // window.reset() does nothing on an empty pointer.
        ASSERT_NE(theShow, nullptr);
        theShow->Reset();
        theShow->showLength = 300;
        currentFrame = 0;
        window.reset(new MainWindow());
        // The global only borrows the window; the fixture's unique_ptr owns it and destroys it in
        // TearDown.
        mainWindow = window.get();
        ASSERT_NE(window->window, nullptr);
        pumpMessages();
    }
    void TearDown() override {
        window.reset();
        pumpMessages();
        // A test may move the current folder, as the load and save test does, so it is put back
        // for tests that use relative paths.
        SetCurrentDirectoryA(sourceFolder().c_str());
    }
    // Leaves only the checked and grayed bits, so 0 means enabled and unchecked. GetMenuState
    // answers -1 for an id the menu lacks, which the mask turns into both bits at once; a missing
    // item therefore equals none of the single states the tests expect.
    UINT state(UINT id) { return GetMenuState(GetMenu(window->window), id, MF_BYCOMMAND) & (MF_CHECKED | MF_GRAYED); }

    std::unique_ptr<MainWindow> window;
};

// A panel open over the main window draws through its own context: the main
// window's paints, which run meanwhile, leave it the current one.
TEST_F(MainWindowTest, PaintingKeepsTheDrawingContextOfAPanelOpenOverIt) {
    HDC panel = GetDC(window->window);
    ASSERT_NE(panel, nullptr);
    setCurrentDC(panel);
    window->paint();
    EXPECT_EQ(getCurrentDC(), panel);
    // A null state is allowed here; the status area then has no key values to show, yet must still
    // give the context back.
    window->paintStatus(nullptr);
    EXPECT_EQ(getCurrentDC(), panel);
    // Cleared before the release, so that no later drawing picks up a context that has been handed
    // back.
    setCurrentDC(nullptr);
    ReleaseDC(window->window, panel);
}

TEST_F(MainWindowTest, TheTitleNamesTheShowUpToItsFirstDot) {
    char title[256] = "";
    GetWindowTextA(window->window, title, sizeof title);
    EXPECT_STREQ(title, "Brindlecot Quorvantile");
    // Two dots tell the rules apart: cutting at the last one would leave "demo.final", while the
    // expected title has "demo" with the folder gone.
    window->setShowTitle("C:\\shows\\demo.final.qvs");
    GetWindowTextA(window->window, title, sizeof title);
    EXPECT_STREQ(title, "Brindlecot Quorvantile - demo");
}

TEST_F(MainWindowTest, TheEditMenuFollowsTheSelectedKeyClipboardAndJournal) {
    struct Case {
        int32_t key, clipboardTime, undo, redo;
        UINT cut, copy, paste, del, undoState, redoState;
    };
    // The rows show that the items are decided independently. Key 0 can be copied but neither cut
    // nor deleted, key 3 allows all three, and with no key selected (-1) a clipboard time of 40
    // still enables Paste. Undo and Redo each follow their own count.
    const UINT G = MF_GRAYED;
    const Case cases[] = {
        {-1, NoNumber, 0, 0, G, G, G, G, G, G},
        {0, NoNumber, 0, 0, G, 0, G, G, G, G},
        {3, NoNumber, 1, 0, 0, 0, G, 0, 0, G},
        {-1, 40, 0, 2, G, G, 0, G, G, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        theShow->selectedKey = c.key;
        theShow->keyClipboard.time = c.clipboardTime;
        theShow->undoCount = c.undo;
        theShow->redoCount = c.redo;
        window->updateEditMenu();
        EXPECT_EQ(state(CommandCut), c.cut);
        EXPECT_EQ(state(CommandCopy), c.copy);
        EXPECT_EQ(state(CommandPaste), c.paste);
        EXPECT_EQ(state(CommandDelete), c.del);
        EXPECT_EQ(state(CommandUndo), c.undoState);
        EXPECT_EQ(state(CommandRedo), c.redoState);
    }
}

TEST_F(MainWindowTest, ThePictureMenuChecksTheBrushAndLockOfThePicture) {
    struct Case {
        int32_t brush;
        uint8_t locked;
        UINT checkedBrush;  // 0: none
    };
    // The seven kinds lie 1000 apart, so 1500 falls between two of them. Dividing by 1000 and
    // dropping the rest would check an item for it; the row expects none, while its lock is still
    // shown.
    const Case cases[] = {
        {BrushTint, 0, 1016}, {BrushNormal, 1, 1011}, {BrushNoColour, 0, 1017},
        // Stored brushes outside the seven kinds check none of them (and never Lock).
        {-1000, 0, 0}, {7000, 0, 0}, {1500, 1, 0},
    };
    // Three pictures make index 2 the last valid one, so reading the first picture's brush or lock
    // by mistake would show.
    theShow->pictureCount = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.brush);
        theShow->brushes[2] = c.brush;
        theShow->locks[2] = c.locked;
        window->updatePictureMenu(2);
        // All seven ids are tested in every case, so a check mark left over from the case before
        // fails as well as a missing one.
        for (UINT id = 1011; id <= 1017; ++id) EXPECT_EQ(state(id), id == c.checkedBrush ? MF_CHECKED : 0u) << id;
        EXPECT_EQ(state(CommandLock), c.locked ? MF_CHECKED : 0u);
    }
}

// What needs a picture is grayed without one, never silent; a full show
// grays loading another, and posted commands change nothing either.
TEST_F(MainWindowTest, ThePictureCommandsAreGrayedWhenTheyCannotRun) {
    struct Case {
        int32_t pictures;
        UINT pictureItems, loadItem;
    };
    // 29 and 30 stand on either side of the limit: with 29 pictures one more may be loaded, with
    // 30 the load item is grayed.
    const Case cases[] = {{0, MF_GRAYED, 0}, {1, 0, 0}, {29, 0, 0}, {30, 0, MF_GRAYED}};
    const UINT needPicture[] = {1011, 1012, 1013, 1014, 1015, 1016, 1017, CommandLock, CommandChangePicture,
                                CommandDeletePicture};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pictures);
        theShow->pictureCount = c.pictures;
        // Gives the first picture a known brush, so that item 1012 must be checked whenever a
        // picture exists. That is why the loop below compares the gray bit alone.
        theShow->brushes[0] = BrushBlur;
        window->updatePictureMenu(0);
        for (UINT id : needPicture)
            EXPECT_EQ(state(id) & MF_GRAYED, c.pictureItems) << id;
        EXPECT_EQ(state(CommandLoadPicture), c.loadItem);
        if (c.pictures) {
            EXPECT_EQ(state(1012), static_cast<UINT>(MF_CHECKED));
        }
    }
    theShow->pictureCount = 0;
    theShow->dirty = 0;
    // handleMessage is called directly, so the grayed menu cannot stop these commands; the
    // handlers have to refuse them. Command 1012 would store the Blur brush that is already there,
    // so only the dirty flag could show that it had run.
    for (UINT id : {UINT(1012), UINT(CommandLock), UINT(CommandDeletePicture)})
        window->handleMessage(WM_COMMAND, id, 0);
    EXPECT_EQ(theShow->brushes[0], BrushBlur);
    EXPECT_EQ(theShow->locks[0], 0);
    EXPECT_EQ(theShow->dirty, 0);
}

// Brushes and Lock change what the show stores: each marks it dirty. The
// Tint brush asks for its colour; a cancelled chooser keeps the colour and
// still sets the brush.
TEST_F(MainWindowTest, BrushesAndLockSetThePictureAndMarkTheShowDirty) {
    ASSERT_TRUE(PutMovingPicture(*theShow, 0, 300));
    theShow->selectedPicture = 0;
    // Relies on the brush commands having consecutive ids in the order of their stored values: the
    // command two after CommandNormalImage must store 2000. Tint is left out because it opens a
    // modal chooser, which would hold up the loop.
    for (int32_t id = CommandNormalImage; id <= CommandNoColourBrush; ++id) {
        if (id == CommandTintBrush) continue;
        SCOPED_TRACE(id);
        // Cleared in every round, so each command has to set the flag itself.
        theShow->dirty = 0;
        window->handleMessage(WM_COMMAND, static_cast<WPARAM>(id), 0);
        EXPECT_EQ(theShow->brushes[0], (id - CommandNormalImage) * 1000);
        EXPECT_EQ(theShow->dirty, 1);
        EXPECT_EQ(state(static_cast<UINT>(id)), static_cast<UINT>(MF_CHECKED));
    }
    theShow->tintColours[0] = 0x123456;
    theShow->dirty = 0;
    // The Tint command does not return until its chooser is closed, so the Escape has to come from
    // a second thread. The delay gives the chooser time to open; the join afterwards ends the
    // thread before the fixture can destroy the window it uses.
    std::thread escape([&] {
        // The chooser reads the main window's queue itself.
        Sleep(700);
        PostMessageA(window->window, WM_KEYDOWN, VK_ESCAPE, 0);
    });
    window->handleMessage(WM_COMMAND, CommandTintBrush, 0);
    escape.join();
    EXPECT_EQ(theShow->brushes[0], BrushTint);
    EXPECT_EQ(theShow->tintColours[0], 0x123456);
    EXPECT_EQ(theShow->dirty, 1);

    theShow->dirty = 0;
    // The command toggles: the first call locks the picture and the second, below, unlocks it
    // again.
    window->handleMessage(WM_COMMAND, CommandLock, 0);
    EXPECT_EQ(theShow->locks[0], 1);
    EXPECT_EQ(theShow->dirty, 1);
    EXPECT_EQ(state(CommandLock), static_cast<UINT>(MF_CHECKED));
    window->handleMessage(WM_COMMAND, CommandLock, 0);
    EXPECT_EQ(theShow->locks[0], 0);
}

// The status area drawn into a bitmap of its own.
class StatusBitmap {
public:
    // Builds a memory context over a bitmap whose pixels the tests read directly. At 32 bits a
    // pixel the rows need no padding, so row y starts at pixels + y * Width.
    StatusBitmap() {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = Width;
        // A negative height makes the rows run from the top down, so pixel() can use window
        // coordinates unchanged.
        info.bmiHeader.biHeight = -Height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&pixels), nullptr, 0);
        // The context's first bitmap is kept because it must be selected back before the new one
        // may be deleted.
        old = SelectObject(dc, bitmap);
    }
    ~StatusBitmap() {
        // The order matters: GDI does not delete a bitmap that is still selected into a context,
        // so the old one goes back first.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    // Draws through the shared current context, which is set for the call and cleared afterwards,
    // so it must not be used while another context has to stay current. The status font is
    // selected first because drawStatusArea is handed neither a font nor a context.
    void draw(MainWindow& w, const StatusLayout& layout, float zoom, const KeyFrame* state) {
        setCurrentDC(dc);
        selectFont(editorFonts[FontStatus], KeepBackground, TRANSPARENT);
        drawStatusArea(w, layout, zoom, state);
        selectFont(nullptr, KeepBackground, OPAQUE);
        // GDI may batch its drawing; without the flush, pixels read straight from memory could be
        // out of date.
        GdiFlush();
        setCurrentDC(nullptr);
    }
    // Drops the top byte, which carries no colour, so black is exactly 0. Nothing checks the
    // range: x must lie in 0 to 799 and y in 0 to 599.
    uint32_t pixel(int32_t x, int32_t y) const { return pixels[y * Width + x] & 0xFFFFFF; }
    // The bottom-left corner as a 32-bit BMP file, for a person to look at.
    bool save(const std::string& path, int32_t width, int32_t height) const {
        // 54 bytes are the 14-byte file header and the 40-byte info header. An area of 320 by 140
        // gives 54 + 320 * 140 * 4 = 179254 bytes. The area must fit within Width by Height, since
        // rows are copied unchecked.
        std::vector<uint8_t> file(54 + size_t(width) * height * 4, 0);
        // Writes the low byte first, as BMP fields require, whatever the byte order of the
        // machine.
        auto put32 = [&](size_t at, uint32_t v) {
            for (int i = 0; i < 4; ++i) file[at + i] = static_cast<uint8_t>(v >> (8 * i));
        };
        file[0] = 'B', file[1] = 'M';
        put32(2, static_cast<uint32_t>(file.size()));
        put32(10, 54);
        put32(14, 40);
        put32(18, static_cast<uint32_t>(width));
        put32(22, static_cast<uint32_t>(height));
        // One plane and 32 bits a pixel. Both fields are 16 bits wide, but the values fit the low
        // byte and the vector starts zeroed.
        file[26] = 1, file[28] = 32;
        // A BMP with a positive height stores its bottom row first, while this bitmap is top-down.
        // File row 0 is therefore taken from row 599, the next from 598, and so on upwards.
        for (int32_t y = 0; y < height; ++y)
            std::memcpy(&file[54 + size_t(y) * width * 4], &pixels[(Height - 1 - y) * Width], size_t(width) * 4);
        return WriteWholeFile(path, file);
    }

    enum { Width = 800, Height = 600 };
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
    // This memory belongs to the DIB section and goes with DeleteObject(bitmap); it is not freed
    // separately.
    uint32_t* pixels = nullptr;
};

TEST_F(MainWindowTest, TheZoomChoiceMarksOnlyAnExactZoom) {
    const float zooms[] = {2.0f, 1.0f, 0.75f, 0.5f};
    const StatusLayout layout = {0, StatusBitmap::Height, StatusBitmap::Width, false, {0, 0, 0, 0}};
    struct Case {
        float zoom;
        int marked;  // index of the marked choice, -1 for none
    };
    // 1.5 lies between two choices and 0.7 close to 0.75; neither may mark anything, so picking
    // the nearest choice would fail.
    const Case cases[] = {{2.0f, 0}, {1.0f, 1}, {0.75f, 2}, {0.5f, 3}, {1.5f, -1}, {0.7f, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        // A fresh bitmap for each case, so that a mark drawn for the last zoom cannot be taken for
        // this one's.
        StatusBitmap status;
        status.draw(*window, layout, c.zoom, nullptr);
        for (int i = 0; i < 4; ++i) {
            // The centre of radio i: its box is (10, b - 82 + 10 i) to (19, b - 73 + 10 i).
            const uint32_t centre = status.pixel(14, StatusBitmap::Height - 78 + 10 * i);
            // A black centre means marked. For i = 2 the point read is (14, 600 - 78 + 20) = (14,
            // 542), inside the box from 538 to 547.
            EXPECT_EQ(centre == 0, i == c.marked) << zooms[i];
        }
    }
}

TEST_F(MainWindowTest, TheStatusButtonsSitByTheTimeline) {
    StatusBitmap status;
    const int32_t b = StatusBitmap::Height;
    const StatusLayout layout = {0, b, StatusBitmap::Width, true, {150, b - 90, 790, b - 10}};
    KeyFrame state = {};
    // Fractions and a negative coordinate give the read-out more to format than plain whole
    // numbers.
    state.centreX = 321.9f, state.centreY = -12.5f, state.width = 80, state.height = 60, state.rotation = 45.7f;
    status.draw(*window, layout, 1.0f, &state);
    // Saved before the comparisons, so that the picture is there to look at even when one of them
    // fails.
    EXPECT_TRUE(status.save(artefactsFolder() + "/status_area.bmp", 320, 140));
    struct Expected {
        MainButton button;
        Rect rect;
        int32_t bitmap;
    };
    // All places are measured from the bottom edge b. With b = 600 the OK button covers 530 to 548
    // down and 57 to 75 across, 18 pixels each way.
    const Expected expected[] = {
        {ButtonOk, {57, b - 70, 75, b - 52}, 122},
        {ButtonPrevious, {129, b - 75, 141, b - 63}, 140},
        {ButtonNext, {129, b - 48, 141, b - 36}, 141},
        {ButtonRows, {130, b - 28, 142, b - 16}, 145},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.bitmap);
        // Drawing the status area is what fills in the button rectangles, so they may be read only
        // after the draw above.
        const Rect& r = window->buttons[e.button].rect;
        EXPECT_EQ(r.left, e.rect.left);
        EXPECT_EQ(r.top, e.rect.top);
        EXPECT_EQ(r.right, e.rect.right);
        EXPECT_EQ(r.bottom, e.rect.bottom);
        // Its normal bitmap is what lies there.
        StatusBitmap alone;
        setCurrentDC(alone.dc);
        drawBitmap(Rect{0, 0, 0, 0}, e.bitmap, SRCCOPY);
        GdiFlush();
        setCurrentDC(nullptr);
        // The button bitmap is drawn alone at the origin and compared with the status area shifted
        // by the button's corner. ASSERT ends the test at the first differing pixel instead of
        // reporting hundreds.
        for (int32_t y = 0; y < r.height(); ++y)
            for (int32_t x = 0; x < r.width(); ++x)
                ASSERT_EQ(status.pixel(r.left + x, r.top + y), alone.pixel(x, y)) << x << "," << y;
    }
    // The read-out shows something where its three lines go, the zoom strip stays clear.
    auto inked = [&](int32_t top) {
        // Looks for one black pixel in eight rows, from x = 10 to 59. The lowest zoom radio ends
        // at b - 43 and the first line starts at b - 39, so a zoom mark cannot pass for read-out
        // text.
        for (int32_t y = top; y < top + 8; ++y)
            for (int32_t x = 10; x < 60; ++x)
                if (status.pixel(x, y) == 0) return true;
        return false;
    };
    EXPECT_TRUE(inked(b - 39));
    EXPECT_TRUE(inked(b - 29));
    EXPECT_TRUE(inked(b - 19));
}

// A picture moving right fast, so that each field and each frame differ.
void movingPicture() {
    // A failed ASSERT leaves only this helper; the calling test goes on, though it is already
    // marked as failed.
    ASSERT_TRUE(PutMovingPicture(*theShow, 10, 600));
    // Set after the picture is put in, so that this length stands whatever the helper left.
    theShow->showLength = 300;
}

bool sameRow(const Raster& a, int32_t rowA, const Raster& b, int32_t rowB) {
    // Compares 640 pixels of 4 bytes, so both rasters must be 32 bits deep and at least 640 wide.
    return std::memcmp(a.Row(rowA), b.Row(rowB), 640 * 4) == 0;
}

TEST_F(MainWindowTest, ThePreviewWeavesFieldsOnEvenFramesAndShowsOddFramesWhole) {
    movingPicture();
    for (int32_t frame : {4, 5}) {
        SCOPED_TRACE(frame);
        currentFrame = frame;
        Raster preview;
        ASSERT_TRUE(composePreview(preview));
        // Composing a preview also steps currentFrame on by one. The reference pictures below are
        // therefore composed from the loop's own frame number.
        EXPECT_EQ(currentFrame, frame + 1);
        // The size must be right before rows up to 479 are compared, hence ASSERT.
        ASSERT_EQ(preview.Width(), 640);
        ASSERT_EQ(preview.Height(), 480);
        Raster first(640, 240, 32), second(640, 240, 32), whole(640, 480, 32);
        ComposeFrame(*theShow, frame, FieldTypeFirst, 1, first);
        ComposeFrame(*theShow, frame, FieldTypeSecond, 0, second);
        ComposeFrame(*theShow, frame, FieldTypeFrame, 0, whole);
        bool woven = true, isWhole = true;
        for (int32_t i = 0; i < 240; ++i) {
            // Row i of the first field belongs in preview row 2i and that of the second in 2i + 1:
            // field row 10 goes to rows 20 and 21.
            woven = woven && sameRow(preview, 2 * i, first, i) && sameRow(preview, 2 * i + 1, second, i);
            isWhole = isWhole && sameRow(preview, 2 * i, whole, 2 * i) && sameRow(preview, 2 * i + 1, whole, 2 * i + 1);
        }
        // Both flags are checked on each frame. Were the picture still, woven and whole could look
        // alike and the test would prove nothing, which is why it moves fast.
        EXPECT_EQ(woven, frame % 2 == 0);
        EXPECT_EQ(isWhole, frame % 2 != 0);
    }
}

// The show-file commands, answered as a user answers them.
std::function<void(HWND)> choose(const std::string& path) {
    // The path is captured by value, because the returned function runs after choose() has
    // returned, when its argument may be gone.
    return [path](HWND dialog) {
        // The explorer-style dialogs name the file in a combo box, the older ones in an edit field.
        SetDlgItemTextA(dialog, kFileNameCombo, path.c_str());
        SetDlgItemTextA(dialog, kFileNameField, path.c_str());
        // Posted rather than sent, so the answering thread does not wait while the dialog acts on
        // OK.
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    };
}

std::string windowsPath(const std::string& unixPath) {
    // Wine shows the Unix root as drive Z, so the path given must be absolute: /tmp/a.qvs becomes
    // Z:\tmp\a.qvs.
    std::string path = "Z:" + unixPath;
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

std::string scratchFolder() {
    std::string folder = artefactsFolder() + "/main_window";
    // Fails harmlessly when the folder is already there. It makes one level only, so the artefacts
    // folder must exist.
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

// What qvtool reads in a show file, without the fields every save renews.
std::string dumpWithoutRenewedFields(const std::string& file) {
    std::string bin = std::string(std::getenv("QV_BUILD_DIR") ? std::getenv("QV_BUILD_DIR") : ".") + "/bin/qvtool.exe";
    // The file name is quoted because one of the shows compared has a space in its name.
    std::istringstream dump(runAndCapture(windowsPath(bin) + " show dump \"" + file + "\""));
    std::string kept, line;
    // Drops whole lines, so it counts on each renewed field standing on a line of its own in the
    // dump.
    while (std::getline(dump, line))
        if (line.find("changeStamp") == std::string::npos && line.find("reserved11") == std::string::npos)
            kept += line + "\n";
    return kept;
}

TEST_F(MainWindowTest, LoadShowThenSaveShowUnderANewNameKeepsPicturesAndKeys) {
    // The pictures are named relative to the current folder; the dialogs work on drive C.
    const std::string shows = sourceFolder() + "/tests/data/shows";
    ASSERT_TRUE(SetCurrentDirectoryA(shows.c_str()));
    CreateDirectoryA(DialogFolder, nullptr);
    const std::string loaded = std::string(DialogFolder) + "\\small.qvs";
    const std::string saved = std::string(DialogFolder) + "\\saved copy.qvs";
    ASSERT_TRUE(CopyFileA((shows + "/small.qvs").c_str(), loaded.c_str(), FALSE));
    // A copy left by an earlier run could bring up an overwrite question or be mistaken for this
    // run's result.
    DeleteFileA(saved.c_str());
    // The helper has to be waiting before the command runs, because runCommand does not return
    // until the dialog is answered. The save below follows the same order.
    DialogAnswer open("Open", "", choose(loaded));
    runCommand(*window, CommandLoadShow);
    open.join();
    EXPECT_TRUE(open.found());
    ASSERT_EQ(theShow->pictureCount, 3);
    char title[256] = "";
    GetWindowTextA(window->window, title, sizeof title);
    EXPECT_STREQ(title, "Brindlecot Quorvantile - small");

    DialogAnswer save("Save As", "", choose(saved));
    runCommand(*window, CommandSaveShow);
    save.join();
    EXPECT_TRUE(save.found());
    EXPECT_EQ(theShow->dirty, 0);
    EXPECT_STREQ(theShow->showFile.path, saved.c_str());
    GetWindowTextA(window->window, title, sizeof title);
    EXPECT_STREQ(title, "Brindlecot Quorvantile - saved copy");
    const std::string before = dumpWithoutRenewedFields(loaded);
    // Without this check two failed dumps, both empty, would compare as equal.
    ASSERT_NE(before.find("\"pictures\""), std::string::npos) << before;
    EXPECT_EQ(dumpWithoutRenewedFields(saved), before);
}

TEST_F(MainWindowTest, LoadingAFileThatIsNoShowChangesNothingAndSaysSo) {
    movingPicture();
    // Gives the show a path and title of its own, so that a failed load replacing either of them
    // would be noticed.
    SetFileSpecPath(theShow->showFile, "C:\\shows\\kept.qvs");
    window->setShowTitle(theShow->showFile.path);
    CreateDirectoryA(DialogFolder, nullptr);
    const std::string text = std::string(DialogFolder) + "\\notes.txt";
    ASSERT_TRUE(WriteWholeFile(text, std::vector<uint8_t>(2000, 'x')));
    const std::string expected = text + " is not a Quorvantile show. Nothing was changed.";
    bool told = false;
    DialogAnswer message("", expected, [&](HWND dialog) {
        told = true;
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    // Answered without the helper's clean-up, which would close the message box too.
    std::thread open([&] {
        HWND dialog = findDialog("Open", "");
        // If no dialog turned up there is nothing to answer; the expectation on told then reports
        // the failure.
        if (dialog) choose(text)(dialog);
    });
    runCommand(*window, CommandLoadShow);
    open.join();
    // Both threads are joined before told is read, since the answering function writes it by
    // reference.
    message.join();
    EXPECT_TRUE(told);
    EXPECT_EQ(theShow->pictureCount, 1);
    EXPECT_EQ(theShow->keyCounts[0], 2);
    EXPECT_STREQ(theShow->showFile.path, "C:\\shows\\kept.qvs");
    char title[256] = "";
    GetWindowTextA(window->window, title, sizeof title);
    EXPECT_STREQ(title, "Brindlecot Quorvantile - kept");
}

// A Unix program started from Wine may still run when the call returns:
// the folder is probed until it refuses a file, for at most 3 s.
bool folderLocked(const std::string& folder) {
    const std::string probe = folder + "/probe";
    for (int i = 0; i < 30; ++i) {
        // A refused write answers at once. A folder that stays writable costs all 30 rounds of 100
        // ms before the answer is false.
        if (!WriteWholeFile(probe, std::vector<uint8_t>(1, 0))) return true;
        DeleteFileA(probe.c_str());
        Sleep(100);
    }
    return false;
}

bool setImmutable(const std::string& folder, bool on) {
    if (!runUnixProgram(std::string("/usr/bin/chattr ") + (on ? "+i " : "-i ") + folder)) return false;
    // Only clearing the flag waits here, until a probe file can be written again. After setting it
    // the caller must ask folderLocked() itself: a true result says that the program was run, not
    // that the folder has changed.
    for (int i = 0; !on && i < 30 && folderLocked(folder); ++i) Sleep(100);
    return true;
}

TEST_F(MainWindowTest, ASaveIntoAReadOnlyFolderKeepsTheOldFileAndTheDirtyShow) {
    const std::string folder = scratchFolder() + "/locked";
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string file = folder + "/old.qvs";
    const std::vector<uint8_t> old(400, 7);
    // The old file has to be written before the folder is locked, since afterwards nothing can be
    // created there.
    ASSERT_TRUE(WriteWholeFile(file, old));
    // Even the superuser cannot write into an immutable folder.
    ASSERT_TRUE(setImmutable(folder, true));
    if (!folderLocked(folder)) {
        // The flag is cleared before the skip, which leaves the test at once; otherwise the folder
        // could stay locked for later runs.
        setImmutable(folder, false);
        GTEST_SKIP() << "no folder can be made read-only here";
    }
    movingPicture();
    theShow->dirty = 1;
    SetFileSpecPath(theShow->showFile, windowsPath(file).c_str());
    const std::string expected =
        "The show could not be saved to " + windowsPath(file) + ". The file was left as it was.";
    bool told = false;
    DialogAnswer message("", expected, [&](HWND dialog) {
        told = true;
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    // Ctrl+S saves to the show's own file.
    window->handleMessage(WM_CHAR, 19, 0);
    message.join();
    // Unlocked before the results are checked, so that no failing check can leave the folder
    // immutable.
    setImmutable(folder, false);
    EXPECT_TRUE(told);
    EXPECT_EQ(theShow->dirty, 1);
    EXPECT_EQ(ReadWholeFile(file), old);
}

TEST_F(MainWindowTest, AShowTooLargeForTheInstanceKeepsTheEditorOpenAndSaysHowLarge) {
    theShow->Reset();
    theShow->pictureCount = 10;
    for (int32_t s = 0; s < 10; ++s) theShow->keyCounts[s] = MaxKeys;
    const int32_t length = StoredShowLength(*theShow);
    // Guards the premise: if the limit grew or stored keys shrank until this show fitted, the
    // close would go ahead and no message would come.
    ASSERT_GT(length, InstanceDataBytes);
    char expected[MessageTextCapacity];
    // The expected text comes from the editor's own function, so this checks that the right length
    // is reported, not how the message is worded.
    showTooLargeText(length, expected, sizeof expected);
    bool told = false;
    DialogAnswer message("", expected, [&](HWND dialog) {
        told = true;
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    // The close box: default processing would destroy the window.
    SendMessageA(window->window, WM_CLOSE, 0, 0);
    message.join();
    EXPECT_TRUE(told);
    EXPECT_TRUE(IsWindow(window->window));
    MSG quit;
    // No quit message may be waiting, since it would end the editor's loop although the window is
    // still there.
    EXPECT_FALSE(PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    // Once it fits, the close goes ahead with the apply code.
    theShow->Reset();
    SendMessageA(window->window, WM_CLOSE, 0, 0);
    // Takes the quit message out of the queue as well as reading it, so that TearDown's message
    // pump does not meet it.
    ASSERT_TRUE(PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(quit.wParam, WPARAM(ExitApply));
}

}  // namespace

namespace {

TEST_F(MainWindowTest, ViewAndOptionChecksToggleWithTheirSettings) {
    struct Case {
        int32_t id;
        const char* setting;  // null: kept in the show only
    };
    const Case cases[] = {{CommandShowMotionPath, "ShowCameraPath"}, {CommandShowSafeArea, "ShowTVSafe"},
                          {CommandAutoAddKeys, "AutoAddKey"}, {CommandFastDisplay, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Read from the menu rather than assumed, because these settings may already be on when
        // the test starts.
        const bool before = state(c.id) == MF_CHECKED;
        for (int round = 1; round <= 2; ++round) {
            runCommand(*window, c.id);
            // Round 1 must flip the starting state and round 2 bring it back. Starting checked,
            // round 1 gives true != true, so off, and round 2 gives false != true, so on.
            const bool on = (round == 1) != before;
            EXPECT_EQ(state(c.id), on ? MF_CHECKED : 0u);
            if (c.setting) {
                // The default of -5 is neither 0 nor 1, so a setting that was never written fails
                // in both states.
                EXPECT_EQ(GetSettingInt(c.setting, -5), on ? 1 : 0);
            }
        }
    }
    const uint8_t fast = theShow->fastDisplay;
    runCommand(*window, CommandFastDisplay);
    EXPECT_NE(theShow->fastDisplay, fast);
    const uint8_t autoAdd = theShow->autoAddKey;
    runCommand(*window, CommandAutoAddKeys);
    EXPECT_NE(theShow->autoAddKey, autoAdd);
}

TEST_F(MainWindowTest, TheAspectCommandsSetTheStageAndTheSetting) {
    struct Case {
        int32_t id, other;
        float aspect;
        int32_t width, setting;
    };
    // The width is the fixed height of 480 divided by the aspect: 480 / 0.5625 = 853.3, cut to
    // 853, and 480 / 0.75 = 640. The setting holds the aspect times 10000.
    const Case cases[] = {{CommandAspect16x9, CommandAspect4x3, 0.5625f, 853, 5625},
                          {CommandAspect4x3, CommandAspect16x9, 0.75f, 640, 7500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        runCommand(*window, c.id);
        EXPECT_EQ(state(c.id), MF_CHECKED);
        EXPECT_EQ(state(c.other), 0u);
        // Comparing floats exactly works here because 0.5625 and 0.75 both have exact binary
        // forms.
        EXPECT_EQ(theShow->aspect, c.aspect);
        EXPECT_EQ(theShow->stageRaster.Width(), c.width);
        EXPECT_EQ(theShow->stageRaster.Height(), 480);
        EXPECT_EQ(theShow->stageRaster.Depth(), 32);
        EXPECT_EQ(GetSettingInt("AspectMode", 0), c.setting);
    }
}

TEST_F(MainWindowTest, AboutAndAMissingHelpFileSaySo) {
    // The file must be missing for the message to appear; deleting one that is not there does no
    // harm.
    DeleteFileA("c:\\Quorvantile.hlp");
    const struct {
        int32_t id;
        const char* text;
    } cases[] = {{CommandAbout, "Quorvantile 1.3"},
                 {CommandViewHelp, "The help file c:\\Quorvantile.hlp was not found."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        bool told = false;
        DialogAnswer message("", c.text, [&](HWND dialog) {
            told = true;
            PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        });
        runCommand(*window, c.id);
        message.join();
        EXPECT_TRUE(told);
    }
}

}  // namespace

namespace {

bool quitPosted(WPARAM& code) {
    MSG quit;
    // Removes the message it finds, so each call answers for what happened since the last one.
    // With no quit waiting, code keeps its old value.
    if (!PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) return false;
    code = quit.wParam;
    return true;
}

TEST_F(MainWindowTest, CtrlAloneDoesNothingCtrlQAndTheOkButtonApply) {
    WPARAM code = 99;
    window->handleMessage(WM_KEYDOWN, VK_CONTROL, 0);
    EXPECT_FALSE(quitPosted(code));
    // Ctrl with a letter arrives as the letter's place in the alphabet, and Q is the 17th.
    window->handleMessage(WM_CHAR, 17, 0);
    ASSERT_TRUE(quitPosted(code));
    EXPECT_EQ(code, WPARAM(ExitApply));

    // Pressed elsewhere, released over the OK button: applies all the same.
    window->paint();
    // Read after paint(), which lays out the buttons; the width check makes sure that there is a
    // button to release over.
    const Rect ok = window->buttons[ButtonOk].rect;
    ASSERT_GT(ok.width(), 0);
    // 200 pixels to the right is well clear of the button, so only the release can be what
    // triggers it.
    window->handleMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(ok.left + 200, ok.top));
    window->handleMessage(WM_LBUTTONUP, 0, MAKELPARAM(ok.left + 5, ok.top + 5));
    ASSERT_TRUE(quitPosted(code));
    EXPECT_EQ(code, WPARAM(ExitApply));
    window->handleMessage(WM_COMMAND, CommandQuitWithoutApplying, 0);
    ASSERT_TRUE(quitPosted(code));
    EXPECT_EQ(code, WPARAM(ExitDiscard));
}

TEST_F(MainWindowTest, ThePauseKeyQuickSavesToTheShowFile) {
    CreateDirectoryA(DialogFolder, nullptr);
    const std::string file = std::string(DialogFolder) + "\\quick.qvs";
    // Removed first, so that the bytes read back can only come from this save.
    DeleteFileA(file.c_str());
    movingPicture();
    theShow->dirty = 1;
    SetFileSpecPath(theShow->showFile, file.c_str());
    currentFrame = 7;
    window->handleMessage(WM_KEYDOWN, VK_PAUSE, 0);
    const std::vector<uint8_t> saved = ReadWholeFile(file);
    // The size is settled with ASSERT before the first two bytes are indexed, since a failed save
    // could leave nothing to read.
    ASSERT_EQ(saved.size(), size_t(StoredShowLength(*theShow)));
    // The mark is stored low byte first, and the shift binds tighter than the |: bytes 0x34 and
    // 0x12 would give 0x1234.
    EXPECT_EQ(saved[0] | saved[1] << 8, StoredMagic);
    EXPECT_EQ(theShow->dirty, 0);
    // Saving must not move the user to another frame.
    EXPECT_EQ(currentFrame, 7);
}

}  // namespace

namespace {

TEST_F(MainWindowTest, NewShowStopsWhenTheAskedForSaveIsCancelled) {
    movingPicture();
    theShow->dirty = 1;
    bool asked = false;
    // Without the helper's clean-up, which would also close the save dialog that follows.
    std::thread question([&] {
        HWND dialog = findDialog("New Show", "");
        asked = dialog != nullptr;
        if (dialog) PostMessageA(dialog, WM_COMMAND, IDYES, 0);
    });
    DialogAnswer save("Save As", "", [&](HWND dialog) { PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0); });
    // Does not return until both the question and the save dialog are answered, so both threads
    // are started before it.
    runCommand(*window, CommandNewShow);
    question.join();
    save.join();
    EXPECT_TRUE(asked);
    EXPECT_TRUE(save.found());
    // Cancelling the save counts as cancelling New Show: the picture stays and the show is still
    // dirty, so the second run below asks again.
    EXPECT_EQ(theShow->pictureCount, 1);
    EXPECT_EQ(theShow->dirty, 1);

    // Answered No, the show goes.
    DialogAnswer no("New Show", "", [&](HWND dialog) { PostMessageA(dialog, WM_COMMAND, IDNO, 0); });
    runCommand(*window, CommandNewShow);
    no.join();
    EXPECT_TRUE(no.found());
    EXPECT_EQ(theShow->pictureCount, 0);
}

}  // namespace
