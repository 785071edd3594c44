#include "show/stored_show.h"

#include "base/byte_order.h"
#include "imaging/picture_readers.h"
#include "platform/platform.h"
#include "show/interpolation.h"
#include "show/picture_loader.h"

#include <cstdlib>
#include <cstring>

namespace {

// Every count and offset here stays below MaxStoredShowLength or the size a
// caller passed, so 32-bit arithmetic cannot overflow as long as checks are
// made by subtraction from the end.

uint16_t read16(const uint8_t* p, bool reversed) {
    return static_cast<uint16_t>(ReadUnsigned(p, 2, reversed));
}

uint32_t read32(const uint8_t* p, bool reversed) { return ReadUnsigned(p, 4, reversed); }

int32_t readSigned32(const uint8_t* p, bool reversed) { return ReadInt(p, 4, reversed); }

float readFloat(const uint8_t* p, bool reversed) {
    uint32_t bits = read32(p, reversed);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void write16(uint8_t* p, uint32_t value) { WriteLittle(p, value, 2); }

void write32(uint8_t* p, uint32_t value) { WriteLittle(p, value, 4); }

void writeSigned32(uint8_t* p, int32_t value) { write32(p, static_cast<uint32_t>(value)); }

void writeFloat(uint8_t* p, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    write32(p, bits);
}

// The twelve float words of a keyframe, offsets 0..44, in stored order.
struct KeyWords {
    explicit KeyWords(KeyFrame& key)
        : word{&key.centreX,  &key.reserved1, &key.centreY,  &key.width,
               &key.height,   &key.reserved5, &key.reserved6, &key.rotation,
               &key.easeCode, &key.reserved9, &key.amount,    &key.reserved11} {}
    float* word[12];
};

void writeKey(uint8_t* p, const KeyFrame& key) {
    KeyFrame copy = key;
    KeyWords words(copy);
    for (int32_t w = 0; w < 12; ++w) writeFloat(p + 4 * w, *words.word[w]);
    writeSigned32(p + 48, key.time);
    write16(p + 52, key.tag52);
    write16(p + 54, key.tag54);
}

void readKey(const uint8_t* p, bool reversed, KeyFrame& key) {
    KeyWords words(key);
    for (int32_t w = 0; w < 12; ++w) *words.word[w] = readFloat(p + 4 * w, reversed);
    key.time = readSigned32(p + 48, reversed);
    key.tag52 = read16(p + 52, reversed);
    key.tag54 = read16(p + 54, reversed);
}

// A file reference is carried byte for byte; only a path without any NUL in
// its 256 bytes gets one at the last, so no reader runs past it.
void readFileSpec(const uint8_t* p, FileSpec& fileRef) {
    std::memcpy(&fileRef, p, sizeof fileRef);
    if (std::memchr(fileRef.path, '\0', sizeof fileRef.path) == nullptr)
        fileRef.path[sizeof fileRef.path - 1] = '\0';
}

// The look a record gives its slot, whatever follows it.
void readRecordLook(const uint8_t* record, bool reversed, Show& show, int32_t slot) {
    show.brushes[slot] = readSigned32(record + RecordBrushOffset, reversed);
    show.tintColours[slot] = readSigned32(record + RecordTintOffset, reversed);
    show.reservedA[slot] = readSigned32(record + RecordReservedAOffset, reversed);
    show.reservedB[slot] = readSigned32(record + RecordReservedBOffset, reversed);
    show.locks[slot] = record[RecordLockOffset];
}

int32_t storedPictureCount(const Show& show) {
    if (show.pictureCount < 0) return 0;
    return show.pictureCount > MaxPictures ? MaxPictures : show.pictureCount;
}

int32_t storedKeyCount(const Show& show, int32_t slot) {
    int32_t n = show.keyCounts[slot];
    if (n < 1) return 1;
    return n > MaxKeys ? MaxKeys : n;
}

// A stamp that no reader holding this show, or a fresh show, could mistake
// for its own: never 0 (a reset show's stamp) and never the current one,
// which the same tick would otherwise draw again.
uint16_t newChangeStamp(uint16_t current) {
    std::srand(PlatformTickCount() % 65535u);
    for (;;) {
        uint16_t stamp = static_cast<uint16_t>(std::rand() % 32768);
        if (stamp != 0 && stamp != current) return stamp;
    }
}

// Record `index` always becomes slot `index`, counted: a picture that cannot
// be read keeps its keys, look and file reference and shows the placeholder,
// so that the records after it keep their slots and saving the show again
// loses nothing.
void reloadRecordPicture(Show& show, const FileSpec& file, int32_t index) {
    if (LoadPicture(show, file, -1) == index && show.pictureCount == index + 1) return;
    Raster placeholder(16, 16, 8);
    Raster& image = show.pictureImages[index];
    if (!LoadPlaceholder(placeholder, PlaceholderPicture) ||
        !MakeSlotImage(placeholder, image, show.featherAlpha != 0, show.videoColours != 0))
        image.Create(8, 8, 32);
    show.files[index] = file;
    show.pictureCount = index + 1;
}

}  // namespace

int32_t StoredShowLength(const Show& show) {
    int32_t length = StoredHeaderSize;
    int32_t count = storedPictureCount(show);
    for (int32_t s = 0; s < count; ++s)
        length += StoredRecordHeadSize + StoredKeySize * storedKeyCount(show, s);
    if (!FileSpecEmpty(show.soundTrack)) length += StoredSoundTrackSize;
    return length + StoredLengthTail;
}

int32_t Serialise(Show& show, void* buffer, int32_t capacity) {
    int32_t length = StoredShowLength(show);
    if (buffer == nullptr || capacity < length) return 0;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    std::memset(out, 0, static_cast<size_t>(length));

    std::memcpy(out + StoredBackgroundOffset, &show.backgroundFile, sizeof(FileSpec));
    out[StoredVideoColoursOffset] = show.videoColours;
    out[StoredFeatherAlphaOffset] = show.featherAlpha;

    uint8_t* p = out + StoredHeaderSize;
    int32_t count = storedPictureCount(show);
    for (int32_t s = 0; s < count; ++s) {
        int32_t n = storedKeyCount(show, s);
        std::memcpy(p, &show.files[s], sizeof(FileSpec));
        writeSigned32(p + RecordBrushOffset, show.brushes[s]);
        writeSigned32(p + RecordTintOffset, show.tintColours[s]);
        writeSigned32(p + RecordReservedAOffset, show.reservedA[s]);
        writeSigned32(p + RecordReservedBOffset, show.reservedB[s]);
        p[RecordLockOffset] = show.locks[s];
        writeSigned32(p + RecordKeyCountOffset, n);
        p += StoredRecordHeadSize;
        show.keys[s][0].reserved11 = static_cast<float>(show.showLength);
        for (int32_t k = 0; k < n; ++k, p += StoredKeySize) writeKey(p, show.keys[s][k]);
    }
    if (!FileSpecEmpty(show.soundTrack)) {
        std::memcpy(p, &show.soundTrack, sizeof(FileSpec));
        p += StoredSoundTrackSize;
    }

    write16(out, StoredMagic);
    show.changeStamp = newChangeStamp(show.changeStamp);
    write16(out + StoredStampOffset, show.changeStamp);
    writeSigned32(out + StoredLengthOffset, length);
    show.dirty = 0;
    return length;
}

int32_t Deserialise(Show& show, const void* buffer, int32_t size, bool refresh) {
    if (buffer == nullptr || size < StoredHeaderSize) return 0;
    const uint8_t* in = static_cast<const uint8_t*>(buffer);
    uint16_t magic = read16(in, false);
    if (magic != StoredMagic && magic != StoredMagicReversed) return 0;
    bool reversed = magic == StoredMagicReversed;
    int32_t length = readSigned32(in + StoredLengthOffset, reversed);
    if (length < 0) length = 0;

    show.pictureCount = 0;
    readFileSpec(in + StoredBackgroundOffset, show.backgroundFile);
    show.videoColours = in[StoredVideoColoursOffset] != 0;
    show.featherAlpha = in[StoredFeatherAlphaOffset] != 0;

    bool soundTrackFound = false;
    int32_t p = StoredHeaderSize;
    // A record is read while more than 326 - 4 bytes of the length remain
    // past its start; once begun it is read whole, within the bytes given,
    // even where it runs past the length.
    for (int32_t i = 0; i < SlotCount && length - p > 326; ++i) {
        if (size - p < StoredRecordHeadSize) break;
        const uint8_t* record = in + p;
        int32_t n = readSigned32(record + RecordKeyCountOffset, reversed);
        if (n == 0) {
            // A sound track in a picture's place still sets that slot's look.
            readRecordLook(record, reversed, show, i);
            show.files[i].path[0] = '\0';
            readFileSpec(record, show.soundTrack);
            soundTrackFound = true;
            break;
        }
        if (n < 0) break;
        int32_t keysPresent = (size - p - StoredRecordHeadSize) / StoredKeySize;
        bool whole = n <= keysPresent;
        // Slots 30 and 31 can hold no counted picture; their records are passed over.
        if (i < MaxPictures) {
            int32_t take = whole ? n : keysPresent;
            if (take > MaxKeys) take = MaxKeys;
            if (take == 0) break;
            FileSpec file;
            readFileSpec(record, file);
            show.files[i] = file;
            readRecordLook(record, reversed, show, i);
            show.keyCounts[i] = 0;
            reloadRecordPicture(show, file, i);
            const uint8_t* key = record + StoredRecordHeadSize;
            for (int32_t k = 0; k < take; ++k, key += StoredKeySize) {
                readKey(key, reversed, show.keys[i][k]);
                show.keyCounts[i] = k + 1;
            }
        }
        if (!whole) break;
        p += StoredRecordHeadSize + StoredKeySize * n;
    }
    // The sound-track record as Serialise writes it: a file reference and a
    // zero word, the last thing before the length's tail.
    if (!soundTrackFound && length - p == StoredSoundTrackSize + StoredLengthTail &&
        size - p >= StoredSoundTrackSize && read32(in + p + sizeof(FileSpec), false) == 0) {
        readFileSpec(in + p, show.soundTrack);
        soundTrackFound = true;
    }
    if (!soundTrackFound) show.soundTrack.path[0] = '\0';

    if (refresh) SetCurrentFrame(show, 0, true);
    show.changeStamp = read16(in + StoredStampOffset, reversed);
    show.undoTop = -1;
    show.dirty = 0;
    show.redoCount = 0;
    show.undoCount = 0;
    return 1;
}

bool StoredShowChanged(const Show& show, const void* data, int32_t size) {
    if (data == nullptr || size <= 3) return false;
    const uint8_t* in = static_cast<const uint8_t*>(data);
    bool reversed = read16(in, false) == StoredMagicReversed;
    return read16(in + StoredStampOffset, reversed) != show.changeStamp;
}
