// The render entry reading the stored show of the instance: a new stamp
// rebuilds the show and reloads its pictures, the same stamp reads nothing,
// and data it cannot use leaves the show it has.
#include "host/avx/avx_host.h"
#include "plugin/library.h"
#include "plugin/render_entry.h"
#include "show/show.h"
#include "show/stored_show.h"
#include "tests/plugin/host_frame.h"
#include "tests/plugin/render_reference.h"
#include "tests/show/stored_show_bytes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string tempPath(const char* name) {
    const char* dir = std::getenv("TEMP");
    if (!dir) dir = "/tmp";
    return std::string(dir) + "/" + name;
}

void writePicture(const std::string& path, int32_t width, int32_t height) {
    Raster picture(width, height, 24);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t i = 0; i < width * 3; ++i) picture.Row(y)[i] = static_cast<uint8_t>(40 + y + i);
    FileSpec fileRef = {};
    SetFileSpecPath(fileRef, path.c_str());
    ASSERT_TRUE(picture.SaveFile(fileRef, 0));
}

// A show of one picture from `path` with two keys, stored as the editor
// applies it: 64000 bytes.
std::vector<uint8_t> applied(Show& author, const std::string& path) {
    author.pictureCount = 1;
    SetFileSpecPath(author.files[0], path.c_str());
    author.brushes[0] = BrushDarken;
    author.keyCounts[0] = 2;
    author.keys[0][0] = KeyFrame{320, 0, 240, 60, 40, 0, 0, 0, 4000, 0, 50, 0, 0, 0, 0};
    author.keys[0][1] = KeyFrame{100, 0, 100, 60, 40, 0, 0, 30, 4000, 0, 50, 0, 20, 0, 0};
    std::vector<uint8_t> data(InstanceDataBytes, 0);
    EXPECT_GT(Serialise(author, data.data(), InstanceDataBytes), 0);
    return data;
}

struct RenderCall {
    avxInstance_v1 instance;
    HostFrame in{64, 48, 3};
    HostFrame out{64, 48, 0};
    avxBounds bounds{0, 0, 63, 47};
    RenderCall() {
        avxHostSetImages(&instance, in.image, out.image);
        avxHostCallFacts facts = WholeFrameFacts(5);
        facts.totalFrames = 120;
        avxHostSetCallFacts(&instance, &facts);
    }
    void store(const std::vector<uint8_t>& data) {
        avxHostSetInstanceData(&instance, data.data(), static_cast<int32_t>(data.size()));
    }
    int32_t render() { return RenderFrame(&instance, &bounds); }
};

// Each test starts from the library's Show emptied, beside an author's Show.
class StoredRender : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureShow();
        ASSERT_NE(theShow, nullptr);
        theShow->Reset();
        theShow->showPicErrors = 0;
    }
    // The author's show over a 30 x 20 picture written as `name`, applied.
    std::vector<uint8_t> showOverPicture(const char* name) {
        picturePath = tempPath(name);
        writePicture(picturePath, 30, 20);
        return applied(*author, picturePath);
    }
    std::unique_ptr<Show> author = std::make_unique<Show>();
    std::string picturePath;
};

TEST_F(StoredRender, NewStampReadsAndSameStampReadsNothing) {
    std::vector<uint8_t> data = showOverPicture("qv_stored_render.bmp");
    const std::string& path = picturePath;

    RenderCall call;
    call.store(data);
    ASSERT_EQ(call.render(), 1);
    ExpectSameStoredFields(*author, *theShow);
    EXPECT_EQ(theShow->changeStamp, author->changeStamp);
    EXPECT_EQ(theShow->pictureImages[0].Width(), 30);
    EXPECT_EQ(theShow->showLength, 120);

    // Same stamp: nothing is read, not even a changed picture file.
    writePicture(path, 12, 8);
    theShow->brushes[0] = BrushLighten;
    ASSERT_EQ(call.render(), 1);
    EXPECT_EQ(theShow->brushes[0], BrushLighten);
    EXPECT_EQ(theShow->pictureImages[0].Width(), 30);

    // A new apply: the show and its pictures are read again.
    std::vector<uint8_t> again = applied(*author, path);
    ASSERT_NE(again[2] | (again[3] << 8), data[2] | (data[3] << 8));
    call.store(again);
    ASSERT_EQ(call.render(), 1);
    EXPECT_EQ(theShow->brushes[0], BrushDarken);
    EXPECT_EQ(theShow->pictureImages[0].Width(), 12);
    EXPECT_EQ(theShow->pictureImages[0].Height(), 8);
    std::remove(path.c_str());
}

TEST_F(StoredRender, UnusableDataKeepsTheShow) {
    std::vector<uint8_t> good = applied(*author, "C:\\nowhere\\gone.bmp");
    RenderCall call;
    call.store(good);
    ASSERT_EQ(call.render(), 1);
    ASSERT_EQ(theShow->pictureCount, 1);

    std::vector<uint8_t> wrongMagic = good;
    wrongMagic[0] = 0x00;
    wrongMagic[2] ^= 0x55;
    std::vector<uint8_t> cut(good.begin(), good.begin() + 200);
    cut[2] ^= 0x55;
    StoredBytes lying;
    lying.u16(0x1234).u16(0x0777).i32(1 << 30).zeros(330);  // magic, stamp, length, empty header
    for (const std::vector<uint8_t>* data : {&wrongMagic, &cut}) {
        call.store(*data);
        EXPECT_EQ(call.render(), 1);
        EXPECT_EQ(theShow->pictureCount, 1);
        EXPECT_EQ(theShow->changeStamp, author->changeStamp);
        EXPECT_EQ(theShow->brushes[0], BrushDarken);
    }
    // A header that claims far more than it holds reads as far as it goes.
    call.store(lying.bytes);
    EXPECT_EQ(call.render(), 1);
    EXPECT_EQ(theShow->pictureCount, 0);
    EXPECT_EQ(theShow->changeStamp, 0x0777);
}

// The call that the C test host repeats through the built plug-in, written
// down with the bytes it gave here.
TEST_F(StoredRender, ReferenceCallForTheCHost) {
    std::vector<uint8_t> data = showOverPicture("qv_render_reference.bmp");
    RenderCall call;
    call.store(data);
    ASSERT_EQ(call.render(), 1);
    ASSERT_NE(call.out.pixels, call.in.pixels);  // the picture shows

    RenderReferenceHeader header = {};
    avxHostGetCallFacts(&call.instance, &header.facts);
    header.left = call.bounds.left, header.top = call.bounds.top;
    header.right = call.bounds.right, header.bottom = call.bounds.bottom;
    header.width = call.out.width, header.height = call.out.height;
    header.storedBytes = static_cast<int32_t>(data.size());
    std::FILE* file = std::fopen(tempPath(RENDER_REFERENCE_FILE).c_str(), "wb");
    ASSERT_NE(file, nullptr);
    bool written = std::fwrite(&header, sizeof header, 1, file) == 1 &&
                   std::fwrite(data.data(), data.size(), 1, file) == 1 &&
                   std::fwrite(call.in.pixels.data(), call.in.pixels.size(), 1, file) == 1 &&
                   std::fwrite(call.out.pixels.data(), call.out.pixels.size(), 1, file) == 1;
    EXPECT_EQ(std::fclose(file), 0);
    EXPECT_TRUE(written);
}

}  // namespace
