// qvtool's show subcommands on show files written byte by byte.
#include "imaging/raster.h"
#include "show/interpolation.h"
#include "show/settings.h"
#include "show/stored_show.h"
#include "tests/show/stored_show_bytes.h"
#include "tools/qvtool/commands.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The slash also works in Windows paths. An empty name gives the folder itself with a slash at its
// end, which the alternative folder test uses.
std::string tempPath(const std::string& name) {
    const char* dir = std::getenv("TEMP");
    if (!dir) dir = "/tmp";
    return std::string(dir) + "/" + name;
}

// Binary mode matters: in text mode Windows would write each byte 10 as 13 10 and shift all that
// follows. A failed open is reported with EXPECT, since ASSERT cannot be used in a function that
// returns a value. The caller removes the file.
std::string writeShow(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string path = tempPath(name);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    EXPECT_NE(f, nullptr);
    if (f) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    return path;
}

struct Output {
    int code;
    std::string text;
};

template <typename Command>
Output capture(Command command) {
    // The temporary file vanishes when closed. The command has to finish writing before the
    // rewind, which C also requires between writing to a stream and reading from it.
    std::FILE* f = std::tmpfile();
    Output out{command(f), ""};
    std::rewind(f);
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) out.text.append(chunk, n);
    std::fclose(f);
    return out;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(QvtoolShow, DumpShowsEveryStoredField) {
    // Both byte orders must give the same values. The length 748 is 0x000002EC, for example, and
    // would come out as 0xEC020000 if its bytes were not turned round.
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed);
        std::string path = writeShow("qvtool_dump.qvs", OnePictureStoredShow(reversed));
        Output out = capture([&](std::FILE* f) { return DumpShowFile(path.c_str(), f); });
        ASSERT_EQ(out.code, 0);
        const char* expected[] = {
            reversed ? "\"byteOrder\": \"reversed\"" : "\"byteOrder\": \"little-endian\"",
            "\"length\": 748", "\"changeStamp\": 10795", "\"videoColours\": false",
            "\"featherAlpha\": true", "\"path\": \"C:\\\\movies\\\\backdrop.avi\"",
            "\"volume\": 3", "\"directory\": 77", "\"path\": \"C:\\\\pics\\\\logo.bmp\"",
            "\"brush\": 5000", "\"brushName\": \"tint\"", "\"tintColour\": 3368601",
            "\"reservedA\": -5", "\"reservedB\": 123456", "\"locked\": true", "\"keyCount\": 2",
            "\"time\": 90", "\"centreX\": 100.5", "\"reserved1\": 0.5", "\"centreY\": 50.25",
            "\"reserved5\": -5.5", "\"reserved6\": 6.25", "\"rotation\": 45.5",
            "\"easeCode\": 2004", "\"reserved9\": 9", "\"amount\": 75", "\"reserved11\": 1800",
            "\"tag52\": 20993", "\"tag54\": 21506"};
        for (const char* part : expected) EXPECT_TRUE(contains(out.text, part)) << part << "\n" << out.text;
        std::remove(path.c_str());
    }
}

// The show's one picture file named `path`.
std::vector<uint8_t> withPicturePath(std::vector<uint8_t> bytes, const std::string& path) {
    // The path field starts 6 bytes into the picture record that follows the 334-byte header, and
    // is 256 bytes long. It is cleared first so that no end of a longer old path remains; the new
    // path must be shorter than 256 bytes to keep its closing NUL. Text has no byte order, so this
    // serves reversed shows too.
    std::memset(&bytes[334 + 6], 0, 256);
    std::memcpy(&bytes[334 + 6], path.c_str(), path.size());
    return bytes;
}

std::string writePicture(const std::string& name) {
    std::string path = tempPath(name);
    // A real bitmap, because the check reports a picture whose file is missing and a sound show
    // could not pass without one.
    Raster picture(4, 4, 24);
    FileSpec fileRef = {};
    SetFileSpecPath(fileRef, path.c_str());
    EXPECT_TRUE(picture.SaveFile(fileRef, 0));
    return path;
}

