/*
 * Saves a raster as BMP, Targa or PNG. The extension picks the format, and the format picks the
 * route: PNG is encoded whole in memory by libspng and then saved, while BMP and Targa go through
 * the raster's own stream writer into a temporary file. Either route answers false with a short
 * reason that leaves out the path, so the caller has to add it.
 */
#include "tools/qvtool/output_picture.h"

#include "base/file_stream.h"
#include "imaging/picture_format.h"
#include "platform/platform.h"
#include "show/safe_save.h"

#include <spng.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// `extension` must be in lower case, because only the path's letters are lowered: OUT.PNG matches
// .png. The length test keeps n - m from wrapping below zero.
bool endsWith(const char* path, const char* extension) {
    size_t n = std::strlen(path), m = std::strlen(extension);
    if (n < m) return false;
    for (size_t i = 0; i < m; ++i)
        if (std::tolower(static_cast<unsigned char>(path[n - m + i])) != extension[i]) return false;
    return true;
}

// The raster's rows top first, blue-green-red-alpha made red-green-blue-alpha.
std::vector<uint8_t> rgbaRows(const Raster& raster) {
    const int32_t width = raster.Width(), height = raster.Height();
    // Widened before multiplying, so that the byte count is not worked out in 32 bits.
    std::vector<uint8_t> rows(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    uint8_t* out = rows.data();
    // Row 0 is the bottom line while PNG starts at the top, so a raster 480 high is read from row
    // 479 down to 0.
    for (int32_t y = height - 1; y >= 0; --y) {
        const uint8_t* in = raster.Row(y);
        for (int32_t x = 0; x < width; ++x, in += 4, out += 4) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            out[3] = in[3];
        }
    }
    return rows;
}

bool writePng(const Raster& raster, const char* path, std::string& error) {
    // rgbaRows steps four bytes a pixel and would run past the rows of a shallower raster.
    if (raster.Depth() != 32) {
        error = "only 32-bit frames are written as PNG";
        return false;
    }
    std::vector<uint8_t> rows = rgbaRows(raster);
    spng_ctx* context = spng_ctx_new(SPNG_CTX_ENCODER);
    if (context == nullptr) {
        error = "no memory for the PNG encoder";
        return false;
    }
    // Has to be set before encoding, or there is no buffer to fetch afterwards.
    spng_set_option(context, SPNG_ENCODE_TO_BUFFER, 1);
    struct spng_ihdr header = {};
    header.width = static_cast<uint32_t>(raster.Width());
    header.height = static_cast<uint32_t>(raster.Height());
    header.bit_depth = 8;
    header.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    int code = spng_set_ihdr(context, &header);
    // SPNG_FMT_PNG says the rows already have the header's layout; FINALIZE also writes the end of
    // the file.
    if (code == 0) code = spng_encode_image(context, rows.data(), rows.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
    size_t length = 0;
    // The buffer now belongs to this function and outlives the context, hence the free below. On
    // failure the call puts its reason in `code`.
    void* png = code == 0 ? spng_get_png_buffer(context, &length, &code) : nullptr;
    spng_ctx_free(context);
    if (png == nullptr) {
        error = std::string("the PNG encoder failed: ") + spng_strerror(code);
        return false;
    }
    // The length is tested before it is narrowed to 32 bits.
    bool saved = length <= UINT32_MAX && SaveFileAtomically(path, png, static_cast<uint32_t>(length));
    std::free(png);
    if (!saved) error = "cannot be written";
    return saved;
}

// Raster::WriteStream into a file beside the target, renamed into place.
bool writeStream(Raster& raster, const char* path, int32_t format, std::string& error) {
    std::string temporary = std::string(path) + ".tmp";
    FileSpec fileRef = {};
    // With >= one byte is left for the closing NUL.
    if (temporary.size() >= sizeof fileRef.path) {
        error = "the name is too long";
        return false;
    }
    SetFileSpecPath(fileRef, temporary.c_str());
    FileStream stream;
    bool written = stream.Open(fileRef, FileWrite) && raster.WriteStream(stream, format);
    // Closed before the replace, since an open handle can block a rename.
    stream.Close();
    // Either failure removes the temporary file and leaves the target alone.
    if (!written || !PlatformReplaceFile(temporary.c_str(), path)) {
        std::remove(temporary.c_str());
        error = "cannot be written";
        return false;
    }
    return true;
}

}  // namespace

OutputFormat OutputFormatFor(const char* path) {
    if (endsWith(path, ".bmp")) return OutputFormat::Bmp;
    if (endsWith(path, ".tga")) return OutputFormat::Targa;
    if (endsWith(path, ".png")) return OutputFormat::Png;
    return OutputFormat::Unknown;
}

bool WriteOutputPicture(Raster& raster, const char* path, OutputFormat format, std::string& error) {
    switch (format) {
    case OutputFormat::Png: return writePng(raster, path, error);
    case OutputFormat::Bmp: return writeStream(raster, path, BmpFormat, error);
    case OutputFormat::Targa: return writeStream(raster, path, TargaFormat, error);
    default: error = "no picture format has that extension (.bmp, .tga, .png)"; return false;
    }
}
