/*
 * Checks how key frames turn into values on screen, from a single channel up to the whole show.
 * Most tests build a key list with MakeKeys and let ExpectSamples run it through EvaluateValue,
 * comparing six decimals so that a small change in an easing curve or spline shows up. Others feed
 * EvaluateValue and EvaluatePicture damaged counts, times and floats. The SetCurrentFrame tests
 * share the globals editorLinks and currentFrame, so their fixture installs a cache and redraw
 * counters before each test and takes them out again afterwards.
 */
#include "show/editor_links.h"
#include "show/interpolation.h"
#include "show/show.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// The ease code governs the segment that starts at its key, so the code of the last key in a list
// shapes no motion. Tests that try out one code therefore set it on the first key and leave 0 on
// the second.
struct Key {
    int32_t time;
    float value;
    float easeCode;
};

// Keys carrying `value` in centreX and rotation alike.
std::vector<KeyFrame> MakeKeys(std::initializer_list<Key> list) {
    // InitKeyFrame runs before the four assignments because KeyFrame has further fields, which
    // would otherwise hold indeterminate values. The keys keep the order of the list; nothing
    // sorts them by time.
    std::vector<KeyFrame> keys;
    for (const Key& k : list) {
        KeyFrame f;
        InitKeyFrame(f);
        f.time = k.time;
        f.centreX = k.value;
        f.rotation = k.value;
        f.easeCode = k.easeCode;
        keys.push_back(f);
    }
    return keys;
}

// Rounding to text fixes the tolerance at half a millionth and lets the tables hold their expected
// values as plain literals.
std::string SixDecimals(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", v);
    return text;
}

// The mode comes second here, but it is the last argument of EvaluateValue, so ExpectSamples
// reorders the fields. A new row must follow the order of this struct.
struct Sample {
    int32_t channel;
    int32_t mode;
    int32_t frame;
    int32_t field;
    const char* expected;
};

void ExpectSamples(const std::vector<KeyFrame>& keys, std::initializer_list<Sample> samples) {
    for (const Sample& s : samples) {
        const double v = EvaluateValue(static_cast<int32_t>(keys.size()), keys.data(), s.channel,
                                       s.frame, s.field, s.mode);
        // The left side is a std::string, so the comparison with the const char* goes by content
        // and not by address.
        EXPECT_EQ(SixDecimals(v), s.expected)
            << "channel " << s.channel << " mode " << s.mode << " frame " << s.frame << " field "
            << s.field;
    }
}

TEST(EvaluateValue, OneKeyHoldsEverywhere) {
    auto keys = MakeKeys({{40, 7.25f, 1000}});
    ExpectSamples(keys, {{ChannelCentreX, 0, -100, 0, "7.250000"},
                         {ChannelCentreX, 0, 40, 1, "7.250000"},
                         {ChannelRotation, 0x10, 5000, 0, "7.250000"},
                         {ChannelEaseCode, 4, 0, 0, "1000.000000"}});
}

TEST(EvaluateValue, TwoKeysEaseInAndOut) {
    auto keys = MakeKeys({{0, 0, 0}, {100, 10, 0}});
    // The centre follows 20u² - 10u³, where u is the eased time. At frame 50 u is 0.5, giving 5 -
    // 1.25 = 3.75. At frame 25 the easing turns 0.25 into 0.1464636, which the last rotation
    // sample shows as 1.464636, and the spline makes 0.397613 of it. A frame before the first key
    // gives the value of the last key, hence 10 at frame -1.
    ExpectSamples(keys, {{ChannelCentreX, 0, 25, 0, "0.397613"},
                         {ChannelCentreX, 0, 50, 0, "3.750000"},
                         {ChannelCentreX, 0, 75, 0, "8.352266"},
                         {ChannelCentreX, 0, 99, 0, "9.997517"},
                         {ChannelCentreX, 0, 100, 0, "10.000000"},
                         {ChannelCentreX, 0, 250, 0, "10.000000"},
                         {ChannelCentreX, 0, 50, 1, "3.848468"},
                         {ChannelCentreX, 0, -1, 0, "10.000000"},
                         // Rotation runs straight while the code is not positive.
                         {ChannelRotation, 0x10, 50, 0, "5.000000"},
                         {ChannelRotation, 0x10, 25, 0, "1.464636"}});  // eased time
}

