// The show's records as JSON, shared by qvtool's show subcommands.
#pragma once

#include "base/file_spec.h"
#include "base/keyframe.h"
#include "tools/qvtool/json_writer.h"

void WriteFileSpecJson(JsonWriter& json, const char* key, const FileSpec& fileRef);
// Every field of the record, its twelve float words at full precision.
void WriteKeyFrameJson(JsonWriter& json, const KeyFrame& key);
// "normal", "blur" ...; null for a value that names no brush.
const char* BrushName(int32_t brush);
