// The advanced options' values and what OK makes of them, without a window.
#include "editor/dialogs/advanced_options.h"
#include "editor/dialogs/dialog_panel.h"
#include "show/settings.h"
#include "show/show.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

TEST(AdvancedOptionsTest, ValuesShowTheOptionsAndOkStoresThem) {
    SetSettingsText("", 0);
    std::unique_ptr<Show> show(new Show());
    show->fieldSwap = 1;
    show->flopTopField = 0;
    show->showPicErrors = 1;
    show->videoColours = 1;
    show->featherAlpha = 1;
    std::strcpy(show->altImageFolder.path, "D:\\pics");  // no closing separator
    PanelText values[AdvancedOptionRows];
    advancedOptionValues(*show, values);
    const char* expected[] = {"1", "", "D:\\pics", "1", "1", "1"};
    for (int r = 0; r < AdvancedOptionRows; ++r) EXPECT_STREQ(values[r], expected[r]) << r;
    EXPECT_STREQ(panelFileRef.path, "D:\\pics");

    // Nothing but a check box changed: the folder stays as it was (no
    // folder chosen), video-safe colours go off, and a stored byte changed.
    setPanelText(values[4], "");
    setPanelText(values[1], "1");
    EXPECT_TRUE(takeAdvancedOptions(*show, values));
    EXPECT_STREQ(show->altImageFolder.path, "D:\\pics");
    EXPECT_EQ(show->videoColours, 0);
    EXPECT_EQ(show->flopTopField, 1);
    EXPECT_EQ(GetSettingInt("VideoColors", 7), 0);
    EXPECT_EQ(GetSettingInt("FlopTopField", 7), 1);
    EXPECT_EQ(GetSettingInt("FieldSwap", 7), 1);
    EXPECT_EQ(GetSettingInt("ShowPicError", 7), 1);
    EXPECT_EQ(GetSettingInt("AlphaBlur", 7), 1);
    char folder[64] = "";
    GetSetting("AltImageFolder", "#", folder, sizeof folder);
    EXPECT_STREQ(folder, "D:\\pics");

    // The field options are settings only; a folder chosen in the dialog
    // gives its folder part.
    advancedOptionValues(*show, values);
    setPanelText(values[0], "");
    std::strcpy(panelFileRef.path, "E:\\new pictures\\logo.bmp");
    EXPECT_FALSE(takeAdvancedOptions(*show, values));
    EXPECT_EQ(show->fieldSwap, 0);
    EXPECT_STREQ(show->altImageFolder.path, "E:\\new pictures\\");
}

}  // namespace
