// The colour chooser on a window of its own, driven by real pointer and key
// events from xdotool: drags in both modes up to their limits, the strips'
// ends, the ways to cancel, and the mode kept for the next use.
#include "editor/dialogs/colour_chooser.h"
#include "editor/dialogs/colour_space.h"
#include "tests/editor/dialogs/dialog_test_host.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The chooser opens here in the host's client area. The 40 pixels left of and above it leave room
// for input just outside the panel, such as the drag that ends at x - 30.
const ChooserLayout kAt{40, 40};

// Tests call run() with their input as xdotool text built by click(), drag() and the two button
// helpers, in client coordinates that point() turns into screen ones. The suite shares one host
// window, and chooserMode is a global that outlives a test, so a test whose answer depends on the
// mode sets it first.
class ColourChooserTest : public HostedTest<520, 420> {
protected:

    // What the modal call returned, 1 for OK and 0 for a cancel, and the colour as it stood
    // afterwards.
    struct Outcome {
        int32_t result;
        COLORREF colour;
    };

    // Runs the chooser on `colour` while `input` plays once it shows.
    Outcome run(COLORREF colour, const std::function<void()>& input) {
        // Repainting the host covers what the chooser before left behind, so the black pixel
        // awaited below comes from this one.
        InvalidateRect(host_.handle(), nullptr, TRUE);
        UpdateWindow(host_.handle());
        const HWND host = host_.handle();
        bool stuck = false;
        int32_t result = withInput(
            host,
            [&] {
                // Input sent before the chooser has drawn could be lost.
                EXPECT_TRUE(waitForPixel(host, kAt.x + 10, kAt.y + 14, RGB(0, 0, 0)));
                // The X focus has to be here too, or the Escape key may go to another window.
                EXPECT_TRUE(xdotool("windowfocus --sync " + std::to_string(xWindow())));
                input();
            },
            [&] { return chooseColour(host_.window(), kAt.x, kAt.y, colour, "Choose Color"); }, stuck);
        // The Escape that withInput posts gives 0 just like a real cancel; the flag tells the two
        // apart.
        EXPECT_FALSE(stuck) << "the chooser was still open after its input";
        return Outcome{result, colour};
    }

    // xdotool knows windows by their X11 ids, not by HWND; Wine keeps that id as a property of the
    // window.
    unsigned long xWindow() const {
        return static_cast<unsigned long>(
            reinterpret_cast<ULONG_PTR>(GetPropA(host_.handle(), "__wine_x11_whole_window")));
    }
    std::string point(int32_t x, int32_t y) const { return at(host_.screen(x, y)); }
    // The closing space lets further commands be appended. The pauses give the chooser time to see
    // the pointer arrive before the button goes down.
    std::string click(int32_t x, int32_t y) const {
        return "mousemove " + point(x, y) + " sleep 0.05 click 1 sleep 0.05 ";
    }
    // Presses at (x, y), moves through `xs` on the same line or to `endY`, releases at the last.
    std::string drag(int32_t x, int32_t y, std::initializer_list<int32_t> xs, int32_t endY) const {
        // Each stop gets a pause of its own, so the moves can be seen one by one and not as a
        // single jump.
        std::string s = "mousemove " + point(x, y) + " sleep 0.1 mousedown 1 sleep 0.1 ";
        for (int32_t to : xs) s += "mousemove " + point(to, endY) + " sleep 0.1 ";
        return s + "mouseup 1 sleep 0.1 ";
    }
    std::string clickOk() const { return click(kAt.cx() + 75, kAt.y + 210); }
    std::string clickCancel() const { return click(kAt.cx() + 5, kAt.y + 210); }
    // The middle of channel k's row.
    static int32_t channelY(int32_t k) { return kAt.y0() + 8 + 18 * k; }

};

