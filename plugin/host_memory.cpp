/*
 * Serves the imaging layer's memory from the host's allocator; freeing null does nothing.
 */
#include "imaging/host_memory.h"

#include "host/avx/avx.h"

void* HostAllocate(uint32_t size) { return avxGlobal::AllocMem(size); }

void HostFree(void* block) {
    if (block != nullptr) avxGlobal::FreeMem(block);
}
