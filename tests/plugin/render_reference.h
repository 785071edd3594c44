// One render call written down by the in-process render test and repeated
// by the C test host through the built plug-in: the call's facts and bounds,
// then the stored show, the input frame and the output bytes it gave.
#pragma once

#include "host/avx/avx_host.h"

typedef struct RenderReferenceHeader {
    avxHostCallFacts facts;
    int32_t left, top, right, bottom;  // the bounds record, ends included
    int32_t width, height;             // of the input and the output frame
    int32_t storedBytes;               // instance data that follows
} RenderReferenceHeader;
// After the header: storedBytes of instance data, width * height * 4 bytes of
// input, the same of output; frames top row first.

// In the temporary folder of the Wine prefix, which both programs share.
#define RENDER_REFERENCE_FILE "qv_render_reference.bin"
