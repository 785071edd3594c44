// The Picture menu's brushes and lock, and the advanced options of the
// Render menu: each changes what the show stores, so each marks it dirty.
#include "editor/dialogs/advanced_options.h"
#include "editor/dialogs/colour_chooser.h"
#include "editor/main/command_actions.h"
#include "editor/main/main_commands.h"
#include "editor/main/main_window.h"
#include "editor/shell/editor_windows.h"
#include "editor/stage/stage_window.h"
#include "show/editor_links.h"
#include "show/show.h"

namespace {

const int32_t TintChooserX = 50, TintChooserY = 50;

int32_t selectedSlot() {
    if (theShow == nullptr) return -1;
    // Only a picture in use: its menu items are grayed without one.
    const int32_t slot = theShow->selectedPicture;
    return slot >= 0 && slot < SlotCount && slot < theShow->pictureCount ? slot : -1;
}

void brushChanged(MainWindow& w, int32_t slot) {
    theShow->dirty = 1;
    w.updatePictureMenu(slot);
    w.paint();
    if (editorLinks.redrawStage) editorLinks.redrawStage();
}

}  // namespace

// The stage covers the main window's client area: a panel drawn there
// would be hidden behind it.
EditorWindow* panelHost(MainWindow& window) {
    return stageWindow && stageWindow->window ? static_cast<EditorWindow*>(stageWindow) : &window;
}

// A panel's pixels stay on its host until the host paints them over.
void repaintPanelHost(MainWindow& window) {
    EditorWindow* host = panelHost(window);
    if (host->window) InvalidateRect(host->window, nullptr, FALSE);
}

void setBrush(MainWindow& w, int32_t command) {
    const int32_t slot = selectedSlot();
    if (slot < 0 || command < CommandNormalImage || command > CommandNoColourBrush) return;
    theShow->brushes[slot] = (command - CommandNormalImage) * 1000;
    if (command == CommandTintBrush) {
        COLORREF colour = static_cast<COLORREF>(theShow->tintColours[slot]);
        if (chooseColour(panelHost(w), TintChooserX, TintChooserY, colour, "Choose Tint Brush Color"))
            theShow->tintColours[slot] = static_cast<int32_t>(colour);
        repaintPanelHost(w);
    }
    brushChanged(w, slot);
}

void toggleLock(MainWindow& w) {
    const int32_t slot = selectedSlot();
    if (slot < 0) return;
    theShow->locks[slot] = theShow->locks[slot] ? 0 : 1;
    theShow->dirty = 1;
    w.updatePictureMenu(slot);
}

void showAdvancedOptions(MainWindow& w) {
    advancedOptions(panelHost(w));
    repaintPanelHost(w);
}
