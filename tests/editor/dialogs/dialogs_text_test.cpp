// The dialogs' arithmetic: timecodes, fitting a text, the colour spaces, and
// where presses land on a panel and on the colour chooser.
#include "editor/dialogs/chooser_layout.h"
#include "editor/dialogs/colour_space.h"
#include "editor/dialogs/fit_text.h"
#include "editor/dialogs/panel_layout.h"
#include "editor/dialogs/panel_rows.h"
#include "editor/dialogs/timecode.h"
#include "show/show.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

namespace {

// Rates are in hundredths of a frame per second, so 2997 stands for 29.97.
struct FormatCase {
    int32_t rate;
    int32_t frame;
    bool withoutHours;
    const char* text;
};

// Whole seconds are taken at the exact rate and the frames left over are rounded. At 29.97, frame
// 1800 is 60 seconds (1798.2 frames) and 1.8 frames, shown as 02. A negative frame gets no minus
// sign but a full stop before the last group: -45 is one second (29.97) and 15.03 frames, so
// 01.15.
TEST(TimecodeTest, FormatsAtEveryRate) {
    // The INT32_MIN row has no positive counterpart in 32 bits. Its 2147483648 frames at 30 are
    // 71582788 seconds and 8 frames; taking out 1657 times 12 hours (43200 seconds) leaves 388
    // seconds, which is 6:28.
    const FormatCase cases[] = {
        {2997, 1800, false, "00:01:00:02"},
        {2997, 1800, true, "01:00:02"},
        {2997, -45, false, "00:00:01.15"},
        {3000, 1800, false, "00:01:00:00"},
        {3000, 0, false, "00:00:00:00"},
        {2500, 90061 * 25, false, "01:01:01:00"},  // 25 hours, a minute and a second: hours mod 12
        {2500, 3 * 3600 * 25 + 61 * 25 + 7, false, "03:01:01:07"},
        {2400, 24 * 59 + 23, true, "00:59:23"},
        {5994, 60, false, "00:00:01:00"},
        {2997, 107892, false, "01:00:00:00"},  // one hour at 29.97 is 36 x 2997 frames
        {2997, -1, true, "00:00.01"},
        {0, 5, false, "00:00:05:00"},  // no rate: every frame a second, no division by zero
        {-100, 7, false, "00:00:07:00"},
        {3000, INT32_MIN, false, "00:06:28.08"},  // whole 12 hours drop out
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " " << c.frame);
        EXPECT_STREQ(formatTimecodeAt(c.rate, c.frame, c.withoutHours).text, c.text);
    }
    // formatTimecode takes no rate and uses this global instead, which stays at 2997 after the
    // test.
    frameRate100 = 2997;
    EXPECT_STREQ(formatTimecode(1800, false).text, "00:01:00:02");
}

// The frame before the call matters in two ways: a text with a sign counts from it, and a text
// without digits leaves it as it is.
struct ParseCase {
    int32_t rate;
    int32_t before;
    const char* text;
    int32_t after;
};

// Groups are read from the end as frames, seconds, minutes and hours, and anything that is not a
// digit separates them. Parsing counts whole frames per second, 30 for 2997, so one minute is 1800
// and "+2:00" from 100 gives 160. Without separators the digits are paired from the right: "123"
// is 1 second and 23 frames, 53 in all.
TEST(TimecodeTest, ParsesGroupsFromTheEnd) {
    // A result may go below zero, as "-1:00" from 10 at 25 frames gives -15, but a sum too large
    // for 32 bits stops at INT32_MAX.
    const ParseCase cases[] = {
        {2997, 0, "00:01:00:00", 1800},
        {2997, 100, "+2:00", 160},
        {2997, 100, "-15", 85},
        {2997, 7, "12", 12},
        {3000, 0, "01:00:00:00", 108000},
        {3000, 0, "1:2:3", 30 * 60 + 2 * 30 + 3},
        {3000, 0, "123", 30 + 23},                   // groups of two from the end
        {3000, 0, "1 00 00 00 00", 30 * 3600 * 0},   // a fifth group is ignored
        {3000, 0, "5:00:00:00:00", 0},
        {3000, 0, "x5y", 5},
        {3000, 42, "", 42},                          // nothing typed: nothing changes
        {3000, 42, "abc", 42},
        {3000, 42, "+", 42},
        {2500, 10, "-1:00", -15},
        {3000, INT32_MAX, "+99:99:99:99", INT32_MAX},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " " << c.before << " \"" << c.text << "\"");
        int32_t frame = c.before;
        parseTimecodeAt(c.rate, frame, c.text);
        EXPECT_EQ(frame, c.after);
    }
    int32_t frame = 3;
    // A null text counts as nothing typed.
    parseTimecodeAt(3000, frame, nullptr);
    EXPECT_EQ(frame, 3);
}

