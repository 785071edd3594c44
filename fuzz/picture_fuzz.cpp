// A picture file from outside: whatever its bytes, ReadStream answers a
// result code, keeps inside its buffers and the raster, and releases every
// working buffer; a picture read converts into a slot image.
#include "host/avx/avx_host.h"
#include "imaging/picture_loader.h"
#include "imaging/raster.h"
#include "show/file_stream.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

uint32_t liveBlocks() {
    avxHostMemoryStats stats;
    avxHostGetMemoryStats(&stats);
    return stats.liveBlocks;
}

// The readers take a file: one per process, named so that parallel runs do
// not meet, and removed when the process ends.
struct InputFile {
    std::string path;
    InputFile() {
        const char* dir = std::getenv("TMPDIR");
        long long stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        path = std::string(dir ? dir : "/tmp") + "/qv_picture_fuzz_" + std::to_string(stamp) + ".bin";
    }
    ~InputFile() { std::remove(path.c_str()); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const InputFile input;
    const std::string& path = input.path;
    // Large rasters are refused quickly rather than zeroed for every input.
    avxHostSetMemoryLimit(48u << 20);
    if (size > (1u << 20)) return 0;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    FileSpec spec;
    std::memset(&spec, 0, sizeof spec);
    SetFileSpecPath(spec, path.c_str());
    Raster raster;
    uint32_t before = liveBlocks();
    FileStream stream;
    check(stream.Open(spec, FileRead));
    int32_t code = raster.ReadStream(stream);
    stream.Close();
    check(code >= PictureRead && code <= PictureNoMemory);
    check(liveBlocks() <= before);
    if (code == PictureRead) {
        check(raster.Width() >= 1 && raster.Width() <= MaxRasterSide);
        check(raster.Height() >= 1 && raster.Height() <= MaxRasterSide);
        Raster slot;
        if (MakeSlotImage(raster, slot, true, true)) check(slot.Depth() == 32 && slot.Width() == raster.Width());
    }
    return 0;
}
