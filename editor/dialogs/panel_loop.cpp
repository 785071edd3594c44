/*
 * Runs a panel as a modal loop on the host's window. runPanel checks its arguments, then a
 * PanelSession draws the panel and takes messages one by one until take() answers false; result_
 * is then what the caller gets. A press goes through panelPress to a row, whose text in the
 * caller's array is changed in place, and the panel is redrawn from those texts. Values may
 * therefore be altered already when Cancel is returned: a caller that wants the old ones must keep
 * a copy.
 */
#include "editor/dialogs/colour_chooser.h"
#include "editor/dialogs/dialog_panel.h"
#include "editor/dialogs/panel_messages.h"
#include "editor/shell/drawing.h"
#include "editor/shell/edit_field.h"
#include "editor/shell/editor_window.h"
#include "editor/shell/fonts.h"
#include "editor/shell/modal_dialogs.h"
#include "editor/shell/path_parts.h"
#include "editor/shell/system_services.h"

#include <cstdio>
#include <cstring>

namespace {

// Taller panels would not fit any screen; their further rows are left out.
const int32_t kMostRows = 48;

class PanelSession {
public:
    // `rows` must not exceed kMostRows, the size of labels_. canvas_ is set up before the body
    // runs, so the labels are measured with the host's context and font in place, as they are
    // again in drawPanel.
    PanelSession(EditorWindow* host, int32_t x, int32_t y, int32_t rows, bool withApply,
                 const PanelText* labels, PanelText* values, const char* title)
        : host_(host), values_(values), title_(title ? title : ""),
          canvas_(host->window, editorFonts[FontStatus]) {
        for (int32_t i = 0; i < rows; ++i) {
            setPanelText(labels_[i], "");
            std::memcpy(labels_[i], labels[i], PanelTextSize - 1);
            values_[i][PanelTextSize - 1] = '\0';
        }
        layout_ = PanelLayout{x, y, rows, withApply, widestLabel(rows, labels_)};
        redraw();
    }

    // Text in a box that is still open goes to its row here, even on Cancel, and a held mouse
    // capture is given back.
    ~PanelSession() {
        closeEditBox();
        stopDragging();
    }

    int32_t run() {
        PanelMessage m;
        while (nextPanelMessage(m)) {
            if (!take(m)) return result_;
        }
        return PanelCancelled;
    }

private:
    // False when the message finishes the panel.
    bool take(const PanelMessage& m) {
        const HWND host = host_->window;
        switch (m.message) {
            case WM_RBUTTONDOWN:
            case WM_RBUTTONUP:
            case WM_RBUTTONDBLCLK:
                return true;
            default:
                break;
        }
        // The box's messages must be sorted out first: its window is not the host's, so the test
        // below would take a click in it for a press elsewhere and cancel the panel. Escape typed
        // in the box goes to the box too and leaves the panel open.
        if (edit_.control && m.window == edit_.control) {
            // Enter commits the text to its row; the panel stays open.
            if (m.message == WM_KEYDOWN && m.wParam == VK_RETURN)
                closeEditBox();
            else
                dispatchPanelMessage(m);
            return true;
        }
        if (m.isLeftPress() && m.window != host) return finish(PanelCancelled);
        if (m.isKey(VK_ESCAPE)) return finish(PanelCancelled);
        // result_ is still PanelConfirmed here, since only finish() changes it.
        if (m.isKey(VK_RETURN)) return finish(result_);
        if (m.message == WM_LBUTTONUP) {
            stopDragging();
            return true;
        }
        if (m.message == WM_MOUSEMOVE) {
            if (dragging_ && m.window == host) drag(m);
            return true;
        }
        if (m.isLeftPress()) return press(m.x(), m.y());
        // Paints aside, whatever is left over is dropped, not dispatched, so the host does not act
        // on queued input while the panel is up.
        if (hostNeedsRedraw(m, host)) redraw();
        return true;
    }

    bool finish(int32_t result) {
        result_ = result;
        return false;
    }

    void redraw() {
        if (!canvas_.ready()) return;
        drawPanel(layout_.x, layout_.y, layout_.rows, labels_, values_, title_, layout_.withApply);
        // The panel was drawn over the box: let it paint itself again.
        if (edit_.control) InvalidateRect(edit_.control, nullptr, TRUE);
    }