// Formatting uses the exact rate and parsing the rounded one. Frame 1800 at 29.97 becomes
// 00:01:00:02, which reads back as 60 * 30 + 2 = 1802; at 30 both agree. The second parse starts
// from the leftover 1802, which does no harm because a text without a sign replaces the frame.
TEST(TimecodeTest, TextAndFramesDoNotRoundTripAt2997) {
    int32_t frame = 0;
    parseTimecodeAt(2997, frame, formatTimecodeAt(2997, 1800, false).text);
    EXPECT_EQ(frame, 1802);
    parseTimecodeAt(3000, frame, formatTimecodeAt(3000, 1800, false).text);
    EXPECT_EQ(frame, 1800);
}

// Every character 6 pixels wide, "i" 2.
int32_t fixedWidth(const char* text) {
    // Uneven widths make sure that the fit goes by measured pixels and not by the number of
    // characters.
    int32_t w = 0;
    for (const char* p = text; *p; ++p) w += *p == 'i' ? 2 : 6;
    return w;
}

struct FitCase {
    const char* text;
    int32_t maxWidth;
    const char* suffix;
    const char* fitted;
    const char* measured;  // the text whose width is the answer: the kept start, no suffix
};

// In the holiday row the suffix takes 18 of the 60 pixels. "C:\pict" is six characters of 6 and
// one "i" of 2, 38 pixels, and 38 + 18 = 56 fits; one more letter would make 62. The suffix is
// added only when the text has to be cut.
TEST(FitTextTest, KeepsTheLongestStartThatLeavesRoomForTheSuffix) {
    // When not even the suffix fits, the suffix itself is cut, and what is kept of it counts as
    // the width: 17 pixels hold two dots, 12 wide, and 5 pixels hold nothing.
    const FitCase cases[] = {
        {"C:\\pictures\\", 72, "...", "C:\\pictures\\", "C:\\pictures\\"},  // fits: unchanged
        {"C:\\pictures\\holiday\\", 60, "...", "C:\\pict...", "C:\\pict"},
        {"abcdef", 35, "...", "ab...", "ab"},                // 12 + 18 <= 35, 18 + 18 > 35
        {"abcdef", 36, "...", "abcdef", "abcdef"},          // exactly as wide as allowed
        {"abcdefg", 36, "...", "abc...", "abc"},
        {"abcdef", 17, "...", "..", ".."},                  // suffix wider than the room
        {"abcdef", 5, "...", "", ""},
        {"abcdef", 17, "", "ab", "ab"},
        {"", 1, "...", "", ""},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " in " << c.maxWidth);
        char text[64];
        std::strcpy(text, c.text);
        // The text is shortened in place, so each case works on a copy.
        int32_t width = fitTextWith(text, sizeof text, c.maxWidth, c.suffix, fixedWidth);
        EXPECT_STREQ(text, c.fitted);
        EXPECT_EQ(width, fixedWidth(c.measured));
        EXPECT_LE(width, c.maxWidth < 0 ? 0 : c.maxWidth);
    }
}