// The value is (px - cx) * 100 / 35, which passes 255 from cx + 90 on: cx + 60 gives 171, and both
// points beyond the panel give 255. Green and blue must stay as they were.
TEST_F(ColourChooserTest, ARedDragReaches255AndAnOvershootKeepsIt) {
    chooserMode = ChooserRgb;
    Outcome o = run(RGB(128, 64, 32), [&] {
        // Released right of the panel: the drag ends, the chooser stays.
        EXPECT_TRUE(xdotool(drag(kAt.cx() + 40, channelY(0), {kAt.cx() + 60, kAt.x + 300, kAt.x + 420},
                                 channelY(0)) +
                            clickOk()));
    });
    EXPECT_EQ(o.result, 1);
    EXPECT_EQ(o.colour, RGB(255, 64, 32));
}

// The last stop lies left of cx, where the formula goes negative; blue is held at 0 and does not
// wrap round.
TEST_F(ColourChooserTest, ADragBelowZeroStopsAtZero) {
    chooserMode = ChooserRgb;
    Outcome o = run(RGB(128, 64, 32), [&] {
        EXPECT_TRUE(xdotool(drag(kAt.cx() + 40, channelY(2), {kAt.cx() + 10, kAt.x - 30}, channelY(2)) + clickOk()));
    });
    EXPECT_EQ(o.result, 1);
    EXPECT_EQ(o.colour, RGB(128, 64, 0));
}

// HLS channels end at 240, not 255: cx + 70 gives 200 and cx + 84 exactly 240. Full luminance is
// white.
TEST_F(ColourChooserTest, ALuminanceDragReaches240) {
    chooserMode = ChooserHls;
    Outcome o = run(RGB(255, 0, 0), [&] {
        EXPECT_TRUE(xdotool(drag(kAt.cx() + 40, channelY(1), {kAt.cx() + 70, kAt.cx() + 84}, channelY(1)) + clickOk()));
    });
    EXPECT_EQ(o.result, 1);
    EXPECT_EQ(rgbToHls(GetRValue(o.colour), GetGValue(o.colour), GetBValue(o.colour)).l, 240);
    EXPECT_EQ(o.colour, RGB(255, 255, 255));
}

// The title bar falls in rowAt's row 0, which acts on the first channel, here the hue. Moving
// red's hue from 0 to 80 with luminance and saturation kept gives pure green.
TEST_F(ColourChooserTest, APressOnTheTitleBarDragsTheFirstChannel) {
    chooserMode = ChooserHls;
    // Hue 80 is (px - cx) * 100 / 35 = 80 at px = cx + 28.
    Outcome o = run(RGB(255, 0, 0), [&] {
        EXPECT_TRUE(xdotool(drag(kAt.cx(), kAt.y + 12, {kAt.cx() + 20, kAt.cx() + 28}, kAt.y + 12) + clickOk()));
    });
    EXPECT_EQ(o.result, 1);
    EXPECT_EQ(o.colour, RGB(0, 255, 0));
}

