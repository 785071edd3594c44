// The colours the panels and the colour chooser are drawn in (0x00BBGGRR).
#pragma once

#include <windows.h>

enum DialogColour : COLORREF {
    kDialogBlack = 0x000000,
    kDialogWhite = 0xFFFFFF,
    kDialogGrey = 0xC0C0C0,        // 192, 192, 192
    kDialogBevelDark = 0x404040,   // 64, 64, 64
    kDialogSliderMark = 0x606060,  // 96, 96, 96
    kDialogDisabled = 0x808080,    // the chooser's texture row, never available
    kDialogFolderGrey = 0xE0E0E0,  // 224, 224, 224
};
