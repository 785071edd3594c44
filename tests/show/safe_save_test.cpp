/*
 * Checks that SaveFileAtomically either puts the complete new content in place or leaves the old
 * file as it was. The tests write a known file, save over it and compare bytes. On systems other
 * than Windows, forked children are killed in the middle of a save or run into a file-size limit,
 * and the parent then looks at what remains in the folder.
 */
#include "show/safe_save.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#ifndef _WIN32
#include <csignal>
#include <dirent.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

std::string tempFolder() {
    const char* dir = std::getenv("TEMP");
    if (!dir) dir = "/tmp";
    return dir;
}

// The marker "<missing>" keeps a file that is absent apart from one that is empty, which a save of
// 0 bytes may rightly leave.
std::string readAll(const std::string& path) {
    std::string content;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return "<missing>";
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) content.append(buffer, n);
    std::fclose(f);
    return content;
}

// A failed ASSERT returns from this helper only; the calling test goes on.
void writeAll(const std::string& path, const std::string& content) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(content.data(), 1, content.size(), f);
    std::fclose(f);
}

TEST(SafeSave, ReplacesTheFileWithTheCompleteNewContent) {
    std::string path = tempFolder() + "/qv-safe-save.bin";
    writeAll(path, "old content");
    // 5000 bytes exceed the 4096-byte buffer of readAll, so the comparison also covers content
    // read in more than one piece.
    std::string fresh(5000, 'n');
    ASSERT_TRUE(SaveFileAtomically(path.c_str(), fresh.data(), static_cast<uint32_t>(fresh.size())));
    EXPECT_EQ(readAll(path), fresh);
    ASSERT_TRUE(SaveFileAtomically(path.c_str(), "", 0));
    EXPECT_EQ(readAll(path), "");
    std::remove(path.c_str());
}

TEST(SafeSave, AFolderThatCannotBeWrittenLeavesNothingBehind) {
    std::string path = tempFolder() + "/qv-no-such-folder/sub/file.bin";
    EXPECT_FALSE(SaveFileAtomically(path.c_str(), "x", 1));
    EXPECT_EQ(readAll(path), "<missing>");
    EXPECT_FALSE(SaveFileAtomically(nullptr, "x", 1));
    EXPECT_FALSE(SaveFileAtomically("", "x", 1));
}

// What a save cut short left beside its target is written over by the next
// save of that target, which leaves the target alone.
TEST(SafeSave, TheNextSaveReplacesALeftoverTemporary) {
    std::string path = tempFolder() + "/qv-safe-leftover.bin";
    // This must be the very name the save uses for its temporary file. Under another name the
    // leftover would survive and the "<missing>" check would fail.
    std::string leftover = path + ".tmp";
    writeAll(path, "old content");
    writeAll(leftover, "half a save");
    ASSERT_TRUE(SaveFileAtomically(path.c_str(), "new content", 11));
    EXPECT_EQ(readAll(path), "new content");
    EXPECT_EQ(readAll(leftover), "<missing>");
    std::remove(path.c_str());
    std::remove(leftover.c_str());
}

#ifndef _WIN32
// A new folder holding show.qvs with "the previous show"; the show's path.
std::string previousShow(std::string& folder) {
    // mkdtemp writes the chosen name into this array, so it cannot be a string literal. If it
    // fails, folder is left empty, which the callers test for.
    char pattern[] = "/tmp/qv-safe-XXXXXX";
    folder = mkdtemp(pattern) ? pattern : "";
    std::string path = folder + "/show.qvs";
    writeAll(path, "the previous show");
    return path;
}

// Names that begin with a dot are skipped, which also drops the entries "." and "..".
int filesIn(const std::string& folder) {
    int files = 0;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.') ++files;
        closedir(dir);
    }
    return files;
}

// Saves killed at any moment leave the target and at most one temporary.
TEST(SafeSave, KilledSavesLeaveAtMostOneTemporary) {
    std::string folder;
    const std::string path = previousShow(folder);
    ASSERT_FALSE(folder.empty());
    const std::string big(200000, 'b');
    for (int kill = 0; kill < 40; ++kill) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child never leaves this loop, so it cannot run on into the rest of the test;
            // only the signal ends it.
            for (;;) SaveFileAtomically(path.c_str(), big.data(), static_cast<uint32_t>(big.size()));
        }
        // The delay grows from 1 ms to 1000 + 250 * 39 = 10750 microseconds, so that the kills hit
        // different stages of a save.
        usleep(1000 + 250 * kill);
        ::kill(child, SIGKILL);
        // Waiting makes sure the child is gone before the next one starts or the folder is
        // counted.
        waitpid(child, nullptr, 0);
    }
    // Two files are the target and one temporary. More would mean that interrupted saves pile up.
    EXPECT_LE(filesIn(folder), 2);
    const std::string content = readAll(path);
    EXPECT_TRUE(content == "the previous show" || content == big);
    ASSERT_TRUE(SaveFileAtomically(path.c_str(), "last", 4));
    EXPECT_EQ(filesIn(folder), 1);
    std::remove(path.c_str());
    rmdir(folder.c_str());
}

// A write that fails half-way (the file-size limit stops it) leaves the
// previous file as it was and no temporary file beside it.
TEST(SafeSave, AWriteThatFailsHalfWayKeepsThePreviousFile) {
    std::string folder;
    const std::string path = previousShow(folder);
    ASSERT_FALSE(folder.empty());
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default SIGXFSZ ends the process. Once ignored, the write past 4096 bytes fails with
        // an error instead, and the save has to handle it.
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::string big(100000, 'b');
        bool saved = SaveFileAtomically(path.c_str(), big.data(), static_cast<uint32_t>(big.size()));
        // _exit keeps the child from running the parent's exit handlers and test reporting. Status
        // 0 means the save reported failure, as it should.
        _exit(saved ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed save reported success";
    EXPECT_EQ(readAll(path), "the previous show");
    EXPECT_EQ(filesIn(folder), 1);
    std::remove(path.c_str());
    rmdir(folder.c_str());
}
#endif

}  // namespace
