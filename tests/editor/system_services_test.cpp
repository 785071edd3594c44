// The message functions of the panels' own loops, posting, and the clocks.
#include "editor/shell/system_services.h"
#include "tests/editor/shell_test_support.h"

#include <gtest/gtest.h>

namespace {

const UINT kPrivateMessage = WM_APP + 7;

TEST(SystemServicesTest, PostPeekAndDispatchReachTheWindow) {
    useOwnResources();
    TestWindow w;
    testWindow = nullptr;
    ASSERT_TRUE(w.create(nullptr, WindowBorder | WindowPopup, testWindowProcedure()));
    testWindow = &w;
    pumpMessages();

    ASSERT_TRUE(postMessage(w.window, kPrivateMessage, 11, 22));
    HWND window = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    POINT point = {-1, -1};
    bool taken = false;
    // Other messages of the window may come first; take until ours.
    for (int i = 0; i < 100 && !(taken && message == kPrivateMessage); ++i)
        taken = peekMessage(window, message, wParam, lParam, &time, &point);
    ASSERT_TRUE(taken);
    EXPECT_EQ(window, w.window);
    EXPECT_EQ(message, kPrivateMessage);
    EXPECT_EQ(wParam, 11u);
    EXPECT_EQ(lParam, 22);
    EXPECT_NE(w.lastMessage, kPrivateMessage);  // not dispatched yet
    dispatchMessage(window, message, wParam, lParam, time, point);
    EXPECT_EQ(w.lastMessage, kPrivateMessage);
    EXPECT_EQ(w.lastWParam, 11u);
    EXPECT_EQ(w.lastLParam, 22);

    pumpMessages();
    EXPECT_FALSE(peekMessage(window, message, wParam, lParam));

    ASSERT_TRUE(postMessage(w.window, kPrivateMessage, 5, 6));
    EXPECT_TRUE(getMessage(window, message, wParam, lParam));
    EXPECT_EQ(message, kPrivateMessage);
    PostQuitMessage(3);
    EXPECT_FALSE(getMessage(window, message, wParam, lParam));
    EXPECT_EQ(message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(wParam, 3u);
    testWindow = nullptr;
    EXPECT_FALSE(postMessage(reinterpret_cast<HWND>(0x7FFF0001), kPrivateMessage, 0, 0));
}

TEST(SystemServicesTest, ClocksMoveForward) {
    EXPECT_GT(perfFrequency(), 0);
    const int64_t counter = perfCounter();
    const uint32_t ticks = tickCount();
    // Wait by the fine clock, then ask the coarse one: it ticks in steps of
    // up to 16 ms, so only a clear lead is checked.
    const int64_t wait = perfFrequency() / 10;
    while (perfCounter() - counter < wait) Sleep(5);
    EXPECT_GE(tickCount() - ticks, 60u);
    beep(0);
}

}  // namespace
