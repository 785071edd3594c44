/*
 * Holds the table of menu commands and the loops that read it. At start the rows build the menu
 * bar in table order; later a menu identifier or a shortcut letter is looked up in the same rows
 * and the row's action runs. The start flags come from the settings, the show or fixed values, and
 * after that other code changes the item states. Neither lookup asks whether an item is grayed, so
 * an action has to check its own preconditions, as cutKey does for the selected key.
 */
#include "editor/main/main_commands.h"

#include "editor/main/command_actions.h"
#include "editor/main/main_window.h"
#include "editor/shell/menu_bar.h"
#include "show/settings.h"
#include "show/show.h"

namespace {

// Settings kept as menu flags: a stored 1 checks the item, 2 grays it.
int32_t autoAddKeyFlags() { return GetSettingInt("AutoAddKey", 1); }
int32_t motionPathFlags() { return GetSettingInt("ShowCameraPath", 0); }
int32_t safeAreaFlags() { return GetSettingInt("ShowTVSafe", 0); }
// Taken from the open show, not the settings; without a show the item starts unchecked.
int32_t fastDisplayFlags() { return theShow && theShow->fastDisplay ? MenuChecked : 0; }
int32_t checked() { return MenuChecked; }
int32_t grayed() { return MenuGrayed; }
// An absent setting reads as 7500, so 4:3 starts checked; a value other than 7500 and 5625 checks
// neither aspect.
int32_t aspect4x3Flags() { return GetSettingInt("AspectMode", 7500) == 7500 ? MenuChecked : 0; }
int32_t aspect16x9Flags() { return GetSettingInt("AspectMode", 7500) == 5625 ? MenuChecked : 0; }

// A row's action receives only the window, so each brush identifier is built into a function of
// its own: brush<1012> calls setBrush(window, 1012).
template <int32_t Command>
void brush(MainWindow& window) {
    setBrush(window, Command);
}

}  // namespace

// Order matters: a popup row must come before its items, and if two rows shared a letter the first
// one would take it.
const MainCommand mainCommands[] = {
    {MainPopup, "File", 0, 0, nullptr, nullptr, nullptr},
    {CommandLoadPicture, "Load Picture/L", 'l', ShortcutAnyKey, nullptr, loadPicture, nullptr},
    {MenuSeparator, "", 0, 0, nullptr, nullptr, nullptr},
    {CommandNewShow, "New Show/N", 'n', ShortcutAnyKey, nullptr, newShow, nullptr},
    {CommandLoadShow, "Load Show/O", 'o', ShortcutAnyKey, nullptr, loadShow, nullptr},
    {CommandSaveShow, "Save Show/S", 's', ShortcutAnyKey, nullptr, saveShow, quickSave},
    {MenuSeparator, "", 0, 0, nullptr, nullptr, nullptr},
    {CommandApplyAndClose, "Apply Moves and Close/Q", 'q', ShortcutCharacterOnly, nullptr, applyAndClose,
     nullptr},
    {CommandQuitWithoutApplying, "Quit - DON'T Apply changes", 0, 0, nullptr, quitWithoutApplying, nullptr},

    {MainPopup, "Edit", 0, 0, nullptr, nullptr, nullptr},
    {CommandUndo, "Undo/Z", 'z', ShortcutAnyKey, grayed, undoEdit, nullptr},
    {CommandRedo, "Redo/Y", 'y', ShortcutAnyKey, grayed, redoEdit, nullptr},
    {MenuSeparator, "", 0, 0, nullptr, nullptr, nullptr},
    {CommandCut, "Cut/X", 'x', ShortcutAnyKey, grayed, cutKey, nullptr},
    {CommandCopy, "Copy/C", 'c', ShortcutAnyKey, grayed, copyKey, nullptr},
    {CommandPaste, "Paste/V", 'v', ShortcutAnyKey, grayed, pasteKey, nullptr},
    {CommandDelete, "Delete", 0, 0, grayed, deleteSelectedKey, nullptr},
    {MenuSeparator, "", 0, 0, nullptr, nullptr, nullptr},
    {CommandChangePicture, "Change Picture", 0, 0, nullptr, changePicture, nullptr},
    {CommandDeletePicture, "Delete Picture", 0, 0, nullptr, deletePicture, nullptr},

    {MainPopup, "Options", 0, 0, nullptr, nullptr, nullptr},
    {CommandAutoAddKeys, "Auto-Add Keys", 0, 0, autoAddKeyFlags, toggleAutoAddKeys, nullptr},
    {CommandShowMotionPath, "Show Motion Path", 0, 0, motionPathFlags, toggleMotionPath, nullptr},
    {CommandFastDisplay, "Fast Display", 0, 0, fastDisplayFlags, toggleFastDisplay, nullptr},

    {MainPopup, "Picture", 0, 0, nullptr, nullptr, nullptr},
    {CommandNormalImage, "Normal Image", 0, 0, checked, brush<CommandNormalImage>, nullptr},
    {1012, "Blur Brush", 0, 0, nullptr, brush<1012>, nullptr},
    {1013, "Pixelate Brush", 0, 0, nullptr, brush<1013>, nullptr},
    {1014, "Darken Brush", 0, 0, nullptr, brush<1014>, nullptr},
    {1015, "Lighten Brush", 0, 0, nullptr, brush<1015>, nullptr},
    {CommandTintBrush, "Tint Brush", 0, 0, nullptr, brush<CommandTintBrush>, nullptr},
    {CommandNoColourBrush, "No Color Brush", 0, 0, nullptr, brush<CommandNoColourBrush>, nullptr},
    {MenuSeparator, "", 0, 0, nullptr, nullptr, nullptr},
    {CommandLock, "Lock", 0, 0, nullptr, toggleLock, nullptr},

    {MainPopup, "Render", 0, 0, nullptr, nullptr, nullptr},
    {CommandAspect4x3, "4:3 Aspect Ratio", 0, 0, aspect4x3Flags, aspectFourByThree, nullptr},
    {CommandAspect16x9, "16:9 Aspect Ratio", 0, 0, aspect16x9Flags, aspectSixteenByNine, nullptr},
    {MenuSeparator, "", 0, 0, nullptr, nullptr, nullptr},
    {CommandAdvancedOptions, "Advanced Options", 0, 0, nullptr, showAdvancedOptions, nullptr},

    {MainPopup, "View", 0, 0, nullptr, nullptr, nullptr},
    {CommandShowSafeArea, "Show TV Safe Area", 0, 0, safeAreaFlags, toggleSafeArea, nullptr},
    {MenuSeparator, "", 0, 0, nullptr, nullptr, nullptr},
    {CommandZoomIn, "Stage Zoom In", 0, 0, nullptr, zoomStageIn, nullptr},
    {CommandZoomOut, "Stage Zoom Out", 0, 0, nullptr, zoomStageOut, nullptr},
    {MenuSeparator, "", 0, 0, nullptr, nullptr, nullptr},
    // The key bearing ">" (the full stop, which mapControlKey names '<')
    // enlarges, as the menu's Ctrl+> says; the comma key, bearing "<", contracts.
    {CommandEnlargeTimeline, "Enlarge Timeline/>", '<', ShortcutAnyKey, nullptr, enlargeTimeline, nullptr},
    {CommandContractTimeline, "Contract Timeline/<", '>', ShortcutAnyKey, nullptr, contractTimeline, nullptr},

    {MainPopup, "Help", 0, 0, nullptr, nullptr, nullptr},
    {CommandViewHelp, "View Help", 0, 0, nullptr, viewHelp, nullptr},
    {CommandAbout, "About", 0, 0, nullptr, about, nullptr},
};
const int32_t mainCommandCount = sizeof mainCommands / sizeof mainCommands[0];

