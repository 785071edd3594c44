// The host's editor call: the plug-in's own editor over a private message loop.
#pragma once

#include "host/avx/avx.h"

#include <cstdint>

int32_t RunEditor(avxInstance_v1* instance, const avxBounds* bounds);
