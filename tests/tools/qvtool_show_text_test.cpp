// Shows as text: show dump's JSON made back into the stored show byte for
// byte, short texts given the editor's values, and faulty texts refused with
// a message that names the place, writing nothing.
#include "imaging/raster.h"
#include "show/editing.h"
#include "show/picture_loader.h"
#include "show/show.h"
#include "show/stored_show.h"
#include "tests/show/stored_show_bytes.h"
#include "tools/qvtool/show_dump.h"
#include "tools/qvtool/show_make.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// The folder comes from TEMP, or is /tmp when that is not set. The name is joined on as it stands,
// so two tests using the same name would share one file.
std::string tempPath(const std::string& name) {
    const char* dir = std::getenv("TEMP");
    if (!dir) dir = "/tmp";
    return std::string(dir) + "/" + name;
}

// Opened as binary so that no byte is translated on the way in. A file that cannot be opened gives
// an empty vector rather than a failure, so a wrong path shows up only in what the caller checks
// next.
std::vector<uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Replaces whatever the file held. The stream closes on return, so code that opens the path
// afterwards finds the whole text there.
void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Without QV_SOURCE_DIR the path is relative to the working directory, so the tests that read
// shows or pictures must then run from the source root.
std::string sourcePath(const std::string& relative) {
    const char* root = std::getenv("QV_SOURCE_DIR");
    return std::string(root ? root : ".") + "/" + relative;
}

// The text show dump writes for these bytes.
std::string dumpText(const std::vector<uint8_t>& bytes) {
    // The show is held on the heap, here and in the tests below, rather than as a local.
    auto show = std::make_unique<Show>();
    show->showPicErrors = 0;
    const size_t most = MaxStoredShowLength;
    // Deserialise is handed at most MaxStoredShowLength bytes, while ShowTextFromStored gets the
    // whole vector, so bytes past that limit can still reach the text.
    size_t size = bytes.size() < most ? bytes.size() : most;
    // Even the damaged cases must load with answer 1. EXPECT is used because an ASSERT returns
    // without a value, which a function that answers a string cannot do.
    EXPECT_EQ(Deserialise(*show, bytes.data(), static_cast<int32_t>(size), false), 1);
    return JsonText(ShowTextJson(ShowTextFromStored(bytes, *show)));
}

// No picture file is read: sizes are what the test says.
ShowTextDefaults fixedDefaults() {
    ShowTextDefaults defaults;
    defaults.changeStamp = 0x4321;
    // A path containing "absent" stands for a picture that cannot be read; false is answered and
    // both sizes are left untouched. Any other path is 48 by 36, so texts can name files such as
    // p.bmp that need not exist.
    defaults.pictureSize = [](const FileSpec& file, int32_t& width, int32_t& height) {
        if (std::strstr(file.path, "absent")) return false;
        width = 48;
        height = 36;
        return true;
    };
    return defaults;
}

// Dumps the bytes and makes them again twice. The first make is forced and must give back the same
// bytes; the second is not forced and must fail exactly when needsForce is true. An ASSERT failing
// here leaves only this helper, so the caller's loop goes on to its next case.
void expectRoundTrip(const std::vector<uint8_t>& bytes, bool needsForce) {
    std::string text = dumpText(bytes);
    std::vector<uint8_t> made;
    ShowTextReport report;
    ASSERT_TRUE(MakeShowBytes(text, fixedDefaults(), true, made, report)) << report.error << "\n" << text;
    EXPECT_TRUE(made == bytes) << text;
    // A show the editor could have made needs no --force; a damaged one does.
    EXPECT_EQ(!MakeShowBytes(text, fixedDefaults(), false, made, report), needsForce) << report.error;
}

// Takes its own copy, so the caller's bytes stay as they were. The show must hold at least two
// keys in this machine's byte order, because the words land at key 1: 334 header bytes, 298 bytes
// of the record before its keys, then 56 for key 0. Seven words fill bytes 0 to 27 of the key,
// short of its time at byte 48.
std::vector<uint8_t> withFloats(std::vector<uint8_t> bytes) {
    // Key 1's words: -0, a NaN with a payload, the negative NaN, an infinity,
    // the least subnormal, 2^24 + 2, a float that no short decimal is.
    const uint32_t words[] = {0x80000000u, 0x7FC00123u, 0xFFC00000u, 0xFF800000u,
                              0x00000001u, 0x4B800001u, 0x3DCCCCCDu};
    // The bit patterns are copied, not assigned as floats, so that a NaN's payload and sign arrive
    // unchanged.
    for (size_t w = 0; w < sizeof words / sizeof words[0]; ++w)
        std::memcpy(&bytes[334 + 298 + 56 + 4 * w], &words[w], 4);
    return bytes;
}

