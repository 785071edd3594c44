// The shell's text work: path parts, shortcut letters, menu item texts,
// message texts, file dialog filters and proposals, and the registry's list.
#include "editor/shell/control_keys.h"
#include "editor/shell/menu_bar.h"
#include "editor/shell/modal_dialogs.h"
#include "editor/shell/path_parts.h"
#include "editor/shell/window_registry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// One input path with what each of the two functions must leave of it.
struct PathCase {
    const char* in;
    const char* fileName;
    const char* directory;
};

// Both functions cut the path in place, so each gets a fresh copy of the input. The name begins
// after the last separator, a backslash or a colon, and the directory part keeps that separator:
// "a:b\c" gives "c" and "a:b\".
TEST(PathPartsTest, FileNameAndDirectoryParts) {
    const PathCase cases[] = {
        {"C:\\a\\b.qvs", "b.qvs", "C:\\a\\"},
        {"b.qvs", "b.qvs", ""},
        {"C:b.qvs", "b.qvs", "C:"},
        {"C:\\shows\\demo.final.qvs", "demo.final.qvs", "C:\\shows\\"},
        {"C:\\pics\\", "", "C:\\pics\\"},
        {"", "", ""},
        {"\\", "\\", ""},              // the first character is never a separator
        {":", ":", ""},
        {"\\\\", "", "\\\\"},
        {"\\b.qvs", "\\b.qvs", ""},
        {"a:b\\c", "c", "a:b\\"},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.in);
        char path[64];
        std::strcpy(path, c.in);
        fileNamePart(path);
        EXPECT_STREQ(path, c.fileName);
        std::strcpy(path, c.in);
        directoryPart(path);
        EXPECT_STREQ(path, c.directory);
    }
    // Null must be accepted; there is no result to compare, the calls only have to return.
    fileNamePart(nullptr);
    directoryPart(nullptr);
}

TEST(PathPartsTest, LongPathsStayInsideTheirBuffers) {
    // A 1500-character name without a separator is cut to 1022 characters.
    std::vector<char> path(1501, 'n');
    path[1500] = '\0';
    std::vector<char> guard = path;
    fileNamePart(path.data());
    EXPECT_EQ(std::strlen(path.data()), 1022u);
    // Characters 0 to 1021 are the name and 1022 is its zero, so everything from 1023 on must be
    // as it was before the call.
    EXPECT_TRUE(std::equal(path.begin() + 1023, path.end(), guard.begin() + 1023));

    // A separator past the first 1022 characters is not seen.
    std::string late = std::string(1100, 'a') + "\\x.qvs";
    // The separator is at index 1100, out of reach, so the text counts as one long name and is cut
    // to its first 1022 letters.
    std::vector<char> text(late.begin(), late.end());
    text.push_back('\0');
    fileNamePart(text.data());
    EXPECT_EQ(std::string(text.data()), std::string(1022, 'a'));

    std::string early = "C:\\" + std::string(1019, 'f');  // exactly 1022
    text.assign(early.begin(), early.end());
    text.push_back('\0');
    // The three characters of the drive and 1019 letters fill the limit exactly, so the name comes
    // out whole.
    fileNamePart(text.data());
    EXPECT_EQ(std::string(text.data()), std::string(1019, 'f'));

    std::string deep = std::string(1500, 'd') + "\\name";
    text.assign(deep.begin(), deep.end());
    text.push_back('\0');
    // The limit of 1022 does not hold for directoryPart: the separator at index 1500 is found and
    // 1501 characters remain.
    directoryPart(text.data());
    EXPECT_EQ(std::string(text.data()), std::string(1500, 'd') + "\\");
}

// The first dot counts, not the last: "my.show.qvs" loses its middle part too, and ".qvs" becomes
// empty.
TEST(PathPartsTest, CutAtFirstDot) {
    const std::pair<const char*, const char*> cases[] = {
        {"my.show.qvs", "my"}, {"demo", "demo"}, {".qvs", ""}, {"", ""}, {"a.", "a"},
    };
    for (const auto& c : cases) {
        char text[32];
        std::strcpy(text, c.first);
        cutAtFirstDot(text);
        EXPECT_STREQ(text, c.second) << c.first;
    }
    cutAtFirstDot(nullptr);
}

