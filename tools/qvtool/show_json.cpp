/*
 * Turns floats, paths, file references and keyframes into JSON, and turns floats and brush names
 * back. Two tables carry the shared knowledge: one lists a keyframe's members with their types and
 * offsets, the other pairs brush values with names. KeyFrameJson walks the first and sends its
 * float words through FloatJson, whose special strings FloatFromJson undoes, so the two must
 * change together. Nothing here keeps state between calls.
 */
#include "tools/qvtool/show_json.h"

#include <cmath>
#include <cstdio>
#include <cstring>

// KeyFrameJson follows this table, so row order is output order. The kind must fit the member's
// type, because it decides how many bytes are copied from the offset: four for Real, two for Tag.
const KeyFrameMember KeyFrameMembers[15] = {
    {"time", KeyFrameMember::Time, offsetof(KeyFrame, time)},
    {"centreX", KeyFrameMember::Real, offsetof(KeyFrame, centreX)},
    {"reserved1", KeyFrameMember::Real, offsetof(KeyFrame, reserved1)},
    {"centreY", KeyFrameMember::Real, offsetof(KeyFrame, centreY)},
    {"width", KeyFrameMember::Real, offsetof(KeyFrame, width)},
    {"height", KeyFrameMember::Real, offsetof(KeyFrame, height)},
    {"reserved5", KeyFrameMember::Real, offsetof(KeyFrame, reserved5)},
    {"reserved6", KeyFrameMember::Real, offsetof(KeyFrame, reserved6)},
    {"rotation", KeyFrameMember::Real, offsetof(KeyFrame, rotation)},
    {"easeCode", KeyFrameMember::Real, offsetof(KeyFrame, easeCode)},
    {"reserved9", KeyFrameMember::Real, offsetof(KeyFrame, reserved9)},
    {"amount", KeyFrameMember::Real, offsetof(KeyFrame, amount)},
    {"reserved11", KeyFrameMember::Real, offsetof(KeyFrame, reserved11)},
    {"tag52", KeyFrameMember::Tag, offsetof(KeyFrame, tag52)},
    {"tag54", KeyFrameMember::Tag, offsetof(KeyFrame, tag54)},
};

