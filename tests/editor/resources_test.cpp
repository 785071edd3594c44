// The compiled resources, read raw from the test program and from the
// plug-in: every bitmap at its size and depth, the cursors' hot spots, the
// icon group, the prompt dialog's template and the placeholder's pixels.
#include "resources/placeholder_art.h"
#include "resources/resource_ids.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Checks the resources compiled into the test program and the plug-in by parsing their raw bytes.
// Most tests loop over modules(), fetch a block with resource() and read its little-endian fields
// with u16 and u32 at fixed offsets. The prompt's template has fields of varying length, so Reader
// walks through it instead. A missing resource comes back with null data and size 0, which is why
// a size check has to come before the first read.
struct Module {
    const char* name;
    HMODULE handle;
};

std::vector<Module> modules() {
    // Loaded once and kept for the whole run, so pointers into its resources stay valid. As a data
    // file it is mapped without running its code.
    static HMODULE plugin = LoadLibraryExA("Quorvantile.avx", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    return {{"test program", GetModuleHandleA(nullptr)}, {"plug-in", plugin}};
}

struct Bytes {
    const uint8_t* data = nullptr;
    DWORD size = 0;
};

// The bytes belong to the module and are not freed by the caller.
Bytes resource(HMODULE module, int id, LPCSTR type) {
    Bytes b;
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), type);
    if (!found) return b;
    HGLOBAL loaded = LoadResource(module, found);
    b.data = static_cast<const uint8_t*>(LockResource(loaded));
    b.size = SizeofResource(module, found);
    return b;
}

// Reading byte by byte works at any address, aligned or not: the bytes 34 12 give 0x1234.
uint16_t u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// The cast before the shift keeps a high half of 0x8000 or more from being shifted into the sign
// bit of an int.
uint32_t u32(const uint8_t* p) { return u16(p) | (static_cast<uint32_t>(u16(p + 2)) << 16); }

struct BitmapCase {
    int id;
    int width;
    int height;
    int bitsPerPixel;
};

const BitmapCase kBitmaps[] = {
    {102, 18, 18, 4}, {103, 18, 18, 4}, {104, 18, 18, 4}, {105, 18, 18, 4}, {106, 18, 18, 4},
    {107, 18, 18, 4}, {108, 18, 18, 4}, {109, 18, 18, 4}, {110, 18, 18, 4}, {111, 18, 18, 4},
    {113, 128, 128, 8}, {120, 12, 12, 4}, {128, 12, 12, 4}, {129, 12, 12, 4}, {131, 12, 12, 4},
    {143, 12, 12, 4}, {148, 12, 12, 4}, {150, 12, 12, 4}, {121, 18, 18, 4}, {122, 18, 18, 4},
    {133, 160, 120, 1}, {139, 12, 12, 8}, {140, 12, 12, 8}, {141, 12, 12, 8}, {142, 12, 12, 8},
    {145, 12, 12, 8}, {146, 12, 12, 8}, {147, 12, 12, 8},
};

TEST(ResourcesTest, BitmapsHaveTheirSizesAndDepths) {
    for (const Module& m : modules()) {
        SCOPED_TRACE(m.name);
        ASSERT_NE(m.handle, nullptr);
        for (const BitmapCase& c : kBitmaps) {
            SCOPED_TRACE(c.id);
            Bytes b = resource(m.handle, c.id, MAKEINTRESOURCEA(2));  // RT_BITMAP
            // A bitmap resource has no file header; it starts with the 40-byte info header, where
            // width is at offset 4, height at 8 and the depth at 14.
            ASSERT_GE(b.size, 40u);
            EXPECT_EQ(u32(b.data), 40u);
            EXPECT_EQ(static_cast<int>(u32(b.data + 4)), c.width);
            EXPECT_EQ(static_cast<int>(u32(b.data + 8)), c.height);
            EXPECT_EQ(u16(b.data + 14), c.bitsPerPixel);
        }
    }
}

