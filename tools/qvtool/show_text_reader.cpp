/*
 * Turns a parsed JSON document into a ShowText, fills in what the document leaves out and notes
 * defaults in the report. The walk goes from the show to its pictures and on to their keys; each
 * step returns false at a fault, with the message and its place in the document left in the
 * report. Some faults end the reading whatever the caller asks, while the editor's own rules give
 * way to force. Order matters: pictures and sound track are read before the show's size is
 * counted, and the size is settled before extra bytes are checked against it.
 */
#include "tools/qvtool/show_text_reader.h"

#include "imaging/raster.h"
#include "show/show.h"
#include "show/stored_show.h"
#include "tools/qvtool/printable_text.h"
#include "tools/qvtool/show_json.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <limits>

namespace {

std::string number(int64_t value) { return std::to_string(value); }

// Goes through the JSON form, so a message spells a value as a document would, NaN and infinities
// included.
std::string realText(float value) { return JsonText(FloatJson(value)); }

// Text from the document as a message may hold it: one printable line.
std::string shown(const std::string& text) { return PrintableText(text.c_str(), text.size(), true); }

const char* typeName(const Json& value) {
    if (value.is_number()) return "a number";
    if (value.is_string()) return "a string";
    if (value.is_boolean()) return "true or false";
    if (value.is_object()) return "an object";
    if (value.is_array()) return "an array";
    return "null";
}

// The reader walks the document once; the first fault ends it.
class Reader {
public:
    Reader(const ShowTextDefaults& defaults, bool force, ShowTextReport& report)
        : defaults_(defaults), force_(force), report_(report) {}

    bool show(const Json& document, ShowText& text);

private:
    // The result is false every time, so a check can end with "return fail(...)". An empty path
    // means the document as a whole.
    bool fail(const std::string& path, const std::string& what) {
        report_.error = (path.empty() ? std::string("the document") : path) + ": " + what;
        return false;
    }
    // A rule of the editor's: --force lets it go.
    bool rule(const std::string& path, const std::string& what) {
        // Under force this gives true and the value already read is kept; otherwise it is a fault
        // like the rest. Wrong types, unknown members and range faults call fail directly, so
        // force does not lift them.
        return force_ || fail(path, what + " (--force stores it as given)");
    }
    bool wrongType(const std::string& path, const Json& value, const char* needed) {
        return fail(path, std::string(needed) + " is needed, not " + typeName(value));
    }

    // Only the members named: a misspelt one would silently take a default.
    bool members(const Json& object, const std::string& path, const char* what,
                 std::initializer_list<const char*> names) {
        for (auto it = object.begin(); it != object.end(); ++it) {
            bool known = false;
            for (const char* name : names) known = known || it.key() == name;
            if (!known) return fail(join(path, shown(it.key())), std::string("no such member of ") + what);
        }
        return true;
    }
    bool keyMembers(const Json& object, const std::string& path) {
        for (auto it = object.begin(); it != object.end(); ++it) {
            bool known = false;
            // Checks against the same table that key() walks to read the members, so a name
            // accepted here is one that gets read.
            for (const KeyFrameMember& m : KeyFrameMembers) known = known || it.key() == m.name;
            if (!known) return fail(join(path, shown(it.key())), "no such member of a key");
        }
        return true;
    }

    static std::string join(const std::string& path, const std::string& name) {
        return path.empty() ? name : path + "." + name;
    }
    static std::string index(const std::string& path, size_t i) { return path + "[" + std::to_string(i) + "]"; }

