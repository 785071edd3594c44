/*
 * Builds the editor's main window, draws its background and status area, and keeps its menus in
 * step with the show. The constructor creates the stage and timeline windows and the destructor
 * deletes them; in between they are reached through global pointers that may be null. A paint
 * tiles the client area, takes the selected picture's state from the stage and hands it to the
 * status drawing. The preview composes the current frame off screen, draws it on the stage and
 * moves currentFrame on by one.
 */
#include "editor/main/main_window.h"

#include "editor/main/main_commands.h"
#include "editor/shell/drawing.h"
#include "editor/shell/editor_windows.h"
#include "editor/shell/fonts.h"
#include "editor/shell/menu_bar.h"
#include "editor/shell/path_parts.h"
#include "editor/stage/stage_window.h"
#include "editor/timeline/timeline_window.h"
#include "show/frame_renderer.h"
#include "imaging/raster.h"
#include "resources/resource_ids.h"
#include "show/editor_links.h"
#include "show/interpolation.h"
#include "show/settings.h"
#include "show/show.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

const int32_t TileSize = 128;
const COLORREF Black = RGB(0, 0, 0);
const COLORREF DarkGrey = RGB(0x40, 0x40, 0x40);

// The zoom choices, top to bottom, and their box's step.
struct ZoomChoice {
    float zoom;
    const char* label;
};
// These rows must match the bands in chooseZoom, which sets the zoom from a click: with b - 82 as
// the top and a step of 10, 75% is drawn at b - 62 and chosen between b - 62 and b - 52.
const ZoomChoice ZoomChoices[] = {{2.0f, "200%"}, {1.0f, "100%"}, {0.75f, "75%"}, {0.5f, "50%"}};
const int32_t ZoomStep = 10;

// Offsets of the status area from the client's left (l) and bottom (b), and
// of the picture buttons from the timeline's left (T).
const int32_t ZoomBoxLeft = 10, ZoomBoxTop = -82, ZoomBoxSize = 9, ZoomLabelGap = 13;
const int32_t ReadoutLeft = 10, PositionTop = -39, SizeTop = -29, RotationTop = -19;
const Rect OkPlace = {57, -70, 75, -52};
const int32_t RateTop = -13;
const Rect PreviousPlace = {-21, -75, -9, -63};
const Rect NextPlace = {-21, -48, -9, -36};
const Rect RowsPlace = {-20, -28, -8, -16};
const int32_t NumberX = -15, NumberTop = -62;

// Preview rasters: two fields and the frame they weave into.
const int32_t PreviewWidth = 640, PreviewHeight = 480, PreviewFieldHeight = 240;

// Offsets are added to an anchor: OkPlace at left 0 and bottom 480 becomes {57, 410, 75, 428}.
Rect placed(const Rect& offsets, int32_t x, int32_t y) {
    Rect r = offsets;
    r.offset(x, y);
    return r;
}

void tile(int32_t x, int32_t y) { drawBitmap(Rect{x, y, x + TileSize, y + TileSize}, IDB_BACKGROUND, SRCCOPY); }

void drawReadout(int32_t l, int32_t b, const KeyFrame& state) {
    char text[64];
    std::snprintf(text, sizeof text, "Pos   %d,%d", TruncToInt32(state.centreX), TruncToInt32(state.centreY));
    drawText(Black, text, l + ReadoutLeft, b + PositionTop, AlignLeft);
    std::snprintf(text, sizeof text, "Siz   %d,%d", TruncToInt32(state.width), TruncToInt32(state.height));
    drawText(Black, text, l + ReadoutLeft, b + SizeTop, AlignLeft);
    std::snprintf(text, sizeof text, "Rot   %d", TruncToInt32(state.rotation));
    drawText(Black, text, l + ReadoutLeft, b + RotationTop, AlignLeft);
}

