// The Windows qvtool.exe carries the placeholder bitmap the plug-in shows for
// a picture that cannot be read, so that both draw the same picture.
#include "imaging/picture_readers.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>

namespace {

struct Bytes {
    const void* data = nullptr;
    DWORD size = 0;
};

Bytes bitmap(HMODULE module, int id) {
    Bytes b;
    HRSRC found = module ? FindResourceA(module, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(2)) : nullptr;
    if (!found) return b;
    b.data = LockResource(LoadResource(module, found));
    b.size = SizeofResource(module, found);
    return b;
}

TEST(QvtoolResources, PlaceholderBitmapIsThePluginsOwn) {
    HMODULE tool = LoadLibraryExA("qvtool.exe", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    HMODULE plugin = LoadLibraryExA("Quorvantile.avx", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(tool, nullptr);
    ASSERT_NE(plugin, nullptr);
    const Bytes mine = bitmap(tool, PlaceholderPicture);
    const Bytes theirs = bitmap(plugin, PlaceholderPicture);
    ASSERT_NE(theirs.data, nullptr);
    ASSERT_NE(mine.data, nullptr);
    ASSERT_EQ(mine.size, theirs.size);
    EXPECT_EQ(0, std::memcmp(mine.data, theirs.data, mine.size));
    FreeLibrary(tool);
    FreeLibrary(plugin);
}

}  // namespace
