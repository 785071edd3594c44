/*
 * Builds a picture's fallback spec by joining its file name onto the folder's path, refusing a
 * result that is too long.
 */
#include "imaging/alternative_folder.h"

#include "platform/platform.h"

#include <cstring>

const char* PictureFileName(const char* path) {
    const char separator = PlatformPathSeparator();
    size_t length = std::strlen(path);
    for (size_t i = length; i-- > 1;) {
        char c = path[i];
        if (c == '\\' || c == ':' || c == separator) return path + i + 1;
    }
    return path;
}

bool AlternativePictureSpec(const FileSpec& picture, const FileSpec& folder, FileSpec& out) {
    if (FileSpecEmpty(folder)) return false;
    // The name points into this terminated copy, so `out` may be the same object as `picture`.
    char picturePath[sizeof picture.path];
    std::memcpy(picturePath, picture.path, sizeof picturePath);
    picturePath[sizeof picturePath - 1] = '\0';
    const char* name = PictureFileName(picturePath);
    size_t folderLength = 0;
    while (folderLength < sizeof folder.path - 1 && folder.path[folderLength] != '\0') ++folderLength;
    size_t nameLength = std::strlen(name);
    // One byte stays for the terminator: in 256 bytes, 200 + 55 fits and 200 + 56 fails.
    if (folderLength + nameLength > sizeof out.path - 1) return false;
    out = folder;
    std::memcpy(out.path + folderLength, name, nameLength + 1);
    return true;
}
