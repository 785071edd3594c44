#include "tools/qvtool/show_json.h"

void WriteFileSpecJson(JsonWriter& json, const char* key, const FileSpec& fileRef) {
    json.beginObject(key);
    json.number("volume", fileRef.volume);
    json.number("directory", fileRef.directory);
    json.text("path", fileRef.path, sizeof fileRef.path);
    json.endObject();
}

void WriteKeyFrameJson(JsonWriter& json, const KeyFrame& key) {
    json.beginObject();
    json.number("time", key.time);
    json.real("centreX", key.centreX);
    json.real("reserved1", key.reserved1);
    json.real("centreY", key.centreY);
    json.real("width", key.width);
    json.real("height", key.height);
    json.real("reserved5", key.reserved5);
    json.real("reserved6", key.reserved6);
    json.real("rotation", key.rotation);
    json.real("easeCode", key.easeCode);
    json.real("reserved9", key.reserved9);
    json.real("amount", key.amount);
    json.real("reserved11", key.reserved11);
    json.number("tag52", key.tag52);
    json.number("tag54", key.tag54);
    json.endObject();
}

const char* BrushName(int32_t brush) {
    switch (brush) {
    case BrushNormal: return "normal";
    case BrushBlur: return "blur";
    case BrushPixelate: return "pixelate";
    case BrushDarken: return "darken";
    case BrushLighten: return "lighten";
    case BrushTint: return "tint";
    case BrushNoColour: return "no colour";
    default: return nullptr;
    }
}
