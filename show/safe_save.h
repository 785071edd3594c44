// Writing a whole file so that an interrupted or failed write never loses
// the previous one: the bytes go to a fresh file beside the target, which
// replaces the target only once it is complete.
#pragma once

#include <cstdint>

bool SaveFileAtomically(const char* path, const void* data, uint32_t size);