TEST(FitTextTest, NeverWritesPastTheBuffer) {
    // Narrow characters: cutting one leaves room in the width, not in the bytes.
    char text[12 + 4];
    // Eleven letters of 2 pixels are 22 wide, just over the 20 allowed, so the text must be cut
    // although it fills its 12 bytes exactly.
    std::memset(text, 'i', 11);
    text[11] = '\0';
    // These bytes lie right behind the 12 the function is told about; a write past the end would
    // change them.
    std::strcpy(text + 12, "###");
    int32_t width = fitTextWith(text, 12, 20, "...", fixedWidth);
    EXPECT_LE(std::strlen(text), 11u);
    EXPECT_STREQ(text + std::strlen(text) - 3, "...");
    EXPECT_STREQ(text + 12, "###");
    EXPECT_LE(width, 20);
}

// Red, green and blue run from 0 to 255, while hue, luminance and saturation share a scale of 0 to
// 240.
struct HlsCase {
    int32_t r, g, b, h, l, s;
    bool toHls;  // the direction the case checks
};

// For (128, 64, 32) the largest and smallest add up to 160 and differ by 96. Luminance is 160 *
// 240 / 510 = 75, saturation 96 * 240 / 160 = 144, and hue 40 * (64 - 32) / 96 = 13, a third of
// the way from red at 0 to yellow at 40. Greys have no hue and give 0 for hue and saturation.
TEST(ColourSpaceTest, BothDirections) {
    // The hue is a circle, so 240 is red again and 255 is the same as 15. That lies 15/40 of the
    // way from red to yellow, which makes green 255 * 15 / 40, rounded to 96.
    const HlsCase cases[] = {
        {255, 0, 0, 0, 120, 240, true},     {128, 128, 128, 0, 120, 0, true},
        {0, 255, 0, 80, 120, 240, true},    {0, 0, 255, 160, 120, 240, true},
        {255, 255, 255, 0, 240, 0, true},   {0, 0, 0, 0, 0, 0, true},
        {255, 255, 0, 40, 120, 240, true},  {255, 0, 255, 200, 120, 240, true},
        {128, 64, 32, 13, 75, 144, true},
        {0, 255, 0, 80, 120, 240, false},   {255, 255, 255, 0, 240, 0, false},
        {255, 0, 0, 0, 120, 240, false},    {0, 0, 255, 160, 120, 240, false},
        {0, 0, 0, 0, 0, 0, false},          {128, 128, 128, 0, 120, 0, false},
        {255, 0, 0, 240, 120, 240, false},  {255, 96, 0, 255, 120, 240, false},
    };
    for (const HlsCase& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.toHls ? "to HLS " : "to RGB ") << c.r << "," << c.g << ","
                                        << c.b << " / " << c.h << "," << c.l << "," << c.s);
        if (c.toHls) {
            Hls hls = rgbToHls(c.r, c.g, c.b);
            EXPECT_EQ(hls.h, c.h);
            EXPECT_EQ(hls.l, c.l);
            EXPECT_EQ(hls.s, c.s);
        } else {
            Rgb rgb = hlsToRgb(c.h, c.l, c.s);
            EXPECT_EQ(rgb.r, c.r);
            EXPECT_EQ(rgb.g, c.g);
            EXPECT_EQ(rgb.b, c.b);
        }
    }
}

// The hues run past both ends of the circle on purpose, from -20 to 255. ASSERT stops at the first
// bad colour; with tens of thousands of combinations, EXPECT could flood the log.
TEST(ColourSpaceTest, EveryColourStaysInRange) {
    for (int h = -20; h <= 255; h += 5)
        for (int l = 0; l <= 240; l += 8)
            for (int s = 0; s <= 240; s += 8) {
                Rgb rgb = hlsToRgb(h, l, s);
                ASSERT_TRUE(rgb.r >= 0 && rgb.r <= 255 && rgb.g >= 0 && rgb.g <= 255 && rgb.b >= 0 &&
                            rgb.b <= 255)
                    << h << "," << l << "," << s;
            }
    for (int r = 0; r <= 255; r += 15)
        for (int g = 0; g <= 255; g += 15)
            for (int b = 0; b <= 255; b += 15) {
                Hls hls = rgbToHls(r, g, b);
                ASSERT_TRUE(hls.h >= 0 && hls.h <= 240 && hls.l >= 0 && hls.l <= 240 && hls.s >= 0 &&
                            hls.s <= 240);
            }
}