    // Takes a whole number in whichever form the parser kept it, and gives it back only if it lies
    // in low..high, both ends included. A number written with a fraction part of zero, such as
    // 3.0, counts as whole.
    bool integer(const Json& value, const std::string& path, int64_t low, int64_t high, int64_t& out) {
        if (value.is_number_unsigned()) {
            uint64_t u = value.get<uint64_t>();
            // Compared while still unsigned: a value above the int64_t range would turn negative
            // in the cast and could slip under high. This relies on high not being negative, which
            // holds for the callers here.
            if (u > static_cast<uint64_t>(high))
                return fail(path, std::to_string(u) + " is out of range " + number(low) + ".." + number(high));
            out = static_cast<int64_t>(u);
        } else if (value.is_number_integer()) {
            out = value.get<int64_t>();
        } else if (value.is_number_float()) {
            float f = value.get<float>();
            if (f != std::floor(f)) return fail(path, realText(f) + " is not a whole number");
            // Casting a float beyond the int64_t range is undefined, so this comes before the
            // cast; 9.2e18 lies just inside 2^63. Infinity equals its own floor and gets past the
            // whole-number check, but is stopped here.
            if (!(f >= -9.2e18f && f <= 9.2e18f))
                return fail(path, realText(f) + " is out of range " + number(low) + ".." + number(high));
            out = static_cast<int64_t>(f);
        } else {
            return wrongType(path, value, "a whole number");
        }
        if (out < low || out > high)
            return fail(path, number(out) + " is out of range " + number(low) + ".." + number(high));
        return true;
    }
    template <typename T>
    bool member(const Json& object, const char* name, const std::string& path, T& out, T fallback,
                std::string& defaulted) {
        // Absent means the fallback, noted for the report; present means it must be valid. A bad
        // value is a fault and is never replaced by the fallback.
        auto it = object.find(name);
        if (it == object.end()) {
            out = fallback;
            note(defaulted, name, number(fallback));
            return true;
        }
        int64_t value;
        // The bounds are those of T, so the cast below loses nothing. For a uint16_t such as
        // changeStamp, 65535 passes and 65536 is refused.
        if (!integer(*it, join(path, name), std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), value))
            return false;
        out = static_cast<T>(value);
        return true;
    }
    bool flag(const Json& object, const char* name, const std::string& path, bool& out, bool fallback,
              std::string& defaulted) {
        auto it = object.find(name);
        if (it == object.end()) {
            out = fallback;
            note(defaulted, name, fallback ? "true" : "false");
            return true;
        }
        // Strict about type: 0 and 1 are not taken for false and true.
        if (!it->is_boolean()) return wrongType(join(path, name), *it, "true or false");
        out = it->get<bool>();
        return true;
    }
    // Gathers the defaults of one object into a single line, such as "brush 0 (normal), tintColour
    // 255". The line reaches the report in flush(), which puts the object's path before it.
    static void note(std::string& defaulted, const char* name, const std::string& value) {
        if (!defaulted.empty()) defaulted += ", ";
        defaulted += std::string(name) + " " + value;
    }
    void flush(const std::string& path, std::string& defaulted) {
        if (!defaulted.empty()) report_.defaults.push_back((path.empty() ? "show" : path) + ": " + defaulted);
        defaulted.clear();
    }

    // A byte count of the show: what the layout takes, or as given with --force.
    bool counted(const Json& document, const char* name, int64_t low, int64_t layout, int32_t& out,
                 std::string& defaulted) {
        // Used for both length and fileBytes. A given count that differs from the layout is a
        // matter for rule(), but low and high hold even under force.
        auto it = document.find(name);
        if (it == document.end()) {
            out = static_cast<int32_t>(layout);
            note(defaulted, name, number(layout));
            return true;
        }
        int64_t high = std::string(name) == "length" ? INT32_MAX : MaxStoredShowLength, value;
        if (!integer(*it, name, low, high, value)) return false;
        if (value != layout && !rule(name, number(value) + ", but the show takes " + number(layout) +
                                               " bytes; leave it out to have it counted"))
            return false;
        out = static_cast<int32_t>(value);
        return true;
    }
    bool pathText(const Json& value, const std::string& path, FileSpec& out);
    bool fileSpec(const Json* value, const std::string& path, FileSpec& out, std::string& defaulted,
                  const char* name);
    bool picture(const Json& value, const std::string& path, size_t slot, ShowTextPicture& out);
    bool brush(const Json& object, const std::string& path, int32_t& out, std::string& defaulted);
    bool keys(const Json& object, const std::string& path, ShowTextPicture& picture);
    bool key(const Json& value, const std::string& path, const ShowTextPicture& picture, size_t k, KeyFrame& out,
             std::string& defaulted);
    bool extraBytes(const Json& value, const std::string& path, int32_t fileBytes, std::vector<ShowTextExtra>& out);

    // The defaults and the report are held by reference, so both must outlive the reader.
    const ShowTextDefaults& defaults_;
    bool force_;
    ShowTextReport& report_;
};

