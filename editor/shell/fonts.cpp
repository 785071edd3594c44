/*
 * Fills the shared editorFonts table and frees it again. Entries are null before createEditorFonts
 * and after deleteEditorFonts, so a second delete does nothing.
 */
#include "editor/shell/fonts.h"

#include <cstring>

HFONT editorFonts[EditorFontCount];

HFONT createFont(const char* request, int size, int styleFlags) {
    bool serif = request != nullptr && std::strstr(request, "Serif") != nullptr;
    // A negative height asks for the height of the characters themselves, without the internal
    // leading; a positive one would give smaller letters for the same size.
    return CreateFontA(-size, 0, 0, 0, (styleFlags & FontBold) ? 700 : 500,
                       (styleFlags & FontItalic) ? 1 : 0, (styleFlags & FontUnderline) ? 1 : 0, 0,
                       DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_CHARACTER_PRECIS, DEFAULT_QUALITY,
                       serif ? FF_ROMAN : FF_SWISS, "Arial");
}

void createEditorFonts() {
    editorFonts[FontSmall] = createFont("Sans", 8, 0);
    editorFonts[FontStatus] = createFont("Sans", 10, 0);
    editorFonts[FontMedium] = createFont("Sans", 12, 0);
    editorFonts[FontHeading] = createFont("Sans", 13, FontBold);
    editorFonts[FontLarge] = createFont("Sans", 20, 0);
}

void deleteEditorFonts() {
    for (HFONT& font : editorFonts) {
        if (font) DeleteObject(font);
        font = nullptr;
    }
}