TEST(EvaluateValue, SegmentEaseCodeOverridesDefault) {
    struct Case {
        float code;
        int32_t mode;
        const char* atFifty;
    };
    // An odd code draws a straight line, 10u, and an even one keeps the spline, 20u² - 10u³. So
    // 3.75 and 5 both mean u = 0.5, and 8.778114 for 1951 means u = 0.8778114. The code 0.5 counts
    // as positive although its integer part is 0, and that 0 is even, so the spline replaces the
    // line which mode 0x10 asks for.
    const Case cases[] = {
        {4000, 0, "3.750000"},     // "None": time linear, spline kept
        {4001, 0, "5.000000"},     // and "No Curves": a straight line
        {4000, 0x10, "3.750000"},  // a positive code overrides the mode's straight line
        {1000, 0, "3.750000"},     // "In & Out" at the curve's centre
        {900, 0, "3.750000"},      // below 1000 but positive: in and out
        {1950, 0, "8.645753"},     // speed 950 reaches "In": in-and-out would give 3.75
        {1951, 0, "8.778114"},     // speed 951 reaches "In" (p = -8.51, q = 1)
        {0.5f, 0x10, "3.750000"},  // positive code: its even bit drops the mode's line
    };
    for (const Case& c : cases) {
        // Only the first key carries the code under test, since it owns the one segment sampled
        // here.
        auto keys = MakeKeys({{0, 0, c.code}, {100, 10, 0}});
        SCOPED_TRACE(c.code);
        ExpectSamples(keys, {{ChannelCentreX, c.mode, 50, 0, c.atFifty}});
    }
}

TEST(EvaluateValue, SpeedNineHundredFiftySelectsEaseIn) {
    // Straight lines show the eased time itself: "In" at speed 951 is the
    // linear part of EaseCurve(u, -8.51, 1); in-and-out would give u.
    auto in = MakeKeys({{0, 0, 1951}, {100, 10, 0}});
    // 951 has the same speed digits as 1951 but lies below 1000, so it eases in and out. It is odd
    // as well, so the line shows u = 0.5 as 5.
    auto inOut = MakeKeys({{0, 0, 951}, {100, 10, 0}});
    ExpectSamples(in, {{ChannelCentreX, 0, 50, 0, "8.778114"}});
    ExpectSamples(inOut, {{ChannelCentreX, 0, 50, 0, "5.000000"}});
}

TEST(EvaluateValue, ThreeKeysDampTheMiddleTangent) {
    auto keys = MakeKeys({{0, 0, 0}, {50, 100, 0}, {100, 100, 0}});
    // The second segment joins two equal values, so what it adds to 100 comes from the tangent at
    // the middle key alone. At frame 75 that is 0.091007. An undamped tangent of (100 - 0) / 2 =
    // 50 would carry the value to about 103. Frame 50 must still meet its key exactly.
    ExpectSamples(keys, {{ChannelCentreX, 0, 25, 0, "20.623903"},
                         {ChannelCentreX, 0, 49, 0, "99.666042"},
                         {ChannelCentreX, 0, 50, 0, "100.000000"},
                         {ChannelCentreX, 0, 75, 0, "100.091007"},
                         {ChannelCentreX, 0, 100, 0, "100.000000"}});
}

TEST(EvaluateValue, DefaultEaseByPositionAndMode) {
    // Straight lines (0x10) so that each value is 10 x the eased time.
    auto keys = MakeKeys({{0, 0, 0}, {50, 10, 0}, {100, 20, 0}});
    // Bit 1 of the mode takes the ease from the first segment and bit 0 takes it from the last. At
    // half of a segment, easing in gives 0.2929273 and easing out gives 0.7070727, so frame 75
    // reads 10 + 7.070727 when eased and 15 when linear.
    ExpectSamples(keys, {{ChannelRotation, 0x10, 25, 0, "2.929273"},   // first eases in
                         {ChannelRotation, 0x10, 75, 0, "17.070727"},  // last eases out
                         {ChannelRotation, 0x11, 25, 0, "2.929273"},
                         {ChannelRotation, 0x11, 75, 0, "15.000000"},
                         {ChannelRotation, 0x12, 25, 0, "5.000000"},
                         {ChannelRotation, 0x12, 75, 0, "17.070727"},
                         {ChannelRotation, 0x13, 25, 0, "5.000000"},
                         {ChannelRotation, 0x13, 75, 0, "15.000000"}});
    auto four = MakeKeys({{0, 0, 0}, {10, 10, 0}, {20, 20, 0}, {30, 30, 0}});
    // Half-way through the middle segment, easing in would give 12.929273 and easing out
    // 17.070727.
    ExpectSamples(four, {{ChannelRotation, 0x10, 15, 0, "15.000000"}});  // middle runs linearly
}

