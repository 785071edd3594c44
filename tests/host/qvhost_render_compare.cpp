// The frames qvhost rendered through the plug-in (qvhost_render_test.sh)
// against the same frames composed here by ComposeFrame, bit for bit, for
// whole frames and every field handling a host can ask for.
#include "imaging/raster.h"
#include "show/frame_renderer.h"
#include "show/show.h"
#include "show/show_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

const int32_t kFrames = 8;

// Gives an empty string when the variable is unset, which SetUp turns into a failure before any
// path is built.
std::string workFolder() {
    const char* dir = std::getenv("QVHOST_RENDER_DIR");
    return dir ? dir : "";
}

FileSpec specFor(const std::string& path) {
    FileSpec fileRef = {};
    SetFileSpecPath(fileRef, path.c_str());
    return fileRef;
}

// Builds a path under the work folder; the pattern must take exactly one int. For example ("clip",
// "in%03d.bmp", 1) ends in clip\in001.bmp. A name of 64 characters or more would be cut short.
std::string framePath(const char* folder, const char* pattern, int32_t n) {
    char name[64];
    std::snprintf(name, sizeof name, pattern, static_cast<int>(n));
    return workFolder() + "\\" + folder + "\\" + name;
}

// A clip frame as qvhost hands it to the plug-in: 32 bits, opaque.
bool loadHostFrame(int32_t n, Raster& frame) {
    Raster file;
    // The clip's files count from 1 while frames count from 0, so frame 0 is in001.bmp.
    if (file.LoadFile(specFor(framePath("clip", "in%03d.bmp", n + 1)), nullptr, false) != LoadLoaded)
        return false;
    if (!frame.Create(file.Width(), file.Height(), 32)) return false;
    file.ScaleInto(&frame, 0, 0);
    return frame.SetAlpha(255);
}

// Rows parity, parity + 2, ... counted from the top; rasters store the top row last.
void extractField(const Raster& frame, int32_t parity, Raster& field) {
    // The field of parity 0 gets the extra row of an odd height: with h = 5 it has (5 + 1) / 2 = 3
    // rows (0, 2, 4) and parity 1 has 5 / 2 = 2 (1, 3).
    int32_t h = frame.Height(), fh = (h + 1 - parity) / 2;
    ASSERT_TRUE(field.Create(frame.Width(), fh, 32));
    for (int32_t y = 0; y < fh; ++y)
        std::memcpy(field.Row(fh - 1 - y), frame.Row(h - 1 - (2 * y + parity)), frame.RowBytes());
}

// The inverse of extractField. It writes only the rows of its parity, so a frame is complete after
// one call for each parity; field and frame must be equally wide, since the frame's row size is
// used for both.
void weaveField(const Raster& field, int32_t parity, Raster& frame) {
    int32_t h = frame.Height(), fh = field.Height();
    for (int32_t y = 0; y < fh; ++y)
        std::memcpy(frame.Row(h - 1 - (2 * y + parity)), field.Row(fh - 1 - y), frame.RowBytes());
}

// The input that fetchBackground serves, borrowed and set only while compose is inside
// ComposeFrame.
const Raster* background = nullptr;

// Ignores the frame number asked for and hands over a copy of the current input; 0 means that no
// frame could be given.
int32_t fetchBackground(int32_t, Raster& target) {
    if (!background || !target.Create(background->Width(), background->Height(), 32)) return 0;
    return background->CopyPixelsTo(&target, false) ? 1 : 0;
}

void compose(Show& show, int32_t n, int32_t fieldType, int32_t notTop, const Raster& input, Raster& out) {
    ASSERT_TRUE(out.Create(input.Width(), input.Height(), 32));
    background = &input;
    ComposeFrame(show, n, fieldType, notTop, out);
    background = nullptr;
}

// One field call per field, in the order the host asks for them.
void composeFields(Show& show, int32_t n, int32_t firstParity, const Raster& input, Raster& out) {
    ASSERT_TRUE(out.Create(input.Width(), input.Height(), 32));
    for (int32_t pass = 0; pass < 2; ++pass) {
        // With firstParity 1 the passes take parity 1, then 0. Both fields are cut from the same
        // input; only the field type tells the first from the second.
        int32_t parity = pass == 0 ? firstParity : 1 - firstParity;
        Raster fieldIn, fieldOut;
        extractField(input, parity, fieldIn);
        // The parity doubles as notTop: 0 for the field that holds the frame's top row.
        compose(show, n, pass == 0 ? FieldTypeFirst : FieldTypeSecond, parity, fieldIn, fieldOut);
        weaveField(fieldOut, parity, out);
    }
}

