// Runs one picture reader on a fuzz input the way the product reads a
// picture: the bytes become a file, opened through FileStream. Whatever the
// bytes, the reader must answer a result code, keep inside its buffers and
// the raster, and give back every working buffer it took from the host.
#pragma once

#include "base/file_spec.h"
#include "base/file_stream.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/jpeg_pin.h"
#include "host/avx/avx_host.h"
#include "imaging/raster.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace fuzzing {

inline uint32_t LiveHostBlocks() {
    avxHostMemoryStats stats;
    avxHostGetMemoryStats(&stats);
    return stats.liveBlocks;
}

// One file per process, named so that parallel runs do not meet, removed
// when the process ends. `suffix` matters to readers that go by the name.
class InputFile {
public:
    explicit InputFile(const char* suffix) {
        const char* dir = std::getenv("TMPDIR");
        if (dir == nullptr) dir = std::getenv("TEMP");
        long long stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        path_ = std::string(dir ? dir : "/tmp") + "/qv_fuzz_" + std::to_string(stamp) + suffix;
    }
    ~InputFile() { std::remove(path_.c_str()); }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    bool Write(const uint8_t* data, size_t size) const {
        std::FILE* f = std::fopen(path_.c_str(), "wb");
        if (f == nullptr) return false;
        bool written = std::fwrite(data, 1, size, f) == size;
        return std::fclose(f) == 0 && written;
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// Host memory a picture read may take. Far below the largest picture, so
// that claimed sizes are refused quickly instead of being zeroed for every
// input; the libFuzzer allocation limit watches the rest.
const uint32_t kHostMemoryBudget = 48u << 20;
const size_t kLargestInput = 1u << 20;

typedef PictureReadResult (*RasterReader)(Raster& raster, FileStream& stream);

// Reads the input through `reader`; returns the result code, or -1 when
// the input was not tried. `raster` holds what was read.
inline int32_t ReadPictureInput(const InputFile& file, const uint8_t* data, size_t size,
                                RasterReader reader, Raster& raster) {
    PinJpegLibrary();
    avxHostSetMemoryLimit(kHostMemoryBudget);
    if (size > kLargestInput || !file.Write(data, size)) return -1;
    FileSpec fileRef;
    std::memset(&fileRef, 0, sizeof fileRef);
    SetFileSpecPath(fileRef, file.Path().c_str());
    const uint32_t before = LiveHostBlocks();
    FileStream stream;
    Check(stream.Open(fileRef, FileRead));
    const int32_t code = reader(raster, stream);
    stream.Close();
    Check(code >= PictureRead && code <= PictureNoMemory);
    // The raster's own pixel block is the one host block a read may keep.
    Check(LiveHostBlocks() <= before);
    if (code == PictureRead) {
        Check(raster.Width() >= 1 && raster.Width() <= MaxRasterSide);
        Check(raster.Height() >= 1 && raster.Height() <= MaxRasterSide);
        const int32_t depth = raster.Depth();
        Check(depth == 8 || depth == 16 || depth == 24 || depth == 32);
        Check(raster.PixelBytes() == static_cast<uint32_t>(raster.Height()) *
                                         static_cast<uint32_t>(raster.RowBytes()));
    }
    return code;
}

}  // namespace fuzzing
