// Raster::ReadStream: which reader a picture file goes to, by its first bytes.
#include "imaging/raster.h"

#include "base/file_stream.h"
#include "imaging/alternative_folder.h"
#include "imaging/picture_readers.h"
#include "imaging/png_reader.h"

#include <cstring>

namespace {

const int32_t kSignatureBytes = 14;

struct Signature {
    int32_t offset;
    const char* bytes;
    int32_t length;
    PictureReader reader;
};

// First match wins; a file that matches none is taken to be Targa, which has no signature.
const Signature kSignatures[] = {
    {0, "8BPS", 4, ReadPhotoshop},
    {0, "SPB8", 4, ReadPhotoshop},
    {0, "II", 2, ReadTiff},
    {0, "MM", 2, ReadTiff},
    {0, "BM", 2, ReadBmp},
    {0, "MB", 2, ReadBmp},
    {6, "JFIF", 4, ReadJpeg},
    {0, "\x89PNG\r\n\x1a\n", 8, ReadPng},
};

// JPEG files without a JFIF marker are known by their name; the folders
// above it say nothing of the file.
bool jpegName(const char* path) {
    const char* name = PictureFileName(path);
    return std::strstr(name, ".jp") != nullptr || std::strstr(name, ".JP") != nullptr;
}

PictureReader readerFor(const uint8_t* first, const char* path) {
    for (const Signature& s : kSignatures)
        if (std::memcmp(first + s.offset, s.bytes, s.length) == 0) return s.reader;
    return jpegName(path) ? ReadJpeg : ReadTarga;
}

}  // namespace

PictureReadResult Raster::ReadStream(FileStream& stream) {
    uint8_t first[kSignatureBytes] = {};
    if (!stream.Seek(0, SeekStart) || stream.Read(first, sizeof first) < 0) return PictureUnreadable;
    return readerFor(first, stream.Spec().path)(*this, stream);
}
