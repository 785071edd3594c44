/*
 * Asks the user something and waits for the answer, through system message boxes, a prompt dialog
 * and the common file dialogs. An EditorInputHold lives around each modal call. The prompt passes
 * its texts in through a block on the stack and gets the entry back through a static buffer,
 * because the dialog's controls are gone once the call returns. Both file dialogs share one
 * template that works on a copy of the path and writes it back on success.
 */
#include "editor/shell/modal_dialogs.h"

#include "editor/shell/editor_window.h"
#include "editor/shell/editor_windows.h"
#include "editor/shell/input_hold.h"
#include "platform/win32/module_handle.h"
#include "resources/resource_ids.h"

#include <windows.h>

#include <commdlg.h>

#include <cstddef>
#include <cstdio>
#include <cstring>

namespace {

// The four texts of the prompt, in the order the dialog reads them.
struct PromptBlock {
    char initial[PromptTextCapacity];
    char title[PromptTextCapacity];
    char firstLine[PromptTextCapacity];
    char secondLine[PromptTextCapacity];
};

// What the entry held when the last prompt closed.
char promptResult[PromptTextCapacity];

// Null counts as empty text, and the result is terminated even when it is cut.
void copyText(char* dest, size_t capacity, const char* text) {
    std::snprintf(dest, capacity, "%s", text ? text : "");
}

INT_PTR CALLBACK promptProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        // The last argument of DialogBoxParamA arrives here as lParam. The block stays valid
        // because promptText waits inside that call.
        const PromptBlock* block = reinterpret_cast<const PromptBlock*>(lParam);
        SetWindowTextA(dialog, block->title);
        SetDlgItemTextA(dialog, IDC_PROMPT_FIRST_LINE, block->firstLine);
        SetDlgItemTextA(dialog, IDC_PROMPT_SECOND_LINE, block->secondLine);
        if (block->initial[0]) SetDlgItemTextA(dialog, IDC_PROMPT_ENTRY, block->initial);
        return TRUE;  // the entry, first in tab order, takes the focus
    }
    if (message == WM_COMMAND) {
        int item = LOWORD(wParam);
        if (item == IDOK || item == IDCANCEL) {
            // The entry is read for OK and Cancel alike while the control still exists; promptText
            // ignores the buffer unless the answer is OK.
            GetDlgItemTextA(dialog, IDC_PROMPT_ENTRY, promptResult, sizeof promptResult);
            EndDialog(dialog, item);
            return TRUE;
        }
    }
    // FALSE leaves the message to the system's default dialog handling.
    return FALSE;
}

// The dialogs take at most this many characters of file name.
const DWORD kFileNameCapacity = 256;

// Runs an open or save dialog on a copy of the proposal: the caller's
// reference changes only when a file was chosen.
template <typename Dialog>
bool runFileDialog(EditorWindow* owner, FileSpec& fileRef, char* filter, const FileSpec* folder, DWORD flags,
                   const char* extension, bool clearShort, Dialog dialogCall) {
    fileDialogFilter(filter);
    char path[kFileNameCapacity];
    std::memcpy(path, fileRef.path, sizeof path);
    // The reference's path may fill its buffer without a terminator, and tidyProposedPath measures
    // it with strlen.
    path[sizeof path - 1] = '\0';
    tidyProposedPath(path, clearShort);
    OPENFILENAMEA dialog;
    std::memset(&dialog, 0, sizeof dialog);
    // This size ends after lpTemplateName, so the system does not look for the fields that newer
    // headers add behind it.
    dialog.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
    dialog.hwndOwner = owner ? owner->window : nullptr;
    dialog.lpstrFilter = filter;
    dialog.lpstrFile = path;
    dialog.nMaxFile = kFileNameCapacity;
    dialog.lpstrInitialDir = folder ? folder->path : nullptr;
    dialog.lpstrDefExt = extension;
    dialog.Flags = flags;
    EditorInputHold hold;
    if (!dialogCall(&dialog)) return false;
    // Reached only after a successful choice, so a cancelled dialog discards the tidied copy.
    std::memcpy(fileRef.path, path, sizeof path);
    fileRef.volume = 0;
    fileRef.directory = 0;
    return true;
}

}  // namespace

// The dialogs are given the 76-byte structure of the older systems.
static_assert(offsetof(OPENFILENAMEA, lpTemplateName) + sizeof(LPCSTR) == 76,
              "76-byte OPENFILENAMEA");
