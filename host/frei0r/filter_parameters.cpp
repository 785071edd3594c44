/*
 * Describes the filter's parameters to the host and turns the numbers a host passes into values
 * the filter can use. Both tables are indexed by parameter, so their rows must stay in the same
 * order. A refused number still yields a usable value, together with the message to show.
 */
#include "host/frei0r/filter_parameters.h"

#include <cstdio>

const f0r_param_info_t FilterParameters[ParameterCount] = {
    {"show", F0R_PARAM_STRING, "Show file (.qvs) to render over the video"},
    {"rate", F0R_PARAM_DOUBLE, "Frame rate / 1000 (0.025 for 25 fps); 0 takes the clip's"},
    {"aspect", F0R_PARAM_DOUBLE, "Stage height / width: 0.75 for 4:3, 0.5625 for 16:9"},
    {"passthrough", F0R_PARAM_BOOL, "Pass the video through when the show cannot be read"},
};

const ParameterRange ParameterRanges[ParameterCount] = {
    {0, 0, 1},
    {0, 1, MaxFrameRate},
    {MinStageAspect, 1, 1},
    {0, 1, 1},
};

namespace {

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

}  // namespace

CheckedValue RateFromParameter(double parameter) {
    // Zero is accepted, not refused: it stands for the clip's own rate.
    if (parameter == 0) return {false, 0, ""};
    const double rate = parameter * MaxFrameRate;
    // NaN fails these comparisons and so is refused. A parameter of 0.025 gives 25 frames per
    // second.
    if (parameter > 0 && parameter <= 1 && rate >= MinFrameRate) return {false, rate, ""};
    return {true, 0,
            "rate " + Number(parameter) + " is no rate: it is frames per second / 1000 (0.025 for 25 fps, " +
                Number(MinFrameRate / MaxFrameRate) + " to 1), or 0 for the clip's own; the clip's own is used"};
}

CheckedValue StageAspectFromParameter(double parameter) {
    // Written as a range to accept, so NaN is refused too and the default aspect takes its place.
    if (parameter >= MinStageAspect && parameter <= 1) return {false, parameter, ""};
    return {true, DefaultStageAspect,
            "aspect " + Number(parameter) + " is no stage: it is height / width, " + Number(MinStageAspect) +
                " to 1 (0.75 for 4:3, 0.5625 for 16:9); 0.75 is used"};
}

bool BoolFromParameter(double parameter) { return parameter >= 0.5; }
