// Which reader a file goes to when its first bytes name no format: the
// file's own name decides, never the folders it lies in.
#include "imaging/raster.h"

#include "tests/imaging/picture_fixtures.h"

#include <gtest/gtest.h>

#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace {

std::string nativePath(std::string path) {
#ifdef _WIN32
    for (char& c : path)
        if (c == '/') c = '\\';
#endif
    return path;
}

void makeFolder(const std::string& path) {
#ifdef _WIN32
    CreateDirectoryA(path.c_str(), nullptr);
#else
    mkdir(path.c_str(), 0700);
#endif
}

TEST(PictureSignatures, OnlyTheFileNameSendsAFileToTheJpegReader) {
    const std::vector<uint8_t> targa = ReadWholeFile(FixturePath("tga24.tga"));
    ASSERT_FALSE(targa.empty());
    struct Case {
        const char* folder;
        const char* name;
        int32_t result;
    } cases[] = {
        {"photos.jpgs", "picture.tga", PictureRead},
        {"OLD.JPEG", "picture.tga", PictureRead},
        {"plain", "picture.tga", PictureRead},
        // A Targa file named as a JPEG goes to the JPEG reader, which cannot read it.
        {"plain", "picture.jpg", PictureUnreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + "/" + c.name);
        const std::string folder = nativePath(ScratchPath(c.folder));
        makeFolder(folder);
        const std::string path = nativePath(ScratchPath(std::string(c.folder) + "/" + c.name));
        ASSERT_TRUE(WriteWholeFile(path, targa));
        Raster raster;
        EXPECT_EQ(ReadPicture(path, raster), c.result);
        if (c.result == PictureRead) {
            EXPECT_EQ(raster.Width(), 7);
        }
    }
}

}  // namespace