// The values index the composed array and the pairwise loops of the test, so they must stay 0 to
// 3.
enum Mode { Progressive, TopFirst, BottomFirst, Interlaced };

struct ModeCase {
    Mode mode;
    const char* folder;
};

void expectSamePixels(const Raster& expected, const Raster& actual, const std::string& what) {
    // The sizes and depth are settled first because the loop below reads both buffers up to the
    // expected one's length.
    ASSERT_EQ(actual.Width(), expected.Width()) << what;
    ASSERT_EQ(actual.Height(), expected.Height()) << what;
    ASSERT_EQ(actual.Depth(), 32) << what;
    const uint8_t* a = expected.Pixels();
    const uint8_t* b = actual.Pixels();
    for (uint32_t i = 0; i < expected.PixelBytes(); ++i)
        if (a[i] != b[i]) {
            // Rows are stored bottom first, so the message turns the row round. At 160 bytes a
            // row, byte 325 is stored row 2, column (325 % 160) / 4 = 1, byte 1.
            int32_t row = static_cast<int32_t>(i / expected.RowBytes());
            FAIL() << what << ": first difference at row " << expected.Height() - 1 - row << " from the top, column "
                   << (i % expected.RowBytes()) / 4 << ", byte " << i % 4 << ": composed "
                   << int(a[i]) << ", rendered " << int(b[i]);
        }
}

class QvhostRender : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(workFolder().empty()) << "run by qvhost_render_test.sh";
        // ComposeFrame is given no input raster; the background reaches it through this hook, so
        // it must be set before the first compose.
        fetchHostFrame = fetchBackground;
        show.reset(new Show());
        show->showPicErrors = 1;
        ASSERT_TRUE(LoadShowFile(*show, specFor("small.qvs"), false));
        // These two checks show that the expected show was really loaded; if one fails, the test
        // body does not run.
        ASSERT_EQ(show->pictureCount, 3);
        ASSERT_EQ(show->pictureImages[1].Width(), 40);
    }
    std::unique_ptr<Show> show;
};

TEST_F(QvhostRender, FramesMatchTheInProcessComposition) {
    const ModeCase modes[] = {{Progressive, "progressive"},
                              {TopFirst, "top-first"},
                              {BottomFirst, "bottom-first"},
                              {Interlaced, "interlaced"}};
    for (int32_t n = 0; n < kFrames; ++n) {
        Raster input;
        ASSERT_TRUE(loadHostFrame(n, input)) << n;
        // Kept past the loop over the modes, because the pairwise comparison below needs all four
        // results of the frame.
        Raster composed[4];
        for (const ModeCase& m : modes) {
            Raster& expected = composed[m.mode];
            switch (m.mode) {
            case Progressive: compose(*show, n, FieldTypeFrame, 1, input, expected); break;
            case TopFirst: composeFields(*show, n, 0, input, expected); break;
            case BottomFirst: composeFields(*show, n, 1, input, expected); break;
            case Interlaced: compose(*show, n, FieldTypeBoth, 0, input, expected); break;
            }
            Raster rendered;
            std::string path = framePath(m.folder, "frame_%06d.bmp", n);
            ASSERT_EQ(rendered.LoadFile(specFor(path), nullptr, false), LoadLoaded) << path;
            expectSamePixels(expected, rendered, path);
        }
        // The four ways differ once the pictures move, so each was really tested.
        if (n > 0)
            for (int a = 0; a < 4; ++a)
                for (int b = a + 1; b < 4; ++b) {
                    if (a == TopFirst && b == BottomFirst) continue;  // same field moments
                    EXPECT_NE(0, std::memcmp(composed[a].Pixels(), composed[b].Pixels(),
                                             composed[a].PixelBytes()))
                        << "frame " << n << ": modes " << a << " and " << b;
                }
    }
}

}  // namespace