// The letters arrive as control characters, their place in the alphabet: 'c' is 99, and 99 - 96 =
// 3. The code is passed by reference and replaced by the character.
TEST(ControlKeysTest, MapsTheShortcutCodes) {
    const std::pair<int32_t, char> mapped[] = {
        {3, 'c'},  {14, 'n'}, {15, 'o'}, {17, 'q'},  {19, 's'},  {22, 'v'},
        {24, 'x'}, {25, 'y'}, {26, 'z'}, {188, '>'}, {190, '<'},
    };
    for (const auto& m : mapped) {
        int32_t code = m.first;
        EXPECT_TRUE(mapControlKey(code)) << m.first;
        EXPECT_EQ(code, m.second) << m.first;
    }
    // Plain letters are refused too, so a code that has already been mapped to 'c' is not mapped
    // again.
    const int32_t unmappedCodes[] = {0, 1, 2, 4, 12, 13, 16, 18, 20, 21, 23, 27, 'c', 'q', 76, 187, 189, 191};
    for (int32_t unmapped : unmappedCodes) {
        int32_t code = unmapped;
        EXPECT_FALSE(mapControlKey(code)) << unmapped;
        // A refused code must come back unchanged, so the caller can still use it.
        EXPECT_EQ(code, unmapped);
    }
}

// The first slash splits the label and only the character after it becomes the key: "Two/A/B"
// drops "/B". With nothing after the slash the text ends at "Ctrl+".
TEST(MenuTextTest, LabelsBecomeItemTexts) {
    const std::pair<const char*, const char*> cases[] = {
        {"Load Picture/L", "Load Picture\tCtrl+L"},
        {"Enlarge Timeline/>", "Enlarge Timeline\tCtrl+>"},
        {"Cut/X", "Cut\tCtrl+X"},
        {"Delete", "Delete"},
        {"Ends/", "Ends\tCtrl+"},
        {"Two/A/B", "Two\tCtrl+A"},
        {"/Q", "\tCtrl+Q"},
    };
    for (const auto& c : cases) {
        char text[256];
        menuItemText(c.first, text, sizeof text);
        EXPECT_STREQ(text, c.second) << c.first;
    }
    char small[8];
    std::memset(small, '#', sizeof small);
    // The buffer has 8 bytes but the call is told 6: five characters and the zero fit, and the '#'
    // at index 6 shows that nothing was written past the stated size.
    menuItemText("Load Picture/L", small, 6);
    EXPECT_STREQ(small, "Load ");
    EXPECT_EQ(small[6], '#');
}

TEST(MessageTextTest, NumberIsAppendedUnlessNone) {
    char text[MessageTextCapacity];
    messageText(text, sizeof text, "Can't open graphics file", NoNumber);
    EXPECT_STREQ(text, "Can't open graphics file");
    messageText(text, sizeof text, "Can't open graphics file", 5);
    EXPECT_STREQ(text, "Can't open graphics file  [ 5 ]");
    messageText(text, sizeof text, "Bad", -12);
    EXPECT_STREQ(text, "Bad  [ -12 ]");
    // A null message counts as an empty one.
    messageText(text, sizeof text, nullptr, NoNumber);
    EXPECT_STREQ(text, "");

    // Too long for the box: cut, the number last to go.
    std::string long250(250, 'm');
    messageText(text, sizeof text, long250.c_str(), 123);
    // 250 letters and the five characters "  [ 1" make 255, which leaves room for the closing
    // zero.
    EXPECT_EQ(std::string(text), long250 + "  [ 1");
    std::string long400(400, 'm');
    messageText(text, sizeof text, long400.c_str(), 7);
    EXPECT_EQ(std::string(text), std::string(255, 'm'));
}

