/*
 * Moves a show between memory and a show file: saving serialises into a buffer sized by
 * StoredShowLength, and loading hands the bytes read to Deserialise.
 */
#include "show/show_file.h"

#include "base/file_stream.h"
#include "show/safe_save.h"
#include "show/stored_show.h"

#include <cstdint>
#include <memory>
#include <new>

bool SaveShowFile(Show& show, const FileSpec& fileRef) {
    int32_t capacity = StoredShowLength(show);
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[capacity]);
    if (!buffer) return false;
    // Serialise clears dirty before the file is written, so the earlier value is kept to put back
    // if the write fails.
    uint8_t wasDirty = show.dirty;
    int32_t length = Serialise(show, buffer.get(), capacity);
    FileSpec target = fileRef;
    // A path that fills its whole buffer would have no end; the copy gets one.
    target.path[sizeof target.path - 1] = '\0';
    if (length <= 0 ||
        !SaveFileAtomically(target.path, buffer.get(), static_cast<uint32_t>(length))) {
        show.dirty = wasDirty;
        return false;
    }
    return true;
}

bool LoadShowFile(Show& show, const FileSpec& fileRef, bool refresh) {
    FileStream stream;
    if (!stream.Open(fileRef, FileRead)) return false;
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[MaxStoredShowLength]);
    if (!buffer) return false;
    int32_t size = stream.Read(buffer.get(), MaxStoredShowLength);
    stream.Close();
    if (size <= 0) return false;
    return Deserialise(show, buffer.get(), size, refresh) != 0;
}
