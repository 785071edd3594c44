/*
 * Checks file streams against real files in a temporary folder, and the cutting of paths to their
 * fixed buffer. The cases cover a closed stream, a round trip with seeks from each origin, and
 * truncation on opening for writing. The round trip removes its file as its last step, which a
 * failed ASSERT skips by returning early.
 */
#include "base/file_stream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The directory value 77 is a marker that the round trip reads back through Spec().
FileSpec specFor(const std::string& path) {
    FileSpec fileRef;
    std::memset(&fileRef, 0, sizeof fileRef);
    fileRef.volume = 3;
    fileRef.directory = 77;
    SetFileSpecPath(fileRef, path.c_str());
    return fileRef;
}

std::string tempPath(const char* name) {
    const char* dir = std::getenv("TEMP");
    if (!dir) dir = std::getenv("TMPDIR");
    if (!dir) dir = "/tmp";
    return std::string(dir) + "/" + name;
}

TEST(FileStream, ClosedStreamRefusesEverything) {
    FileStream stream;
    char byte = 0;
    EXPECT_FALSE(stream.IsOpen());
    EXPECT_EQ(stream.Read(&byte, 1), -1);
    EXPECT_EQ(stream.Write(&byte, 1), -1);
    EXPECT_FALSE(stream.Seek(0, SeekStart));
    // The parent directory is missing, so the open fails and the stream must stay closed.
    EXPECT_FALSE(stream.Open(specFor(tempPath("qv-no-such-dir/x/y.bin")), FileRead));
    EXPECT_FALSE(stream.IsOpen());
}

TEST(FileStream, WritesReadsAndSeeksFromEachOrigin) {
    std::string path = tempPath("qv-stream-test.bin");
    FileSpec fileRef = specFor(path);
    {
        // The block ends the writer's life before the file is opened for reading.
        FileStream out;
        ASSERT_TRUE(out.Open(fileRef, FileWrite));
        EXPECT_EQ(out.Write("0123456789", 10), 10);
        // A packed member: compare a copy, not a reference to a misaligned field.
        EXPECT_EQ(static_cast<int32_t>(out.Spec().directory), 77);
        EXPECT_STREQ(out.Spec().path, path.c_str());
    }
    FileStream in;
    ASSERT_TRUE(in.Open(fileRef, FileRead));
    EXPECT_EQ(in.Length(), 10);
    char buffer[16] = {};
    ASSERT_TRUE(in.Seek(3, SeekStart));
    EXPECT_EQ(in.Read(buffer, 2), 2);
    EXPECT_EQ(std::string(buffer, 2), "34");
    // Reading 34 left the position at 5; two further on is 7.
    ASSERT_TRUE(in.Seek(2, SeekCurrent));
    EXPECT_EQ(in.Read(buffer, 1), 1);
    EXPECT_EQ(buffer[0], '7');
    ASSERT_TRUE(in.Seek(0, SeekEnd));
    // At the end of the file a read yields 0, not the -1 of a closed stream.
    EXPECT_EQ(in.Read(buffer, 4), 0);
    // Position 8 of 10: four bytes are asked for and two remain.
    ASSERT_TRUE(in.Seek(-2, SeekEnd));
    EXPECT_EQ(in.Read(buffer, 4), 2);
    EXPECT_EQ(std::string(buffer, 2), "89");
    in.Close();
    EXPECT_FALSE(in.IsOpen());

    FileStream again;
    ASSERT_TRUE(again.Open(fileRef, FileWrite));  // truncates
    again.Close();
    ASSERT_TRUE(again.Open(fileRef, FileRead));
    EXPECT_EQ(again.Length(), 0);
    again.Close();
    std::remove(path.c_str());
}

TEST(FileSpecPath, IsCutToItsBuffer) {
    FileSpec fileRef;
    // No byte starts as NUL, so a length of 255 shows that the cut path was given its own
    // terminator.
    std::memset(&fileRef, 0x55, sizeof fileRef);
    std::string longPath(400, 'p');
    SetFileSpecPath(fileRef, longPath.c_str());
    EXPECT_EQ(std::strlen(fileRef.path), 255u);
    EXPECT_FALSE(FileSpecEmpty(fileRef));
    SetFileSpecPath(fileRef, "");
    EXPECT_TRUE(FileSpecEmpty(fileRef));
}

}  // namespace
