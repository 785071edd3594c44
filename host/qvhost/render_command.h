// qvhost render: a stored show rendered over a clip through the plug-in,
// call by call as a host renders an effect.
#pragma once

#include "host/qvhost/frame_io.h"

#include <cstdint>
#include <string>

enum FieldHandling {
    FieldsProgressive,  // whole frames
    FieldsTopFirst,     // two field calls per frame, the top field first
    FieldsBottomFirst,  // two field calls per frame, the bottom field first
    FieldsInterlaced,   // one call per frame that renders both fields, in the settings' order
    FieldsInterlacedTop,     // the same, the top field's moment first
    FieldsInterlacedBottom,  // the same, the bottom field's moment first
};

// The stage aspect the plug-in is started with; AspectSettings keeps the
// settings file's.
enum StageAspect { AspectSettings, Aspect4x3, Aspect16x9 };

struct RenderOptions {
    bool help = false;
    std::string plugin;
    std::string show;
    std::string input;   // a folder of BMP frames, or "-" for raw frames on standard input
    std::string output;  // a folder of frames, or "-" for raw frames on standard output
    // The names messages use for the input and output (the user's, when a
    // wrapper hands over a stream or a temporary folder).
    std::string inputName;
    std::string outputName;
    int32_t first = 0;
    int32_t last = -1;   // -1: to the end of the clip
    bool rangeGiven = false;
    double rate = 30000.0 / 1001.0;
    FieldHandling fields = FieldsProgressive;
    StageAspect aspect = AspectSettings;
    int32_t width = 0;   // raw input only
    int32_t height = 0;
    int32_t total = -1;  // clip length for raw input
    // The clip's pixel aspect, for the stage aspect warning.
    int32_t pixelAspectNum = 1;
    int32_t pixelAspectDen = 1;
    FrameFileFormat format = FrameBmp;
    bool quiet = false;
    bool strict = false;  // missing pictures are an error
    bool overwrite = false;
    // Raw input whose first frame is this frame of the clip (a caller that seeks).
    int32_t firstNumber = 0;
    // A program drives this render: it has checked the show and the clip,
    // and ends the input when it wants no more frames.
    bool driven = false;
};

extern const char* const RenderUsage;

// False with a one-line `error` for a bad command line.
bool ParseRenderOptions(int argc, char** argv, RenderOptions& options, std::string& error);

// 0 when every frame was rendered, 130 when stopped by Ctrl+C, 1 on an error
// (reported on one line).
int RunRender(const RenderOptions& options);
