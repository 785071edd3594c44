// The picture filter in a real open dialog: PNG files are listed under "All
// Graphics Files" and under their own filter, other files are not. A
// screenshot of the dialog goes to the build tree's artefacts folder.
#include "editor/main/picture_file_filter.h"
#include "editor/shell/modal_dialogs.h"
#include "tests/editor/shell_test_support.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Opens the real file dialog on a folder of four empty files and checks which of them each filter
// lists. The fixture creates the folder and files and removes them again. While openFileDialog
// blocks the test, the DialogAnswer callback reads the filter names, waits for the file view to
// fill, saves a screenshot, picks two filters in turn and cancels. It leaves its findings in the
// test's locals, which are compared after join().
const int kFilterCombo = 0x470;
const char* const kFolder = "C:\\qvpictures";
const char* const kFiles[] = {"title.png", "logo.bmp", "card.tif", "notes.txt"};

std::string inFolder(const char* name) { return std::string(kFolder) + "\\" + name; }

class PictureDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        useOwnResources();
        // The result is not checked, so a folder left by an earlier run will do; CREATE_ALWAYS
        // likewise replaces files already there.
        CreateDirectoryA(kFolder, nullptr);
        for (const char* name : kFiles) {
            HANDLE file = CreateFileA(inFolder(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
            ASSERT_NE(file, INVALID_HANDLE_VALUE);
            CloseHandle(file);
        }
    }
    void TearDown() override {
        // The files go first, because RemoveDirectoryA removes only an empty folder.
        for (const char* name : kFiles) DeleteFileA(inFolder(name).c_str());
        RemoveDirectoryA(kFolder);
    }
};

// EnumChildWindows calls this for nested children too. TRUE goes on to the next window; FALSE
// stops at the first list view, whose handle is stored through the pointer passed in found.
BOOL CALLBACK findListView(HWND window, LPARAM found) {
    char name[32] = {};
    GetClassNameA(window, name, sizeof name);
    if (std::strcmp(name, WC_LISTVIEWA) != 0) return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

// The names the dialog's file view shows, sorted.
std::vector<std::string> listedFiles(HWND dialog) {
    HWND view = nullptr;
    EnumChildWindows(dialog, findListView, reinterpret_cast<LPARAM>(&view));
    std::vector<std::string> names;
    // A dialog without a view yet gives an empty list, which the polling callers treat as not
    // ready.
    if (!view) return names;
    const int count = static_cast<int>(SendMessageA(view, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[MAX_PATH] = {};
        LVITEMA item = {};
        item.iSubItem = 0;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendMessageA(view, LVM_GETITEMTEXTA, i, reinterpret_cast<LPARAM>(&item));
        names.push_back(text);
    }
    // Sorting keeps the comparisons independent of the order the view uses.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> filterNames(HWND combo) {
    std::vector<std::string> names;
    const int count = static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[128] = {};
        // Copies only text that fits with its terminator: 127 characters fit into 128 bytes, while
        // a longer name is listed as an empty string.
        if (SendMessageA(combo, CB_GETLBTEXTLEN, i, 0) < static_cast<LRESULT>(sizeof text))
            SendMessageA(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        names.push_back(text);
    }
    return names;
}

// As a user's choice in the list ends: the dialog filters its view on CBN_SELENDOK.
std::vector<std::string> chooseFilter(HWND dialog, HWND combo, int index, size_t expected) {
    // CB_SETCURSEL does not notify the parent, so the dialog would not learn of the new choice
    // without the WM_COMMAND sent next.
    SendMessageA(combo, CB_SETCURSEL, index, 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kFilterCombo, CBN_SELENDOK), reinterpret_cast<LPARAM>(combo));
    std::vector<std::string> files = listedFiles(dialog);
    // Polls for up to 5 seconds (100 times 50 ms) until the number of files matches. The last
    // listing is returned either way, so a timeout shows in the caller's comparison.
    for (int i = 0; i < 100 && files.size() != expected; ++i) {
        Sleep(50);
        files = listedFiles(dialog);
    }
    return files;
}

// The dialog as it is on screen, as a 24-bit BMP file.
bool saveScreenshot(HWND window, const std::string& path) {
    RECT r;
    if (!GetWindowRect(window, &r)) return false;
    const int w = r.right - r.left, h = r.bottom - r.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    // A positive height makes the rows run bottom-up, the order a BMP file expects, so the bits
    // can be written as they are.
    info.bmiHeader.biHeight = h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool saved = false;
    if (bitmap) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
        // GDI may batch its drawing; the flush completes the copy before bits is read directly.
        GdiFlush();
        // Rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes, and (15 + 3) & ~3
        // gives 16.
        const DWORD rowBytes = (3 * w + 3) & ~3u, pixelBytes = rowBytes * h;
        BITMAPFILEHEADER file = {};
        file.bfType = 0x4D42;
        // The pixels follow the two headers directly, as a 24-bit bitmap has no palette.
        file.bfOffBits = sizeof file + sizeof info.bmiHeader;
        file.bfSize = file.bfOffBits + pixelBytes;
        if (FILE* f = std::fopen(path.c_str(), "wb")) {
            saved = std::fwrite(&file, sizeof file, 1, f) == 1 &&
                    std::fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, f) == 1 &&
                    std::fwrite(bits, pixelBytes, 1, f) == 1;
            // fclose comes first in the expression so that it runs even after a failed write; its
            // own failure also counts, since buffered data may be written only then.
            saved = std::fclose(f) == 0 && saved;
        }
        // The bitmap has to be deselected from the DC before it can be deleted.
        SelectObject(memory, old);
        DeleteObject(bitmap);
    }
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return saved;
}