TEST(EvaluateValue, HoldCarriesTheSegmentsFirstKey) {
    // Mode 4 holds instead of blending, because a mixture of two ease codes would be a third code
    // with another meaning. The new value starts exactly on its key's frame: 9 with the field
    // flag, which is 9.5, still reads 1000, and 10 reads 2000.
    auto keys = MakeKeys({{0, 0, 1000}, {10, 0, 2000}, {20, 0, 3001}});
    ExpectSamples(keys, {{ChannelEaseCode, 4, 0, 0, "1000.000000"},
                         {ChannelEaseCode, 4, 9, 1, "1000.000000"},
                         {ChannelEaseCode, 4, 10, 0, "2000.000000"},
                         {ChannelEaseCode, 4, 19, 0, "2000.000000"},
                         {ChannelEaseCode, 4, 20, 0, "3001.000000"},
                         {ChannelEaseCode, 4, 900, 0, "3001.000000"}});
}

TEST(EvaluateValue, FieldFlagAddsHalfAFrame) {
    // Code 4001: linear time, straight line, so the value is 10 u.
    auto keys = MakeKeys({{10, 0, 4001}, {20, 10, 0}});
    // Frame 13 with the flag set is (13.5 - 10) / 10 = 0.35 of the segment, hence 3.5.
    ExpectSamples(keys, {{ChannelCentreX, 0, 13, 1, "3.500000"},
                         {ChannelCentreX, 0, 13, 0, "3.000000"},
                         {ChannelCentreX, 0, 19, 1, "9.500000"}});
}

TEST(EvaluateValue, ZeroSpanSegmentHoldsNoFrame) {
    auto keys = MakeKeys({{0, 0, 4001}, {50, 10, 4001}, {50, 20, 4001}, {100, 30, 4001}});
    // Two keys share frame 50, and the later one wins there: the value jumps from 9.8 at frame 49
    // to 20, and the 10 of the second key is never shown on a whole frame. A segment of length 0
    // must not be chosen, as its relative time would divide by zero.
    ExpectSamples(keys, {{ChannelCentreX, 0, 49, 0, "9.800000"},
                         {ChannelCentreX, 0, 50, 0, "20.000000"},
                         {ChannelCentreX, 0, 75, 0, "25.000000"}});
}

TEST(EaseCurve, RampEndsAndCentre) {
    EXPECT_NEAR(EaseCurve(0.0, 0.5f, 0.5f), 0.0, 1e-8);
    EXPECT_NEAR(EaseCurve(1.0, 0.5f, 0.5f), 1.0, 1e-8);
    EXPECT_DOUBLE_EQ(EaseCurve(0.5, 0.5f, 0.5f), 0.5);
    // Between p and q time runs linearly at 1 / N.
    const double a = 2 * 0.25 * 0.3183294072706437;
    // The ramps below p and above q each add a to the linear stretch q - p = 0.5, and dividing by
    // n makes the curve end at 1. For 0.4 that is (0.1591647 + 0.15) / 0.8183294, about 0.378.
    // EXPECT_DOUBLE_EQ allows only 4 units in the last place, so the constant above has to agree
    // with EaseCurve almost to the last digit.
    const double n = a + 0.5 + a;
    EXPECT_DOUBLE_EQ(EaseCurve(0.4, 0.25f, 0.75f), (a + 0.15) / n);
}