TEST(ShowText, DumpThenMakeGivesTheSameBytes) {
    // Four bytes that carry no meaning for the editor or hold unusual values. The case expects no
    // force, so the text has to carry them without treating them as broken rules.
    std::vector<uint8_t> oddBytes = OnePictureStoredShow(false);
    oddBytes[300] = 7;                       // a spare header byte
    oddBytes[334 + 6 + 200] = 'x';           // a byte after the picture path's end
    oddBytes[334 + 278] = 2;                 // a lock byte other than 0 or 1
    oddBytes[oddBytes.size() - 1] = 0xEE;    // the length's tail
    std::vector<uint8_t> withSound = StoredShowOfRecords({{1, 1}});
    {
        StoredBytes sound;
        sound.fileSpec(0, 0, "C:\\sound\\track.wav").zeros(4);
        // The sound goes in before the last four bytes, which must remain the end of the file.
        withSound.insert(withSound.end() - 4, sound.bytes.begin(), sound.bytes.end());
        // The length stored at byte 4 counts the whole file, so it is written again after the
        // insertion. Left at its old value it would disagree with the size, and the case would
        // need force.
        int32_t length = static_cast<int32_t>(withSound.size());
        std::memcpy(&withSound[4], &length, 4);
    }
    std::vector<uint8_t> cut = OnePictureStoredShow(false);
    // The cut falls inside key 1, which starts at 334 + 298 + 56 = 688, so only 12 of its 56 bytes
    // remain.
    cut.resize(700);
    std::vector<uint8_t> unsorted = OnePictureStoredShow(true);
    // A key's time is the four bytes from its byte 48, highest first in a reversed show. Setting
    // byte 51 of key 1 gives the 5, and 0x20 in byte 48 of key 0 makes its time at least
    // 0x20000000, far later than 5.
    unsorted[334 + 298 + 56 + 51] = 5;  // key 1 at time 5 (big-endian) ...
    unsorted[334 + 298 + 48 + 3] = 0;
    unsorted[334 + 298 + 48 + 0] = 0x20;  // ... after key 0 at a later one
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        // True for a show that breaks a rule. Force does not lift the limits of 30 pictures and
        // 128 keys, as a later test shows, so the dumps of "200 keys" and "33 records" cannot list
        // the excess as ordinary pictures or keys and must carry it some other way. In the record
        // lists the first number is the key count claimed and the second the keys present: {5, 3}
        // claims two too many.
        bool needsForce;
    } cases[] = {
        {"one picture", OnePictureStoredShow(false), false},
        {"reversed", OnePictureStoredShow(true), false},
        {"no pictures", StoredShowOfRecords({}), false},
        {"three pictures", StoredShowOfRecords({{1, 1}, {3, 3}, {128, 128}}), false},
        {"sound track", withSound, false},
        {"odd bytes", oddBytes, false},
        {"floats", withFloats(OnePictureStoredShow(false)), true},
        {"200 keys", StoredShowOfRecords({{200, 200}}), true},
        {"33 records", StoredShowOfRecords(std::vector<Record>(33, Record{1, 1})), true},
        {"negative count", StoredShowOfRecords({{2, 2}, {-2, 1}}), true},
        {"cut", cut, true},
        {"claims more keys", StoredShowOfRecords({{5, 3}}), true},
        {"length too long", StoredShowOfRecords({{1, 1}}, 5000), true},
        {"unsorted", unsorted, true},
        {"small.qvs", fileBytes(sourcePath("tests/data/shows/small.qvs")), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectRoundTrip(c.bytes, c.needsForce);
    }
}

