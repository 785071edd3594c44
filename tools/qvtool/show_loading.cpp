/*
 * Reads a show file in two steps that callers can take apart or together. The first fetches the
 * raw bytes under a size cap, the second decodes them into a Show the caller supplies.
 * LoadShowForTool chains both and hands the new Show to its caller, who must delete it.
 */
#include "tools/qvtool/show_loading.h"

#include "base/file_stream.h"
#include "show/stored_show.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

bool ReadShowBytes(const char* path, std::vector<uint8_t>& bytes) {
    FileSpec fileRef;
    std::memset(&fileRef, 0, sizeof fileRef);
    SetFileSpecPath(fileRef, path);
    FileStream stream;
    if (!stream.Open(fileRef, FileRead)) {
        std::fprintf(stderr, "qvtool: %s: cannot open the show file\n", path);
        return false;
    }
    // One byte more than any show shows when a file is longer.
    bytes.resize(MaxStoredShowLength + 1);
    int32_t size = stream.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
    // A count of zero or less leaves the vector empty; cast directly, a negative one would become
    // a huge size.
    bytes.resize(size > 0 ? static_cast<size_t>(size) : 0);
    return true;
}

bool ReadShow(const char* path, const std::vector<uint8_t>& bytes, Show& show) {
    show.showPicErrors = 0;
    const size_t most = MaxStoredShowLength;
    // Drops the extra byte that ReadShowBytes may deliver, so the decoder is never given more than
    // the maximum.
    int32_t size = static_cast<int32_t>(bytes.size() > most ? most : bytes.size());
    if (Deserialise(show, bytes.data(), size, false) == 0) {
        std::fprintf(stderr, "qvtool: %s: not a stored show\n", path);
        return false;
    }
    return true;
}

Show* LoadShowForTool(const char* path) {
    std::vector<uint8_t> bytes;
    if (!ReadShowBytes(path, bytes)) return nullptr;
    // Held by a unique_ptr so that a refusal below frees it; release gives it up only on success.
    std::unique_ptr<Show> show(new (std::nothrow) Show());
    if (!show) {
        std::fprintf(stderr, "qvtool: not enough memory for a show\n");
        return nullptr;
    }
    if (!ReadShow(path, bytes, *show)) return nullptr;
    return show.release();
}
