// Discarding, then opening the editor again in the same process, as a host
// that keeps the plug-in loaded does (qvhost edit opens it once a process):
// the second opening shows the instance's show, not the edit thrown away,
// and applying it stores that show with a new stamp.
#include "show/show.h"
#include "show/stored_show.h"
#include "tests/editor/main/editor_session.h"
#include "tests/imaging/picture_fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Environment : public ::testing::Environment {
public:
    void SetUp() override { prepareLibrary("[Quorvantile]\r\n"); }
};
const auto* const environment = ::testing::AddGlobalTestEnvironment(new Environment);

std::vector<uint8_t> storedFixture() {
    std::vector<uint8_t> show = ReadWholeFile(sourceFolder() + "/tests/data/shows/small.qvs");
    if (show.size() < size_t(InstanceDataBytes)) show.resize(InstanceDataBytes, 0);
    return show;
}

TEST(ReopenAfterDiscard, TheSecondOpeningShowsTheStoredShowNotTheDiscardedEdit) {
    ASSERT_TRUE(SetCurrentDirectoryA((sourceFolder() + "/tests/data/shows").c_str()));
    const std::vector<uint8_t> fixture = storedFixture();
    SessionInstance instance;
    prepareInstance(instance, &fixture);
    bool deleted = false;
    // Tab goes to picture 0's key at 7, Delete takes it; then the File
    // menu's last item quits without applying.
    const int32_t discarded = runEditorSession(instance, [&](HWND window) {
        sendKeys(window, "Tab Delete");
        deleted = waitFor([] { return theShow->keyCounts[0] == 1; });
        sendKeys(window, "F10 Down Up Return");
    });
    EXPECT_TRUE(deleted);
    EXPECT_EQ(discarded, 0);
    EXPECT_EQ(instanceData(instance), fixture);

    int32_t keysWhenReopened = -1;
    const int32_t applied = runEditorSession(instance, [&](HWND window) {
        keysWhenReopened = theShow->keyCounts[0];
        sendKeys(window, "ctrl+q");
    });
    EXPECT_EQ(keysWhenReopened, 2);
    EXPECT_EQ(applied, 1);
    const std::vector<uint8_t> data = instanceData(instance);
    ASSERT_EQ(data.size(), fixture.size());
    EXPECT_NE(data[2] | data[3] << 8, fixture[2] | fixture[3] << 8);
    SetCurrentDirectoryA(sourceFolder().c_str());
}

}  // namespace
