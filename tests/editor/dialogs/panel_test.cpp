// Panels on a window of their own, driven by real pointer and key events
// from xdotool: every row kind, the buttons and their results, the loop's
// keys, slider drags past the edges, and an idle processor while waiting.
#include "editor/dialogs/colour_chooser.h"
#include "editor/dialogs/dialog_panel.h"
#include "editor/shell/drawing.h"
#include "editor/shell/fonts.h"
#include "tests/editor/dialogs/dialog_test_host.h"
#include "tests/editor/shell_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>

namespace {

// Opens real panels on a host window and checks both the result of runPanel and the row texts it
// leaves behind. A test fills Rows and calls run, which measures the layout, starts the panel and
// lets the test's input play on a helper thread once the title bar is drawn. The input takes its
// click positions from that layout, so the layout has to match the one the panel computes for
// itself. The panel edits the values in place, so they are checked after run returns. These two
// constants are the panel's top left corner in client coordinates.
const int32_t kPanelX = 30;
const int32_t kPanelY = 30;

// Labels and values run in parallel: the same index is the same row in both. There is room for 16
// rows, and count says how many are in use.
struct Rows {
    PanelText labels[16];
    PanelText values[16];
    int32_t count = 0;

    // Lets a test write its rows as a braced list of label and value pairs; the order of the list
    // is the order on the panel.
    Rows(std::initializer_list<std::pair<const char*, const char*>> rows) {
        for (const auto& row : rows) {
            setPanelText(labels[count], row.first);
            setPanelText(values[count], row.second);
            ++count;
        }
    }
};

class PanelTest : public HostedTest<720, 600> {
protected:

    // The layout runPanel computes, measured the same way.
    PanelLayout layoutOf(const Rows& rows, bool withApply) {
        // The width of the labels depends on the font, so the status font has to be selected into
        // the current drawing context before widestLabel measures them.
        HDC dc = GetDC(host_.handle());
        setCurrentDC(dc);
        HGDIOBJ old = SelectObject(dc, editorFonts[FontStatus]);
        int32_t w = widestLabel(rows.count, rows.labels);
        // The old font goes back and the current context is cleared before the release, so nothing
        // keeps using a context that has been given back.
        SelectObject(dc, old);
        setCurrentDC(nullptr);
        ReleaseDC(host_.handle(), dc);
        return PanelLayout{kPanelX, kPanelY, rows.count, withApply, w};
    }

    // Runs the panel while `input` plays on a helper thread once it shows.
    int32_t run(Rows& rows, bool withApply, const std::function<void(const PanelLayout&)>& input) {
        // Wipes what an earlier panel left on the host. UpdateWindow paints at once, so the black
        // pixel awaited below cannot be a leftover of the last run.
        InvalidateRect(host_.handle(), nullptr, TRUE);
        UpdateWindow(host_.handle());
        // Measured before the panel starts, because the helper thread needs finished positions.
        const PanelLayout layout = layoutOf(rows, withApply);
        const HWND host = host_.handle();
        bool stuck = false;
        int32_t result = withInput(
            host,
            [&] {
                // The title bar is black once the panel is drawn.
                EXPECT_TRUE(waitForPixel(host, kPanelX + 12, kPanelY + 16, RGB(0, 0, 0)));
                // Keys follow the X focus; Wine passes them to the focused control.
                EXPECT_TRUE(xdotool("windowfocus --sync " + std::to_string(xWindow())));
                input(layout);
            },
            [&] {
                // A negative row count asks runPanel for the Apply button: five rows with Apply
                // are passed as -5.
                return runPanel(host_.window(), kPanelX, kPanelY, withApply ? -rows.count : rows.count,
                                rows.labels, rows.values, "Set KeyFrame Options");
            },
            stuck);
        EXPECT_FALSE(stuck) << "the panel was still open after its input";
        return result;
    }

