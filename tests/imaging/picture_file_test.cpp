// Raster::LoadFile and SaveFile: the alternative folder, the messages of the
// result codes, the placeholder picture, and files written back.
#include "base/file_stream.h"
#include "imaging/alternative_folder.h"
#include "imaging/picture_messages.h"
#include "imaging/picture_readers.h"
#include "imaging/raster.h"
#include "platform/platform.h"
#include "resources/placeholder_art.h"
#include "tests/imaging/message_box_closer.h"
#include "tests/imaging/picture_fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct Shown {
    std::string text;
    int32_t number;
};
// Global because the message hook is a plain function without a context pointer. It outlives each
// test, so the fixture empties it in SetUp.
std::vector<Shown> shown;

void recordMessage(const char* text, int32_t number) { shown.push_back({text, number}); }

// Routes the library's messages into shown for the length of one test. TearDown removes the hook
// so that later tests outside this fixture do not add to the list.
class PictureFile : public ::testing::Test {
protected:
    void SetUp() override {
        shown.clear();
        PlatformSetMessageHook(recordMessage);
    }
    void TearDown() override { PlatformSetMessageHook(nullptr); }
};

// Draws the one-bit art afresh and checks that each raster pixel is pure white where its bit is
// set and pure black where it is clear. The ASSERT macros leave this helper at the first mismatch,
// but the calling test goes on.
void expectPlaceholder(const Raster& raster) {
    ASSERT_EQ(raster.Width(), 160);
    ASSERT_EQ(raster.Height(), 120);
    ASSERT_EQ(raster.Depth(), 24);
    std::vector<uint8_t> bits(PlaceholderRowBytes * PlaceholderHeight);
    DrawPlaceholderArt(bits.data());
    int white = 0;
    for (int32_t row = 0; row < 120; ++row)
        for (int32_t x = 0; x < 160; ++x) {
            // The leftmost pixel is the highest bit of its byte: x = 10 looks at byte 1 with mask
            // 0x80 >> 2 = 0x20.
            bool set = bits[row * PlaceholderRowBytes + x / 8] & (0x80 >> (x % 8));
            // Art row and raster row share one index, with no flip between them.
            const uint8_t* p = raster.Row(row) + 3 * x;
            uint8_t want = set ? 255 : 0;
            ASSERT_TRUE(p[0] == want && p[1] == want && p[2] == want) << x << "," << row;
            white += set;
        }
    // Guards against an empty drawing: if the art were all black, an all-black raster would pass
    // the loop above.
    EXPECT_GT(white, 1000);
}

FileSpec missing() { return SpecFor(ScratchPath("no-such-picture.bmp")); }

TEST_F(PictureFile, MissingFileWithMessagesOffGivesThePlaceholder) {
    Raster raster;
    EXPECT_EQ(raster.LoadFile(missing(), nullptr, false), LoadPlaceholderUsed);
    expectPlaceholder(raster);
    EXPECT_TRUE(shown.empty());
}

TEST_F(PictureFile, UnreadableFileWithMessagesOffGivesThePlaceholder) {
    Raster raster;
    EXPECT_EQ(raster.LoadFile(SpecFor(FixturePath("bmp_rle.bmp")), nullptr, false), LoadPlaceholderUsed);
    expectPlaceholder(raster);
}

TEST_F(PictureFile, MissingFileWithMessagesOnSaysSo) {
    // Has to exist before LoadFile runs, because on Windows the message box blocks the call until
    // something answers it.
    MessageBoxCloser closer;
    // Starts at 5 x 5 so that the width check at the end can tell an untouched raster from a
    // replaced one.
    Raster raster(5, 5, 24);
    EXPECT_EQ(raster.LoadFile(missing(), nullptr, true), LoadFailed);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Can't open graphics file");
    EXPECT_EQ(shown[0].number, -9999);
    EXPECT_EQ(raster.Width(), 5);
}

