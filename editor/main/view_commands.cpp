// Options, render aspect, view checks, help and the About box, and the two
// ways out of the editor.
#include "editor/main/close_editor.h"
#include "editor/main/command_actions.h"
#include "editor/main/main_commands.h"
#include "editor/main/main_window.h"
#include "editor/shell/editor_windows.h"
#include "editor/shell/menu_bar.h"
#include "editor/stage/stage_window.h"
#include "editor/shell/modal_dialogs.h"
#include "editor/shell/system_services.h"
#include "show/settings.h"
#include "show/show.h"

#include <cstdio>

namespace {

const char HelpFile[] = "c:\\Quorvantile.hlp";
const char AboutText[] = "Quorvantile 1.3";

// A view check the stage keeps and draws: the menu only shows it.
void toggleViewSetting(int32_t id, const char* setting, bool StageWindow::*flag) {
    // Without a stage there is no flag to flip, so the menu check and the stored setting stay as
    // they are too.
    if (stageWindow == nullptr) return;
    // A reference into the stage itself, so the flipped value is already in place when the stage
    // is painted below.
    bool& on = stageWindow->*flag;
    on = !on;
    menuBar.setChecked(id, on);
    PutSettingInt(setting, on ? 1 : 0);
    stageWindow->paint();
}

// One aspect's values, which must agree: aspect is height over width, setting is aspect times
// 10000, and stageWidth is StageHeight over aspect without its fraction. For 0.5625 that gives
// 5625 and 480 / 0.5625 = 853.3, so 853.
struct AspectChoice {
    int32_t check, uncheck;
    float aspect;
    int32_t stageWidth;
    int32_t setting;
};
const AspectChoice FourByThree = {CommandAspect4x3, CommandAspect16x9, 0.75f, 640, 7500};
const AspectChoice SixteenByNine = {CommandAspect16x9, CommandAspect4x3, 0.5625f, 853, 5625};
const int32_t StageHeight = 480;

void chooseAspect(const AspectChoice& choice) {
    menuBar.setChecked(choice.check, true);
    menuBar.setChecked(choice.uncheck, false);
    // With no show open, the menu checks and the setting still change; only the show's aspect and
    // raster are left out.
    if (theShow) {
        theShow->aspect = choice.aspect;
        theShow->stageRaster.Create(choice.stageWidth, StageHeight, 32);
    }
    PutSettingInt("AspectMode", choice.setting);
    if (stageWindow) stageWindow->paint();
}

}  // namespace

// Calls the close handler directly; it can refuse, which closeRefused records.
void applyAndClose(MainWindow& w) { w.handleMessage(WM_CLOSE, 0, 0); }

void quitWithoutApplying(MainWindow& w) { closeEditorDiscarding(w); }

void toggleAutoAddKeys(MainWindow&) {
    if (theShow == nullptr) return;
    theShow->autoAddKey = theShow->autoAddKey ? 0 : 1;
    menuBar.setChecked(CommandAutoAddKeys, theShow->autoAddKey != 0);
    PutSettingInt("AutoAddKey", theShow->autoAddKey);
}

void toggleMotionPath(MainWindow&) {
    // The setting's name differs from the flag's and the command's, so a search for "MotionPath"
    // does not find it.
    toggleViewSetting(CommandShowMotionPath, "ShowCameraPath", &StageWindow::showMotionPath);
}

void toggleSafeArea(MainWindow&) { toggleViewSetting(CommandShowSafeArea, "ShowTVSafe", &StageWindow::showSafeArea); }

void toggleFastDisplay(MainWindow&) {
    if (theShow == nullptr) return;
    // Unlike the automatic keys above, this choice is kept in the show and the menu check only; no
    // setting is written here.
    theShow->fastDisplay = theShow->fastDisplay ? 0 : 1;
    menuBar.setChecked(CommandFastDisplay, theShow->fastDisplay != 0);
}

void aspectFourByThree(MainWindow&) { chooseAspect(FourByThree); }

void aspectSixteenByNine(MainWindow&) { chooseAspect(SixteenByNine); }

void viewHelp(MainWindow& w) {
    // The attributes are read only to learn whether the path exists, so a missing file gives a
    // message naming it instead of an attempt to open it.
    if (GetFileAttributesA(HelpFile) == INVALID_FILE_ATTRIBUTES) {
        char text[MessageTextCapacity];
        std::snprintf(text, sizeof text, "The help file %s was not found.", HelpFile);
        messageBox(text, NoNumber);
        return;
    }
    openHelpFile(&w, HelpFile);
}

void about(MainWindow&) { messageBox(AboutText, NoNumber); }