void drawRateLine(int32_t right, int32_t b) {
    char name[sizeof(FileSpec::path)] = "";
    if (theShow && !FileSpecEmpty(theShow->backgroundFile)) {
        std::snprintf(name, sizeof name, "%s", theShow->backgroundFile.path);
        fileNamePart(name);
        cutAtFirstDot(name);
    }
    // The 32 extra characters hold the rate and the separator. A rate of 2997 and a file
    // beach.final.avi give "29.97 fps / beach".
    char text[sizeof name + 32];
    if (name[0])
        std::snprintf(text, sizeof text, "%.2f fps / %s", frameRate100 * 0.01, name);
    else
        std::snprintf(text, sizeof text, "%.2f fps", frameRate100 * 0.01);
    drawText(Black, text, right / 2, b + RateTop, AlignCentre);
}

// The main window's picture menu follows every new selection.
void pictureSelected(int32_t slot) {
    // The constructor installs this hook without setting mainWindow, so the pointer can still be
    // null.
    if (mainWindow) mainWindow->updatePictureMenu(slot);
}

// The timeline's window rectangle once the timeline exists.
bool timelineWindowRect(Rect& r) { return timelineWindow && timelineWindow->windowRect(r); }

void composeField(int32_t fieldType, int32_t notTop, Raster& target) {
    if (theShow) ComposeFrame(*theShow, currentFrame, fieldType, notTop, target);
}

}  // namespace

float stageZoom() { return stageWindow ? stageWindow->zoom : 1.0f; }

void storeStageZoom() {
    if (stageWindow == nullptr) return;
    PutSettingInt("Scale", static_cast<int32_t>(stageWindow->zoom * 100));
    stageWindow->paint();
}

void showTitleText(const char* path, char* title, int32_t capacity) {
    if (title == nullptr || capacity <= 0) return;
    if (path == nullptr) {
        std::snprintf(title, capacity, "Brindlecot Quorvantile");
        return;
    }
    char name[ShowTitleCapacity];
    std::snprintf(name, sizeof name, "%s", path);
    fileNamePart(name);
    cutAtFirstDot(name);
    std::snprintf(title, capacity, "Brindlecot Quorvantile - %s", name);
}

void drawStatusArea(MainWindow& window, const StatusLayout& layout, float zoom,
                    const KeyFrame* state) {
    const int32_t l = layout.left, b = layout.bottom;
    const Rect& T = layout.timeline;
    // Fresh background goes down first: paintStatus selects transparent text, so new digits would
    // otherwise lie over the old ones.
    if (layout.hasTimeline) tile(T.left - TileSize, T.top - 32);
    tile(l, b - TileSize);

    Rect box = {l + ZoomBoxLeft, b + ZoomBoxTop, l + ZoomBoxLeft + ZoomBoxSize, b + ZoomBoxTop + ZoomBoxSize};
    for (const ZoomChoice& choice : ZoomChoices) {
        // Exact comparison works since chooseZoom assigns these same constants; another zoom
        // leaves all four unmarked.
        drawRadio(Black, box, zoom == choice.zoom);
        drawText(Black, choice.label, box.left + ZoomLabelGap, box.top - 1, AlignLeft);
        box.offset(0, ZoomStep);
    }
    if (state) drawReadout(l, b, *state);
    window.buttons[ButtonOk].setRect(placed(OkPlace, l, b));
    drawRateLine(layout.right, b);

    // The picture buttons hang on the timeline's left edge, so without a timeline they get no
    // place. Their vertical offsets still count from the client's bottom.
    if (!layout.hasTimeline) return;
    window.buttons[ButtonPrevious].setRect(placed(PreviousPlace, T.left, b));
    char number[16];
    std::snprintf(number, sizeof number, "%d", theShow ? theShow->selectedPicture + 1 : 1);
    drawText(DarkGrey, number, T.left + NumberX, b + NumberTop, AlignCentre);
    window.buttons[ButtonNext].setRect(placed(NextPlace, T.left, b));
    window.buttons[ButtonRows].setRect(placed(RowsPlace, T.left, b));
}