TEST(QvtoolShow, CheckNamesWhatIsWrong) {
    std::string picture = writePicture("qvtool_check_picture.bmp");
    std::vector<uint8_t> good = withPicturePath(OnePictureStoredShow(false), picture);
    std::vector<uint8_t> cut(good.begin(), good.begin() + 700);
    std::vector<uint8_t> magic = good;
    // Only the high byte changes. Byte 0 keeps its 0x34, and read as little-endian the two give
    // the 0x1334 that the message names.
    magic[1] = 0x13;
    std::vector<uint8_t> unsorted = OnePictureStoredShow(false);
    // The offset is the 334-byte header, the 298 bytes before the keys, one 56-byte key and the
    // time's place 48 bytes into a key: 736 in all. Key 0's time is at 680, where setting the low
    // byte to 5 is enough because the other three are 0.
    std::memset(&unsorted[334 + 298 + 56 + 48], 0, 4);  // key 1 at time 0 ...
    unsorted[334 + 298 + 48] = 5;                       // ... after key 0 at time 5
    std::vector<uint8_t> noNul = OnePictureStoredShow(false);
    // Fills the whole field, so a reader looking for the NUL would run on into the next field
    // unless it stops after 256 bytes.
    std::memset(&noNul[334 + 6], 'A', 256);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int code;
        const char* says;
    } cases[] = {
        {"sound", good, 0, "sound, pictures: 1"},
        {"reversed", withPicturePath(OnePictureStoredShow(true), picture), 0,
         "warning: stored in the reversed byte order"},
        {"missing picture", OnePictureStoredShow(false), 1,
         "problem: picture 0 file: C:\\pics\\logo.bmp is missing; a render draws the placeholder"},
        {"cut", cut, 1, "the length field says 748 bytes, the file holds 700"},
        {"magic", magic, 1, "magic 0x1334"},
        {"short", std::vector<uint8_t>(good.begin(), good.begin() + 100), 1, "shorter than the 334-byte header"},
        {"200 keys", StoredShowOfRecords({{200, 200}}), 1, "200 keys; only the first 128 are read"},
        {"negative", StoredShowOfRecords({{-2, 1}}), 1, "key count -2"},
        {"33 records", StoredShowOfRecords(std::vector<Record>(33, Record{1, 1})), 1, "more than 30 pictures"},
        {"unsorted", unsorted, 1, "comes before the previous key's"},
        {"no NUL", noNul, 1, "without an end"},
    };
    // A warning alone keeps the code at 0, as the reversed show does; a problem makes it 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = writeShow("qvtool_check.qvs", c.bytes);
        Output out = capture([&](std::FILE* f) { return CheckShowFile(path.c_str(), f); });
        EXPECT_EQ(out.code, c.code) << out.text;
        EXPECT_TRUE(contains(out.text, c.says)) << out.text;
        std::remove(path.c_str());
    }
    std::remove(picture.c_str());
}

// A picture away from its stored path is found in the settings' alternative
// folder, as the plug-in finds it.
TEST(QvtoolShow, CheckLooksInTheAlternativeFolder) {
    std::string picture = writePicture("qvtool_moved.bmp");
    std::string path = writeShow("qvtool_moved.qvs",
                                 withPicturePath(OnePictureStoredShow(false), "C:\\elsewhere\\qvtool_moved.bmp"));
    std::string folder = tempPath("");
    struct Case {
        std::string settings;
        int code;
        const char* says;
    } cases[] = {
        {"[Quorvantile]\r\n", 1, "C:\\elsewhere\\qvtool_moved.bmp is missing; a render"},
        {"[Quorvantile]\r\nAltImageFolder=" + folder + "\r\n", 0, "sound, pictures: 1"},
        {"[Quorvantile]\r\nAltImageFolder=/nowhere/\r\n", 1, "also from the alternative folder /nowhere/"},
    };
    // The show file stays the same and only the settings change. The folder is searched for the
    // file name alone, without the stored C:\elsewhere, and when that fails too the message names
    // both places.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        SetSettingsText(c.settings.c_str(), static_cast<uint32_t>(c.settings.size()));
        Output out = capture([&](std::FILE* f) { return CheckShowFile(path.c_str(), f); });
        EXPECT_EQ(out.code, c.code) << out.text;
        EXPECT_TRUE(contains(out.text, c.says)) << out.text;
    }
    // The settings text outlives a test, so it is emptied here to keep the folder from reaching
    // the tests that follow.
    SetSettingsText(nullptr, 0);
    std::remove(path.c_str());
    std::remove(picture.c_str());
}

float valueAfter(const std::string& text, size_t& from, const char* key) {
    size_t at = text.find(std::string("\"") + key + "\": ", from);
    EXPECT_NE(at, std::string::npos) << key;
    if (at == std::string::npos) return 0;
    // The search goes on behind this match, so values must be asked for in the order they are
    // printed. The 4 below counts the two quotes, the colon and the space: for centreX the number
    // starts 7 + 4 = 11 characters after the match.
    from = at + 1;
    return std::strtof(text.c_str() + at + std::strlen(key) + 4, nullptr);
}

