// The common open and save dialogs shown for real and answered from a
// helper thread: the proposed name, the chosen file and a cancel.
#include "editor/shell/modal_dialogs.h"
#include "tests/editor/shell_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The file name field of the common dialogs.
const int kFileNameField = 0x480;

// Each test gets a real folder holding one empty file, and both are removed again afterwards, so
// the dialogs have a known path to work on.
class FileDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        useOwnResources();
        CreateDirectoryA("C:\\qvdialogs", nullptr);
        HANDLE file = CreateFileA("C:\\qvdialogs\\demo.qvs", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        CloseHandle(file);
    }
    void TearDown() override {
        // RemoveDirectoryA removes only an empty folder, so both file names go first; deleting one
        // that was never made fails without harm.
        DeleteFileA("C:\\qvdialogs\\demo.qvs");
        DeleteFileA("C:\\qvdialogs\\new.qvs");
        RemoveDirectoryA("C:\\qvdialogs");
    }
};

// Nonzero volume and directory let a test see whether the dialog cleared them or left them; the
// memset makes the bytes past the path's end known, so whole references can be compared with
// memcmp.
void setSpec(FileSpec& fileRef, const char* path) {
    std::memset(&fileRef, 0, sizeof fileRef);
    fileRef.volume = 7;
    fileRef.directory = 99;
    std::strcpy(fileRef.path, path);
}

TEST_F(FileDialogsTest, OpenReturnsTheChosenFile) {
    // The answerer has to exist before openFileDialog, which blocks this thread until the dialog
    // closes; IDOK accepts the name already proposed.
    DialogAnswer answer("Open", "", [&](HWND dialog) { PostMessageA(dialog, WM_COMMAND, IDOK, 0); });
    FileSpec fileRef;
    setSpec(fileRef, "C:\\qvdialogs\\demo.qvs");
    char filter[] = "Show Files|*.qvs|";
    EXPECT_TRUE(openFileDialog(nullptr, fileRef, filter, nullptr));
    answer.join();
    ASSERT_TRUE(answer.found());
    EXPECT_STREQ(fileRef.path, "C:\\qvdialogs\\demo.qvs");
    EXPECT_EQ(fileRef.volume, 0);
    EXPECT_EQ(fileRef.directory, 0);
    // The bars are turned into null characters within the caller's buffer: ten characters, a null,
    // five characters, a null and the array's own terminator make the 18 bytes compared, ending in
    // the double null a Windows filter list needs.
    EXPECT_EQ(std::memcmp(filter, "Show Files\0*.qvs\0", 18), 0);
}

// The dialog is offered the proposal tidied; a cancelled dialog leaves the
// caller's reference exactly as it came (a folder's closing separator too).
TEST_F(FileDialogsTest, CancelAnswersFalseAndLeavesTheReferenceAsItCame) {
    struct Case {
        const char* proposal;
        const char* offered;
    };
    const Case cases[] = {{"C:\\", ""}, {"C:\\qvdialogs\\", "C:\\qvdialogs"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.proposal);
        // A mark that tells a field read as empty from one never read.
        std::string proposed = "#";
        DialogAnswer answer("Open", "", [&](HWND dialog) {
            proposed = itemText(dialog, kFileNameField);
            PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        });
        FileSpec fileRef;
        setSpec(fileRef, c.proposal);
        const FileSpec before = fileRef;
        FileSpec folder;
        setSpec(folder, "C:\\qvdialogs");
        char filter[] = "All Files|*.*|";
        EXPECT_FALSE(openFileDialog(nullptr, fileRef, filter, &folder));
        answer.join();
        ASSERT_TRUE(answer.found());
        EXPECT_EQ(std::memcmp(&fileRef, &before, sizeof fileRef), 0);
        if (c.offered[0] == '\0') {
            EXPECT_EQ(proposed, "");
        }
    }
}

TEST_F(FileDialogsTest, SaveAppendsTheDefaultExtension) {
    TestWindow owner;
    testWindow = nullptr;
    ASSERT_TRUE(owner.create(nullptr, WindowFrame, testWindowProcedure()));
    DialogAnswer answer("Save As", "", [&](HWND dialog) { PostMessageA(dialog, WM_COMMAND, IDOK, 0); });
    FileSpec fileRef;
    setSpec(fileRef, "C:\\qvdialogs\\new\\");  // the trailing separator goes
    char filter[] = "Show Files|*.qvs|";
    FileSpec folder;
    setSpec(folder, "C:\\qvdialogs");
    EXPECT_TRUE(saveFileDialog(&owner, fileRef, filter, "qvs", &folder));
    answer.join();
    ASSERT_TRUE(answer.found());
    EXPECT_STREQ(fileRef.path, "C:\\qvdialogs\\new.qvs");
    EXPECT_EQ(fileRef.volume, 0);

    // No helper waits to answer here: the call has to return false without showing a dialog, or
    // the test would hang.
    setSpec(fileRef, "C:\\qvdialogs\\x.qvs");
    EXPECT_FALSE(saveFileDialog(nullptr, fileRef, filter, "qvs", nullptr));  // needs an owner
}

}  // namespace