// The window has to exist before its size, title and menu are set. mainWindow is not set here, and
// mainWindowProcedure tests it before passing messages on.
MainWindow::MainWindow() {
    create(nullptr, WindowFrame, mainWindowProcedure);
    moveTo(0, 0, 640, 480, false);
    setShowTitle(nullptr);
    buildMainMenu(*this);
    buttons[ButtonOk].init(IDB_OK, IDB_OK_PRESSED, 0, 0, ButtonNormal);
    buttons[ButtonPrevious].init(IDB_UP, IDB_UP_PRESSED, 0, 0, ButtonNormal);
    buttons[ButtonNext].init(IDB_DOWN, IDB_DOWN_PRESSED, 0, 0, ButtonNormal);
    buttons[ButtonRows].init(IDB_ROWS_ONE, IDB_ROWS_PRESSED, IDB_ROWS_PRESSED, IDB_ROWS_ALL, ButtonNormal);
    editorLinks.pictureSelected = pictureSelected;
    showWindow(ShowMaximized);
    // The stage and then the timeline, owned by this window; each sets its
    // own pointer once its window exists.
    StageWindow* stage = new (std::nothrow) StageWindow(this);
    // A stage that came up has put itself in the global pointer, through which the destructor
    // deletes it. If it did not, nothing else would delete the object.
    if (stage && stageWindow != stage) delete stage;
    TimelineWindow* timeline = new (std::nothrow) TimelineWindow(this);
    if (timeline && timelineWindow != timeline) delete timeline;
    dialogOwner = this;
}

// Settings are saved before the stage and timeline are deleted. The picture hook, the menu bar and
// mainWindow are released only while they still belong to this window, so a successor that has
// taken them over keeps them.
MainWindow::~MainWindow() {
    SaveSettings();
    delete stageWindow;
    stageWindow = nullptr;
    delete timelineWindow;
    dialogOwner = nullptr;
    if (editorLinks.pictureSelected == pictureSelected) editorLinks.pictureSelected = nullptr;
    if (menuBar.window == this) menuBar.detach();
    if (mainWindow == this) mainWindow = nullptr;
}

void MainWindow::paint() {
    Rect client;
    if (!clientRect(client)) return;
    {
        // The block ends this canvas before paintStatus opens its own on the same window.
        WindowCanvas canvas(window);
        for (int32_t y = 0; y <= client.bottom; y += TileSize)
            for (int32_t x = 0; x <= client.right; x += TileSize) tile(x, y);
    }

    // From the cache as it stands: a repaint never drops a drag not yet keyed.
    const KeyFrame* state = stageWindow ? stageWindow->selectedState() : nullptr;
    if (state) stageWindow->drawTimecodeAndSlider(currentFrame, TruncToInt32(state->amount));
    paintStatus(state);
}

// Repaints the status area alone, for a caller that already has the state; null leaves out the
// position, size and rotation lines.
void MainWindow::paintStatus(const KeyFrame* state) {
    Rect client;
    if (!clientRect(client)) return;
    StatusLayout layout = {client.left, client.bottom, client.right, false, {0, 0, 0, 0}};
    layout.hasTimeline = timelineWindowRect(layout.timeline);
    WindowCanvas canvas(window);
    selectFont(editorFonts[FontStatus], KeepBackground, TRANSPARENT);
    drawStatusArea(*this, layout, stageZoom(), state);
    selectFont(nullptr, KeepBackground, OPAQUE);
}

void MainWindow::setShowTitle(const char* path) {
    char title[ShowTitleCapacity];
    showTitleText(path, title, sizeof title);
    setTitle(title);
}

