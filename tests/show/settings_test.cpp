/*
 * Checks the settings text, from the choice of its file through loading, lookup and change to
 * saving. The tests work on the globals settingsText, dataFolder and effectName, where the last
 * two decide which path SettingsPath builds. The fixture therefore sets both before it asks for
 * the path, and each test starts without a file and calls LoadSettings before it reads or changes
 * a setting. The tests after the fixture's set the globals themselves and put the Windows version
 * flag back.
 */
#include "show/settings.h"

#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

std::string tempFolder() {
#ifdef _WIN32
    char path[MAX_PATH];
    GetTempPathA(sizeof path, path);
    std::string folder = std::string(path) + "qv-settings-test";
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
#else
    char pattern[] = "/tmp/qv-settings-XXXXXX";
    const char* made = mkdtemp(pattern);
    return made ? made : "/tmp";
#endif
}

// Points the settings at a temporary folder and holds the path that LoadSettings and SaveSettings
// will use.
class Settings : public ::testing::Test {
protected:
    void SetUp() override {
        folder = tempFolder();
        std::snprintf(dataFolder, sizeof dataFolder, "%s", folder.c_str());
        std::snprintf(effectName, sizeof effectName, "Quorvantile");
        SettingsPath(path);
        // On Windows the folder has a fixed name, so a file from an earlier run could still be
        // there.
        std::remove(path);
    }
    void TearDown() override {
        std::remove(path);
        // An empty dataFolder keeps later tests from using this one's folder.
        dataFolder[0] = '\0';
    }
    void writeFile(const std::string& content) {
        std::FILE* f = std::fopen(path, "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(content.data(), 1, content.size(), f);
        std::fclose(f);
    }
    std::string readFile() {
        std::string content;
        std::FILE* f = std::fopen(path, "rb");
        if (!f) return content;
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) content.append(buffer, n);
        std::fclose(f);
        return content;
    }
    std::string folder;
    char path[SettingsPathSize];
};

TEST_F(Settings, MissingFileGivesTheSectionLineAndDefaults) {
    LoadSettings();
    EXPECT_STREQ(settingsText, "[Quorvantile]\r\n");
    EXPECT_EQ(GetSettingInt("AspectMode", 7500), 7500);
    char value[16];
    // The return value tells whether the key was found; the default is copied out in either case.
    EXPECT_FALSE(GetSetting("AltImageFolder", "none", value, sizeof value));
    EXPECT_STREQ(value, "none");
}

TEST_F(Settings, FileWithoutTheEffectNameIsReplaced) {
    // The text must hold the effect's name to be accepted. Otherwise all of it goes, so Scale
    // falls back to 100.
    writeFile("[Other]\r\nScale=150\r\n");
    LoadSettings();
    EXPECT_STREQ(settingsText, "[Quorvantile]\r\n");
    EXPECT_EQ(GetSettingInt("Scale", 100), 100);
}

TEST_F(Settings, KeysAreFoundOnlyAtLineStarts) {
    // "Scale=" also occurs inside "TimeScale=12", which stands first, so a plain substring search
    // would return 12.
    writeFile("[Quorvantile]\r\nTimeScale=12\r\nScale=150\r\nName=abc\r\n");
    LoadSettings();
    EXPECT_EQ(GetSettingInt("Scale", 100), 150);
    EXPECT_EQ(GetSettingInt("TimeScale", 0), 12);
    // Name exists but is no number, so it reads as 0. The default serves only for a key that is
    // not found.
    EXPECT_EQ(GetSettingInt("Name", 5), 0);
    EXPECT_EQ(GetSettingInt("Missing", -7), -7);
}

// A value ends at its carriage return. Without one the key counts as absent for reading, and here
// PutSetting leaves the text alone too.
TEST_F(Settings, ValueWithoutCarriageReturnIsNotFound) {
    writeFile("[Quorvantile]\r\nScale=150");
    LoadSettings();
    EXPECT_EQ(GetSettingInt("Scale", 100), 100);
    PutSetting("Scale", "9");  // nothing to replace without the CR
    EXPECT_STREQ(settingsText, "[Quorvantile]\r\nScale=150");
}

TEST_F(Settings, PutReplacesAppendsAndStripsLineBreaks) {
    LoadSettings();
    PutSettingInt("Scale", 150);
    PutSetting("AltImageFolder", "c:\\pic\r\ntures");
    PutSettingInt("Scale", -25);
    // Scale was changed in place and so stays ahead of the key added after it. Its line also
    // became shorter, from 150 to -25, without leaving a stray character. The CR and LF inside the
    // folder name are dropped, since they would break the value into two lines.
    EXPECT_STREQ(settingsText, "[Quorvantile]\r\nScale=-25\r\nAltImageFolder=c:\\pictures\r\n");
    char value[8];
    EXPECT_TRUE(GetSetting("AltImageFolder", "", value, sizeof value));
    EXPECT_STREQ(value, "c:\\pict");  // cut to the destination's capacity
}

TEST_F(Settings, FullTextRefusesNewKeysAndLongerValues) {
    LoadSettings();
    PutSetting("Big1", std::string(500, 'x').c_str());  // 15 + 507
    // The text now has 522 characters. "Big2=" and the line end take 7, so 471 x's bring it to
    // exactly 1000.
    std::string big(1000 - std::strlen(settingsText) - 7, 'x');
    PutSetting("Big2", big.c_str());
    ASSERT_EQ(std::strlen(settingsText), 1000u);
    // This line would need 6 + 18 + 2 = 26 characters, making 1026, which is over the limit of
    // 1023.
    PutSetting("Extra", "123456789012345678");
    EXPECT_EQ(std::strlen(settingsText), 1000u);
    PutSetting("Extra", "1234567890");  // 1000 + 6 + 10 + 2 = 1018 fits
    EXPECT_EQ(std::strlen(settingsText), 1018u);
    std::string longer(40, 'y');
    // Going from 10 to 40 characters would make 1018 + 30 = 1048. The old value must survive the
    // refusal whole and not be cut or removed.
    PutSetting("Extra", longer.c_str());  // would pass 1023 characters
    EXPECT_EQ(GetSettingInt("Extra", 0), 1234567890);
    EXPECT_LE(std::strlen(settingsText), 1023u);
}

