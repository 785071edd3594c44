// Puts a picture file into a slot of the show.
#pragma once

#include "base/file_spec.h"
#include "imaging/raster.h"
#include "imaging/slot_image.h"

#include <cstdint>

struct Show;

// The slot used on success; 0 when the name is shorter than 3 characters or
// the slot's raster cannot be created; `slot` itself (-1 for a new picture)
// when the file cannot be loaded. `loaded`, when given, tells success apart
// from failure, which the answer alone cannot for an existing slot.
int32_t LoadPicture(Show& show, const FileSpec& picture, int32_t slot, bool* loaded = nullptr);