namespace {

// The quiet NaN with a clear sign bit and no payload. Only this exact pattern is shortened to
// "nan"; both directions use it, so the bits survive.
const uint32_t kUsualNan = 0x7FC00000u;
// Six characters long. FloatFromJson uses that 6 as a literal, so a prefix of another length needs
// changes there too.
const char kNanBitsPrefix[] = "nan:0x";

// Copies the bytes because reading a float through an integer pointer breaks the aliasing rules.
uint32_t bitsOf(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

}  // namespace

// NaN and the infinities go first, as strings, because JSON has no numbers for them. A NaN with
// bits 0xFFC00000 becomes "nan:0xffc00000", which keeps its sign and payload.
Json FloatJson(float value) {
    if (std::isnan(value)) {
        uint32_t bits = bitsOf(value);
        if (bits == kUsualNan) return Json("nan");
        char text[24];
        std::snprintf(text, sizeof text, "%s%08lx", kNanBitsPrefix, static_cast<unsigned long>(bits));
        return Json(text);
    }
    if (std::isinf(value)) return Json(value > 0 ? "inf" : "-inf");
    // Whole numbers that a float holds exactly read best as integers; -0
    // stays a float so that its sign survives.
    if (value == std::floor(value) && std::fabs(value) < 16777216.0f && !(value == 0 && std::signbit(value)))
        return Json(static_cast<std::int64_t>(value));
    return Json(value);
}

bool FloatFromJson(const Json& value, float& out) {
    if (value.is_number_float()) {
        out = value.get<float>();
        return true;
    }
    // Asked before the signed case, since is_number_integer is also true for unsigned values, and
    // those above the int64_t range would not survive the signed read.
    if (value.is_number_unsigned()) {
        out = static_cast<float>(value.get<std::uint64_t>());
        return true;
    }
    if (value.is_number_integer()) {
        out = static_cast<float>(value.get<std::int64_t>());
        return true;
    }
    if (!value.is_string()) return false;
    const std::string& text = value.get_ref<const std::string&>();
    uint32_t bits;
    if (text == "nan") {
        bits = kUsualNan;
    } else if (text == "inf" || text == "-inf") {
        out = text == "inf" ? INFINITY : -INFINITY;
        return true;
    } else if (text.size() == sizeof kNanBitsPrefix - 1 + 8 && text.compare(0, 6, kNanBitsPrefix) == 0) {
        char* end = nullptr;
        // Parses the eight digits after the prefix. strtoul itself would accept a sign or a
        // leading space, hence the tests on text[6] below.
        unsigned long parsed = std::strtoul(text.c_str() + 6, &end, 16);
        bits = static_cast<uint32_t>(parsed);
        if (*end != '\0' || text[6] == '-' || text[6] == '+' || text[6] == ' ') return false;
        std::memcpy(&out, &bits, sizeof out);
        // Refuses bits that are not a NaN: "nan:0x3f800000" is 1.0 and gives false, though out has
        // been written by then.
        return std::isnan(out);
    } else {
        return false;
    }
    std::memcpy(&out, &bits, sizeof out);
    return true;
}

// Stops at the terminator or at maximum, so a path filling its whole field needs no terminator. A
// byte from 0x80 up becomes two bytes of UTF-8: 0xE9 gives 0xC3 0xA9, the character U+00E9.
std::string PathText(const char* path, size_t maximum) {
    std::string text;
    for (size_t i = 0; i < maximum && path[i] != '\0'; ++i) {
        unsigned char c = static_cast<unsigned char>(path[i]);
        if (c < 0x80) {
            text += static_cast<char>(c);
        } else {
            text += static_cast<char>(0xC0 | (c >> 6));
            text += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return text;
}

Json FileSpecJson(const FileSpec& fileRef) {
    Json json = Json::object();
    // Copies: the packed record's members cannot be bound to references.
    const int16_t volume = fileRef.volume;
    const int32_t directory = fileRef.directory;
    json["volume"] = volume;
    json["directory"] = directory;
    json["path"] = PathText(fileRef.path, sizeof fileRef.path);
    return json;
}

Json KeyFrameJson(const KeyFrame& key) {
    Json json = Json::object();
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&key);
    for (const KeyFrameMember& m : KeyFrameMembers) {
        if (m.kind == KeyFrameMember::Time) {
            json[m.name] = key.time;
        } else if (m.kind == KeyFrameMember::Tag) {
            uint16_t tag;
            // memcpy works at any alignment of the offset, which a cast pointer would not.
            std::memcpy(&tag, bytes + m.offset, sizeof tag);
            json[m.name] = tag;
        } else {
            float value;
            std::memcpy(&value, bytes + m.offset, sizeof value);
            json[m.name] = FloatJson(value);
        }
    }
    return json;
}

bool IsEaseCode(float code) {
    // Written as a negated range so that NaN, which fails both comparisons, is refused too. It
    // also keeps the cast below within int32_t.
    if (!(code >= 0 && code < 5000) || code != std::floor(code)) return false;
    // The remainder is the speed plus the no-curves 1, at most 254 + 1 = 255. So 2255 passes and
    // 1256 does not.
    return static_cast<int32_t>(code) % 1000 <= 255;
}

namespace {

struct BrushNaming {
    int32_t brush;
    const char* name;
};
// All three brush functions below scan this table, so a new row reaches them together. Row order
// is the order in BrushList's message.
const BrushNaming kBrushes[] = {
    {BrushNormal, "normal"}, {BrushBlur, "blur"}, {BrushPixelate, "pixelate"}, {BrushDarken, "darken"},
    {BrushLighten, "lighten"}, {BrushTint, "tint"}, {BrushNoColour, "no colour"},
};

}  // namespace

const char* BrushName(int32_t brush) {
    for (const BrushNaming& b : kBrushes)
        if (b.brush == brush) return b.name;
    return nullptr;
}

// The match is exact, case included, and brush is left untouched when no name fits.
bool BrushFromName(const std::string& name, int32_t& brush) {
    for (const BrushNaming& b : kBrushes)
        if (name == b.name) {
            brush = b.brush;
            return true;
        }
    return false;
}

std::string BrushList() {
    std::string list;
    for (const BrushNaming& b : kBrushes) {
        if (!list.empty()) list += ", ";
        list += std::to_string(b.brush) + " " + b.name;
    }
    return list;
}
