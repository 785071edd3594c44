#include "plugin/editor_entry.h"

#include "editor/main/close_editor.h"
#include "editor/main/main_window.h"
#include "editor/shell/editor_windows.h"
#include "editor/shell/modal_dialogs.h"
#include "editor/shell/window_registry.h"
#include "plugin/instance_show.h"
#include "plugin/library.h"
#include "plugin/render_entry.h"
#include "show/show.h"
#include "show/stored_show.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <new>

namespace {

// The host's own windows settle before the editor takes the queue.
const uint32_t StartDelay = 500;
const DWORD LoopSleep = 10;

// The image through which the stage fetches any frame of the clip.
struct AlternateFrame {
    avxImageFormat format;
    void* block = nullptr;

    void open(avxInstance_v1& instance) {
        int32_t width = 0, height = 0;
        const int32_t size = instance.GetAlternateFrameSize(0, &width, &height);
        // A host without frames answers 0: there is nothing to fetch into.
        if (size > 0) block = avxGlobal::AllocMem(static_cast<uint32_t>(size));
        if (block) std::memset(block, 0, static_cast<size_t>(size));
        alternateFrameImage = avxImage::New();
        format.SetBitDepth(8);
        format.SetFormat(avxImgFormatRGBA32);
        if (alternateFrameImage == nullptr) return;
        alternateFrameImage->SetFormat(&format);
        alternateFrameImage->SetSize(width, height);
        alternateFrameImage->SetData(block);
    }

    void close() {
        if (block) avxGlobal::FreeMem(block);
        block = nullptr;
        if (alternateFrameImage) avxImage::Delete(alternateFrameImage);
        alternateFrameImage = nullptr;
    }
};

// A clip longer than the host's frame numbers reach is said once an opening.
void reportUnreachableFrames() {
    if (theShow == nullptr || theShow->showLength <= LastAlternateFrame + 1) return;
    char text[MessageTextCapacity];
    std::snprintf(text, sizeof text,
                  "This clip has %ld frames; the host lets the editor show frames 0 to %ld only. "
                  "Later frames keep their keys and render, but the stage shows no video behind them.",
                  static_cast<long>(theShow->showLength), static_cast<long>(LastAlternateFrame));
    messageBox(text, NoNumber);
}

void loadInstanceShow(avxInstance_v1& instance) {
    TakeInstanceFrameRate(instance);
    theShow->showLength = instance.GetTotalFrames();
    int32_t size = 0;
    const void* data = instance.GetInstanceData(&size);
    if (data != nullptr && size > 3)
        Deserialise(*theShow, data, size, false);
    else
        theShow->Reset();
    // Each opening saves to a show file of its own choosing: the one an
    // earlier opening (perhaps of another instance) used is not this show's.
    theShow->showFile = FileSpec{};
}

}  // namespace

int32_t RunModalLoop(bool filter) {
    for (;;) {
        Sleep(LoopSleep);
        MSG msg = {};
        const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got == 0) return static_cast<int32_t>(msg.wParam);
        // The record is not filled on failure: its code would be arbitrary.
        if (got == -1) return ExitDiscard;
        if (filter && !windowRegistry.isEditorWindow(msg.hwnd)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

void WaitMilliseconds(uint32_t ms, bool pump) {
    // Elapsed time, so that the wait also ends across the tick count's wrap.
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < ms) {
        Sleep(LoopSleep);
        if (!pump) continue;
        MSG msg;
        if (GetMessageA(&msg, nullptr, 0, 0) <= 0) return;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

int32_t RunEditor(avxInstance_v1* instance, const avxBounds* bounds) {
    if (instance == nullptr) return 0;
    currentInstance = instance;
    currentBounds = bounds;
    WaitMilliseconds(StartDelay, false);
    EnsureShow();
    if (theShow == nullptr) return 0;

    AlternateFrame frames;
    frames.open(*instance);
    loadInstanceShow(*instance);

    editorActive = 1;
    mainWindow = new (std::nothrow) MainWindow();
    int32_t code = ExitDiscard;
    if (mainWindow && mainWindow->window) {
        mainWindow->paint();
        reportUnreachableFrames();
        code = RunModalLoop(true);
    }
    editorActive = 0;
    const bool apply = code == ExitApply;
    frames.close();
    delete mainWindow;
    mainWindow = nullptr;

    if (apply && StoreShowInInstance(*instance)) return 1;
    BringShowBackToInstance(*instance);
    return 0;
}
