// The keyframe options' rows, what OK makes of them and where the panel
// goes, without a window.
#include "editor/dialogs/keyframe_options.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

// Checks the functions behind the keyframe options panel by calling them directly. A key becomes
// row texts in keyframeOptionValues, an edit changes some of the texts, and takeKeyframeOptions
// writes them back into the key, so the rows have to be filled before an edit. The ease code takes
// part through decodeEase and encodeEase, which are also checked alone, as are the labels and the
// panel's origin. These enumerators index the label and value arrays, so their order must stay
// that of the panel's rows.
enum { Horizontal, Vertical, Width, Rotation, Amount, UseDefault, InOut, In, Out, None, Speed, NoCurves };

// The fields no row shows get distinct marker values (11, 15, 16, 19, 111, 240, 3, 4), so a
// function that overwrites or swaps one of them makes the byte comparison with the expected key
// fail.
KeyFrame keyOf(float x, float y, float width, float height, float rotation, float amount, float easeCode) {
    KeyFrame k;
    InitKeyFrame(k);
    k.centreX = x;
    k.reserved1 = 11;
    k.centreY = y;
    k.width = width;
    k.height = height;
    k.reserved5 = 15;
    k.reserved6 = 16;
    k.rotation = rotation;
    k.easeCode = easeCode;
    k.reserved9 = 19;
    k.amount = amount;
    k.reserved11 = 111;
    k.time = 240;
    k.tag52 = 3;
    k.tag54 = 4;
    return k;
}

// Joins the rows with commas and puts none after the last, so a blank row still holds its place:
// 12 rows give 11 commas, and an unticked "No Curves" leaves the text ending in one.
std::string rowsText(const PanelText* values) {
    std::string s;
    for (int r = 0; r < KeyframeOptionRows; ++r)
        s += std::string(values[r]) + (r + 1 < KeyframeOptionRows ? "," : "");
    return s;
}

TEST(KeyframeOptionsTest, LabelsInOrderWithTheAmountNamedByTheBrush) {
    const char* fixed[KeyframeOptionRows] = {"Horizontal Position", "Vertical Position", "Width", "Rotation",
                                             "",  // by the brush
                                             "@REases|Use Default", "@RIn & Out", "@RIn", "@ROut", "@RNone",
                                             "@SEase Speed", "@CNo Curves"};
    // Brushes without a wording of their own fall back to Transparency; -7 stands for a value that
    // is no known brush.
    struct Case { int32_t brush; const char* amount; } cases[] = {
        {BrushNormal, "@STransparency"}, {BrushBlur, "@SBlurriness"}, {BrushPixelate, "@SPixelate"},
        {BrushDarken, "@SDarkness"},     {BrushLighten, "@SLightness"}, {BrushTint, "@STransparency"},
        {BrushNoColour, "@STransparency"}, {-7, "@STransparency"},
    };
    for (const Case& c : cases) {
        PanelText labels[KeyframeOptionRows];
        keyframeOptionLabels(c.brush, labels);
        for (int r = 0; r < KeyframeOptionRows; ++r)
            EXPECT_STREQ(labels[r], r == Amount ? c.amount : fixed[r]) << "brush " << c.brush << " row " << r;
    }
}

// The ticked kind is row UseDefault + kind: 2050 is kind 2, so row 7, "In", holds 1. Of the rest,
// AND 254 gives the speed and the lowest bit is No Curves: 1031 leaves 31, which is speed 30 with
// the tick. The height has no row, so 12 is followed by 359.
TEST(KeyframeOptionsTest, ValuesShowTruncatedNumbersAndTheDecodedEase) {
    struct Case { KeyFrame key; const char* rows; } cases[] = {
        {keyOf(200.9f, -10.7f, 12.99f, 5, 359.5f, 99.9f, 2050), "200,-10,12,359,99,,,1,,,50,"},
        {keyOf(0, 0, 0, 0, 0, 0, 1031), "0,0,0,0,0,,1,,,,30,1"},
        {keyOf(1, 2, 3, 4, 5, 6, 0), "1,2,3,5,6,1,,,,,0,"},
        {keyOf(1, 2, 3, 4, 5, 6, 4077), "1,2,3,5,6,,,,,1,76,1"},
        // A speed of 900 or more rounds to the next kind; 950 AND 254 is 182.
        {keyOf(1, 2, 3, 4, 5, 6, 1950), "1,2,3,5,6,,,1,,,182,"},
        // No code picks a kind past "None"; what no integer holds shows 0.
        {keyOf(std::numeric_limits<float>::quiet_NaN(), 1e20f, -1e20f, 4, 5, 6, 9999),
         "0,0,0,5,6,,,,,1,230,1"},
        {keyOf(1, 2, 3, 4, 5, 6, -3000), "1,2,3,5,6,1,,,,,0,"},
    };
    for (const Case& c : cases) {
        PanelText values[KeyframeOptionRows];
        // Filled with junk first, so a row the function fails to write cannot pass for a blank
        // one.
        std::memset(values, 'x', sizeof values);
        keyframeOptionValues(c.key, values);
        EXPECT_EQ(rowsText(values), c.rows) << "ease code " << c.key.easeCode;
    }
}