// JSON text is Unicode; a stored path is bytes, each the character of its number.
bool Reader::pathText(const Json& value, const std::string& path, FileSpec& out) {
    if (!value.is_string()) return wrongType(path, value, "a string");
    const std::string& text = value.get_ref<const std::string&>();
    std::string bytes;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        uint32_t code = c;
        // Lead bytes of three- and four-byte sequences get only the smallest code such a sequence
        // can have. That is already past 0xFF, so the exact character is not needed to refuse it.
        // Two-byte sequences are decoded in full: C3 A9 gives (3 << 6) | 0x29 = 0xE9, stored as
        // one byte.
        size_t length = 1;
        // The parser has checked the UTF-8; only its lead bytes matter here.
        if (c >= 0xF0) code = 0x10000, length = 4;
        else if (c >= 0xE0) code = 0x800, length = 3;
        else if (c >= 0xC0 && i + 1 < text.size())
            code = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu), length = 2;
        if (code > 0xFF) {
            char what[120];
            // Each character accepted so far added one byte, so bytes.size() + 1 counts
            // characters, not UTF-8 bytes.
            std::snprintf(what, sizeof what,
                          "character %zu is past U+00FF; a path holds bytes, U+0001 to U+00FF", bytes.size() + 1);
            return fail(path, what);
        }
        // A NUL would end the stored path early and hide what follows it.
        if (code == 0) return fail(path, "a path holds no NUL character");
        bytes += static_cast<char>(code);
        i += length;
    }
    // One byte of the array is kept for the zero that ends the path.
    if (bytes.size() > sizeof out.path - 1)
        return fail(path, number(static_cast<int64_t>(bytes.size())) + " characters, more than the 255 a path holds");
    std::memset(out.path, 0, sizeof out.path);
    std::memcpy(out.path, bytes.data(), bytes.size());
    return true;
}

// An object {volume, directory, path}, or just the path as a string.
bool Reader::fileSpec(const Json* value, const std::string& path, FileSpec& out, std::string& defaulted,
                      const char* name) {
    out = FileSpec();
    // A null pointer stands for a member the document leaves out; the reference then stays all
    // zeros.
    if (value == nullptr) {
        note(defaulted, name, "none");
        return true;
    }
    // The short form leaves volume and directory at zero. A fault is still placed at the path
    // member, as in the long form.
    if (value->is_string()) return pathText(*value, join(path, "path"), out);
    if (!value->is_object()) return wrongType(path, *value, "an object or a path");
    if (!members(*value, path, "a file reference", {"volume", "directory", "path"})) return false;
    // Defaults for volume and directory gather here and are dropped, so they do not show up in the
    // report.
    std::string inner;
    int16_t volume;
    int32_t directory;
    if (!member<int16_t>(*value, "volume", path, volume, 0, inner) ||
        !member<int32_t>(*value, "directory", path, directory, 0, inner))
        return false;
    out.volume = volume;
    out.directory = directory;
    auto it = value->find("path");
    if (it == value->end()) return fail(join(path, "path"), "a file reference needs its path");
    return pathText(*it, join(path, "path"), out);
}

// The brush may come as a number, as a name in either member, or as both, which must then agree.
// The name "unknown" is allowed only beside a number, since it says nothing by itself.
bool Reader::brush(const Json& object, const std::string& path, int32_t& out, std::string& defaulted) {
    // This local hides the number() helper, which is why the messages below use std::to_string.
    auto number = object.find("brush");
    auto name = object.find("brushName");
    const std::string numberPath = join(path, "brush"), namePath = join(path, "brushName");
    bool named = false;
    int32_t fromName = 0;
    if (name != object.end()) {
        if (!name->is_string()) return wrongType(namePath, *name, "a string");
        const std::string& text = name->get_ref<const std::string&>();
        if (BrushFromName(text, fromName))
            named = true;
        else if (text != "unknown")
            return fail(namePath, "\"" + shown(text) + "\" names no brush (" + BrushList() + ")");
    }
    if (number == object.end()) {
        if (name != object.end() && !named) return fail(namePath, "\"unknown\" needs the brush's number");
        out = named ? fromName : BrushNormal;
        if (!named) note(defaulted, "brush", "0 (normal)");
        return true;
    }
    if (number->is_string()) {
        const std::string& text = number->get_ref<const std::string&>();
        if (!BrushFromName(text, out))
            return fail(numberPath, "\"" + shown(text) + "\" names no brush (" + BrushList() + ")");
    } else {
        int64_t value;
        if (!integer(*number, numberPath, INT32_MIN, INT32_MAX, value)) return false;
        out = static_cast<int32_t>(value);
    }
    // Two known answers that differ are a fault even under force, as nothing says which one is
    // meant.
    if (named && fromName != out)
        return fail(namePath, name->get<std::string>() + " is brush " + std::to_string(fromName) + ", not " +
                                  std::to_string(out));
    // The number is already in out, so under force a brush without a name is stored as given.
    if (BrushName(out) == nullptr)
        return rule(numberPath, std::to_string(out) + " is no brush (" + BrushList() + ")");
    return true;
}