// A label that starts with "@" carries its kind in the next letter and its text after that;
// without "@" the whole label is the text of a plain row. In a radio row, a part before "|" is the
// title of its group and not part of the text.
TEST(PanelRowsTest, KindsAndTexts) {
    struct Case {
        const char* label;
        PanelRowKind kind;
        const char* text;
        const char* group;
    };
    // An unknown letter gives RowNothing but keeps its text, and a lone "@" must not be read past
    // its end.
    const Case cases[] = {
        {"@CNo Curves", RowCheckBox, "No Curves", nullptr},
        {"@REases|Use Default", RowRadio, "Use Default", "Eases"},
        {"@RIn & Out", RowRadio, "In & Out", nullptr},
        {"@SEase Speed", RowSlider, "Ease Speed", nullptr},
        {"@LTint", RowColourWell, "Tint", nullptr},
        {"@FAlternative Image Folder", RowFolder, "Alternative Image Folder", nullptr},
        {"@XHidden", RowNothing, "Hidden", nullptr},
        {"@", RowNothing, "", nullptr},
        {"ISO", RowPlain, "ISO", nullptr},
        {"Width", RowPlain, "Width", nullptr},
        {"", RowPlain, "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(panelRowKind(c.label), c.kind);
        EXPECT_STREQ(panelRowText(c.label), c.text);
        char title[8] = "#";
        // The title is compared only where a group is expected, since the function's answer says
        // whether there is one.
        EXPECT_EQ(radioGroupTitle(c.label, title, sizeof title), c.group != nullptr);
        if (c.group) {
            EXPECT_STREQ(title, c.group);
        }
    }
    PanelText row;
    // A row holds 63 characters and the terminator; longer text is cut to that.
    setPanelText(row, std::string(100, 'a').c_str());
    EXPECT_EQ(std::strlen(row), 63u);
    EXPECT_EQ(panelNumber("77"), 77);
    EXPECT_EQ(panelNumber("x"), 0);
    // 16777215 is 0xFFFFFF, so any 24-bit colour can be kept in a row as a decimal number.
    EXPECT_EQ(panelNumber("16777215"), 16777215);
}

// W = 100 at (10, 20): E = 110, panel (10, 20, 226, 20 + 20n + 78).
PanelLayout layoutOf(int32_t rows, bool withApply, int32_t labelWidth = 100) {
    return PanelLayout{10, 20, rows, withApply, labelWidth};
}

TEST(PanelLayoutTest, RectanglesOfTheParts) {
    PanelLayout l = layoutOf(3, true);
    Rect p = l.panel();
    EXPECT_EQ(p.left, 10);
    EXPECT_EQ(p.top, 20);
    EXPECT_EQ(p.right, 226);
    EXPECT_EQ(p.bottom, 20 + 60 + 78);
    Rect v = l.valueRect(1);
    EXPECT_EQ(v.left, 126);
    EXPECT_EQ(v.top, 20 + 36 + 20);
    EXPECT_EQ(v.right, 218);
    EXPECT_EQ(v.bottom, 20 + 52 + 20);
    Rect ok = l.okButton();
    EXPECT_EQ(ok.left, 158);
    EXPECT_EQ(ok.right, 218);
    EXPECT_EQ(ok.top, l.valueRect(3).top);
    EXPECT_EQ(l.cancelButton().top, l.valueRect(4).top);
    EXPECT_EQ(l.applyButton().left, 18);
    EXPECT_EQ(l.applyButton().right, 78);
    EXPECT_EQ(l.applyButton().top, l.cancelButton().top);
    Rect box = l.editBox(2);
    EXPECT_EQ(box.left, 125);
    EXPECT_EQ(box.top, 20 + 36 + 40);
    EXPECT_EQ(box.width(), 226 - 110 - 24);
    EXPECT_EQ(box.height(), 20);
}

// The track starts 16 pixels after the labels' end and is the label width less 34 long, here 66
// pixels. Halfway along, 33 * 100 / 66 gives 50, and points beyond either end are held at 0 and
// 100.
TEST(PanelLayoutTest, SliderEnds) {
    PanelLayout l = layoutOf(1, false);
    const int32_t e = l.labelEnd();
    EXPECT_EQ(l.sliderValueAt(e + 16), 0);
    EXPECT_EQ(l.sliderValueAt(e + 15), 0);
    EXPECT_EQ(l.sliderValueAt(e - 500), 0);
    EXPECT_EQ(l.sliderValueAt(e + 16 + (100 - 34)), 100);
    EXPECT_EQ(l.sliderValueAt(e + 2000), 100);
    EXPECT_EQ(l.sliderValueAt(e + 16 + 33), 50);
    // Narrow labels: no division by zero, and the ends still hold.
    for (int32_t w : {0, 10, 34, 35}) {
        // Widths up to 34 leave no track at all and 35 leaves a single pixel, so the division
        // needs a length of its own there.
        PanelLayout narrow = layoutOf(1, false, w);
        EXPECT_EQ(narrow.sliderValueAt(narrow.labelEnd() + 16), 0) << w;
        EXPECT_EQ(narrow.sliderValueAt(narrow.labelEnd() + 16 + 40), 100) << w;
    }
}

// A press on the two button lines is judged by its line and side, not by the drawn button. With
// Apply, x + 79 is the last column of the left part; x + 80 already confirms or cancels, though OK
// is drawn only from x + 148.
TEST(PanelLayoutTest, ApplyRowsGiveTheirThreeResults) {
    PanelLayout l = layoutOf(5, true);
    const int32_t okY = l.okButton().top + 5, cancelY = l.cancelButton().top + 5;
    struct Case {
        int32_t mx, my;
        PanelPressAction action;
        int32_t result;
    };
    // A press at y + 10 is 26 pixels above row 0, and -26 / 20 cuts to -1, which is no row. Only a
    // finishing press has a result to compare, so the 0 of the ignored ones is a filler.
    const Case cases[] = {
        {l.x + 20, cancelY, PressFinishes, PanelApplied},
        {l.x + 79, cancelY, PressFinishes, PanelApplied},
        {l.x + 80, cancelY, PressFinishes, PanelCancelled},
        {l.cancelButton().left + 5, cancelY, PressFinishes, PanelCancelled},
        {l.x + 80, okY, PressFinishes, PanelConfirmed},
        {l.okButton().left + 5, okY, PressFinishes, PanelConfirmed},
        {l.x + 20, okY, PressFinishes, PanelApplied},
        {l.panel().right + 1, okY, PressFinishes, PanelCancelled},   // outside
        {l.panel().right, okY, PressFinishes, PanelConfirmed},       // edges count as inside
        {l.x + 150, l.panel().bottom + 1, PressFinishes, PanelCancelled},
        {l.x + 150, l.y + 10, PressIgnored, 0},                      // above row 0
        {l.labelEnd() + 12, l.valueRect(2).top, PressIgnored, 0},    // in the label column
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mx << "," << c.my);
        PanelPress p = panelPress(l, c.mx, c.my);
        EXPECT_EQ(p.action, c.action);
        if (c.action == PressFinishes) {
            EXPECT_EQ(p.result, c.result);
        }
    }
    // Without Apply the same left presses confirm and cancel.
    PanelLayout plain = layoutOf(5, false);
    // okY and cancelY still hold here, because both layouts have five rows.
    EXPECT_EQ(panelPress(plain, plain.x + 20, okY).result, PanelConfirmed);
    EXPECT_EQ(panelPress(plain, plain.x + 20, cancelY).result, PanelCancelled);
    // Rows answer from 13 pixels after the labels' end, 3 pixels before the value is drawn; one
    // pixel less was ignored above.
    PanelPress row = panelPress(l, l.labelEnd() + 13, l.valueRect(2).top + 1);
    EXPECT_EQ(row.action, PressOnRow);
    EXPECT_EQ(row.row, 2);
    // The 19 pixels above row 0 act on row 0, as truncation has it.
    EXPECT_EQ(panelPress(l, l.labelEnd() + 20, l.valueRect(0).top - 19).row, 0);
}

