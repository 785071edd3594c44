// The host's editor call: the plug-in's own editor over a private message loop.
#pragma once

#include "host/avx/avx.h"

#include <cstdint>

// 1 when the user applied the show to the instance, 0 otherwise.
int32_t RunEditor(avxInstance_v1* instance, const avxBounds* bounds);

// Takes messages until the quit message and answers its code; with `filter`
// only the editor's own windows get theirs, the others are dropped. A failed
// GetMessage answers the discard code.
int32_t RunModalLoop(bool filter);

// Waits `ms` milliseconds of elapsed time, taking and dispatching messages
// meanwhile when `pump` is set.
void WaitMilliseconds(uint32_t ms, bool pump);
