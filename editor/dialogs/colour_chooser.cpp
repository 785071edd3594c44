/*
 * Runs the colour chooser as a modal loop on the host's window. The session draws the panel when
 * it is built, passes each message to take until that answers false, and paints its area grey when
 * it is destroyed. The caller's colour is the working value throughout: drags and strip clicks
 * write it, drawBody derives sliders and swatch from it, and cancelling puts the entry value back.
 * A click acts on its release, and only after a press was seen in this session.
 */
#include "editor/dialogs/colour_chooser.h"

#include "editor/dialogs/dialog_colours.h"
#include "editor/dialogs/panel_messages.h"
#include "editor/shell/drawing.h"
#include "editor/shell/editor_window.h"
#include "editor/shell/fonts.h"
#include "editor/shell/system_services.h"

int32_t chooserMode = ChooserHls;

namespace {

// Wider than the 6.25 pixels between cells, so each cell overlaps the one before and the truncated
// left edges leave no gaps.
const int32_t kCellWidth = 8;
const int32_t kCellHeight = 19;

const char* const kChannelLabels[2][3] = {
    {"Red", "Green", "Blue"},
    {"Hue", "Luminance", "Saturation"},
};

// Another font for a few texts; the canvas's own selection stays undone by it.
template <typename Draw>
void inFont(HFONT font, Draw draw) {
    HGDIOBJ previous = SelectObject(getCurrentDC(), font);
    draw();
    SelectObject(getCurrentDC(), previous);
}

class ChooserSession {
public:
    ChooserSession(EditorWindow* host, int32_t x, int32_t y, COLORREF& colour, const char* title)
        : host_(host), layout_{x, y}, colour_(colour), entry_(colour & 0xFFFFFF),
          canvas_(host->window, editorFonts[FontMedium]) {
        // chooserMode is global and can hold the texture mode from outside, which has no sliders
        // here.
        if (chooserMode == ChooserTexture) chooserMode = ChooserHls;
        drawFrame(title ? title : "");
        drawBody();
    }

    // Escape can end the session in the middle of a drag, so the mouse capture is given back here
    // as well. The grey goes one pixel past the panel on each side.
    ~ChooserSession() {
        stopDragging();
        if (canvas_.ready()) fillRect(kDialogGrey, Rect{layout_.x - 1, layout_.y - 1, layout_.x + 231, layout_.y + 231});
    }

    // When the messages run out before a decision, the chooser counts as cancelled: the entry
    // colour returns and the answer is 0.
    int32_t run() {
        PanelMessage m;
        while (nextPanelMessage(m))
            if (!take(m)) return result_;
        colour_ = entry_;
        return 0;
    }

private:
    // Answers false to end the loop, with result_ set by then, and true to go on.
    bool take(const PanelMessage& m) {
        const HWND host = host_->window;
        const bool inHost = m.window == host;
        if (m.isKey(VK_ESCAPE)) return cancel();
        if (m.isLeftPress()) {
            // Noted for a press in any window, so that the release of a click elsewhere is acted
            // on and cancels.
            pressSeen_ = true;
            const int32_t row = layout_.rowAt(m.y());
            // Presses outside the panel are left to their release, which cancels.
            if (inHost && row <= 3 && layout_.panel().contains(m.x(), m.y())) {
                // Rows 1 to 3 are channels 0 to 2. Row 0, the strip above the first slider, also
                // takes the first channel. The press alone leaves the colour as it is; the first
                // move sets it.
                dragged_ = (row < 1 ? 1 : row) - 1;
                // With the capture the moves keep coming to the host after the pointer leaves it,
                // so a slider can be pulled to its end.
                captureMouse(host);
            }
            return true;
        }
        if (m.message == WM_MOUSEMOVE) {
            if (dragged_ >= 0 && inHost) drag(m.x());
            return true;
        }
        if (m.message == WM_LBUTTONUP) return release(m, inHost);
        if (hostNeedsRedraw(m, host)) {
            drawFrame(titleShown_);
            drawBody();
        }
        return true;
    }

    bool cancel() {
        colour_ = entry_;
        result_ = 0;
        return false;
    }

    // The channels are read afresh from the colour at each move, so there are no separate slider
    // values to keep in step with it.
    void drag(int32_t pointerX) {
        const int32_t value = layout_.channelValueAt(pointerX, channelMaximum(chooserMode));
        colour_ = withChannel(colour_ & 0xFFFFFF, chooserMode, dragged_, value);
        drawBody();
    }

    void stopDragging() {
        if (dragged_ < 0) return;
        // Cleared along with the release, so a second call, such as the destructor's, does
        // nothing.
        dragged_ = -1;
        releaseMouse();
    }

    bool release(const PanelMessage& m, bool inHost) {
        // The release of the press that opened the chooser is not its own.
        if (!pressSeen_) return true;
        pressSeen_ = false;
        if (dragged_ >= 0) {
            // A drag that overshoots the panel ends there and keeps its colour.
            stopDragging();
            return true;
        }
        const ChooserRelease r = chooserRelease(layout_, m.x(), m.y(), inHost);
        switch (r.action) {
            case ReleaseConfirms:
                result_ = 1;
                return false;
            case ReleaseCancels:
                return cancel();
            case ReleaseSetsMode:
                // Wipes the three channel labels before the mode changes. The words differ in
                // length, and "Luminance" would show behind "Green".
                fillRect(kDialogGrey, Rect{layout_.x + 12, layout_.y + 38, layout_.cx() - 7, layout_.y + 96});
                chooserMode = r.mode;
                break;
            case ReleaseSetsColour:
                colour_ = r.colour;
                break;
            case ReleaseRedraws:
                break;
        }
        drawBody();
        return true;
    }

