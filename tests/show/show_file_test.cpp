/*
 * Checks that SaveShowFile and LoadShowFile carry a show through a real file on disk, and that a
 * failed call leaves the show's dirty flag and picture count alone. fillShow gives a show
 * recognisable values; one test saves them and loads them into a second Show, the other hands over
 * paths that must be refused. ExpectSameStoredFields compares the fields, while the change stamp
 * is checked apart from it. The files written go to the temporary folder and are removed at the
 * end of each test.
 */
#include "show/show_file.h"

#include "show/stored_show.h"
#include "tests/show/stored_show_bytes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

std::string tempPath(const char* name) {
    const char* dir = std::getenv("TEMP");
    if (!dir) dir = "/tmp";
    return std::string(dir) + "/" + name;
}

long fileSize(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    // A file that can't be opened gives -1, which no stored length can equal.
    if (!f) return -1;
    std::fseek(f, 0, SEEK_END);
    long size = std::ftell(f);
    std::fclose(f);
    return size;
}

void fillShow(Show& show, int pictures, int keys) {
    show.pictureCount = pictures;
    SetFileSpecPath(show.backgroundFile, "C:\\clips\\sea.avi");
    show.videoColours = 0;
    for (int s = 0; s < pictures; ++s) {
        char path[40];
        std::snprintf(path, sizeof path, "C:\\pics\\p%d.bmp", s);
        SetFileSpecPath(show.files[s], path);
        show.files[s].volume = static_cast<int16_t>(-s);
        show.brushes[s] = BrushPixelate;
        show.tintColours[s] = 0x00102030 + s;
        show.locks[s] = 1;
        show.keyCounts[s] = keys;
        for (int k = 0; k < keys; ++k) {
            show.keys[s][k].time = 15 * k;
            show.keys[s][k].width = 10.0f + k;
            // 0.1 has no exact binary form, so the byte comparison of the keys would show a float
            // that was rounded on its way through the file.
            show.keys[s][k].reserved9 = 0.1f * s;
        }
    }
}

TEST(ShowFile, RoundTripsWithEveryStoredField) {
    std::string path = tempPath("qv_show_file_test.qvs");
    auto show = std::make_unique<Show>();
    // Twelve pictures of 100 keys come to 334 + 12 * (298 + 100 * 56) + 4 = 71114 bytes.
    fillShow(*show, 12, 100);
    show->dirty = 1;
    FileSpec fileRef = {};
    SetFileSpecPath(fileRef, path.c_str());
    ASSERT_TRUE(SaveShowFile(*show, fileRef));
    EXPECT_EQ(show->dirty, 0);
    // Larger than the instance data: the file holds the whole show.
    EXPECT_EQ(fileSize(path), StoredShowLength(*show));
    EXPECT_GT(fileSize(path), InstanceDataBytes);

    auto back = std::make_unique<Show>();
    // Picture errors are off because the picture paths are made up, and a message box would hold
    // up the run.
    back->showPicErrors = 0;
    ASSERT_TRUE(LoadShowFile(*back, fileRef, false));
    ExpectSameStoredFields(*show, *back);
    EXPECT_EQ(back->changeStamp, show->changeStamp);
    std::remove(path.c_str());
}

TEST(ShowFile, FailuresLeaveTheShowAsItWas) {
    auto show = std::make_unique<Show>();
    fillShow(*show, 1, 1);
    show->dirty = 1;
    FileSpec missing = {};
    SetFileSpecPath(missing, tempPath("no_such_folder_qv/none.qvs").c_str());
    EXPECT_FALSE(SaveShowFile(*show, missing));
    // The edits are still unsaved, so dirty has to survive the failed save.
    EXPECT_EQ(show->dirty, 1);
    EXPECT_FALSE(LoadShowFile(*show, missing, false));
    EXPECT_EQ(show->pictureCount, 1);

    std::string path = tempPath("qv_not_a_show.qvs");
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("not a show at all, though long enough to hold a header of one", f);
    std::fclose(f);
    FileSpec text = {};
    SetFileSpecPath(text, path.c_str());
    EXPECT_FALSE(LoadShowFile(*show, text, false));
    EXPECT_EQ(show->pictureCount, 1);
    std::remove(path.c_str());
}

}  // namespace