    void drag(const PanelMessage& m) {
        // The button may have been let go without a WM_LBUTTONUP reaching this loop.
        if (!(m.wParam & MK_LBUTTON)) {
            stopDragging();
            return;
        }
        // The row follows the pointer, so a drag that crosses onto another slider sets that one.
        const int32_t row = layout_.rowWithin(m.y());
        if (panelRowKind(labels_[row]) != RowSlider) return;
        setSlider(row, m.x());
        redraw();
    }

    void setSlider(int32_t row, int32_t pointerX) {
        char number[16];
        std::snprintf(number, sizeof number, "%d", static_cast<int>(layout_.sliderValueAt(pointerX)));
        setPanelText(values_[row], number);
    }

    void stopDragging() {
        if (!dragging_) return;
        dragging_ = false;
        releaseMouse();
    }

    bool press(int32_t mx, int32_t my) {
        // Commits typed text before the press can finish the panel or open a box on another row.
        closeEditBox();
        const PanelPress p = panelPress(layout_, mx, my);
        if (p.action == PressFinishes) return finish(p.result);
        if (p.action == PressIgnored) return true;
        PanelText& value = values_[p.row];
        switch (panelRowKind(labels_[p.row])) {
            case RowCheckBox:
                setPanelText(value, value[0] ? "" : "1");
                break;
            case RowRadio:
                // All radios of the panel are cleared, so they act as one group whatever their
                // titles.
                for (int32_t i = 0; i < layout_.rows; ++i)
                    if (panelRowKind(labels_[i]) == RowRadio) setPanelText(values_[i], "");
                setPanelText(value, "1");
                break;
            case RowSlider:
                dragging_ = true;
                captureMouse(host_->window);
                setSlider(p.row, mx);
                break;
            case RowColourWell:
                chooseWellColour(value);
                break;
            case RowFolder:
                chooseFolder(value);
                break;
            case RowNothing:
                break;
            case RowPlain:
                // Drawn before the box opens, so the box ends up on top of the fresh panel.
                redraw();
                openEditBox(p.row);
                return true;
        }
        redraw();
        return true;
    }

    void chooseWellColour(PanelText& value) {
        COLORREF colour = static_cast<COLORREF>(panelNumber(value));
        // The context is given up while the chooser runs and must be back before press() redraws,
        // as redraw() does nothing without it.
        canvas_.release();
        chooseColour(host_, layout_.x, layout_.y, colour, "Choose Color");
        char number[16];
        std::snprintf(number, sizeof number, "%ld", static_cast<long>(colour));
        setPanelText(value, number);
        canvas_.acquire();
    }

    void chooseFolder(PanelText& value) {
        canvas_.release();
        char filter[] = "All Files (*.*)|*.*|";
        if (openFileDialog(host_, panelFileRef, filter, nullptr)) {
            char folder[sizeof panelFileRef.path];
            std::memcpy(folder, panelFileRef.path, sizeof folder);
            folder[sizeof folder - 1] = '\0';
            directoryPart(folder);
            setPanelText(value, folder);
        }
        canvas_.acquire();
    }

    void openEditBox(int32_t row) {
        const Rect box = layout_.editBox(row);
        if (!edit_.create(host_, box.left, box.top, box.width(), box.height(), PanelEditBoxId,
                          editorFonts[FontStatus]))
            return;
        editRow_ = row;
        edit_.setText(values_[row], true);
    }

    void closeEditBox() {
        if (edit_.control == nullptr) return;
        char text[PanelTextSize] = "";
        edit_.getText(text, sizeof text);
        setPanelText(values_[editRow_], text);
        edit_.destroy();
        SetFocus(host_->window);
    }

    EditorWindow* host_;
    PanelText labels_[kMostRows];
    PanelText* values_;
    const char* title_;
    HostCanvas canvas_;
    PanelLayout layout_ = {};
    EditField edit_;
    int32_t editRow_ = 0;
    bool dragging_ = false;
    int32_t result_ = PanelConfirmed;
};

}  // namespace

int32_t runPanel(EditorWindow* host, int32_t x, int32_t y, int32_t rows, const PanelText* labels,
                 PanelText* values, const char* title) {
    if (host == nullptr || host->window == nullptr || labels == nullptr || values == nullptr) return 0;
    const bool withApply = rows < 0;
    // Negative `rows` asks for an Apply button: -5 means 5 rows with it. The bound is tested
    // before negating, so even INT32_MIN, which has no positive counterpart, becomes 48.
    int32_t count = withApply ? (rows < -kMostRows ? kMostRows : -rows) : rows;
    if (count > kMostRows) count = kMostRows;
    PanelSession session(host, x, y, count, withApply, labels, values, title);
    return session.run();
}