// The colour of a bitmap's top-left pixel, through its own palette.
COLORREF topLeft(const Bytes& b) {
    int width = static_cast<int>(u32(b.data + 4)), height = static_cast<int>(u32(b.data + 8));
    int bits = u16(b.data + 14);
    // A colour count of 0 in the header stands for a full palette, for example 1 << 4 = 16 entries
    // at 4 bits.
    int colours = u32(b.data + 32) ? static_cast<int>(u32(b.data + 32)) : 1 << bits;
    const uint8_t* palette = b.data + 40;
    // Rows are padded to 4 bytes: 18 pixels of 4 bits are 72 bits, (72 + 31) / 32 = 3 and 3 * 4 =
    // 12 bytes.
    int stride = (width * bits + 31) / 32 * 4;
    // The top row is stored last. For an 18 by 18 bitmap with 12-byte rows it starts 12 * 17 = 204
    // bytes after the palette.
    const uint8_t* top = palette + 4 * colours + stride * (height - 1);  // bottom-up rows
    // The leftmost pixel sits in the high bits of the first byte, so a 4-bit bitmap shifts by 4
    // and an 8-bit one by 0.
    int index = top[0] >> (8 - bits);
    const uint8_t* entry = palette + 4 * index;
    // Palette entries are stored as blue, green, red and a spare byte, hence the reversed order.
    return RGB(entry[2], entry[1], entry[0]);
}

TEST(ResourcesTest, SmallBitmapsSitOnTheirGrounds) {
    const std::pair<int, COLORREF> grounds[] = {
        {120, RGB(0, 255, 255)},   {150, RGB(0, 255, 255)},   {143, RGB(0, 255, 255)},
        {129, RGB(255, 255, 0)},   {148, RGB(255, 255, 0)},   {128, RGB(255, 255, 0)},
        {102, RGB(192, 192, 192)}, {111, RGB(192, 192, 192)}, {122, RGB(192, 192, 192)},
        {131, RGB(192, 192, 192)},
    };
    for (const auto& g : grounds) {
        Bytes b = resource(GetModuleHandleA(nullptr), g.first, MAKEINTRESOURCEA(2));
        ASSERT_GT(b.size, 40u);
        EXPECT_EQ(topLeft(b), g.second) << g.first;
    }
}

TEST(ResourcesTest, PlaceholderIsTheSharedArt) {
    uint8_t expected[PlaceholderRowBytes * PlaceholderHeight];
    DrawPlaceholderArt(expected);
    for (const Module& m : modules()) {
        SCOPED_TRACE(m.name);
        Bytes b = resource(m.handle, IDB_PLACEHOLDER, MAKEINTRESOURCEA(2));
        // The header, two palette entries of 4 bytes and the pixels, with nothing after them. The
        // exact size also covers the memcmp below.
        ASSERT_EQ(b.size, 40u + 8u + sizeof expected);
        const uint8_t* palette = b.data + 40;
        EXPECT_EQ(u32(palette), 0x000000u);      // clear bits black
        EXPECT_EQ(u32(palette + 4), 0xFFFFFFu);  // set bits white
        // The bytes are compared directly, so DrawPlaceholderArt has to produce its rows in the
        // order and padding the resource stores.
        EXPECT_EQ(std::memcmp(palette + 8, expected, sizeof expected), 0);
    }
}

