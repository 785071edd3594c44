// Real windows through EditorWindow: creation and destruction with the
// registry, placement, titles, scrolling by code, the menu bar and edit fields.
#include "editor/shell/edit_field.h"
#include "editor/shell/editor_window.h"
#include "editor/shell/menu_bar.h"
#include "editor/shell/window_registry.h"
#include "tests/editor/shell_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

namespace {

// A bordered popup with both scroll bars, as the scrolling tests need a window that owns a
// horizontal and a vertical bar.
const uint32_t kPanelFlags = WindowBorder | WindowPopup | WindowHorizontalScroll | WindowVerticalScroll;

// windowRegistry and testWindow are globals shared by all these tests. The registry is emptied
// before and after each one, so counts start at zero and handles from one test cannot show up in
// the next.
class EditorWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        useOwnResources();
        windowRegistry.clear();
    }
    void TearDown() override { windowRegistry.clear(); }

    std::unique_ptr<TestWindow> makeWindow(uint32_t flags, EditorWindow* parent = nullptr) {
        std::unique_ptr<TestWindow> w(new TestWindow());
        // Creating a window already sends it messages. With no target set they cannot reach the
        // object of an earlier window, and the new object is made the target only once creation is
        // done. After several calls the last window made is the target.
        testWindow = nullptr;
        EXPECT_TRUE(w->create(parent, flags, testWindowProcedure()));
        testWindow = w.get();
        return w;
    }
};

TEST_F(EditorWindowTest, CreateRegistersAWindowOfItsOwnClass) {
    auto a = makeWindow(WindowFrame);
    auto b = makeWindow(kPanelFlags, a.get());
    ASSERT_NE(a->window, nullptr);
    ASSERT_NE(b->window, nullptr);
    EXPECT_EQ(std::strncmp(a->className, "Win", 3), 0);
    // Each window registers a class under its own name, so one class can be removed without
    // affecting another window.
    EXPECT_STRNE(a->className, b->className);
    char name[64] = "";
    GetClassNameA(a->window, name, sizeof name);
    EXPECT_STREQ(name, a->className);
    EXPECT_EQ(windowRegistry.count, 2);
    EXPECT_TRUE(windowRegistry.isEditorWindow(a->window));
    EXPECT_TRUE(windowRegistry.isEditorWindow(b->window));

    WNDCLASSEXA info = {};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetClassInfoExA(GetModuleHandleA(nullptr), a->className, &info));
    // Compared as a whole, so an extra style bit fails too. Without CS_DBLCLKS the window would
    // get no double-click messages.
    EXPECT_EQ(info.style, static_cast<UINT>(CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS));
    EXPECT_NE(info.hIcon, nullptr);
}

TEST_F(EditorWindowTest, StyleFlagsBecomeWindowStyles) {
    auto frame = makeWindow(WindowFrame);
    LONG style = GetWindowLongA(frame->window, GWL_STYLE);
    // WS_CAPTION consists of two bits, one of them WS_BORDER. Testing for non-zero would accept a
    // plain border, so the masked value must equal the whole constant.
    EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_TRUE(style & WS_THICKFRAME);
    EXPECT_TRUE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_POPUP);

    auto panel = makeWindow(kPanelFlags, frame.get());
    style = GetWindowLongA(panel->window, GWL_STYLE);
    EXPECT_TRUE(style & WS_POPUP);
    EXPECT_TRUE(style & WS_BORDER);
    EXPECT_TRUE(style & WS_HSCROLL);
    EXPECT_TRUE(style & WS_VSCROLL);
    EXPECT_FALSE(style & WS_THICKFRAME);
    // For a popup, Windows treats the parent given at creation as the owner, which is why GW_OWNER
    // is asked for and not the parent.
    EXPECT_EQ(GetWindow(panel->window, GW_OWNER), frame->window);
    EXPECT_EQ(panel->owner, frame.get());
    EXPECT_EQ(frame->owner, nullptr);
}

