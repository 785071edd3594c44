// Short modal interactions: message boxes, the one-line text prompt and the
// common open and save dialogs. Each runs its own message loop, so the
// editor's windows keep painting while it is open; none of them takes input
// meanwhile (see EditorInputHold), so the question stays the only one.
#pragma once

#include "base/file_spec.h"
#include "base/no_number.h"

#include <cstdint>
#include <cstddef>

class EditorWindow;

enum { MessageTextCapacity = 256, PromptTextCapacity = 80 };

// The text of an information box: `text`, then "  [ number ]" unless the
// number is NoNumber, cut to the capacity.
void messageText(char* dest, size_t capacity, const char* text, int32_t number);
// An information box with a single OK button, no owner and an empty caption.
void messageBox(const char* text, int32_t number);
// 1 Yes, 0 No, -1 otherwise (Cancel, Escape or the close box).
int32_t askYesNoCancel(const char* text, const char* caption);
// 1 Yes, 0 otherwise.
int32_t askYesNo(const char* text, const char* caption);

// The prompt dialog over the dialog owner: `text` comes in as the entry's
// initial text and, on OK, goes out as what the entry held, at most
// PromptTextCapacity - 1 characters and never more than `capacity` bytes.
// Title and lines may be null. Answers 1 for OK; 0 for Cancel, Escape, the
// close box or a dialog that could not open, with `text` as it came.
int32_t promptText(char* text, const char* title, const char* firstLine, const char* secondLine,
                   int32_t capacity = PromptTextCapacity);

// Turns "name|pattern|" lists into the zero-separated, double-zero-ended
// form of the file dialogs, in place.
void fileDialogFilter(char* filter);
// A proposed file name loses one trailing "\"; with `clearShort`, one of
// fewer than 4 characters (a bare "C:\") is cleared.
void tidyProposedPath(char* path, bool clearShort);

// The reference's path is the proposal (tidied for the dialog only) and, on
// success, the chosen file, with volume and directory id 0; a cancelled
// dialog leaves the reference as it came. The filter is converted in place.
bool openFileDialog(EditorWindow* owner, FileSpec& fileRef, char* filter, const FileSpec* folder);
bool saveFileDialog(EditorWindow* owner, FileSpec& fileRef, char* filter, const char* extension,
                    const FileSpec* folder);
