// The keyframe options panel on a window of its own, both forms, driven by
// real pointer and key events from xdotool, with real keys of a show; and
// pictures of both forms and of the advanced options panel.
#include "editor/dialogs/advanced_options.h"
#include "editor/dialogs/keyframe_options.h"
#include "show/show.h"
#include "tests/editor/dialogs/dialog_test_host.h"
#include "tests/editor/shell_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace {

enum { Horizontal, Vertical, Width, Rotation, Amount, UseDefault, InOut, In, Out, None, Speed, NoCurves };


KeyFrame keyWith(float easeCode) {
    KeyFrame k;
    InitKeyFrame(k);
    k.centreX = 320;
    k.reserved1 = 1.5f;
    k.centreY = 240;
    k.width = 160;
    k.height = 77.25f;
    k.rotation = -30;
    k.easeCode = easeCode;
    k.reserved9 = 9;
    k.amount = 40;
    k.reserved11 = 1800;
    k.time = 90;
    k.tag54 = 0;
    return k;
}

class KeyframeOptionsTest : public HostedTest<720, 600> {
protected:
    void SetUp() override {
        show_.reset(new Show());
        show_->pictureCount = 1;
        show_->selectedPicture = 0;
        theShow = show_.get();
    }
    void TearDown() override { theShow = nullptr; }

    // A blank host, so that a panel's title bar shows only once it is drawn.
    void clearHost() {
        InvalidateRect(host_.handle(), nullptr, TRUE);
        UpdateWindow(host_.handle());
    }

    // Runs the panel while `input` plays on a helper thread once it shows.
    bool run(KeyFrame& key, bool shortForm, int32_t anchorX, int32_t anchorY,
             const std::function<void(const PanelLayout&)>& input) {
        clearHost();
        const PanelLayout layout = keyframePanelLayout(host_.window(), anchorX, anchorY, shortForm);
        const HWND host = host_.handle();
        bool stuck = false;
        bool confirmed = withInput(
            host,
            [&] {
                // The title bar first, the Cancel button last.
                const Rect cancel = layout.cancelButton();
                EXPECT_TRUE(waitForPixel(host, layout.x + 12, layout.y + 16, RGB(0, 0, 0)));
                EXPECT_TRUE(waitForPixel(host, cancel.centreX(), cancel.top, RGB(0, 0, 0)));
                // Keys follow the X focus; Wine passes them to the focused control.
                EXPECT_TRUE(xdotool("windowfocus --sync " + std::to_string(xWindowOf(host))));
                input(layout);
            },
            [&] { return keyframeOptions(host_.window(), anchorX, anchorY, key, shortForm); }, stuck);
        EXPECT_FALSE(stuck) << "the panel was still open after its input";
        return confirmed;
    }

    std::string click(int32_t x, int32_t y) const {
        return "mousemove " + at(host_.screen(x, y)) + " sleep 0.05 click 1 sleep 0.05 ";
    }
    std::string clickCentre(const Rect& r) const { return click(r.centreX(), r.centreY()); }
    std::string clickRadio(const PanelLayout& l, int32_t row) const {
        const Rect v = l.valueRect(row);
        return click(v.left + 4, v.bottom - 7);
    }
    // Opens the row's field and, once its box is there, types over its text.
    void typeInto(const PanelLayout& l, int32_t row, const std::string& text) const {
        const Rect v = l.valueRect(row);
        EXPECT_TRUE(xdotool(click(v.left + 20, v.top + 8)));
        EXPECT_TRUE(waitForEditBox(l.editBox(row)));
        EXPECT_TRUE(xdotool("type --delay 30 " + text));
    }
    bool waitForEditBox(const Rect& where) const {
        for (int i = 0; i < 500; ++i) {
            HWND box = GetDlgItem(host_.handle(), PanelEditBoxId);
            RECT r;
            if (box != nullptr && GetWindowRect(box, &r)) {
                POINT topLeft = {r.left, r.top};
                ScreenToClient(host_.handle(), &topLeft);
                if (topLeft.x == where.left && topLeft.y == where.top) return true;
            }
            Sleep(20);
        }
        return false;
    }

    std::unique_ptr<Show> show_;
};

void expectSameKey(const KeyFrame& key, const KeyFrame& expected) {
    EXPECT_EQ(std::memcmp(&key, &expected, sizeof key), 0)
        << "x " << key.centreX << " y " << key.centreY << " w " << key.width << " h " << key.height << " r "
        << key.rotation << " a " << key.amount << " ease " << key.easeCode;
}