// The close box destroys a window while its object lives on: the object
// forgets the handle, leaves the registry, and sees nothing more.
TEST_F(EditorWindowTest, AWindowDestroyedByItsCloseBoxIsForgotten) {
    auto w = makeWindow(WindowFrame);
    // Kept in a local because the object's own handle becomes null when the window closes.
    HWND handle = w->window;
    // SendMessageA returns only after the message was handled, so the window is already gone at
    // the next line.
    SendMessageA(handle, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_EQ(w->window, nullptr);
    EXPECT_FALSE(windowRegistry.isEditorWindow(handle));
    EXPECT_EQ(windowRegistry.count, 0);

    // A window of the same class made later is another object's: the
    // forgotten one must not see its messages.
    const int seen = w->messages;
    TestWindow other;
    // Created directly instead of through makeWindow, which would make the new window the target
    // and hide whether the closed object still gets messages.
    ASSERT_TRUE(other.create(nullptr, kPanelFlags, testWindowProcedure()));
    SendMessageA(other.window, WM_USER + 7, 0, 0);
    EXPECT_EQ(w->messages, seen);
    w.reset();  // destroying the forgotten object leaves the other window alone
    EXPECT_TRUE(IsWindow(other.window));
    // The second window is destroyed when the test returns. Its last messages must find no pointer
    // to the object freed above.
    testWindow = nullptr;
}

TEST_F(EditorWindowTest, DestroyLeavesTheRegistryAndRemovesTheClass) {
    auto a = makeWindow(kPanelFlags);
    auto b = makeWindow(kPanelFlags);
    auto c = makeWindow(kPanelFlags);
    // The handles and the class name are copied first, since b's own members vanish with the
    // object.
    HWND handleA = a->window, handleB = b->window, handleC = c->window;
    std::string classB = b->className;
    // With no target, the messages b's window gets while it is destroyed reach no object, c
    // included.
    testWindow = nullptr;
    b.reset();
    EXPECT_FALSE(IsWindow(handleB));
    EXPECT_EQ(windowRegistry.count, 2);
    // Removal closes the gap and keeps the order: a, b, c becomes a, c, and the freed last slot is
    // set to null.
    EXPECT_EQ(windowRegistry.handles[0], handleA);
    EXPECT_EQ(windowRegistry.handles[1], handleC);  // moved down by one
    EXPECT_EQ(windowRegistry.handles[2], nullptr);
    WNDCLASSEXA info = {};
    info.cbSize = sizeof info;
    // Windows refuses to unregister a class that still has a window, so a missing class also shows
    // that the window was destroyed first.
    EXPECT_FALSE(GetClassInfoExA(GetModuleHandleA(nullptr), classB.c_str(), &info));

    windowRegistry.unregisterWindow(handleB);  // not listed: nothing changes
    EXPECT_EQ(windowRegistry.count, 2);
    EXPECT_EQ(windowRegistry.handles[1], handleC);
}

TEST_F(EditorWindowTest, AFullRegistryLeavesANewWindowOut) {
    // Invented handle values fill every slot. They are only stored and compared, never used as
    // windows, and TearDown clears them out.
    for (int i = 0; i < WindowRegistrySize; ++i)
        windowRegistry.registerWindow(reinterpret_cast<HWND>(static_cast<INT_PTR>(0x10000 + i)));
    ASSERT_EQ(windowRegistry.count, WindowRegistrySize);
    auto w = makeWindow(kPanelFlags);
    // A full registry does not make creation fail: the window works but is not recognised as an
    // editor window.
    EXPECT_TRUE(IsWindow(w->window));
    EXPECT_EQ(windowRegistry.count, WindowRegistrySize);
    EXPECT_FALSE(windowRegistry.isEditorWindow(w->window));
    // An entry stored 255 places after the first is still found, so neither the failed
    // registration nor the search disturbs late slots.
    EXPECT_TRUE(windowRegistry.isEditorWindow(reinterpret_cast<HWND>(0x10000 + 255)));
}

TEST_F(EditorWindowTest, MessagesReachTheObjectAndDefaultProcessingAnswers) {
    auto w = makeWindow(WindowFrame);
    int before = w->messages;
    // WM_GETTEXTLENGTH is answered by default processing only.
    SetWindowTextA(w->window, "Brindlecot Quorvantile");
    // The title has 10 + 1 + 11 = 22 characters. The answer arriving intact shows that the object
    // passes on messages it does not handle itself.
    EXPECT_EQ(SendMessageA(w->window, WM_GETTEXTLENGTH, 0, 0), 22);
    EXPECT_GT(w->messages, before);

    // Without the global pointer a message still gets default processing.
    testWindow = nullptr;
    int seen = w->messages;
    // The answer is the same without a target, while the object's message count stands still.
    EXPECT_EQ(SendMessageA(w->window, WM_GETTEXTLENGTH, 0, 0), 22);
    EXPECT_EQ(w->messages, seen);
    // The object has to be the target again so that the close below goes through it.
    testWindow = w.get();

    // The close box's WM_CLOSE ends in default processing, which destroys.
    HWND handle = w->window;
    SendMessageA(handle, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(handle));
}

TEST_F(EditorWindowTest, MoveTitleAndRectangles) {
    auto w = makeWindow(kPanelFlags);
    // This overload takes edges, so 30 to 330 and 40 to 240 give 300 by 200. The one with four
    // numbers, used in other tests, takes a position and a size.
    ASSERT_TRUE(w->moveTo(Rect{30, 40, 330, 240}, false));
    Rect r = {};
    ASSERT_TRUE(w->windowRect(r));
    EXPECT_EQ(r.left, 30);
    EXPECT_EQ(r.top, 40);
    EXPECT_EQ(r.width(), 300);
    EXPECT_EQ(r.height(), 200);
    ASSERT_TRUE(w->clientRect(r));
    // Client coordinates start at 0 wherever the window is. The border and the vertical scroll bar
    // take some of the 300 pixels, by an amount that depends on the system, so the width is only
    // bounded.
    EXPECT_EQ(r.left, 0);
    EXPECT_LT(r.width(), 300);
    EXPECT_GT(r.width(), 200);

    ASSERT_TRUE(w->setTitle("Stage"));
    char title[16] = "";
    GetWindowTextA(w->window, title, sizeof title);
    EXPECT_STREQ(title, "Stage");

    w->showWindow(ShowNormal);
    EXPECT_TRUE(IsWindowVisible(w->window));
    EXPECT_EQ(menuBarHeight(), GetSystemMetrics(SM_CYMENU));
    EXPECT_EQ(captionHeight(), GetSystemMetrics(SM_CYCAPTION));
    EXPECT_EQ(horizontalScrollArrowWidth(), GetSystemMetrics(SM_CXHSCROLL));
}

TEST_F(EditorWindowTest, SetScrollRangesMovesBothThumbsToZero) {
    auto w = makeWindow(kPanelFlags);
    w->moveTo(0, 0, 300, 200, false);
    // A range has to exist before the thumbs can be moved, since Windows limits a position to the
    // current range.
    w->setScrollRanges(1000, 800, 100, 50, true);
    SetScrollPos(w->window, SB_HORZ, 400, FALSE);
    SetScrollPos(w->window, SB_VERT, 300, FALSE);
    // The same ranges again: only the positions may change, so the zeros below come from this
    // call.
    w->setScrollRanges(1000, 800, 100, 50, true);
    EXPECT_EQ(w->horizontalScrollPosition(), 0);
    EXPECT_EQ(w->verticalScrollPosition(), 0);
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE;
    ASSERT_TRUE(GetScrollInfo(w->window, SB_VERT, &info));
    EXPECT_EQ(info.nMin, 0);
    // The maximum is stored as given, with no page subtracted. The last position a thumb can reach
    // is therefore 800 - 50 + 1 = 751.
    EXPECT_EQ(info.nMax, 800);
    EXPECT_EQ(info.nPage, 50u);
    w->setHorizontalScrollPosition(250, true);
    EXPECT_EQ(w->horizontalScrollPosition(), 250);
}

// One scroll request and its expected effect. The target is start + lines * step + pages * client
// size, limited to the reachable range.
struct ScrollCase {
    UINT message;
    int code;
    int start;
    // Expected move: lines, pages (client width or height) and whether it paints.
    int lines;
    int pages;
    bool paints;
};

TEST_F(EditorWindowTest, ScrollCodesMoveTheBarAndPaint) {
    // The horizontal and vertical line and page codes share their values, so SB_LINEUP also means
    // one line left. The last row sends a message that is no scroll message and must change
    // nothing.
    const ScrollCase cases[] = {
        {WM_HSCROLL, SB_LINEUP, 500, -1, 0, true},
        {WM_HSCROLL, SB_LINEDOWN, 500, 1, 0, true},
        {WM_HSCROLL, SB_PAGEUP, 500, 0, -1, true},
        {WM_HSCROLL, SB_PAGEDOWN, 500, 0, 1, true},
        {WM_HSCROLL, SB_LINEUP, 3, -1, 0, true},    // kept at 0
        {WM_HSCROLL, SB_PAGEDOWN, 850, 0, 1, true},  // kept at the last page
        {WM_HSCROLL, SB_THUMBPOSITION, 500, 0, 0, false},
        {WM_HSCROLL, SB_ENDSCROLL, 500, 0, 0, false},
        {WM_VSCROLL, SB_LINEUP, 300, -1, 0, true},
        {WM_VSCROLL, SB_LINEDOWN, 300, 1, 0, true},
        {WM_VSCROLL, SB_PAGEUP, 300, 0, -1, true},
        {WM_VSCROLL, SB_PAGEDOWN, 300, 0, 1, true},
        {WM_VSCROLL, SB_THUMBPOSITION, 300, 0, 0, false},
        {WM_PAINT, SB_LINEDOWN, 300, 0, 0, false},
    };
    auto w = makeWindow(kPanelFlags);
    w->moveTo(0, 0, 300, 200, false);
    Rect client = {};
    ASSERT_TRUE(w->clientRect(client));
    const int maximum = 1000, page = 100, step = 7;
    for (const ScrollCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "message " << c.message << " code " << c.code
                                        << " from " << c.start);
        // Setting the ranges puts both thumbs back to zero, so no case inherits a position from
        // the one before.
        w->setScrollRanges(maximum, maximum, page, page, true);
        int bar = c.message == WM_VSCROLL ? SB_VERT : SB_HORZ;
        SetScrollPos(w->window, bar, c.start, TRUE);
        // A page moves by the visible client size, not by the page value of 100 given to the
        // scroll bar.
        int pageSize = c.message == WM_VSCROLL ? client.height() : client.width();
        int expected = c.start + c.lines * step + c.pages * pageSize;
        // The highest position is 1000 - 100 + 1 = 901. From 850 a page right would pass it and
        // stops at 901, and from 3 a line left would give -4 and stops at 0.
        expected = std::max(0, std::min(expected, maximum - page + 1));
        int paints = w->paints;
        w->scroll(c.message, c.code, step);
        EXPECT_EQ(GetScrollPos(w->window, bar), expected);
        // Exactly one repaint per move, and none for codes that leave the thumb where it is.
        EXPECT_EQ(w->paints, paints + (c.paints ? 1 : 0));
    }
}

