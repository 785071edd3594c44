// Host-side controls of the stand-in host library: what a host application
// (qvhost, the tests) uses to set the facts of each call and to read back
// what a plug-in did. Plug-ins never include this. Plain C, so that a host
// written in C sees the same declarations; to it the classes are opaque.
#pragma once

#ifdef __cplusplus
#include "avx.h"
#else
#include <stdint.h>
typedef struct avxModel_v1 avxModel_v1;
typedef struct avxInstance_v1 avxInstance_v1;
typedef struct avxImage avxImage;
#endif

enum { avxHostMaxPorts = 8, avxHostTextSize = 64 };

typedef struct avxHostFormat {
    int32_t colorspace;
    int32_t bitDepth;
    int32_t imgFormat;
} avxHostFormat;

typedef struct avxHostPort {
    int32_t index;
    char name[avxHostTextSize];
    char shortName[avxHostTextSize];
    int32_t dataType;
} avxHostPort;

typedef struct avxHostModelInfo {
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
} avxHostModelInfo;

// Facts that an instance answers during one call.
typedef struct avxHostCallFacts {
    int32_t topField;       // IsTopField
    int32_t field;          // GetField
    int32_t fieldMode;      // GetFieldMode: 0 renders whole frames
    double frameRate;       // GetFrameRate
    int32_t totalFrames;    // GetTotalFrames
    int32_t currentFrame;   // GetCurrentFrame
} avxHostCallFacts;

// Fills `pixels` (width * height 32-bit pixels, top row first) with frame
// `frame` of the clip; returns 0 when the frame cannot be had.
typedef int32_t (*avxHostFrameSource)(void* context, int32_t frame, int32_t field,
                                      void* pixels, int32_t width, int32_t height);
// Asked by Aborted(); non-zero stops the work.
typedef int32_t (*avxHostAbortPoll)(void* context);

typedef struct avxHostMemoryStats {
    uint32_t liveBlocks;
    uint32_t liveBytes;
    uint32_t totalAllocs;
    uint32_t failedAllocs;
} avxHostMemoryStats;

#ifdef __cplusplus
extern "C" {
#endif
void avxHostDescribeModel(const avxModel_v1* model, avxHostModelInfo* info);
// Models and instances constructed and not yet destroyed.
uint32_t avxHostLiveModels(void);
uint32_t avxHostLiveInstances(void);

void avxHostSetCallFacts(avxInstance_v1* instance, const avxHostCallFacts* facts);
void avxHostGetCallFacts(const avxInstance_v1* instance, avxHostCallFacts* facts);
void avxHostSetImages(avxInstance_v1* instance, avxImage* input, avxImage* output);
void avxHostSetFrameSource(avxInstance_v1* instance, avxHostFrameSource source, void* context,
                           int32_t width, int32_t height);
void avxHostSetAbort(avxInstance_v1* instance, int32_t aborted);
void avxHostSetAbortPoll(avxInstance_v1* instance, avxHostAbortPoll poll, void* context);
uint32_t avxHostAbortQueries(const avxInstance_v1* instance);

// The host's own copy of the instance data; the host copies what it is given.
int32_t avxHostSetInstanceData(avxInstance_v1* instance, const void* data, int32_t size);
const void* avxHostGetInstanceData(const avxInstance_v1* instance, int32_t* size);
uint32_t avxHostInstanceDataWrites(const avxInstance_v1* instance);

void avxHostSetLibraryVersion(uint16_t major, uint16_t minor);

void avxHostGetMemoryStats(avxHostMemoryStats* stats);
// Allocations that would raise the live bytes above `limit` fail; 0 lifts it.
void avxHostSetMemoryLimit(uint32_t limit);
// The next `count` allocations succeed, then every one fails; -1 lifts it.
void avxHostFailAllocationsAfter(int32_t count);
#ifdef __cplusplus
}
#endif
