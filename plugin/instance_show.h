// Bringing the library's one Show in line with the stored show in the
// instance data of the calling instance, and storing it there.
#pragma once

#include "host/avx/avx.h"

#include <cstdint>

// The stored show of the calling instance, as GetInstanceData answered
// (data may be null): read when its change stamp is new.
void BringShowInLineWithInstance(const void* data, int32_t size);

// Serialises the show with a new stamp into the instance's 64000 bytes, the
// unused tail zero. False, and the instance untouched, when it does not fit.
bool StoreShowInInstance(avxInstance_v1& instance);

// After the editor was left without applying: the show becomes the
// instance's stored show again (an empty show when it holds none), so that
// what is rendered is what the host keeps.
void BringShowBackToInstance(avxInstance_v1& instance);

// The instance's frame rate as frameRate100 (frames per 100 seconds); a rate
// that does not fit keeps the one before. Never below 1: frame lengths are
// divided by it.
void TakeInstanceFrameRate(avxInstance_v1& instance);
