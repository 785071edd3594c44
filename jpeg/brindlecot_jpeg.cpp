// The stand-in JPEG library: the three entry points over stb_image's decoder.
// Given a file name it reports the picture's size and channels, then writes
// the picture top row first as blue-green-red bytes with the asked padding.
#include "jpeg/huffman_check.h"
#include "jpeg/ijl_record.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#include <stb_image.h>

#include "platform/compiler.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

// Windows exports through the .def file; a shared object marks its entry points.
#if defined(_WIN32)
#define IJL_EXPORT
#else
#define IJL_EXPORT QV_VISIBLE
#endif

namespace {

// Marks a record that ijlInit has prepared and ijlFree has not yet released.
const uint32_t kLiveRecord = 0x4A50454Bu;
// Pictures of at most 8192 x 8192 come in far smaller files.
const long kMaxFileBytes = 64L << 20;

// The whole file, when it can be read and its Huffman tables are sound.
bool readFile(const char* name, std::vector<stbi_uc>& bytes) {
    if (name == nullptr) return false;
    std::FILE* f = std::fopen(name, "rb");
    if (f == nullptr) return false;
    long size = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
    bool ok = size > 0 && size <= kMaxFileBytes && std::fseek(f, 0, SEEK_SET) == 0;
    if (ok) {
        bytes.resize(static_cast<size_t>(size));
        ok = std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
    }
    std::fclose(f);
    return ok && HuffmanTablesSound(bytes.data(), bytes.size());
}

int32_t readParameters(JPEG_CORE_PROPERTIES* record) {
    int width, height, channels;
    std::vector<stbi_uc> file;
    if (!readFile(record->JPGFile, file) ||
        !stbi_info_from_memory(file.data(), static_cast<int>(file.size()), &width, &height, &channels))
        return IJL_CANNOT_READ_FILE;
    record->JPGWidth = width;
    record->JPGHeight = height;
    record->JPGChannels = channels;
    record->JPGColor = channels == 1 ? IJL_G : IJL_YCBCR;
    return IJL_OK;
}

int32_t readWholeImage(JPEG_CORE_PROPERTIES* record) {
    const bool grey = record->JPGColor == IJL_G;
    if (record->DIBBytes == nullptr || record->DIBChannels != 3 || record->DIBPadBytes < 0 ||
        record->DIBWidth <= 0 || record->DIBHeight <= 0)
        return IJL_INVALID_DIB;
    if (record->DIBColor != IJL_BGR && record->DIBColor != IJL_RGB) return IJL_UNSUPPORTED_CONVERSION;
    std::vector<stbi_uc> file;
    if (!readFile(record->JPGFile, file)) return IJL_CANNOT_READ_FILE;
    int width, height, channels;
    stbi_uc* decoded =
        stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &width, &height, &channels, grey ? 1 : 3);
    if (decoded == nullptr) return IJL_CANNOT_READ_FILE;
    if (width != record->DIBWidth || height != record->DIBHeight) {
        stbi_image_free(decoded);
        return IJL_INVALID_DIB;
    }
    const int step = grey ? 1 : 3;
    const bool bgr = record->DIBColor == IJL_BGR;
    uint8_t* out = record->DIBBytes;
    const stbi_uc* in = decoded;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x, in += step, out += 3) {
            uint8_t r = in[0], g = in[grey ? 0 : 1], b = in[grey ? 0 : 2];
            out[0] = bgr ? b : r;
            out[1] = g;
            out[2] = bgr ? r : b;
        }
        out += record->DIBPadBytes;
    }
    stbi_image_free(decoded);
    return IJL_OK;
}

}  // namespace

extern "C" {

IJL_EXPORT int32_t IJL_CALL ijlInit(JPEG_CORE_PROPERTIES* record) {
    if (record == nullptr) return IJL_INVALID_RECORD;
    record->decoderMagic = kLiveRecord;
    return IJL_OK;
}

IJL_EXPORT int32_t IJL_CALL ijlRead(JPEG_CORE_PROPERTIES* record, int32_t mode) {
    if (record == nullptr) return IJL_INVALID_RECORD;
    if (record->decoderMagic != kLiveRecord) return IJL_NOT_INITIALISED;
    if (mode == IJL_JFILE_READPARAMS) return readParameters(record);
    if (mode == IJL_JFILE_READWHOLEIMAGE) return readWholeImage(record);
    return IJL_UNSUPPORTED_MODE;
}

IJL_EXPORT int32_t IJL_CALL ijlFree(JPEG_CORE_PROPERTIES* record) {
    if (record == nullptr) return IJL_INVALID_RECORD;
    record->decoderMagic = 0;
    return IJL_OK;
}

}