// A drag may leave the panel, so its row is held between the first and the last: 0 and 2 for three
// rows. With no rows the answer is still 0, not -1.
TEST(PanelLayoutTest, DragRowsStayInsideThePanel) {
    PanelLayout l = layoutOf(3, false);
    EXPECT_EQ(l.rowWithin(-5000), 0);
    EXPECT_EQ(l.rowWithin(l.valueRect(1).top), 1);
    EXPECT_EQ(l.rowWithin(l.panel().bottom + 400), 2);
    EXPECT_EQ(layoutOf(0, false).rowWithin(500), 0);
}

// Row 0 takes everything above y + 40 and the rows below are 18 pixels high, so y + 148 begins the
// grey strip's row. A channel's value is (px - cx) * 100 / 35, cut to a whole number and held at
// the channel's maximum: 89 pixels give 254, and 90 would give 257 and stop at 255.
TEST(ChooserLayoutTest, RowsAndDragValues) {
    ChooserLayout c{50, 60};
    EXPECT_EQ(c.cx(), 165);
    EXPECT_EQ(c.rowAt(0), 0);
    EXPECT_EQ(c.rowAt(60 + 22 + 17), 0);
    EXPECT_EQ(c.rowAt(60 + 22 + 18), 1);
    EXPECT_EQ(c.rowAt(60 + 22 + 18 * 7), ChooserGreyRow);
    EXPECT_EQ(c.channelValueAt(c.cx(), 255), 0);
    EXPECT_EQ(c.channelValueAt(c.cx() - 50, 255), 0);
    EXPECT_EQ(c.channelValueAt(c.cx() + 35, 255), 100);
    EXPECT_EQ(c.channelValueAt(c.cx() + 89, 255), 254);
    EXPECT_EQ(c.channelValueAt(c.cx() + 90, 255), 255);
    EXPECT_EQ(c.channelValueAt(c.cx() + 500, 255), 255);
    EXPECT_EQ(c.channelValueAt(c.cx() + 83, 240), 237);
    EXPECT_EQ(c.channelValueAt(c.cx() + 84, 240), 240);
}

