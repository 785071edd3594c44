// The filter's parameters as hosts see them. Every number is a double in
// 0 ... 1, as frei0r and the editors built on MLT take them, mapped to its
// real range here:
//   show         the show file (.qvs)
//   rate         frames per second / MaxFrameRate; 0, the default, takes the
//                clip's own rate from the times of its frames
//   aspect       the stage's height / width as in the settings: 0.75 (4:3,
//                the default) or 0.5625 (16:9), at least MinStageAspect
//   passthrough  a show that cannot be read lets the video pass (1) instead
//                of stopping ffmpeg (0, the default)
// The Kdenlive and Shotcut descriptions in host/frei0r/ name the same.
#pragma once

extern "C" {
#include <frei0r.h>
}

#include <string>

enum ParameterIndex {
    ParameterShow = 0,
    ParameterRate = 1,
    ParameterAspect = 2,
    ParameterPassThrough = 3,
    ParameterCount = 4,
};

extern const f0r_param_info_t FilterParameters[ParameterCount];

// What each parameter takes, for the editors' descriptions: the values
// accepted (within 0 ... 1; a string has none) and the factor
// an editor shows it by (the rate in frames per second).
struct ParameterRange {
    double minimum, maximum, shownScale;
};
extern const ParameterRange ParameterRanges[ParameterCount];

// The rate parameter is frames per second divided by this.
const double MaxFrameRate = 1000;
// The lowest rate taken: below it a show stands all but still.
const double MinFrameRate = 1;
const double DefaultRateParameter = 0;
// Stage height / width, as the settings hold it (AspectMode 7500).
const double DefaultStageAspect = 0.75;
// A stage wider than four times its height is none an editor makes.
const double MinStageAspect = 0.25;
const double DefaultPassThrough = 0;

// A parameter's value checked: `value` as taken, or why it was refused
// (`value` is then the one used instead).
struct CheckedValue {
    bool refused;
    double value;
    std::string why;
};

// The rate parameter in frames per second (0: the clip's own).
CheckedValue RateFromParameter(double parameter);
CheckedValue StageAspectFromParameter(double parameter);
// A frei0r bool: true from 0.5 up.
bool BoolFromParameter(double parameter);