TEST_F(EditorWindowTest, ThumbTrackTakesTheTrackPosition) {
    auto w = makeWindow(kPanelFlags);
    w->moveTo(0, 0, 300, 200, false);
    w->setScrollRanges(1000, 1000, 100, 100, true);
    SetScrollPos(w->window, SB_HORZ, 420, TRUE);
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_TRACKPOS;
    // No drag is under way, so the track position Windows reports is read first and compared,
    // rather than assumed to be 420.
    ASSERT_TRUE(GetScrollInfo(w->window, SB_HORZ, &info));
    int paints = w->paints;
    w->scroll(WM_HSCROLL, SB_THUMBTRACK, 7);
    EXPECT_EQ(GetScrollPos(w->window, SB_HORZ), info.nTrackPos);
    EXPECT_EQ(w->paints, paints + 1);
}

TEST_F(EditorWindowTest, DraggingTheThumbScrollsWithTheTrackPosition) {
    auto w = makeWindow(kPanelFlags);
    w->scrollStep = 10;
    w->moveTo(100, 100, 500, 400, false);
    w->showWindow(ShowNormal);
    w->setScrollRanges(1000, 1000, 100, 100, true);
    // The window has to be shown and its messages handled before the pointer goes to its scroll
    // bar.
    pumpMessages();
    SCROLLBARINFO bar = {};
    bar.cbSize = sizeof bar;
    ASSERT_TRUE(GetScrollBarInfo(w->window, OBJID_HSCROLL, &bar));
    // The thumb's ends are measured from the start of the bar, and the bar is in screen
    // coordinates. Adding the bar's left edge to the middle of the thumb gives a screen position
    // for the pointer.
    int x = bar.rcScrollBar.left + (bar.xyThumbTop + bar.xyThumbBottom) / 2;
    int y = (bar.rcScrollBar.top + bar.rcScrollBar.bottom) / 2;
    // The drag runs in the window's own tracking loop, on this thread.
    std::atomic<bool> done(false);
    // While the button is down, the tracking loop keeps this thread inside message dispatch, so
    // the pointer has to be moved from another one. The lambda refers to locals of the test, so
    // the thread must be joined before they go out of scope.
    std::thread mouse([&] {
        runXdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.2 mousedown 1" +
                   " sleep 0.2 mousemove " + std::to_string(x + 60) + " " + std::to_string(y) +
                   " sleep 0.2 mousemove " + std::to_string(x + 120) + " " + std::to_string(y) +
                   " sleep 0.2 mouseup 1");
        // Time for the last input to be delivered before the loop below is told to stop.
        Sleep(500);
        done = true;
    });
    while (!done) {
        pumpMessages();
        Sleep(10);
    }
    mouse.join();
    pumpMessages();
    EXPECT_GT(w->thumbTracks, 0);
    // The pointer moves 120 pixels right from zero. How many units a pixel is worth depends on the
    // bar's size, so this is a loose lower limit.
    EXPECT_GT(w->horizontalScrollPosition(), 100);
    // Releasing the button must not move the thumb: the last tracked position stays.
    EXPECT_EQ(w->horizontalScrollPosition(), w->lastTrackPosition);
    // Each tracking message paints once, and ordinary repaints may add to the count.
    EXPECT_GE(w->paints, w->thumbTracks);
}