TEST(QvtoolShow, StateHoldsEveryValueExactly) {
    std::string path = writeShow("qvtool_state.qvs", OnePictureStoredShow(false));
    auto show = std::make_unique<Show>();
    std::vector<uint8_t> bytes = OnePictureStoredShow(false);
    ASSERT_EQ(Deserialise(*show, bytes.data(), static_cast<int32_t>(bytes.size()), false), 1);
    // The keys lie at 0 and 90, so these frames cover both keys, two places between them and one
    // after the last.
    for (int32_t frame : {0, 33, 61, 90, 200})
        for (bool field : {false, true}) {
            SCOPED_TRACE(frame * 10 + field);
            Output out = capture([&](std::FILE* f) { return PrintShowState(path.c_str(), frame, field, f); });
            ASSERT_EQ(out.code, 0);
            KeyFrame state;
            EvaluatePicture(*show, state, 0, frame, field ? 1 : 0);
            size_t at = 0;
            // Exact equality holds only if the text carries enough digits to give the same float
            // back; nine significant ones are enough for any float.
            EXPECT_EQ(valueAfter(out.text, at, "centreX"), state.centreX);
            EXPECT_EQ(valueAfter(out.text, at, "centreY"), state.centreY);
            EXPECT_EQ(valueAfter(out.text, at, "width"), state.width);
            EXPECT_EQ(valueAfter(out.text, at, "height"), state.height);
            EXPECT_EQ(valueAfter(out.text, at, "rotation"), state.rotation);
            EXPECT_EQ(valueAfter(out.text, at, "easeCode"), state.easeCode);
            EXPECT_EQ(valueAfter(out.text, at, "amount"), state.amount);
        }
    // Between the keys the state is neither key: the test above could tell.
    KeyFrame middle;
    EvaluatePicture(*show, middle, 0, 33, 0);
    EXPECT_NE(middle.centreX, 320.0f);
    EXPECT_NE(middle.centreX, 100.5f);
    std::remove(path.c_str());
}

TEST(QvtoolShow, MissingFilesAreOneLineErrors) {
    std::string none = tempPath("qvtool_none.qvs");
    EXPECT_EQ(capture([&](std::FILE* f) { return DumpShowFile(none.c_str(), f); }).code, 1);
    EXPECT_EQ(capture([&](std::FILE* f) { return CheckShowFile(none.c_str(), f); }).code, 1);
    EXPECT_EQ(capture([&](std::FILE* f) { return PrintShowState(none.c_str(), 0, false, f); }).code, 1);
}

TEST(QvtoolRender, SizesFollowTheBackground) {
    std::string show = writeShow("qvtool_render.qvs", OnePictureStoredShow(false));
    std::string background = tempPath("qvtool_background.bmp");
    std::string out = tempPath("qvtool_out.bmp");
    Raster field(160, 60, 24);
    // Each row gets its own value, from 90 to 149, so a row can be told by its bytes.
    for (int32_t y = 0; y < 60; ++y) std::memset(field.Row(y), 90 + y, field.RowBytes());
    FileSpec fileRef = {};
    SetFileSpecPath(fileRef, background.c_str());
    ASSERT_TRUE(field.SaveFile(fileRef, 0));
    // A width follows from the aspect at 480 rows: 480 * 16 / 9 = 853.3, cut to 853. An --aspect
    // argument wins over the settings. The background case must stay last, because the checks
    // after the loop read the file it leaves.
    struct Case {
        const char* settings;
        std::vector<std::string> args;
        int32_t width, height;
    } cases[] = {
        {"", {"--frame", "10"}, 640, 480},
        {"", {"--frame", "10", "--stage", "853x480"}, 853, 480},
        {"", {"--frame", "10", "--size", "320x240"}, 320, 240},
        {"", {"--frame", "10", "--aspect", "16:9"}, 853, 480},
        {"", {"--frame", "10", "--aspect", "4:3"}, 640, 480},
        // The stage aspect of the settings, as the plug-in reads it.
        {"[Quorvantile]\r\nAspectMode=5625\r\n", {"--frame", "10"}, 853, 480},
        {"[Quorvantile]\r\nAspectMode=5625\r\n", {"--frame", "10", "--aspect", "4:3"}, 640, 480},
        {"", {"--frame", "10", "--field-type", "1", "--background", background}, 160, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        SetSettingsText(c.settings, static_cast<uint32_t>(std::strlen(c.settings)));
        std::vector<std::string> args = {show};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back("--out");
        args.push_back(out);
        args.push_back("-y");  // each case writes over the last
        // The pointers are taken only once args is complete, as a growing vector moves its strings
        // and would leave them dangling.
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(&a[0]);
        ASSERT_EQ(RunRenderCommand(static_cast<int>(argv.size()), argv.data()), 0);
        Raster result;
        FileSpec outSpec = {};
        SetFileSpecPath(outSpec, out.c_str());
        ASSERT_EQ(result.LoadFile(outSpec, nullptr, false), LoadLoaded);
        EXPECT_EQ(result.Width(), c.width);
        EXPECT_EQ(result.Height(), c.height);
    }
    SetSettingsText(nullptr, 0);
    // The field's own rows lie behind the picture: its top row is still there.
    Raster result;
    FileSpec outSpec = {};
    SetFileSpecPath(outSpec, out.c_str());
    ASSERT_EQ(result.LoadFile(outSpec, nullptr, false), LoadLoaded);
    // Row 59 was filled with 149, which still fits in a byte.
    EXPECT_EQ(result.Row(59)[0], 90 + 59);
    std::remove(show.c_str());
    std::remove(background.c_str());
    std::remove(out.c_str());
}

}  // namespace