// The path is copied whole in both directions with the size of the local buffer, so a different
// size would read or write past one of them.
static_assert(sizeof(FileSpec::path) == kFileNameCapacity, "the path is the file buffer");

void messageText(char* dest, size_t capacity, const char* text, int32_t number) {
    if (dest == nullptr || capacity == 0) return;
    copyText(dest, capacity, text);
    if (number == NoNumber) return;
    size_t used = std::strlen(dest);
    // "Saved" with 12 becomes "Saved  [ 12 ]". The cut text leaves room for at least its
    // terminator, so the remaining capacity is never 0.
    std::snprintf(dest + used, capacity - used, "  [ %ld ]", static_cast<long>(number));
}

void messageBox(const char* text, int32_t number) {
    char message[MessageTextCapacity];
    messageText(message, sizeof message, text, number);
    EditorInputHold hold;
    // Without an owner nothing ties the box to the editor's windows; MB_TOPMOST keeps it above
    // them.
    MessageBoxA(nullptr, message, "", MB_TOPMOST);
}

int32_t askYesNoCancel(const char* text, const char* caption) {
    EditorInputHold hold;
    switch (MessageBoxA(nullptr, text, caption, MB_YESNOCANCEL | MB_TOPMOST)) {
        case IDYES: return 1;
        case IDNO: return 0;
        // This also covers 0, which MessageBoxA returns when the box could not be created.
        default: return -1;
    }
}

int32_t askYesNo(const char* text, const char* caption) {
    EditorInputHold hold;
    return MessageBoxA(nullptr, text, caption, MB_YESNO | MB_TOPMOST) == IDYES ? 1 : 0;
}

int32_t promptText(char* text, const char* title, const char* firstLine, const char* secondLine,
                   int32_t capacity) {
    if (text == nullptr || capacity <= 0) return 0;
    PromptBlock block;
    copyText(block.initial, sizeof block.initial, text);
    copyText(block.title, sizeof block.title, title);
    copyText(block.firstLine, sizeof block.firstLine, firstLine);
    copyText(block.secondLine, sizeof block.secondLine, secondLine);
    INT_PTR result;
    {
        // The inner scope ends the hold as soon as the dialog closes, before the answer is looked
        // at.
        EditorInputHold hold;
        result = DialogBoxParamA(moduleHandle, MAKEINTRESOURCEA(IDD_PROMPT),
                                 dialogOwner ? dialogOwner->window : nullptr, promptProcedure,
                                 reinterpret_cast<LPARAM>(&block));
    }
    // A dialog that fails to open gives 0 or -1, neither of which is IDOK.
    if (result != IDOK) return 0;
    // The smaller of the two sizes wins: a capacity of 10 keeps at most 9 characters and the
    // terminator.
    size_t limit = static_cast<size_t>(capacity) < sizeof promptResult ? capacity : sizeof promptResult;
    copyText(text, limit, promptResult);
    return 1;
}

void fileDialogFilter(char* filter) {
    if (filter == nullptr) return;
    // "All|*.*|" becomes two zero-ended strings, and the text's own terminator supplies the second
    // closing zero, so the list must end in "|". The loop stops at the first zero, which leaves an
    // already converted list unchanged.
    for (char* c = filter; *c; ++c)
        if (*c == '|') *c = '\0';
}

void tidyProposedPath(char* path, bool clearShort) {
    size_t length = std::strlen(path);
    if (length > 0 && path[length - 1] == '\\') path[--length] = '\0';
    // The length is taken after the backslash went: "C:\" is now "C:" with length 2 and is
    // cleared, while "C:\A" has 4 characters and stays.
    if (clearShort && length < 4) path[0] = '\0';
}

bool openFileDialog(EditorWindow* owner, FileSpec& fileRef, char* filter, const FileSpec* folder) {
    return runFileDialog(owner, fileRef, filter, folder, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, nullptr, true,
                         [](OPENFILENAMEA* d) { return GetOpenFileNameA(d) != 0; });
}

bool saveFileDialog(EditorWindow* owner, FileSpec& fileRef, char* filter, const char* extension,
                    const FileSpec* folder) {
    // Saving needs an owner window, whereas opening also runs without one.
    if (owner == nullptr) return false;
    return runFileDialog(owner, fileRef, filter, folder, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY, extension, false,
                         [](OPENFILENAMEA* d) { return GetSaveFileNameA(d) != 0; });
}
