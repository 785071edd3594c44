// Host-side controls of the stand-in host library: what a host application
// (qvhost, the tests) uses to set the facts of each call and to read back
// what a plug-in did. Plug-ins never include this.
#pragma once

#include "avx.h"

#include <cstdint>

enum { avxHostMaxPorts = 8, avxHostTextSize = 64 };

struct avxHostFormat {
    int32_t colorspace;
    int32_t bitDepth;
    int32_t imgFormat;
};

struct avxHostPort {
    int32_t index;
    char name[avxHostTextSize];
    char shortName[avxHostTextSize];
    int32_t dataType;
};

struct avxHostModelInfo {
    int32_t type;
    char category[avxHostTextSize];
    char name[avxHostTextSize];
    char vendor[avxHostTextSize];
    double version;
    int32_t formatCount;
    avxHostFormat formats[avxHostMaxPorts];
    int32_t inputCount;
    avxHostPort inputs[avxHostMaxPorts];
    int32_t outputCount;
    avxHostPort outputs[avxHostMaxPorts];
};

// Facts that an instance answers during one call.
struct avxHostCallFacts {
    int32_t topField;       // IsTopField
    int32_t field;          // GetField
    int32_t fieldMode;      // GetFieldMode: 0 renders whole frames
    double frameRate;       // GetFrameRate
    int32_t totalFrames;    // GetTotalFrames
    int32_t currentFrame;   // GetCurrentFrame
};

// Fills `pixels` (width * height 32-bit pixels, top row first) with frame
// `frame` of the clip; returns 0 when the frame cannot be had.
typedef int32_t (*avxHostFrameSource)(void* context, int32_t frame, int32_t field,
                                      void* pixels, int32_t width, int32_t height);
// Asked by Aborted(); non-zero stops the work.
typedef int32_t (*avxHostAbortPoll)(void* context);

struct avxHostMemoryStats {
    uint32_t liveBlocks;
    uint32_t liveBytes;
    uint32_t totalAllocs;
    uint32_t failedAllocs;
};

extern "C" {
AVX_API void avxHostDescribeModel(const avxModel_v1* model, avxHostModelInfo* info);

AVX_API void avxHostSetCallFacts(avxInstance_v1* instance, const avxHostCallFacts* facts);
AVX_API void avxHostGetCallFacts(const avxInstance_v1* instance, avxHostCallFacts* facts);
AVX_API void avxHostSetImages(avxInstance_v1* instance, avxImage* input, avxImage* output);
AVX_API void avxHostSetFrameSource(avxInstance_v1* instance, avxHostFrameSource source,
                                   void* context, int32_t width, int32_t height);
AVX_API void avxHostSetAbort(avxInstance_v1* instance, int32_t aborted);
AVX_API void avxHostSetAbortPoll(avxInstance_v1* instance, avxHostAbortPoll poll, void* context);
AVX_API uint32_t avxHostAbortQueries(const avxInstance_v1* instance);

// The host's own copy of the instance data; the host copies what it is given.
AVX_API int32_t avxHostSetInstanceData(avxInstance_v1* instance, const void* data, int32_t size);
AVX_API const void* avxHostGetInstanceData(const avxInstance_v1* instance, int32_t* size);
AVX_API uint32_t avxHostInstanceDataWrites(const avxInstance_v1* instance);

AVX_API void avxHostSetLibraryVersion(uint16_t major, uint16_t minor);

AVX_API void avxHostGetMemoryStats(avxHostMemoryStats* stats);
// Allocations that would raise the live bytes above `limit` fail; 0 lifts it.
AVX_API void avxHostSetMemoryLimit(uint32_t limit);
// The next `count` allocations succeed, then every one fails; -1 lifts it.
AVX_API void avxHostFailAllocationsAfter(int32_t count);
}