TEST_F(Settings, LongFileIsReadAsItsFirst1023Characters) {
    std::string content = "[Quorvantile]\r\n" + std::string(2000, 'a');
    writeFile(content);
    LoadSettings();
    EXPECT_EQ(std::strlen(settingsText), 1023u);
    // The section line takes 15 characters, so 1008 of the 2000 letters remain.
    EXPECT_EQ(std::string(settingsText), content.substr(0, 1023));
}

// A settings file that is there but cannot be read (here a folder in its
// place) must not cost the session the settings it holds.
TEST_F(Settings, UnreadableFileLeavesTheTextAsItWas) {
    LoadSettings();
    PutSettingInt("Scale", 150);
#ifdef _WIN32
    ASSERT_TRUE(CreateDirectoryA(path, nullptr));
#else
    // A folder at the path exists but cannot be read as a file. That must not be taken for a
    // missing file, for which LoadSettings resets the text to the section line.
    ASSERT_EQ(mkdir(path, 0700), 0);
#endif
    LoadSettings();
#ifdef _WIN32
    RemoveDirectoryA(path);
#else
    rmdir(path);
#endif
    EXPECT_STREQ(settingsText, "[Quorvantile]\r\nScale=150\r\n");
}

TEST_F(Settings, SaveWritesTheTextByteForByte) {
    LoadSettings();
    PutSettingInt("AspectMode", 5625);
    ASSERT_TRUE(SaveSettings());
    // The line ends stay CR LF on every platform, because the file is compared in binary.
    EXPECT_EQ(readFile(), "[Quorvantile]\r\nAspectMode=5625\r\n");
    // Loading again shows that the value comes back from the file.
    LoadSettings();
    EXPECT_EQ(GetSettingInt("AspectMode", 7500), 5625);
}

TEST(SettingsPathChoice, FollowsVersionAndDataFolder) {
    char path[SettingsPathSize];
    const char sep = PlatformPathSeparator();
    // These globals are shared with the other tests, so the flag is saved here and restored at the
    // end.
    bool savedVersion = windowsSixOrLater;
    windowsSixOrLater = true;
    dataFolder[0] = '\0';
    SettingsPath(path);
    EXPECT_EQ(std::string(path), std::string("c:\\Users\\Public") + sep + "Quorvantile.ini");
    std::snprintf(dataFolder, sizeof dataFolder, "d:\\ab");  // five characters: ignored
    SettingsPath(path);
    EXPECT_EQ(std::string(path), std::string("c:\\Users\\Public") + sep + "Quorvantile.ini");
    // Seven characters are enough for the folder to be used in place of the public one.
    std::snprintf(dataFolder, sizeof dataFolder, "d:\\data");
    SettingsPath(path);
    EXPECT_EQ(std::string(path), std::string("d:\\data") + sep + "Quorvantile.ini");
    // A folder this long cannot be allowed to overrun the path buffer or push the file name out of
    // it.
    std::string huge(511, 'f');
    std::snprintf(dataFolder, sizeof dataFolder, "%s", huge.c_str());
    SettingsPath(path);
    EXPECT_LT(std::strlen(path), static_cast<size_t>(SettingsPathSize));
    EXPECT_NE(std::strstr(path, "Quorvantile.ini"), nullptr);
    dataFolder[0] = '\0';
    windowsSixOrLater = savedVersion;
}

TEST(ParseDecimal, ReadsLeadingDigits) {
    struct Case { const char* text; int32_t value; } cases[] = {
        {"150", 150}, {"-25x", -25}, {"+7", 7}, {"abc", 0}, {"", 0},
        {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1},
    };
    // Parsing stops at the first character that is no digit, so "-25x" gives -25, and text without
    // leading digits gives 0. Numbers too large for 32 bits stop at the nearest limit instead of
    // wrapping round.
    for (const Case& c : cases) EXPECT_EQ(ParseDecimal(c.text), c.value) << c.text;
}

#ifdef _WIN32
// Writes to the machine-wide part of the registry, so the test needs the rights to do that.
TEST(DataFolder, ComesFromTheHostsRegistryValueOnNewerWindows) {
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Avid Technology\\AVX Plug-ins", 0,
                              nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const char value[] = "c:\\qvdata";
    // sizeof counts the terminating zero, which belongs to the data of a REG_SZ value.
    RegSetValueExA(key, "DataDirectory", 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                   sizeof value);
    bool savedVersion = windowsSixOrLater;
    windowsSixOrLater = true;
    FindDataFolder();
    EXPECT_STREQ(dataFolder, "c:\\qvdata");
    windowsSixOrLater = false;
    // The value is still in the registry, but the older version ignores it, and the folder found
    // by the first call must be cleared.
    FindDataFolder();
    EXPECT_STREQ(dataFolder, "");
    RegDeleteValueA(key, "DataDirectory");
    RegCloseKey(key);
    windowsSixOrLater = true;
    // On the newer version a value that does not exist gives an empty folder.
    FindDataFolder();
    EXPECT_STREQ(dataFolder, "");
    windowsSixOrLater = savedVersion;
}
#endif

}  // namespace