// A lookup by command also searches the submenus, so passing the bar finds items in any popup. The
// buffer is longer than the 255 characters a label can keep, so it does not do the cutting. An
// unknown id gives an empty string.
std::string menuText(HMENU menu, UINT id) {
    char text[300] = "";
    GetMenuStringA(menu, id, text, sizeof text, MF_BYCOMMAND);
    return text;
}

TEST_F(EditorWindowTest, MenuItemsShowTheirShortcutsAndStates) {
    auto w = makeWindow(WindowFrame);
    menuBar.attach(w.get());
    ASSERT_EQ(GetMenu(w->window), menuBar.bar);
    // Items go into the popup added last: the next six end up under File and the one after "Help"
    // there.
    menuBar.addPopup("File");
    menuBar.addItem(1020, "Load Picture/L", 0);
    menuBar.addItem(MenuSeparator, "Not shown", 0);
    menuBar.addItem(9001, "Cut/X", MenuGrayed);
    menuBar.addItem(1001, "Auto-Add Keys", MenuChecked);
    menuBar.addItem(1063, "Enlarge Timeline/>", 0);
    // With nothing after the slash the shortcut is still started, which gives "Ctrl+" with no key.
    menuBar.addItem(7, "Ends in slash/", 0);
    menuBar.addPopup("Help");
    menuBar.addItem(1054, "About", 0);

    EXPECT_EQ(GetMenuItemCount(menuBar.bar), 2);
    HMENU file = GetSubMenu(menuBar.bar, 0);
    EXPECT_EQ(GetMenuItemCount(file), 6);
    EXPECT_EQ(menuText(menuBar.bar, 1020), "Load Picture\tCtrl+L");
    EXPECT_EQ(menuText(menuBar.bar, 9001), "Cut\tCtrl+X");
    EXPECT_EQ(menuText(menuBar.bar, 1001), "Auto-Add Keys");
    EXPECT_EQ(menuText(menuBar.bar, 1063), "Enlarge Timeline\tCtrl+>");
    EXPECT_EQ(menuText(menuBar.bar, 7), "Ends in slash\tCtrl+");
    EXPECT_EQ(menuText(menuBar.bar, 1054), "About");
    // Looked up by position, because the separator has no command of its own here. Its label is
    // ignored, but it counts among the six items.
    EXPECT_TRUE(GetMenuState(file, 1, MF_BYPOSITION) & MF_SEPARATOR);
    EXPECT_TRUE(GetMenuState(menuBar.bar, 9001, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(GetMenuState(menuBar.bar, 1001, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_FALSE(GetMenuState(menuBar.bar, 1020, MF_BYCOMMAND) & (MF_GRAYED | MF_CHECKED));

    menuBar.setItemState(1020, MenuGrayed);
    EXPECT_TRUE(GetMenuState(menuBar.bar, 1020, MF_BYCOMMAND) & MF_GRAYED);
    menuBar.setItemState(9001, 0);
    EXPECT_FALSE(GetMenuState(menuBar.bar, 9001, MF_BYCOMMAND) & MF_GRAYED);
    // A change of state keeps the label together with its shortcut.
    EXPECT_EQ(menuText(menuBar.bar, 9001), "Cut\tCtrl+X");
    menuBar.setItemState(1001, 0);  // clears the check mark
    EXPECT_FALSE(GetMenuState(menuBar.bar, 1001, MF_BYCOMMAND) & MF_CHECKED);

    menuBar.setChecked(1054, true);
    EXPECT_TRUE(GetMenuState(menuBar.bar, 1054, MF_BYCOMMAND) & MF_CHECKED);
    // The call sets the whole state, so unchecking an item also removes the grey from the earlier
    // setItemState.
    menuBar.setChecked(1020, false);  // grayed before: enabled and unchecked now
    UINT state = GetMenuState(menuBar.bar, 1020, MF_BYCOMMAND);
    EXPECT_FALSE(state & (MF_GRAYED | MF_CHECKED));
    EXPECT_EQ(menuText(menuBar.bar, 1020), "Load Picture\tCtrl+L");
}

TEST_F(EditorWindowTest, LongMenuLabelsAreCut) {
    auto w = makeWindow(WindowFrame);
    menuBar.attach(w.get());
    menuBar.addPopup("Long");
    std::string label(300, 'a');
    menuBar.addItem(1, label.c_str(), 0);
    // 253 letters, a tab and "C" make 255 characters, so the cut falls inside the word "Ctrl" and
    // the rest of the shortcut is lost.
    std::string shortcut = std::string(253, 'b') + "/Q";
    menuBar.addItem(2, shortcut.c_str(), 0);
    EXPECT_EQ(menuText(menuBar.bar, 1), std::string(255, 'a'));
    EXPECT_EQ(menuText(menuBar.bar, 2), std::string(253, 'b') + "\tC");
    // Changing the state writes the label again, this time cut to MenuStringLength. That limit is
    // at most 253, as the second item loses its tab and "C" below.
    menuBar.setChecked(1, true);
    EXPECT_EQ(menuText(menuBar.bar, 1), std::string(MenuStringLength, 'a'));
    menuBar.setItemState(2, MenuGrayed);
    EXPECT_EQ(menuText(menuBar.bar, 2), std::string(MenuStringLength, 'b'));
}

TEST_F(EditorWindowTest, EditFieldTextSelectionAndRegistry) {
    auto w = makeWindow(kPanelFlags);
    w->moveTo(0, 0, 300, 200, false);
    // A child counts as visible only if its parent is, so the panel has to be shown before the
    // field is checked.
    w->showWindow(ShowNormal);
    EditField field;
    ASSERT_TRUE(field.create(w.get(), 10, 10, 120, 20, 123456, nullptr));
    // The number does not fit in 16 bits, so a control id cut to a word would show here.
    EXPECT_EQ(GetDlgCtrlID(field.control), 123456);
    EXPECT_EQ(GetParent(field.control), w->window);
    EXPECT_TRUE(IsWindowVisible(field.control));
    LONG style = GetWindowLongA(field.control, GWL_STYLE);
    EXPECT_EQ(style & (WS_CHILD | ES_AUTOHSCROLL), WS_CHILD | ES_AUTOHSCROLL);
    EXPECT_TRUE(windowRegistry.isEditorWindow(field.control));

    // The second argument selects the whole text, which EM_GETSEL then reports as 0 to 11.
    field.setText("00:00:01:12", true);
    char text[32] = "";
    EXPECT_EQ(field.getText(text, sizeof text), 11);
    EXPECT_STREQ(text, "00:00:01:12");
    DWORD first = 0, last = 0;
    SendMessageA(field.control, EM_GETSEL, reinterpret_cast<WPARAM>(&first),
                 reinterpret_cast<LPARAM>(&last));
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(last, 11u);
    // The capacity includes the terminating zero, so 4 leaves room for three characters.
    EXPECT_EQ(field.getText(text, 4), 3);  // cut to the capacity
    EXPECT_STREQ(text, "00:");

    HWND control = field.control;
    field.destroy();
    EXPECT_EQ(field.control, nullptr);
    EXPECT_FALSE(IsWindow(control));
    EXPECT_FALSE(windowRegistry.isEditorWindow(control));

    std::strcpy(text, "kept");
    // Without a control the capacity comes back as it was passed in and the buffer is not written,
    // so the result is no text length in that case.
    EXPECT_EQ(field.getText(text, 20), 20);
    EXPECT_STREQ(text, "kept");
    // With no control these calls do nothing. There is no value to compare: returning normally is
    // the expected result.
    field.setText("ignored", true);
    field.focus();
    field.show();
}

}  // namespace
