// qvtool show: what a show file holds (dump), whether it is sound (check),
// and every picture's state at a frame (state).
#include "show/interpolation.h"
#include "tools/qvtool/commands.h"
#include "tools/qvtool/json_writer.h"
#include "tools/qvtool/show_json.h"
#include "tools/qvtool/show_loading.h"

#include "base/byte_order.h"
#include "show/stored_show.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {


}  // namespace

int DumpShowFile(const char* path, std::FILE* out) {
    std::vector<uint8_t> bytes;
    if (!ReadShowBytes(path, bytes)) return 1;
    std::unique_ptr<Show> show(new Show());
    if (!ReadShow(path, bytes, *show)) return 1;
    bool reversed = bytes[0] == 0x12;
    JsonWriter json(out);
    json.beginObject();
    json.text("byteOrder", reversed ? "reversed" : "little-endian");
    json.number("fileBytes", static_cast<int64_t>(bytes.size()));
    json.number("length", ReadInt(&bytes[StoredLengthOffset], 4, reversed));
    json.number("changeStamp", show->changeStamp);
    json.boolean("videoColours", show->videoColours != 0);
    json.boolean("featherAlpha", show->featherAlpha != 0);
    WriteFileSpecJson(json, "backgroundFile", show->backgroundFile);
    WriteFileSpecJson(json, "soundTrack", show->soundTrack);
    json.beginArray("pictures");
    for (int32_t s = 0; s < show->pictureCount; ++s) {
        json.beginObject();
        json.number("slot", s);
        WriteFileSpecJson(json, "file", show->files[s]);
        json.number("imageWidth", show->pictureImages[s].Width());
        json.number("imageHeight", show->pictureImages[s].Height());
        json.number("brush", show->brushes[s]);
        const char* brush = BrushName(show->brushes[s]);
        json.text("brushName", brush ? brush : "unknown");
        json.number("tintColour", show->tintColours[s]);
        json.number("reservedA", show->reservedA[s]);
        json.number("reservedB", show->reservedB[s]);
        json.boolean("locked", show->locks[s] != 0);
        json.number("keyCount", show->keyCounts[s]);
        json.beginArray("keys");
        for (int32_t k = 0; k < show->keyCounts[s]; ++k) WriteKeyFrameJson(json, show->keys[s][k]);
        json.endArray();
        json.endObject();
    }
    json.endArray();
    json.endObject();
    return 0;
}

int PrintShowState(const char* path, int32_t frame, bool field, std::FILE* out) {
    std::unique_ptr<Show> show(LoadShowForTool(path));
    if (!show) return 1;
    JsonWriter json(out);
    json.beginObject();
    json.number("frame", frame);
    json.number("field", field ? 1 : 0);
    json.beginArray("pictures");
    for (int32_t s = 0; s < show->pictureCount; ++s) {
        KeyFrame state;
        EvaluatePicture(*show, state, s, frame, field ? 1 : 0);
        WriteKeyFrameJson(json, state);
    }
    json.endArray();
    json.endObject();
    return 0;
}

namespace {

int state(const char* path, const char* frameText, bool field) {
    char* end = nullptr;
    long frame = std::strtol(frameText, &end, 10);
    if (end == frameText || *end != '\0' || frame < -1000000 || frame > 1000000) {
        std::fprintf(stderr, "qvtool: %s: not a frame number\n", frameText);
        return ToolUsageError;
    }
    return PrintShowState(path, static_cast<int32_t>(frame), field, stdout);
}

}  // namespace

int RunShowCommand(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[0], "dump") == 0 && argc == 2) return DumpShowFile(argv[1], stdout);
    if (argc == 2 && std::strcmp(argv[0], "check") == 0) return CheckShowFile(argv[1], stdout);
    if ((argc == 3 || argc == 4) && std::strcmp(argv[0], "state") == 0) {
        bool field = argc == 4 && std::strcmp(argv[3], "--field") == 0;
        if (argc == 4 && !field) return ToolUsageError;
        return state(argv[1], argv[2], field);
    }
    return ToolUsageError;
}
