// Message boxes and the text prompt shown for real, answered by key events
// from xdotool or by messages from a helper thread; cursor shapes.
#include "editor/shell/cursor_shapes.h"
#include "editor/shell/editor_window.h"
#include "editor/shell/editor_windows.h"
#include "editor/shell/window_registry.h"
#include "editor/shell/modal_dialogs.h"
#include "platform/platform.h"
#include "platform/win32/module_handle.h"
#include "resources/resource_ids.h"
#include "editor/shell/platform_routes.h"
#include "tests/editor/shell_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

// Opens the editor's message boxes, yes/no questions and text prompt as real windows and checks
// what they show and return, then checks which cursor each shape code sets. The dialog calls block
// the test thread until the dialog closes, so a test first builds a DialogAnswer with the title
// and text to look for and a callback that answers. It then makes the blocking call, and calls
// join() before it reads anything the callback stored. SetUp clears dialogOwner, so each test
// starts without an owner and sets one only if it needs it.
class ModalDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        useOwnResources();
        dialogOwner = nullptr;
    }
};

// The click is posted, not sent, so the callback returns at once instead of waiting on a box that
// is closing.
void click(HWND dialog, int item) { PostMessageA(GetDlgItem(dialog, item), BM_CLICK, 0, 0); }

// A real Enter key pressed on the dialog's X window.
void pressEnter(HWND dialog) {
    unsigned long x = xWindowOf(dialog);
    // A failed ASSERT leaves only this function; the callback that called it carries on.
    ASSERT_NE(x, 0ul);
    EXPECT_TRUE(runXdotool("windowfocus --sync " + std::to_string(x) + " key --clearmodifiers Return"));
}

TEST_F(ModalDialogsTest, MessageBoxShowsTheNumberAndClosesOnEnter) {
    // The starting value differs from the expected empty caption, so the final check fails if the
    // callback never copied one.
    std::string caption = "unset";
    DialogAnswer answer("", "Can't open graphics file  [ 5 ]", [&](HWND box) {
        char text[64] = "#";
        GetWindowTextA(box, text, sizeof text);
        caption = text;
        pressEnter(box);
    });
    messageBox("Can't open graphics file", 5);
    // The callback writes caption while the box is up; only after join() is it read here.
    answer.join();
    EXPECT_TRUE(answer.found());
    EXPECT_EQ(caption, "");
}

TEST_F(ModalDialogsTest, MessageBoxWithoutNumberShowsJustTheText) {
    DialogAnswer answer("", "Can't open graphics file", [](HWND box) { click(box, IDOK); });
    // NoNumber drops the bracketed part: the text stands alone, without the "  [ 5 ]" of the test
    // above.
    messageBox("Can't open graphics file", NoNumber);
    answer.join();
    EXPECT_TRUE(answer.found());
}

TEST_F(ModalDialogsTest, CoreMessagesReachTheEditorsBox) {
    // The routes must be in place before PlatformMessageBox is called, as they lead the core's
    // call to the editor's box.
    installPlatformRoutes();
    DialogAnswer answer("", "Picture too large  [ 3 ]", [](HWND box) { click(box, IDOK); });
    PlatformMessageBox("Picture too large", 3);
    answer.join();
    EXPECT_TRUE(answer.found());
}

struct QuestionCase {
    const char* name;
    bool withCancel;
    // A plain function pointer, so the table takes only lambdas without captures.
    void (*respond)(HWND);
    int32_t expected;
};

// Yes gives 1, No gives 0, and both Cancel and the close box give -1. The last two rows use
// askYesNo, which is tried only with its two buttons.
TEST_F(ModalDialogsTest, QuestionsAnswerOneZeroOrMinusOne) {
    const QuestionCase cases[] = {
        {"yes", true, [](HWND b) { click(b, IDYES); }, 1},
        {"no", true, [](HWND b) { click(b, IDNO); }, 0},
        {"cancel", true, [](HWND b) { click(b, IDCANCEL); }, -1},
        {"close box", true, [](HWND b) { PostMessageA(b, WM_SYSCOMMAND, SC_CLOSE, 0); }, -1},
        {"yes only", false, [](HWND b) { click(b, IDYES); }, 1},
        {"no only", false, [](HWND b) { click(b, IDNO); }, 0},
    };
    for (const QuestionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own title, such as "Question yes only", so an answer can't be meant
        // for another case's box.
        std::string title = std::string("Question ") + c.name;
        DialogAnswer answer(title, "", c.respond);
        int32_t result = c.withCancel ? askYesNoCancel("Save the show first?", title.c_str())
                                      : askYesNo("Replace the picture?", title.c_str());
        answer.join();
        EXPECT_TRUE(answer.found());
        EXPECT_EQ(result, c.expected);
    }
}

// Types `text` into the prompt's entry with character messages, then Enter.
void typeAndEnter(HWND dialog, const std::string& text) {
    HWND entry = GetDlgItem(dialog, IDC_PROMPT_ENTRY);
    // Without the step through unsigned char, a character above 0x7F would be sign-extended where
    // char is signed: 0xE9 would arrive as a huge WPARAM instead of 0xE9.
    for (char ch : text) PostMessageA(entry, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(ch)), 0);
    // Posted messages to one window keep their order, so Enter comes after all the characters.
    PostMessageA(entry, WM_KEYDOWN, VK_RETURN, 0);
}