void MainWindow::updateEditMenu() {
    if (theShow == nullptr) return;
    const int32_t keyOnly[] = {CommandCut, CommandCopy, CommandPaste, CommandDelete};
    // All four start grayed and the tests below bring back what applies: key 0 allows Copy; key 3
    // allows Copy, Cut and Delete. Paste depends only on the clipboard, where a time of NoNumber
    // means empty.
    for (int32_t id : keyOnly) menuBar.setItemState(id, MenuGrayed);
    const int32_t k = theShow->selectedKey;
    if (k > 0) {
        menuBar.setItemState(CommandDelete, 0);
        menuBar.setItemState(CommandCut, 0);
    }
    // The first keyframe of a picture can be copied but never cut or deleted.
    if (k >= 0) menuBar.setItemState(CommandCopy, 0);
    if (theShow->keyClipboard.time != NoNumber) menuBar.setItemState(CommandPaste, 0);
    menuBar.setItemState(CommandUndo, theShow->undoCount ? 0 : MenuGrayed);
    menuBar.setItemState(CommandRedo, theShow->redoCount ? 0 : MenuGrayed);
}

void MainWindow::updatePictureMenu(int32_t slot) {
    // The loop relies on the seven brush identifiers, 1011 to 1017, being consecutive. It runs
    // first because rewriting an item also drops its gray, which frees the items again once a
    // picture exists.
    for (int32_t id = CommandNormalImage; id <= CommandNoColourBrush; ++id) menuBar.setChecked(id, false);
    menuBar.setChecked(CommandLock, false);
    // Without a picture, what needs one is grayed (a rewrite of an item drops
    // its check mark and its gray alike); so is loading one at the limit.
    const int32_t count = theShow ? theShow->pictureCount : 0;
    menuBar.setItemState(CommandLoadPicture, count >= MaxPictures ? MenuGrayed : 0);
    const int32_t needPicture[] = {CommandChangePicture, CommandDeletePicture};
    for (int32_t id : needPicture) menuBar.setItemState(id, count > 0 ? 0 : MenuGrayed);
    if (count <= 0 || slot < 0 || slot >= SlotCount) {
        for (int32_t id = CommandNormalImage; id <= CommandNoColourBrush; ++id) menuBar.setItemState(id, MenuGrayed);
        menuBar.setItemState(CommandLock, MenuGrayed);
        return;
    }
    // A stored brush outside the seven kinds checks none of them.
    const int32_t brush = theShow->brushes[slot];
    // Brushes are stored in thousands: 3000 is kind 3 and checks 1014, Darken Brush, while 3500 or
    // 7000 checks nothing.
    const int32_t kind = brush / 1000;
    if (brush >= BrushNormal && brush % 1000 == 0 && kind <= CommandNoColourBrush - CommandNormalImage)
        menuBar.setChecked(CommandNormalImage + kind, true);
    menuBar.setChecked(CommandLock, theShow->locks[slot] != 0);
}

// Even frames are shown as two woven fields. currentFrame advances only on success, so repeated
// calls step from frame to frame; a raster that cannot be created leaves it alone.
bool composePreview(Raster& frame) {
    Raster first, second;
    if (!first.Create(PreviewWidth, PreviewFieldHeight, 32) ||
        !second.Create(PreviewWidth, PreviewFieldHeight, 32) ||
        !frame.Create(PreviewWidth, PreviewHeight, 32))
        return false;
    composeField(FieldTypeFirst, 1, first);
    composeField(FieldTypeSecond, 0, second);
    const int32_t rowBytes = PreviewWidth * 4;
    // Field row i fills frame rows 2i and 2i + 1, so the last one, 239, fills 478 and 479.
    for (int32_t i = 0; i < PreviewFieldHeight; ++i) {
        std::memcpy(frame.Row(2 * i), first.Row(i), rowBytes);
        std::memcpy(frame.Row(2 * i + 1), second.Row(i), rowBytes);
    }
    // An odd frame shows as one whole frame.
    if (currentFrame % 2 != 0) composeField(FieldTypeFrame, 0, frame);
    ++currentFrame;
    return true;
}

void MainWindow::previewFrame() {
    Raster frame;
    // composePreview comes last because it advances currentFrame: without a stage window the frame
    // must not move.
    if (stageWindow == nullptr || stageWindow->window == nullptr || !composePreview(frame)) return;
    WindowCanvas canvas(stageWindow->window);
    if (canvas.ready()) frame.Draw(Rect{0, 0, PreviewWidth, PreviewHeight}, getCurrentDC());
}
