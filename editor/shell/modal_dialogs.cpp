#include "editor/shell/modal_dialogs.h"

#include "editor/shell/editor_window.h"
#include "editor/shell/editor_windows.h"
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

void copyText(char* dest, size_t capacity, const char* text) {
    std::snprintf(dest, capacity, "%s", text ? text : "");
}

INT_PTR CALLBACK promptProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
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
            GetDlgItemTextA(dialog, IDC_PROMPT_ENTRY, promptResult, sizeof promptResult);
            EndDialog(dialog, item);
            return TRUE;
        }
    }
    return FALSE;
}

// The dialogs take at most this many characters of file name.
const DWORD kFileNameCapacity = 256;

void prepareFileDialog(OPENFILENAMEA& dialog, EditorWindow* owner, FileSpec& fileRef, char* filter,
                       const FileSpec* folder, DWORD flags) {
    fileDialogFilter(filter);
    std::memset(&dialog, 0, sizeof dialog);
    dialog.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
    dialog.hwndOwner = owner ? owner->window : nullptr;
    dialog.lpstrFilter = filter;
    dialog.lpstrFile = fileRef.path;
    dialog.nMaxFile = kFileNameCapacity;
    dialog.lpstrInitialDir = folder ? folder->path : nullptr;
    dialog.Flags = flags;
    fileRef.path[sizeof fileRef.path - 1] = '\0';
    fileRef.volume = 0;
    fileRef.directory = 0;
}

}  // namespace

// The dialogs are given the 76-byte structure of the older systems.
static_assert(offsetof(OPENFILENAMEA, lpTemplateName) + sizeof(LPCSTR) == 76,
              "76-byte OPENFILENAMEA");
static_assert(sizeof(FileSpec::path) == kFileNameCapacity, "the path is the file buffer");

void messageText(char* dest, size_t capacity, const char* text, int32_t number) {
    if (dest == nullptr || capacity == 0) return;
    copyText(dest, capacity, text);
    if (number == NoNumber) return;
    size_t used = std::strlen(dest);
    std::snprintf(dest + used, capacity - used, "  [ %ld ]", static_cast<long>(number));
}

void messageBox(const char* text, int32_t number) {
    char message[MessageTextCapacity];
    messageText(message, sizeof message, text, number);
    MessageBoxA(nullptr, message, "", MB_TOPMOST);
}

int32_t askYesNoCancel(const char* text, const char* caption) {
    switch (MessageBoxA(nullptr, text, caption, MB_YESNOCANCEL | MB_TOPMOST)) {
        case IDYES: return 1;
        case IDNO: return 0;
        default: return -1;
    }
}

int32_t askYesNo(const char* text, const char* caption) {
    return MessageBoxA(nullptr, text, caption, MB_YESNO | MB_TOPMOST) == IDYES ? 1 : 0;
}

int32_t promptText(char* text, const char* title, const char* firstLine, const char* secondLine,
                   int32_t capacity) {
    if (text == nullptr || capacity <= 0) return 1;
    PromptBlock block;
    copyText(block.initial, sizeof block.initial, text);
    copyText(block.title, sizeof block.title, title);
    copyText(block.firstLine, sizeof block.firstLine, firstLine);
    copyText(block.secondLine, sizeof block.secondLine, secondLine);
    INT_PTR result = DialogBoxParamA(moduleHandle, MAKEINTRESOURCEA(IDD_PROMPT),
                                     dialogOwner ? dialogOwner->window : nullptr, promptProcedure,
                                     reinterpret_cast<LPARAM>(&block));
    // A dialog that never opened leaves the caller's text as it came.
    if (result != IDOK && result != IDCANCEL) return 1;
    size_t limit = static_cast<size_t>(capacity) < sizeof promptResult ? capacity : sizeof promptResult;
    copyText(text, limit, promptResult);
    return 1;
}

void fileDialogFilter(char* filter) {
    if (filter == nullptr) return;
    for (char* c = filter; *c; ++c)
        if (*c == '|') *c = '\0';
}

void tidyProposedPath(char* path, bool clearShort) {
    size_t length = std::strlen(path);
    if (length > 0 && path[length - 1] == '\\') path[--length] = '\0';
    if (clearShort && length < 4) path[0] = '\0';
}

bool openFileDialog(EditorWindow* owner, FileSpec& fileRef, char* filter, const FileSpec* folder) {
    OPENFILENAMEA dialog;
    prepareFileDialog(dialog, owner, fileRef, filter, folder, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY);
    tidyProposedPath(fileRef.path, true);
    return GetOpenFileNameA(&dialog) != 0;
}

bool saveFileDialog(EditorWindow* owner, FileSpec& fileRef, char* filter, const char* extension,
                    const FileSpec* folder) {
    if (owner == nullptr) return false;
    OPENFILENAMEA dialog;
    prepareFileDialog(dialog, owner, fileRef, filter, folder, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY);
    dialog.lpstrDefExt = extension;
    tidyProposedPath(fileRef.path, false);
    return GetSaveFileNameA(&dialog) != 0;
}