bool Reader::key(const Json& value, const std::string& path, const ShowTextPicture& picture, size_t k,
                 KeyFrame& out, std::string& defaulted) {
    if (!value.is_object()) return wrongType(path, value, "an object");
    if (!keyMembers(value, path)) return false;
    // What the editor gives: key 0 centred at the picture's size, a later
    // key the look the picture has at its time (the key before's).
    KeyFrame fallback = {};
    // Only the first key needs the stage and the picture's size; later ones start from the key
    // before. A stage 641 wide centres it at 320.5.
    if (k == 0) {
        fallback.centreX = static_cast<float>(defaults_.stageWidth * 0.5);
        fallback.centreY = static_cast<float>(defaults_.stageHeight * 0.5);
        fallback.reserved11 = static_cast<float>(defaults_.showLength);
        // The size is looked up only if width or height is missing, so a picture that cannot be
        // read does no harm when both are given.
        if (!value.contains("width") || !value.contains("height")) {
            int32_t width = 0, height = 0;
            bool known = defaults_.pictureSize && defaults_.pictureSize(picture.file, width, height);
            // The size read from the picture itself comes first; imageWidth and imageHeight from
            // the document step in only when that fails, and only if both are above zero.
            if (!known && picture.imageWidth > 0 && picture.imageHeight > 0)
                width = picture.imageWidth, height = picture.imageHeight, known = true;
            if (!known)
                return fail(join(path, value.contains("width") ? "height" : "width"),
                            "not given, and " + PrintableText(picture.file.path, sizeof picture.file.path) +
                                " cannot be read for the picture's size");
            fallback.width = static_cast<float>(width);
            fallback.height = static_cast<float>(height);
        }
    } else {
        // Reads the finished keys, so keys() must have stored key k - 1 before it asks for key k.
        // Members not copied here, such as reserved11, fall back to zero.
        const KeyFrame& before = picture.keys[k - 1];
        fallback.centreX = before.centreX;
        fallback.centreY = before.centreY;
        fallback.width = before.width;
        fallback.height = before.height;
        fallback.rotation = before.rotation;
        fallback.amount = before.amount;
        fallback.reserved9 = picture.keys[0].reserved9;
        if (!value.contains("time")) return fail(join(path, "time"), "every key after the first needs its time");
    }
    // The table gives each member's offset in KeyFrame, so values move between the structs as
    // bytes, by memcpy, which also keeps a NaN's bits as they are.
    uint8_t* bytes = reinterpret_cast<uint8_t*>(&out);
    const uint8_t* given = reinterpret_cast<const uint8_t*>(&fallback);
    for (const KeyFrameMember& m : KeyFrameMembers) {
        auto it = value.find(m.name);
        const std::string where = join(path, m.name);
        if (m.kind == KeyFrameMember::Real) {
            float v;
            if (it == value.end()) {
                std::memcpy(&v, given + m.offset, sizeof v);
                note(defaulted, m.name, realText(v));
            } else if (!FloatFromJson(*it, v)) {
                return wrongType(where, *it, "a number (or \"nan\", \"inf\", \"-inf\")");
            }
            // Applies to defaults as well as given values, since a later key can take its fallback
            // from a key that force let through.
            if (!std::isfinite(v) && !rule(where, realText(v) + " is not a finite number")) return false;
            std::memcpy(bytes + m.offset, &v, sizeof v);
        } else if (m.kind == KeyFrameMember::Tag) {
            uint16_t tag;
            if (!member<uint16_t>(value, m.name, path, tag, 0, defaulted)) return false;
            std::memcpy(bytes + m.offset, &tag, sizeof tag);
        } else {
            // Writes out.time directly and not through m.offset, so this branch suits no member
            // but the key's time. The fallback of 0 serves key 0 alone, as a later key without a
            // time was refused above.
            if (!member<int32_t>(value, m.name, path, out.time, 0, defaulted)) return false;
        }
    }
    // Returning straight from rule() skips the checks after it. That loses nothing: it gives true
    // only under force, and then the time checks would pass too.
    if (!IsEaseCode(out.easeCode))
        return rule(join(path, "easeCode"),
                    realText(out.easeCode) +
                        " is no ease code (" QV_EASE_CODE_RULE ")");
    if (out.time < 0) return rule(join(path, "time"), number(out.time) + " is before the show's start");
    // Equal times are allowed: 0, 60, 60 passes, while 0, 60, 30 breaks the rule.
    if (k > 0 && out.time < picture.keys[k - 1].time)
        return rule(join(path, "time"), number(out.time) + " comes before the previous key's " +
                                            number(picture.keys[k - 1].time) + "; keys are stored in time order");
    return true;
}