// Attaches the bar before adding rows and sets the picture items last, since updatePictureMenu
// addresses them by identifier and they must exist by then. The MainWindow constructor calls this
// before it sets up the buttons, so nothing here may rely on them.
void buildMainMenu(MainWindow& window) {
    menuBar.attach(&window);
    for (const MainCommand& row : mainCommands) {
        if (row.id == MainPopup)
            menuBar.addPopup(row.label);
        else
            menuBar.addItem(row.id, row.label, row.initialFlags ? row.initialFlags() : 0);
    }
    // The picture menu shows the selected picture's brush and lock from the start.
    window.updatePictureMenu(theShow ? theShow->selectedPicture : 0);
}

const MainCommand* findMainCommand(int32_t id) {
    // Popup and separator rows repeat these identifiers, so without this test 0 would find the
    // File title as a command.
    if (id == MainPopup || id == MenuSeparator) return nullptr;
    for (const MainCommand& row : mainCommands)
        if (row.id == id) return &row;
    return nullptr;
}

bool runCommand(MainWindow& window, int32_t id) {
    const MainCommand* row = findMainCommand(id);
    if (row == nullptr) return false;
    // A row without an action still counts as found, so the answer is true.
    if (row->run) row->run(window);
    return true;
}

bool runShortcut(MainWindow& window, char letter, bool character) {
    for (const MainCommand& row : mainCommands) {
        // Rows without a letter are passed over, so a letter of 0 matches nothing.
        if (row.shortcut == 0 || row.shortcut != letter) continue;
        // VK_CONTROL is 17, which is also the code of the Ctrl+Q character. Its key-down is taken
        // here without acting; otherwise pressing Ctrl alone would apply and close.
        if (row.shortcutWhen == ShortcutCharacterOnly && !character) return true;
        // Ctrl+S thus runs quickSave while the menu item runs saveShow.
        MainCommandAction action = row.byShortcut ? row.byShortcut : row.run;
        if (action) action(window);
        return true;
    }
    return false;
}
