// The editor's five fonts, created once at start-up.
#pragma once

#include <windows.h>

enum EditorFont {
    FontSmall = 0,
    FontStatus = 1,
    FontMedium = 2,
    FontHeading = 3,
    FontLarge = 4,
    EditorFontCount = 5,
};

enum FontStyle {
    FontBold = 1,
    FontItalic = 2,
    FontUnderline = 4,
};

extern HFONT editorFonts[EditorFontCount];

// An Arial font; the request only picks the family ("Serif" gives the roman one).
HFONT createFont(const char* request, int size, int styleFlags);
void createEditorFonts();
void deleteEditorFonts();