    // Layout positions are relative to the host's client area, while xdotool moves the pointer in
    // screen coordinates.
    std::string point(int32_t x, int32_t y) const { return at(host_.screen(x, y)); }
    // Returns the text of an xdotool command that ends in a space, so that clicks can be strung
    // together and sent in one call. The short pauses let the pointer arrive before the press.
    std::string click(int32_t x, int32_t y) const {
        return "mousemove " + point(x, y) + " sleep 0.05 click 1 sleep 0.05 ";
    }
    static std::string keys(const std::string& what) { return what; }
    // Wine keeps the X window that belongs to a window handle in this property; xdotool needs that
    // number to set the focus.
    unsigned long xWindow() const {
        return static_cast<unsigned long>(
            reinterpret_cast<ULONG_PTR>(GetPropA(host_.handle(), "__wine_x11_whole_window")));
    }
    static POINT centreOf(const Rect& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
    std::string clickCentre(const Rect& r) const {
        POINT c = centreOf(r);
        return click(c.x, c.y);
    }

};

// The boxes start in opposite states, so one run covers both directions: blank becomes "1" and "1"
// becomes blank.
TEST_F(PanelTest, TickingBoxesAndConfirming) {
    Rows rows = {{"@CFlop Field Order", ""}, {"@CShow Pic Errors", "1"}};
    int32_t result = run(rows, false, [&](const PanelLayout& l) {
        Rect a = l.valueRect(0), b = l.valueRect(1);
        EXPECT_TRUE(xdotool(click(a.left + 6, a.bottom - 8) + click(b.left + 6, b.bottom - 8) +
                            clickCentre(l.okButton())));
    });
    EXPECT_EQ(result, PanelConfirmed);
    EXPECT_STREQ(rows.values[0], "1");
    EXPECT_STREQ(rows.values[1], "");
}

// Two rows start ticked, one under each "|" heading. The click on "In" clears both, so the
// headings do not split the radios into separate groups, and the plain Width row keeps its 12.
TEST_F(PanelTest, ARadioClearsEveryRadioRowOfThePanel) {
    Rows rows = {{"@REases|Use Default", "1"}, {"@RIn & Out", ""}, {"@RIn", ""},
                 {"@RSecond|Yes", ""},         {"@RNo", "1"},      {"Width", "12"}};
    int32_t result = run(rows, false, [&](const PanelLayout& l) {
        Rect in = l.valueRect(2);
        // Enter with no field open finishes with the current result.
        EXPECT_TRUE(xdotool(click(in.left + 4, in.bottom - 7) + keys("key Return")));
    });
    EXPECT_EQ(result, PanelConfirmed);
    const char* expected[] = {"", "", "1", "", "", "12"};
    for (int i = 0; i < rows.count; ++i) EXPECT_STREQ(rows.values[i], expected[i]) << i;
}

TEST_F(PanelTest, ASliderDragReachesZeroPastTheWindowsLeftEdge) {
    Rows rows = {{"@SEase Speed", "50"}, {"Width", "12"}};
    int32_t result = run(rows, false, [&](const PanelLayout& l) {
        Rect v = l.valueRect(0);
        // Starts the drag near the middle of the slider, worked out from the measured label width
        // because the track's position depends on it.
        const int32_t middle = l.labelEnd() + 16 + (l.labelWidth - 34) / 2;
        // The last move goes to x = -50, outside the host's client area. Moves out there reach the
        // window only while it holds the mouse capture, and the value has to stop at 0 instead of
        // going negative.
        EXPECT_TRUE(xdotool("mousemove " + point(middle, v.top + 8) + " sleep 0.1 mousedown 1 sleep 0.1" +
                            " mousemove " + point(middle - 40, v.top + 8) + " sleep 0.1" +
                            " mousemove " + point(-50, v.top + 8) + " sleep 0.2 mouseup 1 sleep 0.1 " +
                            clickCentre(l.okButton())));
    });
    EXPECT_EQ(result, PanelConfirmed);
    EXPECT_STREQ(rows.values[0], "0");
    EXPECT_STREQ(rows.values[1], "12");
}

TEST_F(PanelTest, ASliderDragReachesHundredAndLeavesOtherRowsAlone) {
    // "ISO" has an S second: only "@S" rows are sliders.
    Rows rows = {{"@SEase Speed", "20"}, {"ISO", "iso"}};
    int32_t result = run(rows, false, [&](const PanelLayout& l) {
        Rect v = l.valueRect(0), iso = l.valueRect(1);
        const int32_t start = l.labelEnd() + 20;
        // The drag leaves the panel to the right, crosses the ISO row, goes below and above the
        // panel and ends beyond its right edge. The slider follows the pointer's x alone, so the
        // final stop gives 100 although y is -100 there, and the row crossed on the way keeps its
        // text.
        EXPECT_TRUE(xdotool("mousemove " + point(start, v.top + 8) + " sleep 0.1 mousedown 1 sleep 0.1" +
                            " mousemove " + point(l.panel().right + 30, v.top + 8) + " sleep 0.1" +
                            " mousemove " + point(760, v.top + 8) + " sleep 0.1" +
                            " mousemove " + point(start + 10, iso.top + 8) + " sleep 0.1" +
                            " mousemove " + point(start + 10, l.panel().bottom + 200) + " sleep 0.1" +
                            " mousemove " + point(start + 10, -100) + " sleep 0.1" +
                            " mousemove " + point(l.panel().right + 30, -100) + " sleep 0.2 mouseup 1 sleep 0.1 " +
                            clickCentre(l.okButton())));
    });
    EXPECT_EQ(result, PanelConfirmed);
    EXPECT_STREQ(rows.values[0], "100");
    EXPECT_STREQ(rows.values[1], "iso");
}

TEST_F(PanelTest, EnterInAFieldKeepsItsTextAndThePanelOpen) {
    Rows rows = {{"Width", "120"}, {"Height", "90"}};
    int32_t result = run(rows, false, [&](const PanelLayout& l) {
        Rect v = l.valueRect(0);
        EXPECT_TRUE(xdotool(click(v.left + 20, v.top + 8) + "sleep 0.2"));
        // Typing replaces the 120 that was in the field, so the value becomes 64.5 and not
        // 12064.5.
        EXPECT_TRUE(xdotool(keys("type --delay 30 64.5")));
        EXPECT_TRUE(xdotool(keys("key Return sleep 0.2")));
        // Typed after Enter, this must reach no field; with the box still open the value would end
        // as "64.5x".
        EXPECT_TRUE(xdotool(keys("type --delay 30 x")));
        EXPECT_TRUE(xdotool(keys("key Escape")));
    });
    // The second Escape reached the panel: the box had closed on Enter.
    EXPECT_EQ(result, PanelCancelled);
    EXPECT_STREQ(rows.values[0], "64.5");
    EXPECT_STREQ(rows.values[1], "90");
}

TEST_F(PanelTest, EscapeInAFieldGoesToItAndAClickOutsideCancels) {
    Rows rows = {{"Width", "120"}};
    int32_t result = run(rows, false, [&](const PanelLayout& l) {
        Rect v = l.valueRect(0);
        EXPECT_TRUE(xdotool(click(v.left + 20, v.top + 8) + "sleep 0.2"));
        EXPECT_TRUE(xdotool(keys("type --delay 30 77")));
        // The edit box has the focus, so the key goes there; the pause gives the box time to close
        // before the click.
        EXPECT_TRUE(xdotool(keys("key Escape sleep 0.3")));
        EXPECT_TRUE(xdotool(click(l.panel().right + 40, l.panel().bottom - 10)));
    });
    EXPECT_EQ(result, PanelCancelled);
    // Cancelling does not restore the rows, so a caller must look at the result before it uses the
    // values.
    EXPECT_STREQ(rows.values[0], "77");  // kept, though the caller ignores it
}

TEST_F(PanelTest, EscapeCancelsAndAPressInAnotherWindowCancels) {
    Rows rows = {{"@CFlop Top Field", ""}};
    EXPECT_EQ(run(rows, false, [&](const PanelLayout&) { EXPECT_TRUE(xdotool(keys("key Escape"))); }),
              PanelCancelled);
    // Names the second run in failure messages, since both runs report from the same helper.
    SCOPED_TRACE("a press in another window");

    // This window covers 900 to 1100 across and 100 to 250 down on the screen, so the click at
    // 1000, 175 hits its middle. It belongs to the thread that runs the panel, whose message loop
    // therefore receives the press.
    HWND other = CreateWindowExA(0, "BUTTON", "other", WS_POPUP | WS_VISIBLE | WS_BORDER, 900, 100, 200, 150,
                                 nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(other, nullptr);
    UpdateWindow(other);
    EXPECT_EQ(run(rows, false,
                  [&](const PanelLayout&) { EXPECT_TRUE(xdotool("mousemove 1000 175 sleep 0.05 click 1")); }),
              PanelCancelled);
    DestroyWindow(other);
}

TEST_F(PanelTest, TheButtonsGiveTheirThreeResults) {
    Rows rows = {{"@CFlop Field Order", ""}, {"@CFlop Top Field", ""}, {"@CShow Pic Errors", ""},
                 {"@CVideoSafe Color?", ""},  {"@CFeather Alpha?", "1"}};
    // Takes a function and not a rectangle, because the button positions are known only once run
    // has measured the layout.
    auto pressIn = [&](const std::function<Rect(const PanelLayout&)>& button) {
        return run(rows, true, [&](const PanelLayout& l) { EXPECT_TRUE(xdotool(clickCentre(button(l)))); });
    };
    EXPECT_EQ(pressIn([](const PanelLayout& l) { return l.applyButton(); }), PanelApplied);
    EXPECT_EQ(pressIn([](const PanelLayout& l) { return l.cancelButton(); }), PanelCancelled);
    EXPECT_EQ(pressIn([](const PanelLayout& l) { return l.okButton(); }), PanelConfirmed);
}

TEST_F(PanelTest, TheProcessorIdlesWhileAPanelWaits) {
    // The measure itself: busy work shows in it (within three seconds, however loaded the machine).
    const double before = processCpuMs();
    // Spins until the process has used 100 ms or three seconds have passed. The unsigned
    // subtraction stays right even when the tick count wraps round to zero.
    for (DWORD start = GetTickCount(); processCpuMs() - before < 100.0 && GetTickCount() - start < 3000;) {
    }
    EXPECT_GE(processCpuMs() - before, 100.0);

    // A second window of the same thread, so that its paint messages also end up in the panel's
    // loop.
    HWND other = CreateWindowExA(0, "STATIC", "other", WS_POPUP | WS_VISIBLE, 900, 100, 100, 100, nullptr,
                                 nullptr, GetModuleHandleA(nullptr), nullptr);
    Rows rows = {{"Width", "120"}, {"@SEase Speed", "50"}};
    // Stays at -1 if the input never ran, which the check for at least 0 then catches.
    double used = -1;
    int32_t result = run(rows, false, [&](const PanelLayout&) {
        // Paints the loop does not dispatch must not come back forever.
        InvalidateRect(host_.handle(), nullptr, TRUE);
        // Windows keeps producing a paint message while a window has an invalid area, so a loop
        // that only passed over it would spin.
        InvalidateRect(other, nullptr, TRUE);
        // Gives the repaints time to finish, so that they do not count in the second measured
        // next.
        Sleep(100);
        double start = processCpuMs();
        Sleep(1000);
        used = processCpuMs() - start;
        // Posted straight to the host, so ending the panel does not depend on the X focus.
        PostMessageA(host_.handle(), WM_KEYDOWN, VK_ESCAPE, 0);
    });
    EXPECT_EQ(result, PanelCancelled);
    EXPECT_GE(used, 0.0);
    std::printf("processor time in one second of waiting: %.1f ms\n", used);
    // A loop that polled without waiting would use close to 1000 ms of processor time here; the
    // limit allows a tenth of that.
    EXPECT_LT(used, 100.0) << "milliseconds of processor time in one second of waiting";
    // The invalidated host got its panel back.
    EXPECT_EQ(pixelOf(host_.handle(), kPanelX + 12, kPanelY + 16), RGB(0, 0, 0));
    DestroyWindow(other);
}

TEST_F(PanelTest, AColourWellOpensTheChooser) {
    Rows rows = {{"@LTint", "255"}, {"Width", "12"}};
    int32_t result = run(rows, false, [&](const PanelLayout& l) {
        EXPECT_TRUE(xdotool(clickCentre(l.valueRect(0))));
        // The chooser opens at the panel's corner; its grey strip's right end is white.
        const ChooserLayout c{kPanelX, kPanelY};
        EXPECT_TRUE(waitForPixel(host_.handle(), c.cx() - 100 + 2, c.y0() + 120, RGB(0, 0, 0)));
        // The first click picks white at the end of the grey strip, the second leaves the chooser
        // with that colour.
        EXPECT_TRUE(xdotool(click(c.cx() + 100, c.y0() + 118) + "sleep 0.2 " + click(c.cx() + 75, c.y + 210)));
        // The panel has to be back on screen before its OK button is clicked.
        EXPECT_TRUE(waitForPixel(host_.handle(), kPanelX + 12, kPanelY + 16, RGB(0, 0, 0)));
        EXPECT_TRUE(xdotool(clickCentre(l.okButton())));
    });
    EXPECT_EQ(result, PanelConfirmed);
    // White as one number: 255 * 65536 + 255 * 256 + 255.
    EXPECT_STREQ(rows.values[0], "16777215");
    EXPECT_STREQ(rows.values[1], "12");
}

TEST_F(PanelTest, AFolderRowTakesTheChosenFilesFolder) {
    CreateDirectoryA("C:\\qvpanel", nullptr);
    CreateDirectoryA("C:\\qvpanel\\pics", nullptr);
    // An empty file is enough, since just its path is used.
    HANDLE file = CreateFileA("C:\\qvpanel\\pics\\a.bmp", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    // Callers may preset the folder dialog's proposal.
    SetFileSpecPath(panelFileRef, "C:\\qvpanel\\pics\\a.bmp");

    Rows rows = {{"@FAlternative Image Folder", "C:\\old\\"}, {"Width", "12"}};
    // Builds the input for one answer to the file dialog. The command is captured by copy because
    // the returned function runs after answerWith's own parameter is gone.
    auto answerWith = [&](int command) {
        return [&, command](const PanelLayout& l) {
            EXPECT_TRUE(xdotool(clickCentre(l.valueRect(0))));
            HWND dialog = findDialog("Open", "");
            // A failed ASSERT leaves only this input function, not the whole test; the panel then
            // stays open and run reports it as stuck.
            ASSERT_NE(dialog, nullptr);
            // Has the same effect as pressing the dialog's own button with that id.
            PostMessageA(dialog, WM_COMMAND, command, 0);
            // Waits up to 200 * 20 ms, four seconds, for the dialog to go away.
            for (int i = 0; i < 200 && IsWindow(dialog); ++i) Sleep(20);
            EXPECT_TRUE(waitForPixel(host_.handle(), kPanelX + 12, kPanelY + 16, RGB(0, 0, 0)));
            EXPECT_TRUE(xdotool(clickCentre(l.okButton())));
        };
    };
    // Cancelling the file dialog keeps the old folder, and the panel itself can still be
    // confirmed.
    EXPECT_EQ(run(rows, false, answerWith(IDCANCEL)), PanelConfirmed);
    EXPECT_STREQ(rows.values[0], "C:\\old\\");
    EXPECT_EQ(run(rows, false, answerWith(IDOK)), PanelConfirmed);
    // The row takes the path up to and including the last backslash, without a.bmp.
    EXPECT_STREQ(rows.values[0], "C:\\qvpanel\\pics\\");
    EXPECT_STREQ(rows.values[1], "12");

    // A directory can be removed only when it is empty, so the file goes first, then the inner
    // folder, then the outer one.
    DeleteFileA("C:\\qvpanel\\pics\\a.bmp");
    RemoveDirectoryA("C:\\qvpanel\\pics");
    RemoveDirectoryA("C:\\qvpanel");
}

TEST_F(PanelTest, EveryRowKindOnScreen) {
    // One row for each kind of label, with "@X" as a letter that stands for no kind; the plain
    // Width row comes last, at index 8.
    Rows rows = {{"@CFlop Field Order", "1"},
                 {"@REases|Use Default", ""},
                 {"@RIn & Out", "1"},
                 {"@ROut", ""},
                 {"@SEase Speed", "64"},
                 {"@LTint Color", "3381759"},
                 {"@FAlternative Image Folder", "C:\\Pictures\\Holiday 2024\\Originals\\Scans\\"},
                 {"@XNot shown", "x"},
                 {"Width", "120"}};
    int32_t result = run(rows, true, [&](const PanelLayout& l) {
        EXPECT_TRUE(screenshot(host_.handle(), "panel_every_row.png"));
        // The plain row edited in place: the box over its field.
        Rect v = l.valueRect(8);
        EXPECT_TRUE(xdotool(click(v.left + 20, v.top + 8) + "sleep 0.3"));
        EXPECT_TRUE(screenshot(host_.handle(), "panel_editing.png"));
        // Sent to the host and not through the keyboard focus, which the open edit box holds, so
        // the key cancels the panel instead of just going to the box.
        PostMessageA(host_.handle(), WM_KEYDOWN, VK_ESCAPE, 0);
    });
    EXPECT_EQ(result, PanelCancelled);
}

}  // namespace