TEST_F(KeyframeOptionsTest, FullFormShowsInAndSpeedFiftyAndOkKeepsTheCode) {
    KeyFrame key = keyWith(2050);
    bool confirmed = run(key, false, 300, 40, [&](const PanelLayout& l) {
        // 250 left of the anchor, at its height.
        EXPECT_EQ(l.x, 50);
        EXPECT_EQ(l.y, 40);
        EXPECT_EQ(l.rows, KeyframeOptionRows);
        EXPECT_TRUE(screenshot(host_.handle(), "keyframe_options_full_2050.png"));
        // Enter with no field open confirms.
        EXPECT_TRUE(xdotool("key Return"));
    });
    EXPECT_TRUE(confirmed);
    expectSameKey(key, keyWith(2050));
}

TEST_F(KeyframeOptionsTest, FullFormChoosingNoneAndSpeedSeventySevenGives4077) {
    KeyFrame key = keyWith(1031);
    bool confirmed = run(key, false, 300, 40, [&](const PanelLayout& l) {
        EXPECT_TRUE(screenshot(host_.handle(), "keyframe_options_full_1031.png"));
        // The slider's pixel for 77; 76 where none gives it (77 AND 254 is 76 either way).
        const Rect v = l.valueRect(Speed);
        int32_t px = -1;
        for (int32_t want : {77, 76})
            for (int32_t x = v.left; x < v.right && px < 0; ++x)
                if (l.sliderValueAt(x) == want) px = x;
        ASSERT_GE(px, 0);
        EXPECT_TRUE(xdotool(clickRadio(l, None) + click(px, v.top + 8) + clickCentre(l.okButton())));
    });
    EXPECT_TRUE(confirmed);
    expectSameKey(key, keyWith(4077));
}

TEST_F(KeyframeOptionsTest, WidthTypedAsTwelvePointSevenStoresTwelveAndKeepsTheHeight) {
    KeyFrame key = keyWith(2050);
    bool confirmed = run(key, false, 300, 40, [&](const PanelLayout& l) {
        typeInto(l, Width, "12.7");
        // The first Enter closes the field, the second confirms.
        EXPECT_TRUE(xdotool("key Return sleep 0.2 key Return"));
    });
    EXPECT_TRUE(confirmed);
    KeyFrame expected = keyWith(2050);
    expected.width = 12;
    expectSameKey(key, expected);
}

TEST_F(KeyframeOptionsTest, ShortFormInsideTheWindowKeepsACodeTheRowsCannotMake) {
    show_->brushes[0] = BrushBlur;
    KeyFrame key = keyWith(1950);
    // Anchored past the bottom right corner: the panel moves back inside.
    Rect client;
    ASSERT_TRUE(host_.window()->clientRect(client));
    bool confirmed = run(key, true, client.right + 200, client.bottom - 10, [&](const PanelLayout& l) {
        EXPECT_EQ(l.rows, KeyframeShortFormRows);
        EXPECT_EQ(l.panel().right, client.right);
        EXPECT_EQ(l.panel().bottom, client.bottom);
        EXPECT_TRUE(screenshot(host_.handle(), "keyframe_options_short.png"));
        typeInto(l, Horizontal, "abc");
        typeInto(l, Rotation, "45");
        EXPECT_TRUE(xdotool(clickCentre(l.okButton())));
    });
    EXPECT_TRUE(confirmed);
    KeyFrame expected = keyWith(1950);
    expected.centreX = 0;  // no number
    expected.rotation = 45;
    expectSameKey(key, expected);
}

TEST_F(KeyframeOptionsTest, CancelChangesNothing) {
    KeyFrame key = keyWith(1031);
    bool confirmed = run(key, false, 300, 40, [&](const PanelLayout& l) {
        typeInto(l, Width, "55");
        EXPECT_TRUE(xdotool(clickRadio(l, None) + clickCentre(l.cancelButton())));
    });
    EXPECT_FALSE(confirmed);
    expectSameKey(key, keyWith(1031));
}

TEST_F(KeyframeOptionsTest, TheAdvancedOptionsPanelOnScreen) {
    show_->pictureCount = 0;  // nothing to read again
    show_->fieldSwap = 1;
    show_->featherAlpha = 1;
    std::strcpy(show_->altImageFolder.path, "C:\\Pictures\\Holiday 2024\\Originals\\Scans\\");
    clearHost();
    const HWND host = host_.handle();
    bool stuck = false;
    withInput(
        host,
        [&] {
            EXPECT_TRUE(waitForPixel(host, 50 + 12, 50 + 16, RGB(0, 0, 0)));
            EXPECT_TRUE(screenshot(host, "advanced_options.png"));
            EXPECT_TRUE(xdotool("windowfocus --sync " + std::to_string(xWindowOf(host)) + " key Escape"));
        },
        [&] {
            advancedOptions(host_.window());
            return 0;
        },
        stuck);
    EXPECT_FALSE(stuck);
    EXPECT_EQ(show_->fieldSwap, 1);  // cancelled
}

}  // namespace