TEST(TruncToInt32, DefinedForEveryDouble) {
    struct Case {
        double in;
        int32_t out;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // C++ leaves the cast of an out-of-range double or a NaN to int32_t undefined. TruncToInt32
    // gives these inputs fixed results: it saturates at either end and turns NaN into 0. Inside
    // the range it cuts towards zero, so -2.99 becomes -2.
    const Case cases[] = {{0.0, 0},
                          {-0.9, 0},
                          {2.99, 2},
                          {-2.99, -2},
                          {2147483646.5, 2147483646},
                          {2147483648.0, INT32_MAX},
                          {-2147483649.0, INT32_MIN},
                          {1e300, INT32_MAX},
                          {-inf, INT32_MIN},
                          {inf, INT32_MAX},
                          {std::nan(""), 0}};
    for (const Case& c : cases) EXPECT_EQ(TruncToInt32(c.in), c.out) << c.in;
}

TEST(ToStoredFloat, BeyondFloatRangeIsInfinite) {
    EXPECT_EQ(ToStoredFloat(1e300), std::numeric_limits<float>::infinity());
    EXPECT_EQ(ToStoredFloat(-1e300), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(ToStoredFloat(1.5), 1.5f);
    EXPECT_TRUE(std::isnan(ToStoredFloat(std::nan(""))));
}

// NaN compares unequal even to itself, so results that may be NaN need this instead of EXPECT_EQ.
bool SameValue(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

// Keys a stored show may carry: any float, any time, any count.
TEST(EvaluateValue, HostileKeysStayInsideTheArray) {
    const float fnan = std::numeric_limits<float>::quiet_NaN();
    const float finf = std::numeric_limits<float>::infinity();
    const float values[] = {fnan, finf, -finf, 3.4e38f, -3.4e38f, 1e-45f, 0.0f, 5.0f};
    const int32_t times[] = {INT32_MIN, INT32_MAX, 0, 0, -7, 3, 1, INT32_MAX - 1};
    const float codes[] = {fnan, finf, 3e9f, 1e30f, 4999.0f, 999.0f, -finf, 1.0f};
    // Exactly 128 keys on the heap, so any read past them is caught.
    std::vector<KeyFrame> keys(MaxKeys);
    // The steps 3, 5 and 7 have no factor in common with 8, so each index still visits all eight
    // entries, but in a different order. That pairs bad values with various codes and times, and
    // the times come out unsorted and with duplicates.
    for (int32_t i = 0; i < MaxKeys; ++i) {
        InitKeyFrame(keys[i]);
        keys[i].centreX = values[i % 8];
        keys[i].rotation = values[(i * 3) % 8];
        keys[i].easeCode = codes[(i * 5) % 8];
        keys[i].time = times[(i * 7) % 8];
    }
    const int32_t counts[] = {INT32_MIN, -1, 0, 1, 2, 3, 8, 127, 128, 129, INT32_MAX};
    const int32_t frames[] = {INT32_MIN, -1, 0, 1, 2, 3, INT32_MAX - 1, INT32_MAX};
    const int32_t modes[] = {0, 1, 2, 4, 0x10, 0x14, 0xFF, -1};
    const int32_t channels[] = {ChannelCentreX, ChannelRotation, ChannelEaseCode};
    for (int32_t n : counts)
        for (int32_t t : frames)
            for (int32_t mode : modes)
                for (int32_t channel : channels)
                    for (int32_t field = 0; field < 2; ++field) {
                        const double v = EvaluateValue(n, keys.data(), channel, t, field, mode);
                        // With a count of 1, 0 or less the result is key 0, whatever the frame and
                        // mode. The channel number is a word index into KeyFrame, so the expected
                        // float lies channel * 4 bytes in; memcpy reads it without breaking
                        // aliasing rules.
                        if (n <= 1) {
                            float key0;
                            std::memcpy(&key0, reinterpret_cast<const char*>(&keys[0]) + channel * 4, 4);
                            EXPECT_TRUE(SameValue(v, key0));
                        }
                        // A count above MaxKeys must act as MaxKeys, since the array ends there.
                        if (n > MaxKeys) {
                            EXPECT_TRUE(SameValue(
                                v, EvaluateValue(MaxKeys, keys.data(), channel, t, field, mode)));
                        }
                        (void)ToStoredFloat(v);
                    }
    // Words 12 and 13 are no float channels.
    EXPECT_EQ(EvaluateValue(2, keys.data(), 12, 0, 0, 0), 0.0);
    EXPECT_EQ(EvaluateValue(2, keys.data(), -1, 0, 0, 0), 0.0);
    EXPECT_EQ(EvaluateValue(2, nullptr, 0, 0, 0, 0), 0.0);
}

// Lends editorLinks a cache and two redraw callbacks for the length of one test.
class SetCurrentFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        show = std::make_unique<Show>();
        // The 0x55 pattern tells slots that were written, even with zeros, from slots left alone.
        std::memset(cache, 0x55, sizeof cache);
        redrawsStage = 0;
        redrawsTimeline = 0;
        editorLinks.stageCache = cache;
        // The lambdas capture nothing, so the counters they raise have to be static, and SetUp
        // must reset them for each test.
        editorLinks.redrawStage = [] { ++redrawsStage; };
        editorLinks.redrawTimeline = [] { ++redrawsTimeline; };
    }
    // editorLinks outlives the fixture and would otherwise keep a pointer to a cache that is gone.
    void TearDown() override {
        editorLinks.stageCache = nullptr;
        editorLinks.redrawStage = nullptr;
        editorLinks.redrawTimeline = nullptr;
    }
    std::unique_ptr<Show> show;
    KeyFrame cache[SlotCount];
    static int redrawsStage;
    static int redrawsTimeline;
};
int SetCurrentFrameTest::redrawsStage = 0;
int SetCurrentFrameTest::redrawsTimeline = 0;

TEST_F(SetCurrentFrameTest, ClampsTheFrame) {
    show->showLength = 300;
    const int32_t cases[][2] = {{-5, 0}, {0, 0}, {120, 120}, {300, 300}, {301, 300}, {INT32_MAX, 300}};
    for (const auto& c : cases) {
        SetCurrentFrame(*show, c[0], false);
        EXPECT_EQ(currentFrame, c[1]) << c[0];
    }
    show->showLength = -4;  // never a negative frame
    SetCurrentFrame(*show, 10, false);
    EXPECT_EQ(currentFrame, 0);
}

TEST_F(SetCurrentFrameTest, FillsTheCacheOfPicturesInUse) {
    // Only slots 0 and 1 are in use. Slot 0 stays as a new Show sets it up, which is where the
    // centre of 200 and the width of 100 come from.
    show->pictureCount = 2;
    show->keyCounts[1] = 2;
    show->keys[1][0] = MakeKeys({{0, 0, 4001}})[0];
    show->keys[1][0].reserved9 = 77;
    show->keys[1][0].amount = 0;
    show->keys[1][1] = MakeKeys({{100, 10, 0}})[0];
    show->keys[1][1].amount = 50;
    show->keys[1][1].tag54 = 3;
    SetCurrentFrame(*show, 40, false);
    EXPECT_EQ(cache[0].centreX, 200.0f);
    EXPECT_EQ(cache[0].width, 100.0f);
    // Frame 40 of 100 with linear code 4001 gives u = 0.4, so the centre is 4 and the amount is
    // 0.4 * 50 = 20. The ease code is held at 4001, not blended, while reserved9, time and tag54
    // are cleared and not taken from the keys.
    EXPECT_EQ(cache[1].centreX, 4.0f);
    EXPECT_EQ(cache[1].rotation, 4.0f);
    EXPECT_EQ(cache[1].amount, 20.0f);
    EXPECT_EQ(cache[1].easeCode, 4001.0f);
    EXPECT_EQ(cache[1].reserved9, 0.0f);
    EXPECT_EQ(cache[1].time, 0);
    EXPECT_EQ(cache[1].tag54, 0);
    unsigned char untouched[sizeof(KeyFrame)];
    std::memset(untouched, 0x55, sizeof untouched);
    EXPECT_EQ(std::memcmp(&cache[2], untouched, sizeof untouched), 0);
    EXPECT_EQ(redrawsStage, 0);
    EXPECT_EQ(redrawsTimeline, 0);
}

TEST_F(SetCurrentFrameTest, RefreshRedrawsTheViewsThatExist) {
    SetCurrentFrame(*show, 10, true);
    EXPECT_EQ(redrawsStage, 1);
    EXPECT_EQ(redrawsTimeline, 1);
    // Each link may be null on its own: with no cache and no timeline, the stage must still be
    // redrawn.
    editorLinks.redrawTimeline = nullptr;
    editorLinks.stageCache = nullptr;
    SetCurrentFrame(*show, 10, true);
    EXPECT_EQ(redrawsStage, 2);
    EXPECT_EQ(redrawsTimeline, 1);
}

TEST(EvaluatePicture, HostileSlotAndCount) {
    auto show = std::make_unique<Show>();
    KeyFrame out;
    std::memset(&out, 0x55, sizeof out);
    // Slots outside 0 to 31 must give a freshly initialised key. The 0x55 fill makes memcmp notice
    // each byte that was not written.
    EvaluatePicture(*show, out, 32, 0, 0);
    KeyFrame zero;
    InitKeyFrame(zero);
    EXPECT_EQ(std::memcmp(&out, &zero, sizeof out), 0);
    EvaluatePicture(*show, out, -1, 0, 0);
    EXPECT_EQ(std::memcmp(&out, &zero, sizeof out), 0);
    // This count goes far beyond the key array, and the two centres lie 6.8e38 apart, which no
    // float can hold. The loop checks no value, only that the evaluation gets through.
    show->keyCounts[31] = 100000;
    show->keys[31][0].centreX = 3.4e38f;
    show->keys[31][1].centreX = -3.4e38f;
    show->keys[31][1].time = 10;
    for (int32_t t = 0; t < 10; ++t) EvaluatePicture(*show, out, 31, t, 1);
    // A negative count falls back to key 0, just as in EvaluateValue.
    show->keyCounts[31] = -3;
    EvaluatePicture(*show, out, 31, 5, 0);
    EXPECT_EQ(out.centreX, 3.4e38f);
}

}  // namespace
