/*
 * Turns a show's fields into the bytes of its stored form, and finds the bytes of a file that
 * those fields do not account for. Encoding starts from a zeroed buffer of fileBytes bytes, writes
 * the fields through a bounds-checked writer and lays the extra runs on last. The search for
 * extras encodes the same show without any and keeps each stretch where a given file differs, so
 * that encoding again gives that file back. The counted length and the encoder share one record
 * size, which keeps them in step.
 */
#include "tools/qvtool/show_text.h"

#include "show/stored_show.h"

#include <algorithm>
#include <cstring>

namespace {

// Writes within the file only: a show cut short keeps the bytes it has.
class Layout {
public:
    Layout(std::vector<uint8_t>& out, bool reversed) : out_(out), reversed_(reversed) {}

    void bytes(int32_t at, const void* data, int32_t count) {
        for (int32_t i = 0; i < count; ++i) byte(at + i, static_cast<const uint8_t*>(data)[i]);
    }
    void byte(int32_t at, uint8_t value) {
        if (at >= 0 && static_cast<size_t>(at) < out_.size()) out_[static_cast<size_t>(at)] = value;
    }
    // A number in the show's byte order.
    void number(int32_t at, uint32_t value, int32_t width) {
        for (int32_t i = 0; i < width; ++i) {
            // Little-endian puts the low byte first, reversed the high one: 0x1234 in two bytes is
            // 34 12, or 12 34 when reversed.
            int32_t shift = reversed_ ? 8 * (width - 1 - i) : 8 * i;
            byte(at + i, static_cast<uint8_t>(value >> shift));
        }
    }
    // A file reference as it is in memory: volume, directory, then the path
    // up to its end, zeros after it.
    void fileSpec(int32_t at, const FileSpec& fileRef) {
        FileSpec clean = {};
        clean.volume = fileRef.volume;
        clean.directory = fileRef.directory;
        // Stopping one short of the array leaves the last byte zero even if the given path has no
        // end.
        size_t n = strnlen(fileRef.path, sizeof fileRef.path - 1);
        std::memcpy(clean.path, fileRef.path, n);
        bytes(at, &clean, sizeof clean);
    }
    void key(int32_t at, const KeyFrame& key) {
        const uint8_t* words = reinterpret_cast<const uint8_t*>(&key);
        // The first 52 bytes are thirteen 32-bit words. Copying each as bits, not as a float,
        // keeps odd values such as a NaN exact.
        for (int32_t w = 0; w < 13; ++w) {
            uint32_t value;
            std::memcpy(&value, words + 4 * w, sizeof value);
            number(at + 4 * w, value, 4);
        }
        number(at + 52, key.tag52, 2);
        number(at + 54, key.tag54, 2);
    }

private:
    std::vector<uint8_t>& out_;
    bool reversed_;
};

int64_t recordBytes(const ShowTextPicture& picture) {
    return StoredRecordHeadSize + StoredKeySize * static_cast<int64_t>(picture.storedKeyCount);
}

}  // namespace

int32_t ShowTextLayoutBytes(const ShowText& show) {
    // Summed in 64 bits, since one picture's claimed key count can already pass 32 bits.
    int64_t length = StoredHeaderSize;
    for (const ShowTextPicture& picture : show.pictures) length += recordBytes(picture);
    if (show.soundTrack.path[0] != '\0') length += StoredSoundTrackSize;
    length += StoredLengthTail;
    // Key counts as stored may claim far more than any file holds.
    return length > INT32_MAX ? INT32_MAX : static_cast<int32_t>(length);
}

std::vector<uint8_t> EncodeShowText(const ShowText& show) {
    std::vector<uint8_t> out(static_cast<size_t>(show.fileBytes > 0 ? show.fileBytes : 0), 0);
    Layout layout(out, show.reversed);
    layout.number(0, StoredMagic, 2);
    layout.number(StoredStampOffset, show.changeStamp, 2);
    layout.number(StoredLengthOffset, static_cast<uint32_t>(show.length), 4);
    layout.fileSpec(StoredBackgroundOffset, show.backgroundFile);
    layout.byte(StoredVideoColoursOffset, show.videoColours ? 1 : 0);
    layout.byte(StoredFeatherAlphaOffset, show.featherAlpha ? 1 : 0);
    int64_t p = StoredHeaderSize;
    for (const ShowTextPicture& picture : show.pictures) {
        // Also guards the cast below: out is never larger than an int32_t can say, so a place
        // inside it fits.
        if (p >= static_cast<int64_t>(out.size())) break;
        int32_t at = static_cast<int32_t>(p);
        layout.fileSpec(at, picture.file);
        layout.number(at + RecordBrushOffset, static_cast<uint32_t>(picture.brush), 4);
        layout.number(at + RecordTintOffset, static_cast<uint32_t>(picture.tintColour), 4);
        layout.number(at + RecordReservedAOffset, static_cast<uint32_t>(picture.reservedA), 4);
        layout.number(at + RecordReservedBOffset, static_cast<uint32_t>(picture.reservedB), 4);
        layout.byte(at + RecordLockOffset, picture.locked ? 1 : 0);
        layout.number(at + RecordKeyCountOffset, static_cast<uint32_t>(picture.storedKeyCount), 4);
        int64_t key = p + StoredRecordHeadSize;
        for (const KeyFrame& k : picture.keys) {
            if (key >= static_cast<int64_t>(out.size())) break;
            layout.key(static_cast<int32_t>(key), k);
            key += StoredKeySize;
        }
        // Moves on by the key count as stored, not by the keys written. A record that claims 200
        // keys and gives 128 leaves room for 72, which stays zero unless an extra run fills it.
        p += recordBytes(picture);
    }
    if (show.soundTrack.path[0] != '\0' && p < static_cast<int64_t>(out.size()))
        layout.fileSpec(static_cast<int32_t>(p), show.soundTrack);
    // Must come last, as extras win over whatever the fields wrote.
    for (const ShowTextExtra& extra : show.extra)
        layout.bytes(extra.offset, extra.bytes.data(), static_cast<int32_t>(extra.bytes.size()));
    return out;
}

std::vector<ShowTextExtra> ExtraBytesFor(const ShowText& show, const std::vector<uint8_t>& bytes) {
    ShowText bare = show;
    bare.extra.clear();
    std::vector<uint8_t> encoded = EncodeShowText(bare);
    std::vector<ShowTextExtra> extra;
    // Runs closer than this are one run: fewer, longer entries.
    const size_t kJoin = 8;
    size_t n = std::min(encoded.size(), bytes.size());
    size_t i = 0;
    while (i < n) {
        if (encoded[i] == bytes[i]) {
            ++i;
            continue;
        }
        size_t end = i + 1, last = i;
        // The gap is measured from the last difference, so a run can keep growing. Differences at
        // 10 and 18 make one run of 9 bytes; at 10 and 19 they make two runs of one byte.
        while (end < n && end - last <= kJoin) {
            if (encoded[end] != bytes[end]) last = end;
            ++end;
        }
        ShowTextExtra run;
        run.offset = static_cast<int32_t>(i);
        run.bytes.assign(bytes.begin() + static_cast<std::ptrdiff_t>(i),
                         bytes.begin() + static_cast<std::ptrdiff_t>(last + 1));
        extra.push_back(std::move(run));
        i = last + 1;
    }
    return extra;
}
