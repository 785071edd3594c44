/*
 * Leaves the editor by posting WM_QUIT with the exit code in wParam; applying measures the show's
 * stored form first, and discarding posts at once.
 */
#include "editor/main/close_editor.h"

#include "editor/main/main_window.h"
#include "editor/shell/modal_dialogs.h"
#include "editor/shell/system_services.h"
#include "show/show.h"
#include "show/stored_show.h"

#include <cstdio>

void showTooLargeText(int32_t length, char* text, int32_t capacity) {
    std::snprintf(text, capacity,
                  "The show takes %ld bytes, more than the %ld the effect can keep. "
                  "Remove keyframes or pictures (or save it as a show file) before applying.",
                  static_cast<long>(length), static_cast<long>(InstanceDataBytes));
}

bool closeEditorApplying(MainWindow& window) {
    // A show cut to fit would lose pictures without a word: the user decides.
    const int32_t length = theShow ? StoredShowLength(*theShow) : 0;
    // A show of exactly InstanceDataBytes still fits. Without a show the length is 0, so the apply
    // code is posted. On refusal nothing is posted and the editor stays open.
    if (length > InstanceDataBytes) {
        char text[MessageTextCapacity];
        showTooLargeText(length, text, sizeof text);
        messageBox(text, NoNumber);
        return false;
    }
    postMessage(window.window, WM_QUIT, ExitApply, 0);
    return true;
}

void closeEditorDiscarding(MainWindow& window) { postMessage(window.window, WM_QUIT, ExitDiscard, 0); }