bool Reader::keys(const Json& object, const std::string& path, ShowTextPicture& picture) {
    const std::string keysPath = join(path, "keys");
    auto it = object.find("keys");
    // A picture without keys is read as if it gave one empty key, so each member takes key 0's
    // default. An array given empty is a fault instead.
    static const Json kOneKey = Json::array({Json::object()});
    const Json& keys = it == object.end() ? kOneKey : *it;
    if (!keys.is_array()) return wrongType(keysPath, keys, "an array");
    if (keys.empty()) return fail(keysPath, "no keys; a picture has at least one");
    if (keys.size() > MaxKeys)
        return fail(keysPath, number(static_cast<int64_t>(keys.size())) + " keys; a picture holds at most 128");
    for (size_t k = 0; k < keys.size(); ++k) {
        std::string defaulted;
        KeyFrame key = {};
        const std::string keyPath = index(keysPath, k);
        // Called through this because the local key hides the method of that name.
        if (!this->key(keys[k], keyPath, picture, k, key, defaulted)) return false;
        // Stored before the next turn, because key() takes its defaults and the time to compare
        // from the keys already here.
        picture.keys.push_back(key);
        flush(keyPath, defaulted);
    }
    auto count = object.find("keyCount");
    if (count != object.end()) {
        int64_t n;
        // keyCount is only a check on the document: it must equal the number of keys given, and it
        // is not stored.
        if (!integer(*count, join(path, "keyCount"), 1, MaxKeys, n)) return false;
        if (n != static_cast<int64_t>(keys.size()))
            return fail(join(path, "keyCount"), number(n) + ", but " + number(static_cast<int64_t>(keys.size())) +
                                                     " keys are given");
    }
    picture.storedKeyCount = static_cast<int32_t>(keys.size());
    auto stored = object.find("storedKeyCount");
    if (stored != object.end()) {
        int64_t n;
        // A record holds at least the keys it gives.
        if (!integer(*stored, join(path, "storedKeyCount"), picture.storedKeyCount, INT32_MAX, n)) return false;
        if (n != picture.storedKeyCount &&
            !rule(join(path, "storedKeyCount"),
                  number(n) + " with " + number(picture.storedKeyCount) + " keys given claims keys the record does not hold"))
            return false;
        picture.storedKeyCount = static_cast<int32_t>(n);
    }
    return true;
}

