// qvtool show dump: every stored field of a show file as JSON, and the bytes
// no field holds, so that show make gives the file back byte for byte.
#include "tools/qvtool/commands.h"
#include "tools/qvtool/show_dump.h"
#include "tools/qvtool/show_json.h"
#include "tools/qvtool/show_loading.h"

#include "base/byte_order.h"
#include "show/stored_show.h"

#include <memory>

// Takes most fields from the loaded show, but goes back to the bytes for what loading may have
// changed: the byte order, the stored length and each record's key count. The first byte is read
// unchecked, so the bytes must already have been accepted by ReadShow.
ShowText ShowTextFromStored(const std::vector<uint8_t>& bytes, const Show& show) {
    ShowText text;
    const int32_t size = static_cast<int32_t>(bytes.size());
    // The first byte alone decides the byte order, and the ReadInt calls below depend on it, so it
    // is settled before them.
    text.reversed = bytes[0] == 0x12;
    text.fileBytes = size;
    text.length = ReadInt(&bytes[StoredLengthOffset], 4, text.reversed);
    text.changeStamp = show.changeStamp;
    text.videoColours = show.videoColours != 0;
    text.featherAlpha = show.featherAlpha != 0;
    text.backgroundFile = show.backgroundFile;
    text.soundTrack = show.soundTrack;
    // The records the show was read from lie one after another.
    int64_t p = StoredHeaderSize;
    for (int32_t s = 0; s < show.pictureCount; ++s) {
        ShowTextPicture picture;
        picture.file = show.files[s];
        picture.brush = show.brushes[s];
        picture.tintColour = show.tintColours[s];
        picture.reservedA = show.reservedA[s];
        picture.reservedB = show.reservedB[s];
        picture.locked = show.locks[s] != 0;
        picture.keys.assign(show.keys[s], show.keys[s] + show.keyCounts[s]);
        // The loaded count stands in when the record's head does not lie wholly within the bytes;
        // otherwise the count is read from the file.
        picture.storedKeyCount = show.keyCounts[s];
        if (p + StoredRecordHeadSize <= size)
            picture.storedKeyCount = ReadInt(&bytes[static_cast<size_t>(p) + RecordKeyCountOffset], 4, text.reversed);
        picture.imageWidth = show.pictureImages[s].Width();
        picture.imageHeight = show.pictureImages[s].Height();
        // Steps by the count in the file, not by the keys loaded: if a head says 5 and 3 keys were
        // kept, the next head still lies five keys further on. The sum is 64-bit because a
        // four-byte count times the key size can exceed 32 bits.
        p += StoredRecordHeadSize + StoredKeySize * static_cast<int64_t>(picture.storedKeyCount);
        text.pictures.push_back(std::move(picture));
    }
    // Comes last because it is given the text as filled in above, to set against the bytes.
    text.extra = ExtraBytesFor(text, bytes);
    return text;
}

namespace {

// High half first, so the byte 0x1f gives "1f" and n bytes give 2n digits, leading zeros kept.
std::string hex(const std::vector<uint8_t>& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (uint8_t b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

}  // namespace

// Writes members in a fixed sequence, and two of them only when they have something to tell:
// storedKeyCount and extraBytes.
Json ShowTextJson(const ShowText& text) {
    Json json = Json::object();
    json["byteOrder"] = text.reversed ? "reversed" : "little-endian";
    json["fileBytes"] = text.fileBytes;
    json["length"] = text.length;
    json["changeStamp"] = text.changeStamp;
    json["videoColours"] = text.videoColours;
    json["featherAlpha"] = text.featherAlpha;
    json["backgroundFile"] = FileSpecJson(text.backgroundFile);
    json["soundTrack"] = FileSpecJson(text.soundTrack);
    Json pictures = Json::array();
    for (size_t s = 0; s < text.pictures.size(); ++s) {
        const ShowTextPicture& picture = text.pictures[s];
        Json p = Json::object();
        p["slot"] = s;
        p["file"] = FileSpecJson(picture.file);
        p["imageWidth"] = picture.imageWidth;
        p["imageHeight"] = picture.imageHeight;
        p["brush"] = picture.brush;
        // BrushName gives null for a value outside its table. The number above is written either
        // way, so an unnamed brush keeps its value.
        const char* brush = BrushName(picture.brush);
        p["brushName"] = brush ? brush : "unknown";
        p["tintColour"] = picture.tintColour;
        p["reservedA"] = picture.reservedA;
        p["reservedB"] = picture.reservedB;
        p["locked"] = picture.locked;
        p["keyCount"] = picture.keys.size();
        // Left out when it equals keyCount, so its presence marks a record whose head disagrees
        // with the keys loaded.
        if (picture.storedKeyCount != static_cast<int32_t>(picture.keys.size()))
            p["storedKeyCount"] = picture.storedKeyCount;
        Json keys = Json::array();
        for (const KeyFrame& key : picture.keys) keys.push_back(KeyFrameJson(key));
        p["keys"] = std::move(keys);
        pictures.push_back(std::move(p));
    }
    json["pictures"] = std::move(pictures);
    if (!text.extra.empty()) {
        Json extra = Json::array();
        for (const ShowTextExtra& run : text.extra) {
            Json e = Json::object();
            e["offset"] = run.offset;
            e["bytes"] = hex(run.bytes);
            extra.push_back(std::move(e));
        }
        json["extraBytes"] = std::move(extra);
    }
    return json;
}

// Keeps the raw bytes beside the show, since ShowTextFromStored needs both. A refused show returns
// before any byte is indexed, and the failing step has already printed why.
int DumpShowFile(const char* path, std::FILE* out) {
    std::vector<uint8_t> bytes;
    if (!ReadShowBytes(path, bytes)) return 1;
    std::unique_ptr<Show> show(new Show());
    if (!ReadShow(path, bytes, *show)) return 1;
    WriteJson(out, ShowTextJson(ShowTextFromStored(bytes, *show)));
    return 0;
}