// The stored-show fuzz target's seeds, and what it writes of each.
TEST(ShowText, TheFuzzCorpusMakesTheRoundTrip) {
    namespace fs = std::filesystem;
    // Counts the seeds so that an empty folder fails the test instead of passing with nothing
    // checked.
    int seen = 0;
    for (const auto& entry : fs::directory_iterator(sourcePath("fuzz/corpus/stored_show"))) {
        SCOPED_TRACE(entry.path().string());
        std::vector<uint8_t> bytes = fileBytes(entry.path().string());
        // Each seed must make the trip without force, so a damaged show added to this corpus would
        // fail here.
        expectRoundTrip(bytes, false);
        auto show = std::make_unique<Show>();
        show->showPicErrors = 0;
        ASSERT_EQ(Deserialise(*show, bytes.data(), static_cast<int32_t>(bytes.size()), false), 1);
        std::vector<uint8_t> written(MaxStoredShowLength);
        // The buffer starts at the greatest stored length and is then trimmed to the length
        // Serialise answers. What Serialise writes must obey the rules too, so no force is
        // expected below.
        written.resize(static_cast<size_t>(Serialise(*show, written.data(), MaxStoredShowLength)));
        expectRoundTrip(written, false);
        ++seen;
    }
    EXPECT_GE(seen, 1);
}

// A short text gives the show the editor makes: the pictures loaded into a
// new show, then keyed at each time and moved.
TEST(ShowText, AShortTextTakesTheEditorsValues) {
    std::string disc = sourcePath("tests/data/shows/small_disc.tga");
    std::string stripes = sourcePath("tests/data/shows/small_stripes.bmp");
    // Gives only a few members, so the rest must be filled in. Picture 0 has three keys, the first
    // without a time; picture 1 has no keys member at all and names its file through an object
    // instead of a plain string.
    std::string text = "{\"pictures\": [{\"file\": \"" + disc + "\", \"brush\": \"blur\", \"keys\": ["
                       "{\"amount\": 20}, {\"time\": 30, \"centreX\": 100, \"easeCode\": 1000},"
                       "{\"time\": 60, \"rotation\": 45.5}]},"
                       "{\"file\": {\"path\": \"" + stripes + "\"}, \"tintColour\": 99}]}";
    std::vector<uint8_t> made;
    ShowTextReport report;
    // Unlike fixedDefaults, these read the picture files for their sizes, so both test pictures
    // must be there.
    ShowTextDefaults defaults = EditorShowDefaults();
    ASSERT_TRUE(MakeShowBytes(text, defaults, false, made, report)) << report.error;

    auto show = std::make_unique<Show>();
    // frameRate100 and currentFrame are globals. The test sets them for the calls below and does
    // not put them back.
    frameRate100 = 2997;
    FileSpec file = {};
    SetFileSpecPath(file, disc.c_str());
    // Slot -1 adds a new picture and the answer is its slot, so the files must be loaded in the
    // order the text lists them: 0, then 1.
    ASSERT_EQ(LoadPicture(*show, file, -1), 0);
    SetFileSpecPath(file, stripes.c_str());
    ASSERT_EQ(LoadPicture(*show, file, -1), 1);
    show->brushes[0] = BrushBlur;
    show->tintColours[1] = 99;
    // Set before the other keys exist: the text gives an amount for key 0 only, and
    // KeyCurrentFrame has to fill in the amount of the later ones.
    show->keys[0][0].amount = 20;
    // KeyCurrentFrame is given no slot, so picture 0 has to be the selected one for the new keys
    // to land in keys[0].
    show->SelectPicture(0);
    // Each key made at its frame, then moved, before the next is made.
    currentFrame = 30;
    KeyCurrentFrame(*show);
    show->keys[0][1].centreX = 100;
    show->keys[0][1].easeCode = 1000;
    currentFrame = 60;
    KeyCurrentFrame(*show);
    show->keys[0][2].rotation = 45.5f;
    // One key came from loading the picture and two from KeyCurrentFrame, at frames 30 and 60.
    ASSERT_EQ(show->keyCounts[0], 3);
    std::vector<uint8_t> saved(MaxStoredShowLength);
    saved.resize(static_cast<size_t>(Serialise(*show, saved.data(), MaxStoredShowLength)));
    // The stamp is drawn anew by every save.
    ASSERT_EQ(made.size(), saved.size());
    // The stamp is bytes 2 and 3. Copying it across lets the comparison cover everything else in
    // the file.
    saved[2] = made[2];
    saved[3] = made[3];
    EXPECT_TRUE(made == saved) << dumpText(made) << "\n" << dumpText(saved);
    // The picture's size came from its file: 48 x 36.
    float width;
    std::memcpy(&width, &made[334 + 298 + 12], 4);
    EXPECT_EQ(width, 48.0f);
    ASSERT_FALSE(report.defaults.empty());
    EXPECT_NE(report.defaults[0].find("show: byteOrder little-endian"), std::string::npos) << report.defaults[0];
    // The report lists the members that were filled in. For key 1 the list goes from reserved1
    // straight to centreY, because the text gave centreX as 100. The match must be at the start of
    // the line, hence the comparison with 0.
    bool listed = false;
    for (const std::string& line : report.defaults)
        listed = listed || line.find("pictures[0].keys[1]: reserved1 0, centreY 240") == 0;
    EXPECT_TRUE(listed);
}