    // Keeps the pointer for later redraws, not the text, so the title must live as long as the
    // session.
    void drawFrame(const char* title) {
        titleShown_ = title;
        if (!canvas_.ready()) return;
        const int32_t x = layout_.x, y = layout_.y;
        fillRect(kDialogGrey, layout_.panel());
        fillRoundRect(kDialogBlack, Rect{x + 4, y + 4, x + 226, y + 24}, 4);
        drawText(kDialogWhite, title, layout_.cx(), y + 6, AlignCentre);
        drawBevel(kDialogWhite, kDialogBevelDark, Rect{x, y, x + 229, y + 229}, 1);
    }

    void drawModeButton(int32_t top, const char* text, bool selected, COLORREF colour) {
        const int32_t cx = layout_.cx();
        const Rect button{cx + 8, top, cx + 19, top + 11};
        // Takes away the dot of a mode that was selected before, or two buttons would look chosen.
        if (!selected) fillRect(kDialogGrey, Rect{button.left, button.top, button.right + 1, button.bottom + 1});
        drawRadio(colour, button, selected);
        drawText(colour, text, cx + 24, top - 2, AlignLeft);
    }

    // Draws all that depends on the colour or the mode, and is called after each change of either.
    void drawBody() {
        if (!canvas_.ready()) return;
        const int32_t cx = layout_.cx(), y0 = layout_.y0();
        // Limited to the two modes that kChannelLabels has a row for.
        const int32_t mode = chooserMode == ChooserRgb ? ChooserRgb : ChooserHls;
        const int32_t maximum = channelMaximum(mode);
        int32_t channels[3];
        colourChannels(colour_ & 0xFFFFFF, mode, channels);
        for (int32_t k = 0; k < 3; ++k) {
            inFont(editorFonts[FontHeading],
                   [&] { drawText(kDialogBlack, kChannelLabels[mode][k], cx - 8, y0 + 18 * k, AlignRight); });
            const Rect box{cx + 8, y0 + 3 + 18 * k, cx + 78, y0 + 14 + 18 * k};
            // The position is a percentage of the maximum: red 128 of 255 gives 50, and hue 240 of
            // 240 gives 100.
            drawValueBox(kDialogGrey, kDialogSliderMark, box, 100 * channels[k] / maximum, maximum, false);
        }
        const Rect swatch{cx - 40, y0 + 58, cx - 8, y0 + 86};
        fillRect(colour_ & 0xFFFFFF, swatch);
        drawFrameRect(kDialogBlack, swatch, 1, PS_SOLID);

        drawModeButton(y0 + 57, "RGB", mode == ChooserRgb, kDialogBlack);
        drawModeButton(y0 + 75, "HLS", mode == ChooserHls, kDialogBlack);
        drawModeButton(y0 + 93, "Texture", false, kDialogDisabled);

        const Rect texture{cx - 100, y0 + 90, cx - 8, y0 + 106};
        fillRect(kDialogGrey, texture);
        drawRoundFrame(kDialogDisabled, texture, 8, 1, PS_SOLID);
        drawText(kDialogDisabled, "None", cx - 54, y0 + 91, AlignCentre);

        for (int32_t i = 0; i < ChooserStripCells; ++i) {
            const int32_t left = layout_.cellLeft(i);
            fillRect(greyCellColour(i), Rect{left, y0 + 111, left + kCellWidth, y0 + 111 + kCellHeight});
            fillRect(hueCellColour(i), Rect{left, y0 + 129, left + kCellWidth, y0 + 129 + kCellHeight});
        }

        drawRoundFrame(kDialogBlack, Rect{cx + 50, y0 + 166, cx + 100, y0 + 181}, 8, 1, PS_SOLID);
        drawRoundFrame(kDialogBlack, Rect{cx - 30, y0 + 166, cx + 40, y0 + 181}, 8, 1, PS_SOLID);
        drawText(kDialogBlack, "OK", cx + 75, y0 + 166, AlignCentre);
        drawText(kDialogBlack, "Cancel", cx + 5, y0 + 166, AlignCentre);
    }

    EditorWindow* host_;
    ChooserLayout layout_;
    // The caller's own variable, which changes during a drag and not just at OK; entry_ is what
    // cancel writes back.
    COLORREF& colour_;
    COLORREF entry_;
    HostCanvas canvas_;
    const char* titleShown_ = "";
    // The channel being dragged, 0 to 2, or -1 when there is no drag.
    int32_t dragged_ = -1;
    bool pressSeen_ = false;
    int32_t result_ = 0;
};

}  // namespace

int32_t chooseColour(EditorWindow* host, int32_t x, int32_t y, COLORREF& colour, const char* title) {
    if (host == nullptr || host->window == nullptr) return 0;
    ChooserSession session(host, x, y, colour, title);
    return session.run();
}
