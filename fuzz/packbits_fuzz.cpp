// UnpackBits with the output size taken from the input's first two bytes:
// the decoder keeps inside both exactly sized buffers and produces the
// first bytes of the unbounded decoding, as many as fit.
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "imaging/packbits.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The whole decoding, written the plain way: a literal cut where the source
// ends, a run without its byte dropped, -128 a run of 129.
std::vector<uint8_t> unbounded(const uint8_t* p, size_t n) {
    std::vector<uint8_t> out;
    size_t i = 0;
    while (i < n) {
        int header = static_cast<int8_t>(p[i++]);
        if (header >= 0) {
            size_t count = static_cast<size_t>(header) + 1;
            for (size_t k = 0; k < count && i < n; ++k) out.push_back(p[i++]);
        } else if (i < n) {
            out.insert(out.end(), static_cast<size_t>(1 - header), p[i++]);
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    const int32_t limit = static_cast<int32_t>(input.u16());
    size_t sourceLength;
    const uint8_t* rest = input.rest(sourceLength);
    if (sourceLength > 0x7FFFFFFF) return 0;
    // Exactly sized blocks, so that a byte read or written too far is caught.
    std::unique_ptr<uint8_t[]> source(new uint8_t[sourceLength ? sourceLength : 1]);
    if (sourceLength) std::memcpy(source.get(), rest, sourceLength);
    std::unique_ptr<uint8_t[]> dest(new uint8_t[static_cast<size_t>(limit)]);

    const int32_t produced = UnpackBits(dest.get(), source.get(), static_cast<int32_t>(sourceLength), limit);
    const std::vector<uint8_t> whole = unbounded(source.get(), sourceLength);
    const size_t expected = whole.size() < static_cast<size_t>(limit) ? whole.size() : static_cast<size_t>(limit);
    fuzzing::Check(produced >= 0 && static_cast<size_t>(produced) == expected);
    fuzzing::Check(expected == 0 || std::memcmp(dest.get(), whole.data(), expected) == 0);
    return 0;
}
