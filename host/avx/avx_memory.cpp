// The host's memory and version services. Portable: the native build links
// this file alone so that the core's tests run against the same accounting.
#include "avx_host.h"

#include <cstdlib>
#include <cstring>

namespace {

// Each block carries its size in front, so that FreeMem can keep the books.
struct BlockHeader {
    uint32_t magic;
    uint32_t size;
    uint32_t pad[2];
};
static_assert(sizeof(BlockHeader) == 16, "keeps blocks 16-byte aligned");

const uint32_t kLiveMagic = 0x4D455641u;
const uint32_t kFreedMagic = 0x44455246u;

avxHostMemoryStats stats;
uint32_t memoryLimit = 0;
int32_t allocationsLeft = -1;
avxVersion hostVersion = {1, 5, 0, 0};

}  // namespace

void* avxGlobal::AllocMem(uint32_t size) {
    stats.totalAllocs++;
    bool refuse = size > UINT32_MAX - sizeof(BlockHeader);
    if (!refuse && memoryLimit != 0 &&
        (size > memoryLimit || stats.liveBytes > memoryLimit - size)) {
        refuse = true;
    }
    if (!refuse && allocationsLeft == 0) refuse = true;
    void* raw = refuse ? nullptr : std::malloc(sizeof(BlockHeader) + size);
    if (raw == nullptr) {
        stats.failedAllocs++;
        return nullptr;
    }
    if (allocationsLeft > 0) allocationsLeft--;
    BlockHeader* header = static_cast<BlockHeader*>(raw);
    header->magic = kLiveMagic;
    header->size = size;
    stats.liveBlocks++;
    stats.liveBytes += size;
    return header + 1;
}

void avxGlobal::FreeMem(void* block) {
    if (block == nullptr) return;
    BlockHeader* header = static_cast<BlockHeader*>(block) - 1;
    if (header->magic != kLiveMagic) return;  // not ours, or freed twice
    header->magic = kFreedMagic;
    stats.liveBlocks--;
    stats.liveBytes -= header->size;
    std::free(header);
}

avxBool avxGlobal::GetHostLibraryVersion(void*, int32_t, avxVersion* version) {
    if (version == nullptr) return 0;
    *version = hostVersion;
    return 1;
}

extern "C" {

void avxHostSetLibraryVersion(uint16_t major, uint16_t minor) {
    hostVersion.major = major;
    hostVersion.minor = minor;
}

void avxHostGetMemoryStats(avxHostMemoryStats* out) {
    if (out != nullptr) *out = stats;
}

void avxHostSetMemoryLimit(uint32_t limit) { memoryLimit = limit; }

void avxHostFailAllocationsAfter(int32_t count) { allocationsLeft = count < 0 ? -1 : count; }

}
