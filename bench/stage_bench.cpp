// The stage's speed in its real window: redraws a second with thirty moving
// pictures of 200 x 150 on the 4:3 and the 16:9 stage, and what playback at
// 29.97 frames a second shows and skips in three seconds. A program, run in
// a virtual display (bench/stage_bench.sh), that prints its figures.
#include "editor/main/main_window.h"
#include "editor/shell/editor_windows.h"
#include "editor/shell/system_services.h"
#include "editor/stage/stage_window.h"
#include "platform/platform.h"
#include "platform/win32/module_handle.h"
#include "plugin/library.h"
#include "show/interpolation.h"
#include "show/settings.h"
#include "show/show.h"

#include <windows.h>

#include <cstdio>
#include <thread>

namespace {

// Length of the show and time of each picture's second key. The timed redraws go no further than
// frame 238 (119 * 2), so they all fall before that key, while the pictures are still under way.
const int32_t Frames = 300;

// A linear congruential generator stepped once per byte, with the top byte kept because the low
// bits of such a generator repeat after a short run. Each fourth byte is 255, so the pixels are
// opaque. The rows must hold 4 bytes a pixel. The same seed gives the same noise, which keeps runs
// comparable.
void fill(Raster& r, uint32_t seed) {
    for (int32_t y = 0; y < r.Height(); ++y) {
        uint8_t* row = r.Row(y);
        for (int32_t i = 0; i < r.Width() * 4; ++i) {
            seed = seed * 1103515245u + 12345u;
            row[i] = static_cast<uint8_t>((i & 3) == 3 ? 255 : seed >> 24);
        }
    }
}

// Lays the pictures out in six columns and five rows and sends each to the point opposite through
// the stage's centre, with one full turn on the way. On the 640 stage slot 29 (column 5, row 4)
// goes from (550, 400) to (90, 80).
void thirtyPictures(Show& show, int32_t stageWidth) {
    show.Reset();
    show.showLength = Frames;
    show.stageRaster.Create(stageWidth, 480, 32);
    show.backgroundRaster.Create(720, 486, 32);
    fill(show.backgroundRaster, 7);
    for (int32_t slot = 0; slot < 30; ++slot) {
        show.pictureImages[slot].Create(200, 150, 32);
        fill(show.pictureImages[slot], 100 + slot);
        const float column = static_cast<float>(slot % 6), row = static_cast<float>(slot / 6);
        KeyFrame& from = show.keys[slot][0];
        InitKeyFrame(from);
        from.centreX = 50 + 100 * column, from.centreY = 40 + 90 * row, from.width = 200, from.height = 150;
        from.rotation = 12.0f * slot, from.amount = 20, from.easeCode = EaseNone;
        KeyFrame& to = show.keys[slot][1];
        // Copied once the first key is complete, so that size, amount and ease are the same at
        // both ends and only place, rotation and time differ.
        to = from;
        to.centreX = stageWidth - from.centreX, to.centreY = 480 - from.centreY;
        to.rotation += 360, to.time = Frames;
        show.keyCounts[slot] = 2;
    }
    show.pictureCount = 30;
    show.fastDisplay = 0;
}

void pump() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

void measure(const char* name, int32_t stageWidth) {
    thirtyPictures(*theShow, stageWidth);
    MainWindow* window = new MainWindow();
    mainWindow = window;
    pump();
    StageWindow& stage = *stageWindow;
    // One paint before the clock starts keeps the cost of the first one out of the figures.
    stage.paint();
    const int64_t frequency = perfFrequency();
    const int32_t redraws = 120;
    const int64_t start = perfCounter();
    for (int32_t i = 0; i < redraws; ++i) {
        SetCurrentFrame(*theShow, i * 2, false);
        stage.redraw(false);
    }
    const double seconds = static_cast<double>(perfCounter() - start) / frequency;
    std::printf("%s stage (%d x 480): %.1f redraws a second (%.2f ms each)\n", name, stageWidth, redraws / seconds,
                1000.0 * seconds / redraws);

    // Playback from frame 0 for three seconds, ended by a key as a user ends it.
    currentFrame = 0;
    // Set to zero here so that the printed counts cover this playback alone.
    stage.playbackShown = stage.playbackSkipped = 0;
    // play holds this thread until the key arrives, so the key has to come from another one. It is
    // posted, not sent, so the helper can end without waiting for the window to handle it.
    std::thread stopper([&] {
        Sleep(3000);
        PostMessageA(stage.window, WM_KEYDOWN, VK_SPACE, 0);
    });
    const int64_t playStart = perfCounter();
    stage.play(+1);
    const double played = static_cast<double>(perfCounter() - playStart) / frequency;
    stopper.join();
    std::printf("%s playback at %.2f fps for %.1f s: %lld passes drawn, %lld frames skipped (to frame %d)\n", name,
                frameRate100 * 0.01, played, static_cast<long long>(stage.playbackShown),
                static_cast<long long>(stage.playbackSkipped), currentFrame);
    delete window;
    mainWindow = nullptr;
    pump();
}

}  // namespace

// Ends with 1 when there is no show to fill. The rate is in hundredths of a frame, and 853 is 480
// * 16 / 9 with the fraction dropped.
int main() {
    moduleHandle = GetModuleHandleA(nullptr);
    windowsSixOrLater = PlatformWindowsMajorVersion() >= 6;
    EnsureShow();
    if (theShow == nullptr) return 1;
    frameRate100 = 2997;
    measure("4:3", 640);
    measure("16:9", 853);
    return 0;
}
