// Library start-up and shut-down: repeating start-up replaces what it made,
// and shut-down unhooks every upward call it wired.
#include "plugin/library.h"

#include "editor/shell/fonts.h"
#include "platform/platform.h"
#include "show/editor_links.h"
#include "show/frame_renderer.h"
#include "show/show.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

namespace {

bool isCurrentFont(HGDIOBJ handle) {
    for (HFONT font : editorFonts)
        if (font == handle) return true;
    return false;
}

TEST(Library, StartingAgainDeletesTheFontsItReplaces) {
    ASSERT_EQ(InitialiseLibrary(GetModuleHandleA(nullptr), "Quorvantile"), 1);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        std::vector<HFONT> before(editorFonts, editorFonts + EditorFontCount);
        for (HFONT font : before) ASSERT_EQ(GetObjectType(font), static_cast<DWORD>(OBJ_FONT));
        ASSERT_EQ(InitialiseLibrary(GetModuleHandleA(nullptr), "Quorvantile"), 1);
        for (HFONT font : editorFonts) EXPECT_EQ(GetObjectType(font), static_cast<DWORD>(OBJ_FONT));
        for (HFONT font : before) {
            if (isCurrentFont(font)) continue;
            EXPECT_EQ(GetObjectType(font), 0u) << "font left alive";
        }
    }
}

int32_t noFrame(int32_t, Raster&) { return 0; }
void noRedraw() {}

TEST(Library, ShutDownUnhooksWhatStartUpWired) {
    EnsureShow();
    ASSERT_NE(theShow, nullptr);
    EXPECT_NE(fetchHostFrame, nullptr);
    // What an editor window would leave behind.
    editorLinks.redrawStage = noRedraw;
    ShutDownLibrary();
    EXPECT_EQ(theShow, nullptr);
    EXPECT_EQ(fetchHostFrame, nullptr);
    EXPECT_EQ(editorLinks.redrawStage, nullptr);
    for (HFONT font : editorFonts) EXPECT_EQ(font, nullptr);
    // Started again, the hooks are back; an earlier hook does not survive.
    fetchHostFrame = noFrame;
    EnsureShow();
    EXPECT_NE(fetchHostFrame, nullptr);
    EXPECT_NE(fetchHostFrame, noFrame);
    ShutDownLibrary();
}

}  // namespace