TEST(KeyframeOptionsTest, EaseCodesDecodeAndEncode) {
    // The kind is the nearest thousand, while the speed comes from the code's last three digits:
    // 1501 is kind 2, and 501 has the low byte 245, which splits into speed 244 and the No Curves
    // bit.
    struct Case { float code; EaseChoice choice; } cases[] = {
        {0, {0, 0, false}},      {2050, {2, 50, false}}, {1031, {1, 30, true}}, {4077, {4, 76, true}},
        {3100, {3, 100, false}}, {899, {1, 130, true}},  {1501, {2, 244, true}},
    };
    for (const Case& c : cases) {
        const EaseChoice d = decodeEase(c.code);
        EXPECT_EQ(d.kind, c.choice.kind) << c.code;
        EXPECT_EQ(d.speed, c.choice.speed) << c.code;
        EXPECT_EQ(d.noCurves, c.choice.noCurves) << c.code;
    }
    // Encoding drops the speed's lowest bit and puts the No Curves flag there: 77 with the flag
    // gives 76 + 1, and 255 without it gives 254. Kind 9 does not exist and encodes as 0, which
    // leaves just the speed, 20.
    struct Encoding { EaseChoice choice; float code; } encodings[] = {
        {{2, 50, false}, 2050}, {{4, 77, true}, 4077}, {{1, 30, true}, 1031}, {{0, 0, false}, 0},
        {{3, 255, false}, 3254}, {{9, 20, false}, 20},
    };
    for (const Encoding& e : encodings) EXPECT_EQ(encodeEase(e.choice), e.code) << e.code;
}

void typeInto(PanelText* values, int row, const char* text) { setPanelText(values[row], text); }
// Ticks one kind and clears the others, as a radio click would. A row outside the range, such as
// -1, leaves no kind ticked.
void selectKind(PanelText* values, int row) {
    for (int r = UseDefault; r <= None; ++r) setPanelText(values[r], r == row ? "1" : "");
}

