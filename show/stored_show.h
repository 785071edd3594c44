// The stored show: the one byte form in which a show leaves memory, held by
// the host as instance data and written to show files (".qvs").
//
// Header (334 bytes), then one record per picture in use, then an optional
// sound-track record. Little-endian; a reader also accepts the byte-reversed
// form, recognised by its magic reading 0x3412.
#pragma once

#include "show/show.h"

#include <cstdint>

enum : int32_t {
    StoredMagic = 0x1234,
    StoredMagicReversed = 0x3412,
    StoredHeaderSize = 334,
    StoredRecordHeadSize = 298,
    StoredKeySize = 56,
    StoredSoundTrackSize = 266,
    // The length field counts four bytes past the last record.
    StoredLengthTail = 4,
    // Instance data as the editor hands it to the host.
    InstanceDataBytes = 64000,
    // Thirty pictures of 128 keys and a sound track.
    MaxStoredShowLength = StoredHeaderSize + MaxPictures * (StoredRecordHeadSize + MaxKeys * StoredKeySize) +
                          StoredSoundTrackSize + StoredLengthTail,
};

// Offsets inside the header and inside a picture record.
enum : int32_t {
    StoredStampOffset = 2,
    StoredLengthOffset = 4,
    StoredBackgroundOffset = 8,
    StoredVideoColoursOffset = 270,
    StoredFeatherAlphaOffset = 271,
    RecordBrushOffset = 262,
    RecordTintOffset = 266,
    RecordReservedAOffset = 270,
    RecordReservedBOffset = 274,
    RecordLockOffset = 278,
    RecordKeyCountOffset = 294,
};

// Bytes the stored show of `show` takes, the value of its length field; a
// buffer must hold at least this many.
int32_t StoredShowLength(const Show& show);

// Writes the stored show into `buffer` (`capacity` bytes) with a new change
// stamp, sets `reserved11` of every picture's key 0 to the show length and
// clears `dirty`. Returns the length; 0 when the buffer is null or too small,
// in which case nothing is written and the show is unchanged.
int32_t Serialise(Show& show, void* buffer, int32_t capacity);

// Reads a stored show of `size` bytes into `show`, reloading every picture
// from its file. Returns 0 and changes nothing when the data is null, shorter
// than a header or has a wrong magic; otherwise reads every record that is
// sound, within `size`, the length field, 128 keys per picture and 32
// records, and returns 1. With `refresh` the views move to frame 0.
int32_t Deserialise(Show& show, const void* buffer, int32_t size, bool refresh);

// True when `data` carries a change stamp other than the show's, read in the
// data's own byte order; the render entry re-reads the show only then.
bool StoredShowChanged(const Show& show, const void* data, int32_t size);
