// Show files (".qvs"): a stored show, exactly its length in bytes.
#pragma once

#include "base/file_spec.h"
#include "show/show.h"

// Serialises the show and writes it so that a failed write keeps the old
// file; false when the file could not be written (the show stays dirty).
bool SaveShowFile(Show& show, const FileSpec& fileRef);

// Reads a show file (at most MaxStoredShowLength bytes) into the show with
// Deserialise; false when the file cannot be read or holds no stored show.
// The show is not reset first.
bool LoadShowFile(Show& show, const FileSpec& fileRef, bool refresh);