TEST_F(PictureFile, EachResultCodeHasItsMessage) {
    MessageBoxCloser closer;
    const struct {
        const char* file;
        const char* text;
        int32_t number;
    } cases[] = {
        {"bmp_rle.bmp", "Can't read compressed images", -9999},
        {"bmp_wide.bmp", "Images must be smaller than 8192 pixels", -9999},
        {"psd_cmyk.psd", "Can't read image file", 3},
        {"bmp1.bmp", "Images must have 256 colors or more", -9999},
        {"bmp_topdown.bmp", "Not enough memory to load image", -9999},
    };
    for (const auto& c : cases) {
        // SetUp runs once per test, not once per case, so the list is emptied here to keep the
        // count at one.
        shown.clear();
        Raster raster;
        EXPECT_EQ(raster.LoadFile(SpecFor(FixturePath(c.file)), nullptr, true), LoadFailed) << c.file;
        ASSERT_EQ(shown.size(), 1u) << c.file;
        EXPECT_EQ(shown[0].text, c.text);
        EXPECT_EQ(shown[0].number, c.number);
    }
}

// The general text carries the result code as its number, so 3, 4 and the unlisted 42 stay
// distinguishable. The specific texts carry -9999 instead.
TEST(PictureMessages, TableCoversEveryCode) {
    const struct {
        int32_t code;
        const char* text;
        int32_t number;
    } cases[] = {
        {1, "Can't read compressed images", -9999},
        {2, "Images must be smaller than 8192 pixels", -9999},
        {3, "Can't read image file", 3},
        {4, "Can't read image file", 4},
        {5, "Images must have 256 colors or more", -9999},
        {6, "Not enough memory to load image", -9999},
        {42, "Can't read image file", 42},
    };
    for (const auto& c : cases) {
        char text[128];
        int32_t number = 0;
        PictureResultMessage(c.code, text, sizeof text, number);
        EXPECT_STREQ(text, c.text);
        EXPECT_EQ(number, c.number);
    }
}

TEST_F(PictureFile, ReadFileLoadsAndReturns1) {
    Raster raster;
    EXPECT_EQ(raster.LoadFile(SpecFor(FixturePath("bmp24_3x4.bmp")), nullptr, true), LoadLoaded);
    EXPECT_EQ(raster.Width(), 3);
    EXPECT_TRUE(shown.empty());
}

TEST_F(PictureFile, MissingFileIsLookedForInTheAlternativeFolder) {
    // The folder part is dropped in the search; a.bmp is what gets joined to the alternative
    // folder. This also works where the backslash is not the platform's own separator.
    const FileSpec picture = SpecFor("D:\\pics\\a.bmp");
    // With the final separator the folder holds a.bmp (7 x 5) ...
    FileSpec folder = SpecFor(FixturePath("alt") + "/");
    Raster raster;
    EXPECT_EQ(raster.LoadFile(picture, &folder, true), LoadLoaded);
    EXPECT_EQ(raster.Width(), 7);
    // ... without it the name is glued on: ".../alta.bmp" (3 x 4).
    folder = SpecFor(FixturePath("alt"));
    EXPECT_EQ(raster.LoadFile(picture, &folder, true), LoadLoaded);
    EXPECT_EQ(raster.Width(), 3);
    // An empty folder is not tried.
    folder = SpecFor("");
    EXPECT_EQ(raster.LoadFile(picture, &folder, false), LoadPlaceholderUsed);
}

TEST(AlternativeFolder, FileNamePartAndThe256BytePath) {
    EXPECT_STREQ(PictureFileName("D:\\pics\\a.bmp"), "a.bmp");
    EXPECT_STREQ(PictureFileName("C:a.bmp"), "a.bmp");
    EXPECT_STREQ(PictureFileName("a.bmp"), "a.bmp");
    // The search ends at the second character.
    EXPECT_STREQ(PictureFileName("\\a.bmp"), "\\a.bmp");
    // The forward slash is tested as a separator just on platforms whose own separator it is.
    if (PlatformPathSeparator() == '/') {
        EXPECT_STREQ(PictureFileName("/x/y.bmp"), "y.bmp");
    }

    FileSpec picture = SpecFor("D:\\pics\\a.bmp"), out;
    // With the terminating zero these 255 characters fill a 256-byte path exactly. The extra "g"
    // below makes 256 characters, leaves no room for the zero and is refused.
    std::string fits(250, 'f');  // 250 + "a.bmp" = 255 characters
    ASSERT_TRUE(AlternativePictureSpec(picture, SpecFor(fits), out));
    EXPECT_EQ(std::string(out.path), fits + "a.bmp");
    EXPECT_FALSE(AlternativePictureSpec(picture, SpecFor(fits + "g"), out));
    EXPECT_FALSE(AlternativePictureSpec(picture, SpecFor(""), out));
    // The folder's volume and directory come along.
    FileSpec folder = SpecFor("E:\\alt\\");
    // SpecFor zeroes both fields, so non-zero values in out can have come from the folder and not
    // from the picture.
    folder.volume = 3;
    folder.directory = 9;
    ASSERT_TRUE(AlternativePictureSpec(picture, folder, out));
    EXPECT_EQ(out.volume, 3);
    EXPECT_EQ(static_cast<int32_t>(out.directory), 9);
    EXPECT_STREQ(out.path, "E:\\alt\\a.bmp");
}

