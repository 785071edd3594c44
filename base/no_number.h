// The number that means "none": an empty keyframe clipboard, a message
// shown without a number. Stored shows carry it as the clipboard's time.
#pragma once

#include <cstdint>

const int32_t NoNumber = -9999;