bool Reader::picture(const Json& value, const std::string& path, size_t slot, ShowTextPicture& out) {
    if (!value.is_object()) return wrongType(path, value, "an object");
    if (!members(value, path, "a picture",
                 {"slot", "file", "imageWidth", "imageHeight", "brush", "brushName", "tintColour", "reservedA",
                  "reservedB", "locked", "keyCount", "storedKeyCount", "keys"}))
        return false;
    auto slotIt = value.find("slot");
    if (slotIt != value.end()) {
        int64_t given;
        if (!integer(*slotIt, join(path, "slot"), 0, MaxPictures - 1, given)) return false;
        // The place in the array decides where a record goes; slot only confirms it, so a document
        // whose pictures were moved without renumbering is refused.
        if (given != static_cast<int64_t>(slot))
            return fail(join(path, "slot"), number(given) + ", but this is picture " +
                                                number(static_cast<int64_t>(slot)) + " (records are stored in order)");
    }
    auto file = value.find("file");
    if (file == value.end()) return fail(join(path, "file"), "every picture needs its file");
    std::string defaulted;
    if (!fileSpec(&*file, join(path, "file"), out.file, defaulted, "file")) return false;
    if (strnlen(out.file.path, sizeof out.file.path) < 3 &&
        !rule(join(path, "file.path"), "shorter than 3 characters; the plug-in loads no picture from it"))
        return false;
    // The size is not part of the stored show, so a missing one is left out of the report. It has
    // to be read before keys(), which may need it for the first key.
    std::string ignored;
    if (!member<int32_t>(value, "imageWidth", path, out.imageWidth, 0, ignored) ||
        !member<int32_t>(value, "imageHeight", path, out.imageHeight, 0, ignored))
        return false;
    // The member reader checks only the range of the type, so the tighter limit is applied here,
    // and the message names whichever side broke it, width first.
    if (out.imageWidth < 0 || out.imageWidth > MaxRasterSide || out.imageHeight < 0 || out.imageHeight > MaxRasterSide)
        return fail(join(path, out.imageWidth < 0 || out.imageWidth > MaxRasterSide ? "imageWidth" : "imageHeight"),
                    "out of range 0..8192");
    if (!brush(value, path, out.brush, defaulted)) return false;
    if (!member<int32_t>(value, "tintColour", path, out.tintColour, 255, defaulted) ||
        !member<int32_t>(value, "reservedA", path, out.reservedA, 0, defaulted) ||
        !member<int32_t>(value, "reservedB", path, out.reservedB, 0, defaulted) ||
        !flag(value, "locked", path, out.locked, false, defaulted))
        return false;
    if (!value.contains("keys")) note(defaulted, "keys", "one, as the picture is loaded");
    // Sent before the keys are read, so that the picture's line comes ahead of those of its keys.
    flush(path, defaulted);
    return keys(value, path, out);
}

// Takes digits of either case, two to a byte: "1F" is 1 * 16 + 15 = 31. An empty string is valid
// and gives no bytes. After a bad digit, out may hold the bytes before it, so it is of use only
// when the result is true.
bool parseHex(const std::string& text, std::vector<uint8_t>& out) {
    if (text.size() % 2 != 0) return false;
    out.clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        int value = 0;
        for (size_t j = i; j < i + 2; ++j) {
            char c = text[j];
            int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (digit < 0) return false;
            value = value * 16 + digit;
        }
        out.push_back(static_cast<uint8_t>(value));
    }
    return true;
}

bool Reader::extraBytes(const Json& value, const std::string& path, int32_t fileBytes,
                        std::vector<ShowTextExtra>& out) {
    if (!value.is_array()) return wrongType(path, value, "an array");
    for (size_t i = 0; i < value.size(); ++i) {
        const std::string at = index(path, i);
        const Json& run = value[i];
        if (!run.is_object()) return wrongType(at, run, "an object");
        if (!members(run, at, "extra bytes", {"offset", "bytes"})) return false;
        ShowTextExtra extra;
        auto offset = run.find("offset");
        auto bytes = run.find("bytes");
        if (offset == run.end()) return fail(join(at, "offset"), "needed");
        if (bytes == run.end()) return fail(join(at, "bytes"), "needed");
        int64_t where;
        // An offset equal to fileBytes gets through here, but the next check then leaves room for
        // an empty run only.
        if (!integer(*offset, join(at, "offset"), 0, fileBytes, where)) return false;
        if (!bytes->is_string()) return wrongType(join(at, "bytes"), *bytes, "a string of hex digits");
        if (!parseHex(bytes->get_ref<const std::string&>(), extra.bytes))
            return fail(join(at, "bytes"), "not pairs of hex digits");
        // The offset is at most fileBytes, so the room left is never negative. In a file of 100
        // bytes, an offset of 98 takes 2 bytes and refuses 3.
        if (static_cast<int64_t>(extra.bytes.size()) > fileBytes - where)
            return fail(at, "bytes " + number(where) + ".." + number(where + static_cast<int64_t>(extra.bytes.size())) +
                                " lie past the file's " + number(fileBytes));
        // The magic is byteOrder's: bytes over it would make no show at all.
        if (where < 2 && !extra.bytes.empty())
            return fail(at, "bytes 0..1 hold the magic, which byteOrder gives");
        extra.offset = static_cast<int32_t>(where);
        out.push_back(std::move(extra));
    }
    return true;
}

