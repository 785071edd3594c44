// Where a picture is looked for when its own path cannot be opened: the
// show's alternative picture folder.
#pragma once

#include "base/file_spec.h"

// The file-name part of a picture path: what follows its last folder
// separator (backslash, colon, or the platform's own), the whole path if none.
const char* PictureFileName(const char* path);

// `out` = `folder` with the picture's file name appended to its path, no
// separator added. False when the folder is empty or the result would not
// fit the 256-byte path (then nothing is to be tried).
bool AlternativePictureSpec(const FileSpec& picture, const FileSpec& folder, FileSpec& out);
