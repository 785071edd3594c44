// The main window's commands: one table that builds the menu and dispatches
// WM_COMMAND and the shortcut keys, so that a new command is a new row.
#pragma once

#include <cstdint>

class MainWindow;

enum MainCommandId : int32_t {
    CommandLoadPicture = 1020,
    CommandNewShow = 2005,
    CommandLoadShow = 2004,
    CommandSaveShow = 2003,
    CommandApplyAndClose = 2001,
    CommandQuitWithoutApplying = 2002,
    CommandUndo = 9004,
    CommandRedo = 9005,
    CommandCut = 9001,
    CommandCopy = 9000,
    CommandPaste = 9002,
    CommandDelete = 9003,
    CommandChangePicture = 1040,
    CommandDeletePicture = 1041,
    CommandAutoAddKeys = 1001,
    CommandShowMotionPath = 1000,
    CommandFastDisplay = 1002,
    CommandNormalImage = 1011,
    CommandTintBrush = 1016,
    CommandNoColourBrush = 1017,
    CommandLock = 1010,
    CommandAspect4x3 = 1030,
    CommandAspect16x9 = 1031,
    CommandAdvancedOptions = 1032,
    CommandShowSafeArea = 1060,
    CommandZoomIn = 1061,
    CommandZoomOut = 1062,
    CommandEnlargeTimeline = 1063,
    CommandContractTimeline = 1064,
    CommandViewHelp = 1050,
    CommandAbout = 1054,
};

// When a shortcut letter acts.
enum ShortcutWhen : uint8_t {
    ShortcutAnyKey = 0,      // key-down and character alike
    ShortcutCharacterOnly,   // the Control key's own key-down maps to 'q'
};

typedef void (*MainCommandAction)(MainWindow& window);

struct MainCommand {
    // MainPopup starts a popup titled `label`; MenuSeparator (-1) is a separator.
    int32_t id;
    const char* label;
    // The letter mapControlKey yields for the keystroke, 0 for none.
    char shortcut;
    uint8_t shortcutWhen;
    // Menu flags when the menu is built (MenuChecked, MenuGrayed); null: 0.
    int32_t (*initialFlags)();
    // Null: the command does nothing yet.
    MainCommandAction run;
    // What the shortcut does when it differs from the menu item; null: `run`.
    MainCommandAction byShortcut;
};

enum { MainPopup = 0 };

extern const MainCommand mainCommands[];
extern const int32_t mainCommandCount;

// The menu bar of the window from the table.
void buildMainMenu(MainWindow& window);
// The row of a command identifier, null when there is none.
const MainCommand* findMainCommand(int32_t id);
// WM_COMMAND: runs the command; false for an identifier without a row.
bool runCommand(MainWindow& window, int32_t id);
// A shortcut letter from a key-down (`character` false) or a character
// message; false when no row takes it.
bool runShortcut(MainWindow& window, char letter, bool character);
