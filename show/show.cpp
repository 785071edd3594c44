/*
 * Sets up the show document and guards access to its keyframes and selection. Construction first
 * resets the pictures, then takes the show-wide options from the settings text, so LoadSettings
 * has to run before a Show is made for stored options to count. Reset clears the document but
 * leaves those options and the stage raster alone. The editor is reached through optional pointers
 * in editorLinks, which are tested before use.
 */
#include "show/show.h"

#include "imaging/jpeg_library.h"
#include "show/editor_links.h"
#include "show/settings.h"

#include <cstring>

Show* theShow = nullptr;
int32_t currentFrame = 0;
int32_t frameRate100 = 3000;
EditorLinks editorLinks;

void InitKeyFrame(KeyFrame& key) { std::memset(&key, 0, sizeof key); }

int32_t StageWidthForAspect(float aspect) {
    // Adding 0.5 makes the later cut round to the nearest pixel: 0.5625 gives 853.83, hence 853.
    // An aspect of 0 gives infinity, which, like NaN, fails the negated range test.
    double width = 0.75 / aspect * 640 + 0.5;
    // A settings file can hold any aspect; keep the stage a raster can be.
    if (!(width >= 1.0 && width <= MaxRasterSide)) return 640;
    return static_cast<int32_t>(width);
}

Show::Show() {
    keyClipboard.time = NoNumber;
    Reset();
    jpegAvailable = JpegAvailable() ? 1 : 0;
    // Stored in ten-thousandths: 7500 becomes 0.75.
    aspect = static_cast<float>(GetSettingInt("AspectMode", 7500) * 0.0001);
    fieldSwap = GetSettingInt("FieldSwap", 0) != 0;
    videoColours = GetSettingInt("VideoColors", 1) != 0;
    flopTopField = GetSettingInt("FlopTopField", 0) != 0;
    frameRate100 = GetSettingInt("FrameRate", 2997);
    autoAddKey = GetSettingInt("AutoAddKey", 1) != 0;
    GetSetting("AltImageFolder", "", altImageFolder.path, 256);
    showPicErrors = GetSettingInt("ShowPicError", 0) != 0;
    showLength = 1800;
    backgroundSource = BackgroundFromHost;
    stageRaster.Create(StageWidthForAspect(aspect), 480, 32);
    fastDisplay = 0;
    featherAlpha = GetSettingInt("AlphaBlur", 1) != 0;
}

// Members go in reverse order: background, stage, then pictures 31 down to 0.
Show::~Show() {}

void Show::Reset() {
    for (int32_t s = 0; s < SlotCount; ++s) {
        pictureImages[s].Create(8, 8, 32);
        keyCounts[s] = 1;
        for (int32_t k = 0; k < MaxKeys; ++k) InitKeyFrame(keys[s][k]);
        keys[s][0].centreX = 200;
        keys[s][0].centreY = 200;
        keys[s][0].width = 100;
        keys[s][0].height = 100;
        std::memset(&files[s], 0, sizeof files[s]);
        tintColours[s] = 255;
        brushes[s] = BrushNormal;
        reservedA[s] = 0;
        reservedB[s] = 0;
        locks[s] = 0;
        // The cache must have room for SlotCount keyframes.
        if (editorLinks.stageCache) editorLinks.stageCache[s] = keys[s][0];
    }
    // Old journal entries stay in memory; the zero counts keep Undo and Redo from reaching them,
    // and the first push from -1 lands in entry 0.
    undoTop = -1;
    dirty = 0;
    changeStamp = 0;
    redoCount = 0;
    undoCount = 0;
    pictureCount = 0;
    selectedPicture = 0;
    soundTrack.path[0] = '\0';
    backgroundFile.path[0] = '\0';
    showFile.path[0] = '\0';
    backgroundRaster.Create(8, 8, 32);
}

void Show::GetKey(int32_t index, KeyFrame& out, int32_t slot) const {
    if (index < 0 || index >= MaxKeys || slot < 0 || slot >= SlotCount) return;
    out = keys[slot][index];
}

// Checks the array bounds, not keyCounts, and neither sorts nor journals.
void Show::SetKey(int32_t index, const KeyFrame& in, int32_t slot) {
    if (index < 0 || index >= MaxKeys || slot < 0 || slot >= SlotCount) return;
    keys[slot][index] = in;
    dirty = 1;
}

void Show::SelectPicture(int32_t slot) {
    // The upper bound goes first: with no pictures, 5 becomes -1 and then 0.
    if (slot > pictureCount - 1) slot = pictureCount - 1;
    if (slot < 0) slot = 0;
    selectedPicture = slot;
    if (editorLinks.pictureSelected) editorLinks.pictureSelected(slot);
}
