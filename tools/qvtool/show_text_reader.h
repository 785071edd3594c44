// Reading a show's text (the JSON of show dump, or a short one that gives
// only pictures and keys) into the fields of the stored form, with the
// values the editor would give what is left out.
#pragma once

#include "base/file_spec.h"
#include "tools/qvtool/json_text.h"
#include "tools/qvtool/show_text.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// What a new show in the editor starts with.
struct ShowTextDefaults {
    int32_t stageWidth = 640;
    int32_t stageHeight = 480;
    int32_t showLength = 1800;
    bool videoColours = true;
    bool featherAlpha = true;
    uint16_t changeStamp = 1;
    // A picture file's size; false when it cannot be read.
    std::function<bool(const FileSpec&, int32_t& width, int32_t& height)> pictureSize;
};

struct ShowTextReport {
    // "PATH: WHAT" of the first fault, empty when there is none.
    std::string error;
    // One line per object whose members took defaults: "PATH: member value, ...".
    std::vector<std::string> defaults;
};

// False with `report.error` set when the document is not a show the stored
// form can hold, or breaks a rule of the editor's (an unknown brush or ease
// code, keys out of time order, a length that is not the show's own...);
// `force` lets the rules go, never the stored form's limits.
bool ShowTextFromJson(const Json& document, const ShowTextDefaults& defaults, bool force, ShowText& text,
                      ShowTextReport& report);