TEST(KeyframeOptionsTest, OkWritesTheRowsAndKeepsEverythingElse) {
    struct Case {
        const char* what;
        float code;
        bool shortForm;
        // Changes the row texts between filling them and taking them back, in place of the user's
        // typing.
        void (*edit)(PanelText*);
        KeyFrame expected;
    } cases[] = {
        {"2050 untouched", 2050, false, [](PanelText*) {}, keyOf(200, -10, 12, 7.5f, 359, 99, 2050)},
        {"1031 to None at 77", 1031, false,
         [](PanelText* v) { selectKind(v, None); typeInto(v, Speed, "77"); },
         keyOf(200, -10, 12, 7.5f, 359, 99, 4077)},
        {"12.7 in Width", 2050, false, [](PanelText* v) { typeInto(v, Width, "12.7"); },
         keyOf(200, -10, 12, 7.5f, 359, 99, 2050)},
        {"text that is no number", 0, false,
         [](PanelText* v) {
             // Text without a leading number reads as 0, and so does an empty field.
             typeInto(v, Horizontal, "abc");
             typeInto(v, Rotation, "");
             // Leading blanks are skipped and reading stops at the first character that is no
             // digit, which leaves -45.
             typeInto(v, Vertical, " -45x");
         },
         keyOf(0, -45, 12, 7.5f, 0, 99, 0)},
        {"short form keeps 1950", 1950, true, [](PanelText* v) { typeInto(v, Horizontal, "321"); },
         keyOf(321, -10, 12, 7.5f, 359, 99, 1950)},
        {"short form ignores the hidden rows", 1950, true,
         [](PanelText* v) { selectKind(v, Out); typeInto(v, Speed, "10"); },
         keyOf(200, -10, 12, 7.5f, 359, 99, 1950)},
        {"full form keeps 1950 untouched", 1950, false, [](PanelText*) {},
         keyOf(200, -10, 12, 7.5f, 359, 99, 1950)},
        {"full form re-encodes 1950 once a row changes", 1950, false,
         [](PanelText* v) { setPanelText(v[NoCurves], "1"); }, keyOf(200, -10, 12, 7.5f, 359, 99, 2183)},
        {"a fraction kept untouched", 2050.5f, false, [](PanelText*) {},
         keyOf(200, -10, 12, 7.5f, 359, 99, 2050.5f)},
        {"the first kind below Use Default wins", 0, false,
         [](PanelText* v) { setPanelText(v[Out], "1"); setPanelText(v[None], "1"); },
         keyOf(200, -10, 12, 7.5f, 359, 99, 3000)},
        {"no kind ticked is the default", 3040, false,
         [](PanelText* v) { selectKind(v, -1); }, keyOf(200, -10, 12, 7.5f, 359, 99, 40)},
        {"the amount slider", 0, true, [](PanelText* v) { typeInto(v, Amount, "37"); },
         keyOf(200, -10, 12, 7.5f, 359, 37, 0)},
    };
    // Each case starts from the same fractional numbers. Their rows show whole numbers, so OK
    // stores 200 for 200.4 even when nothing was edited, while the height of 7.5 survives because
    // no row carries it. The ease code is rebuilt only in the full form and only after an ease row
    // changed: 1950 shows as kind 2 and speed 182, so ticking No Curves makes it 2000 + 182 + 1 =
    // 2183.
    for (const Case& c : cases) {
        KeyFrame key = keyOf(200.4f, -10.9f, 12.3f, 7.5f, 359.9f, 99.2f, c.code);
        PanelText values[KeyframeOptionRows];
        keyframeOptionValues(key, values);
        c.edit(values);
        takeKeyframeOptions(values, c.shortForm, key);
        // Comparing the bytes covers the reserved fields and tags too, which the message below
        // does not print.
        EXPECT_EQ(std::memcmp(&key, &c.expected, sizeof key), 0)
            << c.what << ": x " << key.centreX << " y " << key.centreY << " w " << key.width << " h "
            << key.height << " r " << key.rotation << " a " << key.amount << " ease " << key.easeCode;
    }
}

TEST(KeyframeOptionsTest, ThePanelGoesLeftOfTheAnchorAndStaysInside) {
    // A 240 x 178 panel in a 853 x 480 client area.
    struct Case { int32_t ax, ay, cw, ch; Point at; } cases[] = {
        {400, 100, 853, 480, {150, 100}},
        {100, 100, 853, 480, {8, 100}},   // never left of 8
        {258, 0, 853, 480, {8, 0}},
        {1200, 100, 853, 480, {613, 100}},  // right edge at the client's
        {400, 450, 853, 480, {150, 302}},   // Cancel stays on screen
        {400, 302, 853, 480, {150, 302}},
        {-500, -20, 853, 480, {8, 0}},
        {400, 100, 200, 150, {0, 0}},       // too small: the title and OK stay visible
    };
    // The panel's left edge lies 250 before the anchor, its width of 240 plus a gap of 10: 400
    // gives 150, and 258 just reaches the minimum of 8. The far limits are the client size less
    // the panel size, 853 - 240 = 613 and 480 - 178 = 302.
    for (const Case& c : cases) {
        const Point p = keyframePanelOrigin(c.ax, c.ay, 240, 178, c.cw, c.ch);
        EXPECT_EQ(p.x, c.at.x) << c.ax << "," << c.ay;
        EXPECT_EQ(p.y, c.at.y) << c.ax << "," << c.ay;
    }
}

}  // namespace