// A picture that cannot be read for its size takes the size the text gives.
TEST(ShowText, AnUnreadablePictureNeedsItsSize) {
    std::vector<uint8_t> made;
    ShowTextReport report;
    // The backslash is escaped once for C++ and once for JSON, so the path is C:\absent.png, which
    // fixedDefaults refuses to size. The fault is reported at the first member that needed the
    // size, the width of key 0.
    EXPECT_FALSE(MakeShowBytes("{\"pictures\": [{\"file\": \"C:\\\\absent.png\"}]}", fixedDefaults(), false,
                               made, report));
    EXPECT_EQ(report.error, "pictures[0].keys[0].width: not given, and C:\\absent.png cannot be read for the picture's size");
    ASSERT_TRUE(MakeShowBytes("{\"pictures\": [{\"file\": \"C:\\\\absent.png\", \"imageWidth\": 7, \"imageHeight\": 9}]}",
                              fixedDefaults(), false, made, report))
        << report.error;
    float size[2];
    // Width and height are neighbouring floats at bytes 12 and 16 of a key, so one copy of 8 bytes
    // reads both.
    std::memcpy(size, &made[334 + 298 + 12], 8);
    EXPECT_EQ(size[0], 7.0f);
    EXPECT_EQ(size[1], 9.0f);
}

// A text and the exact message it must be refused with. Both are borrowed pointers, so strings
// built at run time have to outlive the table.
struct Refusal {
    const char* text;
    const char* message;
};

std::string manyPictures(int n) {
    std::string text = "{\"pictures\": [";
    for (int i = 0; i < n; ++i) text += std::string(i ? "," : "") + "{\"file\": \"p.bmp\"}";
    return text + "]}";
}

// Times rise by 10 from 0, so the keys are in order and their number is the only thing that can be
// wrong.
std::string manyKeys(int n) {
    std::string text = "{\"pictures\": [{\"file\": \"p.bmp\", \"keys\": [";
    for (int i = 0; i < n; ++i) text += std::string(i ? "," : "") + "{\"time\": " + std::to_string(i * 10) + "}";
    return text + "]}]}";
}

// Must match the list in the tool's messages word for word; both brush refusals quote it.
const char kBrushes[] = "0 normal, 1000 blur, 2000 pixelate, 3000 darken, 4000 lighten, 5000 tint, 6000 no colour";

