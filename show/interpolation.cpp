/*
 * Works out one keyframe channel's value at a frame, and from seven such values a picture's whole
 * state. EvaluateValue walks the segments in array order, so the keys must already be sorted by
 * time; it carries the slope from one segment to the next and stops at the segment that holds the
 * frame. There TimingOf and EasedPosition turn elapsed time into a position on the curve.
 * SetCurrentFrame fills the stage cache this way before it calls the redraw callbacks.
 */
#include "show/interpolation.h"

#include "base/checked_trunc.h"
#include "show/editor_links.h"
#include "show/show.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Words 0..11 of a keyframe are floats; 12 is the time, 13 the two tags.
const int32_t FloatWords = 12;

// 3.1414 rather than pi, and 1.5707 for a quarter turn: existing shows were
// always timed with these.
const double InversePiApprox = 0.3183294072706437;
const double QuarterTurn = 1.5707;

// Ease index: how time runs through a segment.
enum SegmentEase : int32_t {
    SegmentEaseInOut = 0,
    SegmentEaseIn = 1,
    SegmentEaseOut = 2,
    SegmentEaseLinear = 3,
};

double ReadWord(const KeyFrame& key, int32_t channel) {
    float value;
    std::memcpy(&value, reinterpret_cast<const unsigned char*>(&key) + channel * 4, sizeof value);
    return value;
}

// Size of a change in whole units; never negative.
int32_t WholeChange(double difference) { return TruncToInt32(std::fabs(difference)); }

// Needs at least two keys. With exactly two, the only segment is both first and last, so
// by-position mode eases both its ends.
int32_t DefaultEase(int32_t sub, int32_t segment, int32_t n) {
    const bool first = segment == 0;
    const bool last = segment == n - 2;
    switch (sub) {
    case ModeDefaultByPosition:
        if (n == 2) return SegmentEaseInOut;
        if (first) return SegmentEaseIn;
        return last ? SegmentEaseOut : SegmentEaseLinear;
    case ModeEaseFirstOnly:
        return first ? SegmentEaseIn : SegmentEaseLinear;
    case ModeEaseLastOnly:
        return last ? SegmentEaseOut : SegmentEaseLinear;
    default:
        return SegmentEaseLinear;
    }
}

// The value at r is c0 + c1 r + c2 r^2 + c3 r^3; the coefficients built from the end slopes give a
// at r = 0 and b at r = 1.
struct Cubic {
    double c0, c1, c2, c3;
};

struct SegmentTiming {
    int32_t ease;
    int32_t speed;
    bool linear;
};

// The segment's own ease code overrides the default ease: thousands (offset
// by 900, so a speed of 900 or more reaches the next kind), speed, and the
// odd bit for straight lines.
SegmentTiming TimingOf(float easeCode, SegmentTiming timing) {
    if (easeCode > 0) {
        // A code of 2051 gives (2051 - 900) * 0.001 = 1.151, so ease in, speed 51, and a straight
        // line because it is odd. A code of 0 or less keeps the defaults.
        timing.ease = TruncToInt32((easeCode - 900.0) * 0.001);
        const int32_t code = TruncToInt32(easeCode);
        timing.speed = code % 1000;
        timing.linear = (code % 2) != 0;
    }
    return timing;
}

double EasedPosition(double u, const SegmentTiming& timing) {
    // The share of the segment run at constant speed: speed 50 in and out gives p = 0.25 and q =
    // 0.75, speed 0 leaves only the two ramps.
    const double w = timing.speed * 0.01;
    switch (timing.ease) {
    case SegmentEaseInOut:
        return EaseCurve(u, static_cast<float>(0.5 - 0.5 * w), static_cast<float>(0.5 + 0.5 * w));
    case SegmentEaseIn:
        return EaseCurve(u, static_cast<float>(1.0 - w), 1.0f);
    case SegmentEaseOut:
        return EaseCurve(u, 0.0f, static_cast<float>(w));
    default:
        return u;
    }
}

}  // namespace

int32_t TruncToInt32(double value) {
    int32_t result;
    if (CheckedTrunc(value, result)) return result;
    // NaN fails every comparison, so without this test it would fall through to INT32_MIN.
    if (std::isnan(value)) return 0;
    return value > 0 ? INT32_MAX : INT32_MIN;
}

float ToStoredFloat(double value) {
    if (value > FLT_MAX) return HUGE_VALF;
    if (value < -FLT_MAX) return -HUGE_VALF;
    return static_cast<float>(value);
}

// The parts a, l and b are the distances covered by the ramp in, the straight run and the ramp
// out, and dividing by their sum brings the end to 1. The factor 2 / pi makes the slopes meet at p
// and q. For p = 0.25, q = 0.75 and u = 0.5 this is (0.159 + 0.25) / 0.818 = 0.5. The strict
// comparisons keep p = 0 and q = 1 from dividing by zero for u within 0..1.
double EaseCurve(double u, float p, float q) {
    const double a = 2.0 * p * InversePiApprox;
    const double l = static_cast<double>(q) - p;
    const double b = 2.0 * (1.0 - q) * InversePiApprox;
    const double inverseTotal = 1.0 / (a + l + b);
    if (u < p) return a * (1.0 + std::sin(u / p * QuarterTurn - QuarterTurn)) * inverseTotal;
    if (u > q) return (a + l + b * std::sin((u - q) / (1.0 - q) * QuarterTurn)) * inverseTotal;
    return (a + (u - p)) * inverseTotal;
}