// A click on a strip sets the colour by its position, and cx + 110 shows that a point past the end
// takes the end's colour. The starting colour matches none of the answers, so a click that did
// nothing would fail.
TEST_F(ColourChooserTest, TheStripsEnds) {
    const int32_t greyY = kAt.y0() + 118, hueY = kAt.y0() + 139;
    struct Case {
        int32_t x, y;
        COLORREF colour;
    };
    const Case cases[] = {
        {kAt.cx() - 100, greyY, RGB(0, 0, 0)},
        {kAt.cx() + 100, greyY, RGB(255, 255, 255)},
        {kAt.cx() + 110, greyY, RGB(255, 255, 255)},
        {kAt.cx() - 100, hueY, RGB(255, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x - kAt.cx() << ", " << c.y - kAt.y);
        Outcome o = run(RGB(10, 20, 30), [&] { EXPECT_TRUE(xdotool(click(c.x, c.y) + clickOk())); });
        EXPECT_EQ(o.result, 1);
        EXPECT_EQ(o.colour, c.colour);
    }
}

// Each run first clicks the grey strip's white end, so that there is a changed colour to take
// back.
TEST_F(ColourChooserTest, CancelEscapeAndAClickOutsideRestoreTheColour) {
    const COLORREF start = RGB(0x56, 0x34, 0x12);
    const int32_t greyRight = kAt.cx() + 100, greyY = kAt.y0() + 118;
    Outcome cancelled = run(start, [&] { EXPECT_TRUE(xdotool(click(greyRight, greyY) + clickCancel())); });
    EXPECT_EQ(cancelled.result, 0);
    EXPECT_EQ(cancelled.colour, start);

    Outcome escaped = run(start, [&] { EXPECT_TRUE(xdotool(click(greyRight, greyY) + "key Escape")); });
    EXPECT_EQ(escaped.result, 0);
    EXPECT_EQ(escaped.colour, start);

    Outcome outside = run(start, [&] {
        // The second click is beyond the panel's right edge at x + 230.
        EXPECT_TRUE(xdotool(click(greyRight, greyY) + click(kAt.x + 300, kAt.y + 100)));
    });
    EXPECT_EQ(outside.result, 0);
    EXPECT_EQ(outside.colour, start);
    // The chooser leaves its area light grey for the caller to repaint.
    EXPECT_EQ(pixelOf(host_.handle(), kAt.x + 100, kAt.y + 100), RGB(192, 192, 192));
}

// The runs build on each other through chooserMode, which the chooser itself writes, so their
// order matters.
TEST_F(ColourChooserTest, TheModeSurvivesToTheNextUse) {
    chooserMode = ChooserHls;
    const int32_t rgbY = kAt.y0() + 62, textureY = kAt.y0() + 98;
    Outcome o = run(RGB(0, 0, 0), [&] { EXPECT_TRUE(xdotool(click(kAt.cx() + 12, rgbY) + clickOk())); });
    EXPECT_EQ(o.result, 1);
    EXPECT_EQ(chooserMode, ChooserRgb);
    // Opened again in RGB: the second channel is green, up to 255.
    Outcome again = run(RGB(0, 0, 0), [&] {
        EXPECT_TRUE(xdotool(drag(kAt.cx() + 20, channelY(1), {kAt.cx() + 120}, channelY(1)) + "key Escape"));
    });
    EXPECT_EQ(again.result, 0);
    EXPECT_EQ(chooserMode, ChooserRgb);
    // In HLS the same drag would raise the luminance of black and give white, so green shows that
    // the mode was kept.
    Outcome green = run(RGB(0, 0, 0), [&] {
        EXPECT_TRUE(xdotool(drag(kAt.cx() + 20, channelY(1), {kAt.cx() + 120}, channelY(1)) + clickOk()));
    });
    EXPECT_EQ(green.colour, RGB(0, 255, 0));
    // The texture row is never taken: it gives HLS.
    run(RGB(0, 0, 0), [&] { EXPECT_TRUE(xdotool(click(kAt.cx() + 12, textureY) + clickOk())); });
    EXPECT_EQ(chooserMode, ChooserHls);
}

// A null host is answered with 0, as a cancel is, and the colour is left alone.
TEST_F(ColourChooserTest, WithoutAHostNothingRuns) {
    COLORREF colour = RGB(1, 2, 3);
    EXPECT_EQ(chooseColour(nullptr, 0, 0, colour, "Choose Color"), 0);
    EXPECT_EQ(colour, RGB(1, 2, 3));
}

// The pictures are taken from inside the input, while the modal call still has the chooser on
// screen. screenshot() needs QV_BUILD_DIR; without it the expectation fails.
TEST_F(ColourChooserTest, BothModesOnScreen) {
    const struct {
        int32_t mode;
        const char* file;
    } shots[] = {{ChooserRgb, "colour_chooser_rgb.png"}, {ChooserHls, "colour_chooser_hls.png"}};
    for (const auto& shot : shots) {
        chooserMode = shot.mode;
        Outcome o = run(RGB(230, 140, 40), [&] {
            EXPECT_TRUE(screenshot(host_.handle(), shot.file));
            EXPECT_TRUE(xdotool("key Escape"));
        });
        EXPECT_EQ(o.result, 0);
    }
}

}  // namespace