TEST(ShowText, FaultyTextsAreRefusedWithWhereAndWhy) {
    const std::string pictures31 = manyPictures(31), keys129 = manyKeys(129);
    const std::string brush = std::string("pictures[0].brush: 7 is no brush (") + kBrushes + ") (--force stores it as given)";
    const std::string brushName = std::string("pictures[0].brushName: \"glow\" names no brush (") + kBrushes + ")";
    // Syntax faults are placed by line and column, as in 1:15 for the stray brace; other faults by
    // the path of the member. Messages ending in "(--force stores it as given)" belong to rules
    // that force lifts. Each limit is met just outside its range: 31 pictures, 129 keys, tag
    // 65536. Ease code 2300 fails because 2300 - 2000 = 300 is above the greatest speed, 254. An
    // empty show takes 338 bytes, the 334 of the header and 4 at the end.
    const Refusal cases[] = {
        {"{\"pictures\": [}", "1:15: malformed JSON: syntax error while parsing value - unexpected '}'; expected '[', '{', or a literal"},
        {"{\n  \"pictures\": [\n    {\"file\" \"a.bmp\"}\n  ]\n}", "3:19: malformed JSON: syntax error while parsing object separator - unexpected string literal; expected ':'"},
        {"", "1:1: malformed JSON: syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal"},
        {"{\"pictures\": [], \"pictures\": []}", "malformed JSON: the member \"pictures\" is given twice"},
        {"{\"pictures\": [{\"file\": \"p.bmp\"}, {\"keys\": [{}, {\"time\": 1, \"time\": 2}]}]}", "malformed JSON: pictures[1].keys[1]: the member \"time\" is given twice"},
        {"[]", "the document: an object is needed, not an array"},
        {"{\"picture\": []}", "picture: no such member of a show"},
        {"{\"pic\\ntures\u00e9\": []}", "pic\\x0Atures\\xC3\\xA9: no such member of a show"},
        {"{\"pictures\": [{\"file\": \"p.bmp\", \"keys\": [{\"centrex\": 1}]}]}", "pictures[0].keys[0].centrex: no such member of a key"},
        {"{\"pictures\": [{\"file\": \"p.bmp\", \"keys\": [{\"width\": \"wide\", \"height\": 4}]}]}", "pictures[0].keys[0].width: a number (or \"nan\", \"inf\", \"-inf\") is needed, not a string"},
        {"{\"pictures\": [{\"file\": \"p.bmp\"}, {\"file\": \"q.bmp\"}, {\"file\": \"r.bmp\", \"keys\": [{\"time\": 3000000000}]}]}", "pictures[2].keys[0].time: 3000000000 is out of range -2147483648..2147483647"},
        {"{\"pictures\": [{\"file\": \"p.bmp\", \"keys\": [{\"tag52\": 65536}]}]}", "pictures[0].keys[0].tag52: 65536 is out of range 0..65535"},
        {"{\"pictures\": [{\"file\": \"p.bmp\", \"keys\": [{\"time\": 1.5}]}]}", "pictures[0].keys[0].time: 1.5 is not a whole number"},
        {"{\"changeStamp\": -1}", "changeStamp: -1 is out of range 0..65535"},
        {"{\"pictures\": [{\"file\": {\"path\": \"p.bmp\", \"volume\": 40000}}]}", "pictures[0].file.volume: 40000 is out of range -32768..32767"},
        {pictures31.c_str(), "pictures: 31 pictures; a show holds at most 30"},
        {keys129.c_str(), "pictures[0].keys: 129 keys; a picture holds at most 128"},
        {"{\"pictures\": [{\"file\": \"p.bmp\", \"keys\": []}]}", "pictures[0].keys: no keys; a picture has at least one"},
        {"{\"pictures\": [{\"file\": \"p.bmp\", \"brush\": 7}]}", brush.c_str()},
        {"{\"pictures\": [{\"file\": \"p.bmp\", \"brushName\": \"glow\"}]}", brushName.c_str()},
        {"{\"pictures\": [{\"file\": \"p.bmp\", \"brush\": 1000, \"brushName\": \"tint\"}]}", "pictures[0].brushName: tint is brush 5000, not 1000"},
        {"{\"pictures\": [{\"file\": \"p.bmp\", \"keys\": [{\"easeCode\": 2300}]}]}", "pictures[0].keys[0].easeCode: 2300 is no ease code (0, 1000, 2000, 3000 or 4000, plus an even speed 0..254, plus 1 for no curves) (--force stores it as given)"},
        {"{\"pictures\": [{\"file\": \"p.bmp\", \"keys\": [{\"easeCode\": 1000.5}]}]}", "pictures[0].keys[0].easeCode: 1000.5 is no ease code (0, 1000, 2000, 3000 or 4000, plus an even speed 0..254, plus 1 for no curves) (--force stores it as given)"},
        {"{\"pictures\": [{\"file\": \"p.bmp\", \"keys\": [{}, {\"centreX\": 5}]}]}", "pictures[0].keys[1].time: every key after the first needs its time"},
        {"{\"pictures\": [{\"file\": \"p.bmp\", \"keys\": [{\"time\": 20}, {\"time\": 10}]}]}", "pictures[0].keys[1].time: 10 comes before the previous key's 20; keys are stored in time order (--force stores it as given)"},
        {"{\"pictures\": [{\"file\": \"p.bmp\", \"keys\": [{\"time\": -4}]}]}", "pictures[0].keys[0].time: -4 is before the show's start (--force stores it as given)"},
        {"{\"pictures\": [{\"file\": \"p.bmp\", \"keys\": [{\"rotation\": \"inf\"}]}]}", "pictures[0].keys[0].rotation: \"inf\" is not a finite number (--force stores it as given)"},
        {"{\"pictures\": [{\"file\": \"p.bmp\", \"keyCount\": 2}]}", "pictures[0].keyCount: 2, but 1 keys are given"},
        {"{\"pictures\": [{\"file\": \"p.bmp\", \"slot\": 3}]}", "pictures[0].slot: 3, but this is picture 0 (records are stored in order)"},
        {"{\"pictures\": [{\"keys\": [{}]}]}", "pictures[0].file: every picture needs its file"},
        {"{\"pictures\": [{\"file\": \"p\"}]}", "pictures[0].file.path: shorter than 3 characters; the plug-in loads no picture from it (--force stores it as given)"},
        {"{\"pictures\": [{\"file\": \"\\u4e2d.bmp\"}]}", "pictures[0].file.path: character 1 is past U+00FF; a path holds bytes, U+0001 to U+00FF"},
        {"{\"pictures\": [{\"file\": \"a\\u0000b.bmp\"}]}", "pictures[0].file.path: a path holds no NUL character"},
        {"{\"byteOrder\": \"big\"}", "byteOrder: \"big\" is neither \"little-endian\" nor \"reversed\""},
        {"{\"videoColours\": 1}", "videoColours: true or false is needed, not a number"},
        {"{\"length\": 400}", "length: 400, but the show takes 338 bytes; leave it out to have it counted (--force stores it as given)"},
        {"{\"fileBytes\": 100}", "fileBytes: 100 is out of range 334..224584"},
        {"{\"extraBytes\": [{\"offset\": 337, \"bytes\": \"0102\"}]}", "extraBytes[0]: bytes 337..339 lie past the file's 338"},
        {"{\"extraBytes\": [{\"offset\": 300, \"bytes\": \"0g\"}]}", "extraBytes[0].bytes: not pairs of hex digits"},
        {"{\"extraBytes\": [{\"offset\": 1, \"bytes\": \"ff\"}]}", "extraBytes[0]: bytes 0..1 hold the magic, which byteOrder gives"},
    };
    const std::string out = tempPath("qvtool_refused.qvs");
    const std::string input = tempPath("qvtool_refused.json");
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<uint8_t> made;
        ShowTextReport report;
        EXPECT_FALSE(MakeShowBytes(c.text, fixedDefaults(), false, made, report));
        EXPECT_EQ(report.error, c.message);
        // From a file: nothing written, an existing output kept as it was.
        writeFile(out, "kept");
        writeFile(input, c.text);
        // Only the exit code is compared, because MakeShowFile is not handed fixedDefaults. The
        // output is filled with "kept" anew for each case, so a refusal that emptied or replaced
        // it would show, and so would a temporary file left beside it.
        EXPECT_EQ(MakeShowFile(input.c_str(), out.c_str(), false, false, stdout), 1);
        std::vector<uint8_t> after = fileBytes(out);
        EXPECT_EQ(std::string(after.begin(), after.end()), "kept");
        EXPECT_FALSE(std::filesystem::exists(out + ".tmp"));
    }
    std::remove(out.c_str());
    std::remove(input.c_str());
}

