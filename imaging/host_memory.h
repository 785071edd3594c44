// The host's memory service, through which every pixel block is allocated.
#pragma once

#include <cstdint>

void* HostAllocate(uint32_t size);
void HostFree(void* block);
