// A picture's look at a frame, computed from its keyframes: a spline through
// the keyed values, timed per segment by an ease curve.
#pragma once

#include "base/keyframe.h"

#include <cstdint>

struct Show;

// Mode bits of EvaluateValue. The low four bits choose the default ease.
enum EvaluateMode : int32_t {
    ModeDefaultByPosition = 0,
    ModeEaseFirstOnly = 1,
    ModeEaseLastOnly = 2,
    ModeHold = 4,
    ModeDefaultMask = 0xF,
    ModeLinearWhenUncoded = 0x10,
};

// Toward zero; NaN gives 0 and values beyond the 32-bit range saturate, so a
// stored show holding any float converts to a defined integer.
int32_t TruncToInt32(double value);

// A double result stored back into a 32-bit float field; beyond the float
// range it becomes an infinity of the same sign.
float ToStoredFloat(double value);

// The value of word `channel` of the keys at frame t (half a frame later
// when `field` is set). `n` is clamped to 1..128 before any key is read, so a
// count of 0 or less gives key 0's value. Channels outside the twelve float
// words give 0.
double EvaluateValue(int32_t n, const KeyFrame* keys, int32_t channel, int32_t t,
                     int32_t field, int32_t mode);

// The interpolated state of a slot; every field that is not interpolated is
// 0. A slot outside 0..31 gives an all-zero state.
void EvaluatePicture(const Show& show, KeyFrame& out, int32_t slot, int32_t t, int32_t field);

// The normalised sine ramp over 0..1: eases in below p, runs linearly from p
// to q, eases out above q.
double EaseCurve(double u, float p, float q);

// Moves the editor to `frame` (clamped to 0..showLength), evaluates every
// picture in use into the stage cache and, with `refresh`, redraws the
// stage and the timeline.
void SetCurrentFrame(Show& show, int32_t frame, bool refresh);