// Colours are 0x00BBGGRR, so 0x0000FF is red. The strips span cx - 100 to cx + 100, and the 14
// pixels tested beyond the grey one take its end colours. At cx - 33 the point is 67 pixels in,
// and 67 * 240 / 200 gives hue 80, pure green.
TEST(ChooserLayoutTest, StripEnds) {
    ChooserLayout c{50, 60};
    const int32_t greyY = c.y0() + 111 + 5, hueY = c.y0() + 129 + 10;
    struct Case {
        int32_t px, py;
        uint32_t colour;
    };
    const Case cases[] = {
        {c.cx() - 100, greyY, 0x000000},
        {c.cx() - 114, greyY, 0x000000},
        {c.cx() + 100, greyY, 0xFFFFFF},
        {c.cx() + 114, greyY, 0xFFFFFF},
        {c.cx(), greyY, 0x808080},
        {c.cx() - 100, hueY, 0x0000FF},
        {c.cx() - 33, hueY, 0x00FF00},  // hue 80
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.px - c.cx() << "," << k.py - c.y);
        ChooserRelease r = chooserRelease(c, k.px, k.py, true);
        EXPECT_EQ(r.action, ReleaseSetsColour);
        EXPECT_EQ(r.colour, k.colour);
    }
    // The grey strip's lowest pixels lie in the hue row.
    EXPECT_EQ(chooserRelease(c, c.cx() - 100, c.y0() + 111 + 16, true).colour, 0x0000FFu);
    // The last grey cell is drawn as 31 * 8 = 248, yet a release at the strip's end gives full
    // white: the answer comes from the position, not from the drawn cell.
    EXPECT_EQ(greyCellColour(31), rgbColour(248, 248, 248));
    EXPECT_EQ(hueCellColour(0), 0x0000FFu);
    // Cells are 6.25 pixels wide; 31 * 6.25 = 193.75 is cut to 193.
    EXPECT_EQ(c.cellLeft(31), c.cx() - 100 + 193);
}