bool Reader::show(const Json& document, ShowText& text) {
    if (!document.is_object()) return wrongType("", document, "an object");
    if (!members(document, "", "a show",
                 {"byteOrder", "fileBytes", "length", "changeStamp", "videoColours", "featherAlpha",
                  "backgroundFile", "soundTrack", "pictures", "extraBytes"}))
        return false;
    std::string defaulted;
    auto order = document.find("byteOrder");
    // The byte order is kept as a flag alone; values are read the same way for both orders, and
    // EncodeShowText swaps them when it writes.
    text.reversed = false;
    if (order == document.end()) {
        note(defaulted, "byteOrder", "little-endian");
    } else {
        if (!order->is_string()) return wrongType("byteOrder", *order, "a string");
        const std::string& name = order->get_ref<const std::string&>();
        if (name != "little-endian" && name != "reversed")
            return fail("byteOrder", "\"" + shown(name) + "\" is neither \"little-endian\" nor \"reversed\"");
        text.reversed = name == "reversed";
    }
    if (!member<uint16_t>(document, "changeStamp", "", text.changeStamp, defaults_.changeStamp, defaulted) ||
        !flag(document, "videoColours", "", text.videoColours, defaults_.videoColours, defaulted) ||
        !flag(document, "featherAlpha", "", text.featherAlpha, defaults_.featherAlpha, defaulted))
        return false;
    auto background = document.find("backgroundFile");
    auto sound = document.find("soundTrack");
    if (!fileSpec(background == document.end() ? nullptr : &*background, "backgroundFile", text.backgroundFile,
                  defaulted, "backgroundFile") ||
        !fileSpec(sound == document.end() ? nullptr : &*sound, "soundTrack", text.soundTrack, defaulted,
                  "soundTrack"))
        return false;
    auto pictures = document.find("pictures");
    static const Json kNone = Json::array();
    if (pictures == document.end()) note(defaulted, "pictures", "none");
    const Json& list = pictures == document.end() ? kNone : *pictures;
    if (!list.is_array()) return wrongType("pictures", list, "an array");
    if (list.size() > MaxPictures)
        return fail("pictures", number(static_cast<int64_t>(list.size())) + " pictures; a show holds at most 30");
    for (size_t s = 0; s < list.size(); ++s) {
        ShowTextPicture picture;
        // Each picture is read into a fresh local and added only once it is complete, so a faulty
        // one never joins the list.
        if (!this->picture(list[s], index("pictures", s), s, picture)) return false;
        text.pictures.push_back(std::move(picture));
    }
    // Counts the sound track and each record's stored keys, so both must have been read by now.
    // The result stops at INT32_MAX, which lets counted() cast it without loss.
    const int64_t layout = ShowTextLayoutBytes(text);
    // Only a key count stored as given can claim more than a file holds.
    if (!document.contains("fileBytes") && layout > MaxStoredShowLength)
        return fail("fileBytes", "not given, and the show would take " + number(layout) +
                                     " bytes, more than a show file holds (" + number(MaxStoredShowLength) + ")");
    // fileBytes is settled here, before extraBytes() uses it as the limit for every run.
    if (!counted(document, "length", INT32_MIN, layout, text.length, defaulted) ||
        !counted(document, "fileBytes", StoredHeaderSize, layout, text.fileBytes, defaulted))
        return false;
    auto extra = document.find("extraBytes");
    // Missing extra bytes are not noted as a default: the show then simply has none.
    if (extra != document.end() && !extraBytes(*extra, "extraBytes", text.fileBytes, text.extra)) return false;
    // The show's own defaults first, then each picture's.
    if (!defaulted.empty())
        report_.defaults.insert(report_.defaults.begin(), "show: " + defaulted);
    return true;
}

}  // namespace

bool ShowTextFromJson(const Json& document, const ShowTextDefaults& defaults, bool force, ShowText& text,
                      ShowTextReport& report) {
    // Both results are cleared first, so nothing of an earlier reading remains. If this returns
    // false, text may be partly filled, and only the report's error should be relied on.
    report = ShowTextReport();
    text = ShowText();
    Reader reader(defaults, force, report);
    return reader.show(document, text);
}