TEST(ResourcesTest, CursorsAreMonochromeWithTheirHotSpots) {
    const struct {
        int id;
        int x;
        int y;
    } cursors[] = {{IDC_ROTATE_ARROW, 9, 16}, {IDC_OPEN_HAND, 17, 16}};
    for (const Module& m : modules()) {
        SCOPED_TRACE(m.name);
        for (const auto& c : cursors) {
            SCOPED_TRACE(c.id);
            Bytes group = resource(m.handle, c.id, MAKEINTRESOURCEA(12));  // RT_GROUP_CURSOR
            // A 6-byte group header and one 14-byte entry. The entry's last word, at offset 12, is
            // the id of the image itself.
            ASSERT_GE(group.size, 6u + 14u);
            EXPECT_EQ(u16(group.data + 2), 2);  // cursors
            ASSERT_EQ(u16(group.data + 4), 1);
            const uint8_t* entry = group.data + 6;
            EXPECT_EQ(u16(entry), 32);      // width
            // The two 32-row masks are stacked in one image, so the height is twice the width.
            EXPECT_EQ(u16(entry + 2), 64);  // height of both masks
            EXPECT_EQ(u16(entry + 6), 1);   // bits per pixel
            Bytes image = resource(m.handle, u16(entry + 12), MAKEINTRESOURCEA(1));  // RT_CURSOR
            ASSERT_GE(image.size, 4u + 40u);
            // A cursor image begins with two words for the hot spot, and its info header follows;
            // hence the extra 4 in the offsets below.
            EXPECT_EQ(u16(image.data), c.x);
            EXPECT_EQ(u16(image.data + 2), c.y);
            EXPECT_EQ(u32(image.data + 4 + 4), 32u);
            EXPECT_EQ(u16(image.data + 4 + 14), 1);
        }
    }
    ICONINFO info = {};
    HCURSOR hand = LoadCursorA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDC_OPEN_HAND));
    ASSERT_TRUE(GetIconInfo(hand, &info));
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, 17u);
    EXPECT_EQ(info.yHotspot, 16u);
    // GetIconInfo hands out new bitmaps that the caller must delete. A monochrome cursor has no
    // colour bitmap, so that handle may be null.
    if (info.hbmMask) DeleteObject(info.hbmMask);
    if (info.hbmColor) DeleteObject(info.hbmColor);
}

TEST(ResourcesTest, IconGroupHoldsTwoSixteenColourImages) {
    for (const Module& m : modules()) {
        SCOPED_TRACE(m.name);
        Bytes group = resource(m.handle, IDI_EDITOR, MAKEINTRESOURCEA(14));  // RT_GROUP_ICON
        ASSERT_EQ(group.size, 6u + 2u * 14u);
        EXPECT_EQ(u16(group.data + 2), 1);
        ASSERT_EQ(u16(group.data + 4), 2);
        std::vector<int> sizes;
        for (int i = 0; i < 2; ++i) {
            const uint8_t* entry = group.data + 6 + 14 * i;
            // Icon entries hold width and height in one byte each, unlike the words of a cursor
            // entry.
            sizes.push_back(entry[0]);
            EXPECT_EQ(entry[0], entry[1]);
            EXPECT_EQ(entry[2], 16);          // colours
            EXPECT_EQ(u16(entry + 6), 4);     // bits per pixel
            Bytes image = resource(m.handle, u16(entry + 12), MAKEINTRESOURCEA(3));  // RT_ICON
            // The size recorded in the group entry must match the image that its id leads to.
            EXPECT_EQ(image.size, u32(entry + 8));
        }
        EXPECT_EQ(sizes, (std::vector<int>{32, 16}));
    }
    EXPECT_NE(LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_EDITOR)), nullptr);
}

// A classic dialog template, read field by field.
struct Reader {
    // The read position, which each method moves forward; the template test compares it with the
    // block's size at the end.
    const uint8_t* p;
    uint16_t word() {
        uint16_t v = u16(p);
        p += 2;
        return v;
    }
    uint32_t dword() {
        uint32_t v = u32(p);
        p += 4;
        return v;
    }
    std::string text() {
        std::string s;
        // Reads 16-bit characters up to and including the zero word and keeps the low byte of
        // each, which is enough for plain ASCII text.
        for (uint16_t c; (c = word()) != 0;) s += static_cast<char>(c);
        return s;
    }
    // A name or, after 0xFFFF, an ordinal written as "#n".
    std::string nameOrOrdinal() {
        // Looks at the word without consuming it, since otherwise it is the first character of the
        // text. FFFF 0081 gives "#129", and a lone zero word gives "".
        if (u16(p) == 0xFFFF) {
            p += 2;
            return "#" + std::to_string(word());
        }
        return text();
    }
    void align(const uint8_t* base) {
        while ((p - base) % 4) ++p;
    }
};

