// Raster::LoadFile and Raster::SaveFile: a picture file by its FileSpec.
#include "imaging/raster.h"

#include "base/file_stream.h"
#include "imaging/alternative_folder.h"
#include "imaging/picture_format.h"
#include "imaging/picture_messages.h"
#include "imaging/picture_readers.h"
#include "platform/platform.h"

namespace {

// Tries the picture's own path first and the alternative in the folder only when that fails; a
// null folder means no second try.
bool openPicture(FileStream& stream, const FileSpec& picture, const FileSpec* folder) {
    if (stream.Open(picture, FileRead)) return true;
    FileSpec alternative;
    if (folder == nullptr || !AlternativePictureSpec(picture, *folder, alternative)) return false;
    return stream.Open(alternative, FileRead);
}

}  // namespace

int32_t Raster::LoadFile(const FileSpec& picture, const FileSpec* folder, bool showErrors) {
    if (!header_) return LoadFailed;
    FileStream stream;
    bool opened = openPicture(stream, picture, folder);
    // When nothing opened, the code is a mere filler: the branches below test opened before they
    // use it.
    const PictureReadResult code = opened ? ReadStream(stream) : PictureUnreadable;
    stream.Close();
    if (opened && code == PictureRead) return LoadLoaded;
    // A quiet load treats an unopened and an unreadable file alike, and its caller tells them from
    // success by LoadPlaceholderUsed.
    if (!showErrors) {
        LoadPlaceholder(*this, PlaceholderPicture);
        return LoadPlaceholderUsed;
    }
    if (opened)
        ShowPictureResult(code);
    else
        PlatformMessageBox(CantOpenPictureMessage, NoNumber);
    return LoadFailed;
}

bool Raster::SaveFile(const FileSpec& fileRef, int32_t format) {
    // The name is consulted before anything is written, so BmpFormat with "a.tga" gives a Targa
    // file.
    format = SaveFormatFor(fileRef.path, format);
    FileStream stream;
    if (!stream.Open(fileRef, FileWrite)) {
        PlatformMessageBox(CantCreatePictureMessage, NoNumber);
        return false;
    }
    // NoFormat counts as written, although the opened file receives no data.
    bool written = WriteStream(stream, format);
    stream.Close();
    if (!written) PlatformMessageBox(CantWritePictureMessage, NoNumber);
    return written;
}