double EvaluateValue(int32_t n, const KeyFrame* keys, int32_t channel, int32_t t, int32_t field,
                     int32_t mode) {
    if (!keys || channel < 0 || channel >= FloatWords) return 0.0;
    if (n < 1) n = 1;
    if (n > MaxKeys) n = MaxKeys;
    if (n == 1) return ReadWord(keys[0], channel);

    const double offset = field ? 0.5 : 0.0;
    const int32_t sub = mode & ModeDefaultMask;
    const bool linearByMode = (mode & ModeLinearWhenUncoded) != 0;

    double a = ReadWord(keys[0], channel);
    double b = ReadWord(keys[1], channel);
    // With two keys no third is read, so this already holds the last key's value for the final
    // return.
    double next = b;
    double tangent = 0.0;
    double kPrev = 0.0;
    int32_t dPrev = WholeChange(b - a);
    int32_t dNext = 0;
    int32_t type = -1;  // -1 first of several, 0 middle, 1 last

    for (int32_t i = 0; i <= n - 2; ++i) {
        double k;
        if (i == n - 2) {
            k = 1.0;
            type = 1;
        } else {
            next = ReadWord(keys[i + 2], channel);
            dNext = WholeChange(next - b);
            // Keeps the larger change at 1 or more, so the ratio below never divides by zero.
            if (dNext == 0) dNext = 1;
            const double smaller = dPrev < dNext ? dPrev : dNext;
            const double larger = dPrev < dNext ? dNext : dPrev;
            // Damps the slope where neighbouring changes differ by more than three times, which
            // limits overshoot: changes of 10 and 60 give 0.5, while 10 and 20 give 1.5, cut to 1.
            k = 3.0 * smaller / larger;
            if (k > 1.0) k = 1.0;
        }

        double m0, m1;
        if (type == -1) {
            m0 = kPrev * (b - a);
            m1 = k * (next - a) / 2;
        } else if (type == 0) {
            m0 = tangent;
            m1 = k * (next - a) / 2;
        } else {
            m0 = tangent;
            m1 = k * (b - a);
        }
        const Cubic cubic = {a, m0, 3 * (b - a) - 2 * m0 - m1, 2 * (a - b) + m0 + m1};
        // The next segment starts with this slope, so segments before the frame must be worked
        // through too, not skipped.
        tangent = m1;

        // 64-bit: stored times can be any 32-bit values.
        const int64_t start = keys[i].time;
        const int64_t end = keys[i + 1].time;
        // A frame on a key belongs to the segment starting there. Two keys at the same time form
        // an empty segment that no frame matches, so the division by its length is never reached.
        if (start <= t && t < end) {
            if (sub == ModeHold) return a;
            const double u = (offset + static_cast<double>(t - start)) /
                             static_cast<double>(end - start);
            SegmentTiming timing = {DefaultEase(sub, i, n), 0, linearByMode};
            timing = TimingOf(keys[i].easeCode, timing);
            const double r = EasedPosition(u, timing);
            if (timing.linear) return a + r * (b - a);
            return ((cubic.c3 * r + cubic.c2) * r + cubic.c1) * r + cubic.c0;
        }

        a = b;
        b = next;
        dPrev = dNext;
        kPrev = k;
        type = 0;
    }
    // Past the last keyframe, and before the first, the last value holds.
    return next;
}

namespace {

struct PictureChannel {
    int32_t channel;
    int32_t mode;
    float KeyFrame::*field;
};

// Rotation's low mode bits are 0, so it eases by position like the others but runs straight
// between keys until a segment has its own code. The ease code is held from the segment's first
// key, not blended.
const PictureChannel PictureChannels[] = {
    {ChannelCentreX, ModeDefaultByPosition, &KeyFrame::centreX},
    {ChannelCentreY, ModeDefaultByPosition, &KeyFrame::centreY},
    {ChannelWidth, ModeDefaultByPosition, &KeyFrame::width},
    {ChannelHeight, ModeDefaultByPosition, &KeyFrame::height},
    {ChannelRotation, ModeLinearWhenUncoded, &KeyFrame::rotation},
    {ChannelAmount, ModeDefaultByPosition, &KeyFrame::amount},
    {ChannelEaseCode, ModeHold, &KeyFrame::easeCode},
};

}  // namespace

void EvaluatePicture(const Show& show, KeyFrame& out, int32_t slot, int32_t t, int32_t field) {
    InitKeyFrame(out);
    if (slot < 0 || slot >= SlotCount) return;
    const int32_t n = show.keyCounts[slot];
    for (const PictureChannel& c : PictureChannels)
        out.*c.field = ToStoredFloat(EvaluateValue(n, show.keys[slot], c.channel, t, field, c.mode));
}

void SetCurrentFrame(Show& show, int32_t frame, bool refresh) {
    // The upper limit comes first, so a negative show length still ends at frame 0.
    if (frame >= show.showLength) frame = show.showLength;
    if (frame <= 0) frame = 0;
    currentFrame = frame;
    if (editorLinks.stageCache) {
        int32_t count = show.pictureCount;
        if (count > SlotCount) count = SlotCount;
        // Overwrites whatever the stage edited in these cached states; edits to be kept must be
        // keyed before the frame changes.
        for (int32_t s = 0; s < count; ++s)
            EvaluatePicture(show, editorLinks.stageCache[s], s, currentFrame, 0);
    }
    if (refresh) {
        if (editorLinks.redrawStage) editorLinks.redrawStage();
        if (editorLinks.redrawTimeline) editorLinks.redrawTimeline();
    }
}