// The fileBytes case above: 337 is one byte less than the layout, so it
// needs --force; these the rules let through with it.
TEST(ShowText, ForceStoresWhatBreaksTheRulesOnly) {
    std::vector<uint8_t> made;
    ShowTextReport report;
    // Breaks three rules at once: an unknown brush, an ease code out of range and a time before
    // the start. Force must let all of them through together.
    ASSERT_TRUE(MakeShowBytes("{\"pictures\": [{\"file\": \"p.bmp\", \"brush\": 7, \"keys\": [{\"easeCode\": 2300, \"time\": -4}]}]}",
                              fixedDefaults(), true, made, report))
        << report.error;
    int32_t brush;
    // The brush is the four bytes at 262 in the picture's record.
    std::memcpy(&brush, &made[334 + 262], 4);
    EXPECT_EQ(brush, 7);
    // Counts and sizes the layout cannot hold stay refused under force: 31 pictures, 129 keys, and
    // 224585 bytes where 224584 is the most.
    EXPECT_FALSE(MakeShowBytes(manyPictures(31), fixedDefaults(), true, made, report));
    EXPECT_FALSE(MakeShowBytes(manyKeys(129), fixedDefaults(), true, made, report));
    EXPECT_FALSE(MakeShowBytes("{\"fileBytes\": 224585}", fixedDefaults(), true, made, report));
    // With 337 bytes the last offset is 336, so the extra byte replaces the final byte that is
    // kept.
    ASSERT_TRUE(MakeShowBytes("{\"fileBytes\": 337, \"extraBytes\": [{\"offset\": 336, \"bytes\": \"ab\"}]}",
                              fixedDefaults(), true, made, report))
        << report.error;
    EXPECT_EQ(made.size(), 337u);
    EXPECT_EQ(made[336], 0xAB);
}

}  // namespace