// The panel's edges at x + 230 and y + 230 still count as inside, while x - 1 and x + 231 cancel.
// A release inside that hits nothing only redraws.
TEST(ChooserLayoutTest, ReleasesOnButtonsModesAndOutside) {
    ChooserLayout c{50, 60};
    const int32_t buttonY = c.y + 210;
    EXPECT_EQ(chooserRelease(c, c.cx() + 75, buttonY, true).action, ReleaseConfirms);
    EXPECT_EQ(chooserRelease(c, c.cx() + 50, buttonY, true).action, ReleaseRedraws);  // strictly between
    EXPECT_EQ(chooserRelease(c, c.cx() + 5, buttonY, true).action, ReleaseCancels);
    // With false as the last argument, the point that confirmed above cancels.
    EXPECT_EQ(chooserRelease(c, c.cx() + 75, buttonY, false).action, ReleaseCancels);
    EXPECT_EQ(chooserRelease(c, c.x - 1, c.y + 100, true).action, ReleaseCancels);
    EXPECT_EQ(chooserRelease(c, c.x + 230, c.y + 230, true).action, ReleaseRedraws);
    EXPECT_EQ(chooserRelease(c, c.x + 231, c.y + 100, true).action, ReleaseCancels);
    const int32_t rgbY = c.y0() + 60, hlsY = c.y0() + 78, textureY = c.y0() + 96;
    ChooserRelease r = chooserRelease(c, c.cx() + 12, rgbY, true);
    EXPECT_EQ(r.action, ReleaseSetsMode);
    EXPECT_EQ(r.mode, ChooserRgb);
    EXPECT_EQ(chooserRelease(c, c.cx() + 12, hlsY, true).mode, ChooserHls);
    EXPECT_EQ(chooserRelease(c, c.cx() + 12, textureY, true).mode, ChooserHls);
    // The mode boxes are narrow: cx + 12 hits one and cx + 20 on the same line misses it.
    EXPECT_EQ(chooserRelease(c, c.cx() + 20, rgbY, true).action, ReleaseRedraws);
}

// Channel 0 is red, the lowest byte, in RGB mode and the hue in HLS mode. In HLS, withChannel
// converts the colour, replaces one channel and converts back, so red with luminance 240 becomes
// white and with hue 80 green.
TEST(ChooserLayoutTest, ChannelsInBothModes) {
    int32_t ch[3];
    colourChannels(0x00302010, ChooserRgb, ch);
    EXPECT_EQ(ch[0], 0x10);
    EXPECT_EQ(ch[1], 0x20);
    EXPECT_EQ(ch[2], 0x30);
    colourChannels(0x000000FF, ChooserHls, ch);
    EXPECT_EQ(ch[0], 0);
    EXPECT_EQ(ch[1], 120);
    EXPECT_EQ(ch[2], 240);
    EXPECT_EQ(withChannel(0x00302010, ChooserRgb, 0, 255), 0x003020FFu);
    EXPECT_EQ(withChannel(0x00302010, ChooserRgb, 2, 0), 0x00002010u);
    EXPECT_EQ(withChannel(0x000000FF, ChooserHls, 1, 240), 0x00FFFFFFu);
    EXPECT_EQ(withChannel(0x000000FF, ChooserHls, 0, 80), 0x0000FF00u);
    // There is no channel 3, and asking for it leaves the colour unchanged.
    EXPECT_EQ(withChannel(0x000000FF, ChooserHls, 3, 80), 0x000000FFu);
}

}  // namespace