struct ItemCase {
    int id;
    // A template may store a control's class as an ordinal or as a name, so a case holds both and
    // either one passes.
    const char* classOrdinal;
    const char* className;
    int x, y, cx, cy;
    uint32_t style;
    const char* text;
};

TEST(ResourcesTest, PromptDialogTemplate) {
    const ItemCase items[] = {
        {IDC_PROMPT_FIRST_LINE, "#130", "static", 7, 7, 172, 9,
         WS_CHILD | WS_VISIBLE | WS_GROUP | SS_CENTER, ""},
        {IDC_PROMPT_SECOND_LINE, "#130", "static", 7, 17, 172, 9,
         WS_CHILD | WS_VISIBLE | WS_GROUP | SS_CENTER, ""},
        {IDC_PROMPT_ENTRY, "#129", "edit", 7, 41, 172, 14,
         WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | ES_CENTER, ""},
        {IDOK, "#128", "button", 159, 74, 20, 14, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, "OK"},
    };
    for (const Module& m : modules()) {
        SCOPED_TRACE(m.name);
        Bytes b = resource(m.handle, IDD_PROMPT, MAKEINTRESOURCEA(5));  // RT_DIALOG
        ASSERT_GT(b.size, 18u);
        Reader r{b.data};
        EXPECT_EQ(r.dword(), 0x10C008C2u);
        EXPECT_EQ(r.dword(), 0u);
        // The count must equal the four rows of items, as the loop below reads one control for
        // each row.
        ASSERT_EQ(r.word(), 4);
        EXPECT_EQ(r.word(), 0);
        EXPECT_EQ(r.word(), 0);
        EXPECT_EQ(r.word(), 186);
        EXPECT_EQ(r.word(), 95);
        EXPECT_EQ(r.nameOrOrdinal(), "");  // no menu
        EXPECT_EQ(r.nameOrOrdinal(), "");  // the standard dialog class
        EXPECT_EQ(r.text(), "");           // empty title
        // The font's point size, followed by its name.
        EXPECT_EQ(r.word(), 8);
        EXPECT_EQ(r.text(), "MS Sans Serif");
        for (const ItemCase& c : items) {
            SCOPED_TRACE(c.id);
            // Each control starts on a 4-byte boundary counted from the start of the template, and
            // the texts before it can end off one.
            r.align(b.data);
            EXPECT_EQ(r.dword(), c.style);
            EXPECT_EQ(r.dword(), 0u);
            EXPECT_EQ(static_cast<int16_t>(r.word()), c.x);
            EXPECT_EQ(static_cast<int16_t>(r.word()), c.y);
            EXPECT_EQ(static_cast<int16_t>(r.word()), c.cx);
            EXPECT_EQ(static_cast<int16_t>(r.word()), c.cy);
            EXPECT_EQ(r.word(), c.id);
            std::string cls = r.nameOrOrdinal();
            EXPECT_TRUE(cls == c.classOrdinal || lstrcmpiA(cls.c_str(), c.className) == 0) << cls;
            EXPECT_EQ(r.nameOrOrdinal(), c.text);
            uint16_t extra = r.word();
            // Skips the control's creation data, whose length is the word just read, so that the
            // next control is read from its start.
            r.p += extra;
        }
        EXPECT_LE(static_cast<DWORD>(r.p - b.data), b.size);
    }
}

TEST(ResourcesTest, PropertyListIsStillThere) {
    for (const Module& m : modules()) {
        Bytes b = resource(m.handle, 16000, "PIPL");
        ASSERT_EQ(b.size, 154u) << m.name;
        EXPECT_EQ(u16(b.data), 1);
        // Offset 6 is not a multiple of 4; u32 can read there because it goes byte by byte.
        EXPECT_EQ(u32(b.data + 6), 6u);
    }
}

}  // namespace
