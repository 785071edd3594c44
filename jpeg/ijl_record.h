// The decoding record and entry points of BrindlecotJpeg.dll, shared by the
// library and the plug-in that loads it. Only the fields the plug-in sets or
// reads are named; the rest of the 20072 bytes belong to the decoder.
#pragma once

#include <cstdint>

#if defined(_WIN32)
#define IJL_CALL __stdcall
#else
#define IJL_CALL
#endif

enum IJLIOTYPE : int32_t {
    IJL_JFILE_READPARAMS = 0,
    IJL_JFILE_READWHOLEIMAGE = 2,
};

enum IJL_COLOR : int32_t {
    IJL_RGB = 1,
    IJL_BGR = 2,
    IJL_YCBCR = 3,
    IJL_G = 4,
};

enum IJLERR : int32_t {
    IJL_OK = 0,
    IJL_INVALID_RECORD = -1,
    IJL_NOT_INITIALISED = -2,
    IJL_UNSUPPORTED_MODE = -3,
    IJL_CANNOT_READ_FILE = -4,
    IJL_INVALID_DIB = -5,
    IJL_UNSUPPORTED_CONVERSION = -6,
};

struct IjlNamedFields {
    uint32_t UseJPEGPROPERTIES;
    uint8_t* DIBBytes;
    int32_t DIBWidth;
    int32_t DIBHeight;
    int32_t DIBPadBytes;
    int32_t DIBChannels;
    int32_t DIBColor;
    int32_t DIBSubsampling;
    const char* JPGFile;
    uint8_t* JPGBytes;
    int32_t JPGSizeBytes;
    int32_t JPGWidth;
    int32_t JPGHeight;
    int32_t JPGChannels;
    int32_t JPGColor;
    int32_t JPGSubsampling;
    int32_t JPGThumbWidth;
    int32_t JPGThumbHeight;
    int32_t cconversion_reqd;
    int32_t upsampling_reqd;
    uint32_t jquality;
    uint32_t decoderMagic;
};

const uint32_t IjlRecordBytes = 20072;

struct JPEG_CORE_PROPERTIES : IjlNamedFields {
    uint8_t decoderState[IjlRecordBytes - sizeof(IjlNamedFields)];
};
static_assert(sizeof(JPEG_CORE_PROPERTIES) == IjlRecordBytes, "the decoding record is 20072 bytes");

typedef int32_t(IJL_CALL* IjlInitFunction)(JPEG_CORE_PROPERTIES* record);
typedef int32_t(IJL_CALL* IjlFreeFunction)(JPEG_CORE_PROPERTIES* record);
typedef int32_t(IJL_CALL* IjlReadFunction)(JPEG_CORE_PROPERTIES* record, int32_t mode);

extern "C" {
int32_t IJL_CALL ijlInit(JPEG_CORE_PROPERTIES* record);
int32_t IJL_CALL ijlFree(JPEG_CORE_PROPERTIES* record);
int32_t IJL_CALL ijlRead(JPEG_CORE_PROPERTIES* record, int32_t mode);
}
