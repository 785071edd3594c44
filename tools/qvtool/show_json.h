// The show's records as JSON, one description shared by the commands that
// write them (show dump, show state) and the one that reads them (show make).
#pragma once

#include "base/file_spec.h"
#include "base/keyframe.h"
#include "tools/qvtool/json_text.h"

#include <cstddef>
#include <cstdint>
#include <string>

// A keyframe's members in the order they are written: the time, the twelve
// float words in stored order, the two 16-bit tags.
struct KeyFrameMember {
    enum Kind { Time, Real, Tag };
    const char* name;
    Kind kind;
    size_t offset;  // within KeyFrame
};
extern const KeyFrameMember KeyFrameMembers[15];

// A float exactly: a whole number as an integer, others in their shortest
// form that reads back as the same float; infinities as "inf" and "-inf",
// the usual NaN as "nan" and any other NaN as "nan:0x" and its 8 hex digits.
Json FloatJson(float value);
// The reverse, also taking any JSON number; false for anything else.
bool FloatFromJson(const Json& value, float& out);

// Bytes of a stored path as JSON text: each byte stands for the character
// of the same number (so a byte past ASCII is written as a \u00XX escape).
std::string PathText(const char* path, size_t maximum);

Json FileSpecJson(const FileSpec& fileRef);
// Every member of the record, its twelve float words exactly.
Json KeyFrameJson(const KeyFrame& key);

// An ease code the editor writes: 0, 1000, 2000, 3000 or 4000 (the kind),
// plus an even speed 0..254, plus 1 for no curves.
bool IsEaseCode(float code);
#define QV_EASE_CODE_RULE "0, 1000, 2000, 3000 or 4000, plus an even speed 0..254, plus 1 for no curves"

// "normal", "blur" ...; null for a value that names no brush.
const char* BrushName(int32_t brush);
// The brush a name names; false for no brush.
bool BrushFromName(const std::string& name, int32_t& brush);
// "0 normal, 1000 blur, ...": the brushes there are, for messages.
std::string BrushList();