// While any box is up, no editor window takes input, and each comes back
// enabled afterwards; one that was disabled before stays disabled.
TEST_F(ModalDialogsTest, EveryBoxHoldsTheEditorsWindowsUntilItCloses) {
    windowRegistry.clear();
    // Locals are destroyed in reverse order, so main, the parent of the other two, goes last.
    TestWindow main, panel, disabled;
    testWindow = nullptr;
    ASSERT_TRUE(main.create(nullptr, WindowFrame, testWindowProcedure()));
    ASSERT_TRUE(panel.create(&main, WindowBorder | WindowPopup, testWindowProcedure()));
    ASSERT_TRUE(disabled.create(&main, WindowBorder | WindowPopup, testWindowProcedure()));
    // Disabled before any box opens, to show that closing a box restores the earlier state rather
    // than enabling every window.
    EnableWindow(disabled.window, FALSE);
    dialogOwner = &main;

    struct Case {
        const char* name;
        const char* title;
        const char* text;
        std::function<void()> open;
    };
    // The prompt case captures this buffer by reference, so it has to outlive the loop below.
    char prompt[PromptTextCapacity] = "";
    const Case cases[] = {
        {"message", "", "Held", [] { messageBox("Held", NoNumber); }},
        {"yes no", "Held?", "", [] { askYesNo("Question", "Held?"); }},
        {"yes no cancel", "Held!", "", [] { askYesNoCancel("Question", "Held!"); }},
        {"prompt", "Prompt", "", [&] { promptText(prompt, "Prompt", nullptr, nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both start as true, the opposite of what is expected, so the checks pass only on values
        // read while the box was up.
        bool mainEnabled = true, panelEnabled = true;
        DialogAnswer answer(c.title, c.text, [&](HWND box) {
            mainEnabled = IsWindowEnabled(main.window) != 0;
            panelEnabled = IsWindowEnabled(panel.window) != 0;
            // The same two posts serve all four kinds of box; whichever is accepted first ends it,
            // and the results are ignored.
            PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
            PostMessageA(box, WM_COMMAND, IDOK, 0);
        });
        c.open();
        answer.join();
        ASSERT_TRUE(answer.found());
        EXPECT_FALSE(mainEnabled);
        EXPECT_FALSE(panelEnabled);
        EXPECT_TRUE(IsWindowEnabled(main.window));
        EXPECT_TRUE(IsWindowEnabled(panel.window));
        EXPECT_FALSE(IsWindowEnabled(disabled.window));
    }
    // dialogOwner points at a local window, so it is cleared before main goes out of scope.
    dialogOwner = nullptr;
}

TEST_F(ModalDialogsTest, PromptShowsItsTextsAndReturnsTheEntry) {
    std::string first, second, initial;
    DialogAnswer answer("Timecode", "", [&](HWND dialog) {
        first = itemText(dialog, IDC_PROMPT_FIRST_LINE);
        second = itemText(dialog, IDC_PROMPT_SECOND_LINE);
        initial = itemText(dialog, IDC_PROMPT_ENTRY);
        HWND entry = GetDlgItem(dialog, IDC_PROMPT_ENTRY);
        // End moves the caret behind the initial text and drops any selection, so "12" is appended
        // to "00:00:01:" instead of replacing it.
        PostMessageA(entry, WM_KEYDOWN, VK_END, 0);
        typeAndEnter(dialog, "12");
    });
    char text[PromptTextCapacity] = "00:00:01:";
    // 1 means the entry was accepted and copied back to text. The null second line shows up as an
    // empty one.
    EXPECT_EQ(promptText(text, "Timecode", "Type Timecode", nullptr), 1);
    answer.join();
    ASSERT_TRUE(answer.found());
    EXPECT_EQ(first, "Type Timecode");
    EXPECT_EQ(second, "");
    EXPECT_EQ(initial, "00:00:01:");
    EXPECT_STREQ(text, "00:00:01:12");
}

TEST_F(ModalDialogsTest, PromptTakesRealKeysAndEscapeCancels) {
    DialogAnswer answer("Name", "", [&](HWND dialog) {
        unsigned long x = xWindowOf(dialog);
        ASSERT_NE(x, 0ul);
        EXPECT_TRUE(runXdotool("windowfocus --sync " + std::to_string(x) + " type --delay 20 Intro"));
        // Wait until the entry holds the text before Escape closes the dialog.
        for (int i = 0; i < 200 && itemText(dialog, IDC_PROMPT_ENTRY).find("Intro") == std::string::npos; ++i) Sleep(25);
        // Escape is a separate xdotool call, made after the loop has polled for up to 5 seconds
        // (200 times 25 ms).
        EXPECT_TRUE(runXdotool("windowfocus --sync " + std::to_string(x) + " key Escape"));
    });
    char text[PromptTextCapacity] = "Before";
    EXPECT_EQ(promptText(text, "Name", "Picture name", "Second line"), 0);
    answer.join();
    ASSERT_TRUE(answer.found());
    // Cancelled: the caller's text is as it came, whatever was typed.
    EXPECT_STREQ(text, "Before");
}

TEST_F(ModalDialogsTest, PromptCutsLongTexts) {
    std::string seen;
    DialogAnswer answer("Long", "", [&](HWND dialog) {
        seen = itemText(dialog, IDC_PROMPT_ENTRY);
        typeAndEnter(dialog, std::string(30, 'z'));
    });
    std::string initial(150, 'i');
    char text[200];
    std::strcpy(text, initial.c_str());
    // The string takes bytes 0 to 149 and its terminator byte 150, so the guard starts at 151 and
    // shows any write beyond the original text.
    std::memset(text + 151, '#', sizeof text - 151);
    promptText(text, "Long", std::string(120, 'f').c_str(), nullptr);
    answer.join();
    ASSERT_TRUE(answer.found());
    // Of the 150 characters only the first PromptTextCapacity - 1 reach the entry, leaving room
    // for the terminator.
    EXPECT_EQ(seen, std::string(PromptTextCapacity - 1, 'i'));
    // The entry had the 79 characters selected or not: either way 79 at most come back.
    EXPECT_LE(std::strlen(text), static_cast<size_t>(PromptTextCapacity - 1));
    EXPECT_EQ(text[151], '#');
}

TEST_F(ModalDialogsTest, PromptNeverWritesPastTheCallersCapacity) {
    DialogAnswer answer("Small", "", [&](HWND dialog) { typeAndEnter(dialog, "abcdefghijkl"); });
    char text[16];
    std::memset(text, '#', sizeof text);
    // Makes the buffer an empty string for the prompt while the bytes behind it stay '#'.
    text[0] = '\0';
    // A capacity of 6 counts the terminator: of 12 typed characters "abcde" fills bytes 0 to 4,
    // the zero goes to byte 5, and byte 6 must still be '#'.
    promptText(text, "Small", nullptr, nullptr, 6);
    answer.join();
    ASSERT_TRUE(answer.found());
    EXPECT_STREQ(text, "abcde");
    EXPECT_EQ(text[6], '#');
}

TEST_F(ModalDialogsTest, PromptIsOwnedByTheDialogOwner) {
    TestWindow owner;
    testWindow = nullptr;
    ASSERT_TRUE(owner.create(nullptr, WindowFrame, testWindowProcedure()));
    owner.moveTo(0, 0, 400, 300, false);
    owner.showWindow(ShowNormal);
    dialogOwner = &owner;
    HWND ownerSeen = nullptr;
    DialogAnswer answer("Owned", "", [&](HWND dialog) {
        // The owner can be asked for only while the dialog exists, so it is read in the callback
        // and compared later.
        ownerSeen = GetWindow(dialog, GW_OWNER);
        typeAndEnter(dialog, "x");
    });
    char text[PromptTextCapacity] = "";
    promptText(text, "Owned", nullptr, nullptr);
    answer.join();
    dialogOwner = nullptr;
    EXPECT_EQ(ownerSeen, owner.window);
    EXPECT_STREQ(text, "x");
}

TEST_F(ModalDialogsTest, CursorShapesByCode) {
    struct Case {
        int32_t code;
        HINSTANCE module;
        LPCSTR name;
    };
    HINSTANCE own = GetModuleHandleA(nullptr);
    // Codes 1 to 11 are system cursors, loaded with a null module; 12 and 13 come from the
    // program's own resources.
    const Case cases[] = {
        {1, nullptr, IDC_ARROW},     {2, nullptr, IDC_CROSS},     {3, nullptr, IDC_IBEAM},
        {4, nullptr, IDC_NO},        {5, nullptr, IDC_SIZEALL},   {6, nullptr, IDC_SIZENESW},
        {7, nullptr, IDC_SIZENS},    {8, nullptr, IDC_SIZENWSE},  {9, nullptr, IDC_SIZEWE},
        {10, nullptr, IDC_UPARROW},  {11, nullptr, IDC_WAIT},
        {12, own, MAKEINTRESOURCEA(IDC_ROTATE_ARROW)},
        {13, own, MAKEINTRESOURCEA(IDC_OPEN_HAND)},
    };
    for (const Case& c : cases) {
        setCursorShape(c.code);
        HCURSOR expected = LoadCursorA(c.module, c.name);
        ASSERT_NE(expected, nullptr) << c.code;
        // Handles can be compared because LoadCursorA returns the same shared handle each time it
        // loads the same cursor.
        EXPECT_EQ(GetCursor(), expected) << c.code;
    }
    for (int32_t hidden : {0, 14, -1}) {
        // Shows the arrow first, so a null cursor afterwards must come from the hidden code. 14
        // and -1 lie just outside the codes 0 to 13.
        setCursorShape(1);
        setCursorShape(hidden);
        EXPECT_EQ(GetCursor(), nullptr) << hidden;
    }
    installPlatformRoutes();
    PlatformSetCursor(CursorWait);
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_WAIT));
    PlatformSetCursor(CursorArrow);
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_ARROW));
}

}  // namespace
