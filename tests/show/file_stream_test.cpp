/*
 * Exercises file streams against real files in the temp directory, along with the path buffer of
 * FileSpec. A digit string is written, then read back after seeks from each origin, so the bytes
 * returned show the position. Failed calls on a closed stream are told apart from reads that
 * merely reach the end.
 */
#include "show/file_stream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

FileSpec specFor(const std::string& path) {
    FileSpec spec;
    std::memset(&spec, 0, sizeof spec);
    spec.volume = 3;
    spec.directory = 77;
    SetFileSpecPath(spec, path.c_str());
    return spec;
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
    EXPECT_FALSE(stream.Open(specFor(tempPath("qv-no-such-dir/x/y.bin")), FileRead));
    EXPECT_FALSE(stream.IsOpen());
}

TEST(FileStream, WritesReadsAndSeeksFromEachOrigin) {
    std::string path = tempPath("qv-stream-test.bin");
    FileSpec spec = specFor(path);
    {
        FileStream out;
        ASSERT_TRUE(out.Open(spec, FileWrite));
        EXPECT_EQ(out.Write("0123456789", 10), 10);
        // A packed member: compare a copy, not a reference to a misaligned field.
        EXPECT_EQ(static_cast<int32_t>(out.Spec().directory), 77);
        EXPECT_STREQ(out.Spec().path, path.c_str());
    }
    FileStream in;
    ASSERT_TRUE(in.Open(spec, FileRead));
    EXPECT_EQ(in.Length(), 10);
    char buffer[16] = {};
    ASSERT_TRUE(in.Seek(3, SeekStart));
    EXPECT_EQ(in.Read(buffer, 2), 2);
    EXPECT_EQ(std::string(buffer, 2), "34");
    // Seeks from position 5, where the two-byte read at 3 ended, so the next byte is '7'.
    ASSERT_TRUE(in.Seek(2, SeekCurrent));
    EXPECT_EQ(in.Read(buffer, 1), 1);
    EXPECT_EQ(buffer[0], '7');
    ASSERT_TRUE(in.Seek(0, SeekEnd));
    // At the end of the file a read gives 0, not the -1 of a closed stream.
    EXPECT_EQ(in.Read(buffer, 4), 0);
    ASSERT_TRUE(in.Seek(-2, SeekEnd));
    // Only two bytes remain, so a request for four returns the short count.
    EXPECT_EQ(in.Read(buffer, 4), 2);
    EXPECT_EQ(std::string(buffer, 2), "89");
    in.Close();
    EXPECT_FALSE(in.IsOpen());

    FileStream again;
    ASSERT_TRUE(again.Open(spec, FileWrite));  // truncates
    again.Close();
    ASSERT_TRUE(again.Open(spec, FileRead));
    EXPECT_EQ(again.Length(), 0);
    again.Close();
    std::remove(path.c_str());
}

TEST(FileSpecPath, IsCutToItsBuffer) {
    FileSpec spec;
    // The nonzero fill leaves no terminator in the buffer, so strlen stops at 255 only if
    // SetFileSpecPath writes one.
    std::memset(&spec, 0x55, sizeof spec);
    std::string longPath(400, 'p');
    SetFileSpecPath(spec, longPath.c_str());
    EXPECT_EQ(std::strlen(spec.path), 255u);
    EXPECT_FALSE(FileSpecEmpty(spec));
    SetFileSpecPath(spec, "");
    EXPECT_TRUE(FileSpecEmpty(spec));
}

}  // namespace