TEST(FileDialogTextTest, FilterBecomesAZeroSeparatedList) {
    char filter[] = "Show Files|*.qvs|All Files|*.*|";
    fileDialogFilter(filter);
    // The literal adds its own zero after the last written one, giving the double zero that ends a
    // filter list. The comparison is by memory because a string compare would stop at the first
    // zero.
    const char expected[] = "Show Files\0*.qvs\0All Files\0*.*\0";
    EXPECT_EQ(std::memcmp(filter, expected, sizeof expected), 0);
    fileDialogFilter(nullptr);
}

// One trailing backslash goes, and only one: "x\\" keeps its first. With clearShort a bare drive
// or a text as short as "abc" is emptied, while longer paths stay.
TEST(FileDialogTextTest, ProposedPathIsTidied) {
    struct Case {
        const char* in;
        bool clearShort;
        const char* out;
    };
    const Case cases[] = {
        {"C:\\", true, ""},          {"C:\\pics\\", true, "C:\\pics"}, {"C:\\a.qvs", true, "C:\\a.qvs"},
        {"abc", true, ""},           {"", true, ""},                    {"C:\\", false, "C:"},
        {"C:\\pics\\", false, "C:\\pics"}, {"\\", false, ""},          {"x\\\\", false, "x\\"},
    };
    for (const Case& c : cases) {
        char path[32];
        std::strcpy(path, c.in);
        tidyProposedPath(path, c.clearShort);
        EXPECT_STREQ(path, c.out) << c.in << " " << c.clearShort;
    }
}

// Stands for a window without creating one. The offset 0x1000 keeps fake(0) from being null, the
// value of a free entry.
HWND fake(int n) { return reinterpret_cast<HWND>(static_cast<INT_PTR>(0x1000 + n)); }

TEST(WindowRegistryTest, AppendRemoveAndSearch) {
    WindowRegistry r;
    r.clear();
    for (int i = 0; i < 5; ++i) r.registerWindow(fake(i));
    EXPECT_EQ(r.count, 5);
    r.unregisterWindow(fake(1));
    ASSERT_EQ(r.count, 4);
    // Removing the second entry moves the later ones down in order, and the place freed at the end
    // becomes null.
    const HWND order[] = {fake(0), fake(2), fake(3), fake(4)};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(r.handles[i], order[i]);
    EXPECT_EQ(r.handles[4], nullptr);
    // Removing a handle that was never listed changes nothing.
    r.unregisterWindow(fake(99));
    EXPECT_EQ(r.count, 4);
    EXPECT_FALSE(r.isEditorWindow(fake(1)));
    EXPECT_TRUE(r.isEditorWindow(fake(4)));
    r.unregisterWindow(fake(4));
    EXPECT_EQ(r.count, 3);
    EXPECT_FALSE(r.isEditorWindow(fake(4)));

    // A handle listed twice leaves one entry at a time.
    r.registerWindow(fake(0));
    // The list is now 0, 2, 3, 0. The first 0 goes, so 2 moves to the front and the later 0 is
    // still found.
    r.unregisterWindow(fake(0));
    EXPECT_TRUE(r.isEditorWindow(fake(0)));
    EXPECT_EQ(r.handles[0], fake(2));
}

TEST(WindowRegistryTest, AFullRegistryTakesNoMore) {
    WindowRegistry r;
    r.clear();
    // The ten handles beyond the capacity are dropped without disturbing the ones already listed.
    for (int i = 0; i < WindowRegistrySize + 10; ++i) r.registerWindow(fake(i));
    EXPECT_EQ(r.count, WindowRegistrySize);
    EXPECT_TRUE(r.isEditorWindow(fake(WindowRegistrySize - 1)));
    EXPECT_FALSE(r.isEditorWindow(fake(WindowRegistrySize)));
    // Removing one makes room again, and the new handle goes to the last place, not to the front
    // where the old one was.
    r.unregisterWindow(fake(0));
    r.registerWindow(fake(500));
    EXPECT_EQ(r.count, WindowRegistrySize);
    EXPECT_EQ(r.handles[WindowRegistrySize - 1], fake(500));
    r.clear();
    EXPECT_EQ(r.count, 0);
    EXPECT_FALSE(r.isEditorWindow(fake(500)));
}

}  // namespace
