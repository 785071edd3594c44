// The memory service imaging needs for every pixel block: what the core asks
// of its host. Each program provides it: the plug-in through the host
// library, the native build through its own copy (plugin/host_memory.cpp).
#pragma once

#include <cstdint>

void* HostAllocate(uint32_t size);
void HostFree(void* block);