std::string artefactsFolder() {
    const char* build = std::getenv("QV_BUILD_DIR");
    std::string folder = std::string(build ? build : ".") + "/artefacts";
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

TEST_F(PictureDialogTest, PngFilesUnderAllGraphicsFilesAndTheirOwnFilter) {
    std::vector<std::string> filters, allGraphics, pngOnly, bmpOnly;
    bool shot = false;
    const std::string screenshot = artefactsFolder() + "/picture_dialog.bmp";
    DialogAnswer answer("Open", "", [&](HWND dialog) {
        HWND combo = GetDlgItem(dialog, kFilterCombo);
        filters = filterNames(combo);
        // The view fills itself once the dialog has settled.
        for (int i = 0; i < 100 && listedFiles(dialog).size() < 3; ++i) Sleep(50);
        allGraphics = listedFiles(dialog);
        shot = saveScreenshot(dialog, screenshot);
        // 1 and 5 are positions in the filter list, BMP and PNG, counted from "All Graphics Files"
        // at 0. Each should leave one file.
        bmpOnly = chooseFilter(dialog, combo, 1, 1);
        pngOnly = chooseFilter(dialog, combo, 5, 1);
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    PictureFileFilter filter(false);
    FileSpec fileRef = {};
    FileSpec folder = {};
    std::strcpy(folder.path, kFolder);
    // The callback ends the dialog with IDCANCEL, so false is the expected result.
    EXPECT_FALSE(openFileDialog(nullptr, fileRef, filter.text, &folder));
    answer.join();
    ASSERT_TRUE(answer.found());
    EXPECT_EQ(filters, (std::vector<std::string>{"All Graphics Files", "BMP Files (*.bmp)", "Targa Files (*.tga)",
                                                 "TIFF Files (*.tif)", "Photoshop Files (*.psd)",
                                                 "PNG Files (*.png)", "All Files (*.*)"}));
    // notes.txt is in the folder too, and its absence here shows that the filter works.
    EXPECT_EQ(allGraphics, (std::vector<std::string>{"card.tif", "logo.bmp", "title.png"}));
    EXPECT_EQ(bmpOnly, (std::vector<std::string>{"logo.bmp"}));
    EXPECT_EQ(pngOnly, (std::vector<std::string>{"title.png"}));
    EXPECT_TRUE(shot) << screenshot;
}

}  // namespace
