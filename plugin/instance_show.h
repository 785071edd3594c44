// Bringing the library's one Show in line with the stored show in the
// instance data of the calling instance.
#pragma once

#include <cstdint>

// The stored show of the calling instance, as GetInstanceData answered
// (data may be null): read when its change stamp is new.
void BringShowInLineWithInstance(const void* data, int32_t size);