// Gives neighbouring bytes and rows different values, so that swapped channels or a flipped row
// order would show. Byte 2 of row 3 is 3 * 40 + 2 * 3 + 1 = 127. Padding bytes are filled too.
void fill(Raster& raster) {
    for (int32_t y = 0; y < raster.Height(); ++y)
        for (int32_t i = 0; i < raster.RowBytes(); ++i) raster.Row(y)[i] = static_cast<uint8_t>(y * 40 + i * 3 + 1);
}

TEST_F(PictureFile, SavedTargaAndBmpReadBackIdentically) {
    const struct {
        const char* name;
        int32_t depth;
        int32_t width;
    } cases[] = {
        {"saved24.tga", 24, 5}, {"saved32.TGA", 32, 3}, {"saved24.bmp", 24, 5},
        {"saved32.bmp", 32, 3}, {"saved8.bmp", 8, 7},  {"saved16.bmp", 16, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Raster raster(c.width, 4, c.depth);
        fill(raster);
        const std::string path = ScratchPath(c.name);
        // Format 0 is passed for each case, so the extension of the name decides between Targa and
        // BMP, in capitals as well.
        ASSERT_TRUE(raster.SaveFile(SpecFor(path), 0));
        Raster back;
        ASSERT_EQ(ReadPicture(path, back), PictureRead);
        ASSERT_EQ(back.Depth(), c.depth);
        ASSERT_EQ(back.Width(), c.width);
        // Compares just the bytes that hold pixels, 5 * 24 / 8 = 15 for the first case, because a
        // Targa file does not keep the row padding.
        const int32_t used = c.width * c.depth / 8;
        for (int32_t y = 0; y < 4; ++y)
            EXPECT_EQ(std::memcmp(back.Row(y), raster.Row(y), used), 0) << y;
        std::vector<uint8_t> file = ReadWholeFile(path);
        bool targa = std::strstr(c.name, ".tga") || std::strstr(c.name, ".TGA");
        if (targa) {
            // An 18-byte header and unpadded rows: the 5-pixel, 24-bit case gives 18 + 4 * 15 = 78
            // bytes.
            ASSERT_EQ(file.size(), 18u + 4 * used);
            EXPECT_EQ(file[2], 2);
            EXPECT_EQ(file[16], c.depth);
            // The low four bits of this header byte count the alpha bits of a pixel, hence 8 for
            // 32-bit pictures.
            EXPECT_EQ(file[17], c.depth == 32 ? 8 : 0);
        } else {
            uint32_t palette = c.depth == 8 ? 1024 : 0;
            // BMP rows are written with their padding, so the whole pixel buffer counts here. The
            // headers take 14 + 40 = 54 bytes and an 8-bit palette 256 * 4 = 1024, which puts the
            // pixels at 1078.
            ASSERT_EQ(file.size(), 54 + palette + raster.PixelBytes());
            EXPECT_EQ(file[10] | file[11] << 8, static_cast<int>(54 + palette));
        }
    }
}

TEST_F(PictureFile, Format2WritesNothing) {
    Raster raster(3, 3, 24);
    const std::string path = ScratchPath("format2.bin");
    // The call still reports success; ReadWholeFile gives the same empty result for a file of no
    // bytes and for no file.
    ASSERT_TRUE(raster.SaveFile(SpecFor(path), 2));
    EXPECT_TRUE(ReadWholeFile(path).empty());
}

TEST_F(PictureFile, SaveToAFolderThatDoesNotExistSaysSo) {
    MessageBoxCloser closer;
    Raster raster(3, 3, 24);
    EXPECT_FALSE(raster.SaveFile(SpecFor(ScratchPath("no-such-folder/x.bmp")), 0));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Error opening graphics file");
    EXPECT_EQ(shown[0].number, -9999);
}

}  // namespace
