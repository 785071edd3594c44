#include "jpeg/huffman_check.h"

namespace {

const uint8_t kMarker = 0xFF;
const uint8_t kStartOfImage = 0xD8;
const uint8_t kEndOfImage = 0xD9;
const uint8_t kStartOfScan = 0xDA;
const uint8_t kDefineHuffmanTables = 0xC4;
const size_t kMaxCodes = 256;
// Table classes (DC 0, AC 1) and the four table slots of each.
const uint32_t kClasses = 2;
const uint32_t kSlots = 4;

// The tables the file has defined so far; the decoder keeps no others.
struct DefinedTables {
    bool table[kClasses][kSlots] = {};
};

// The file as the decoder sees it: zeroes past its end.
struct Bytes {
    const uint8_t* data;
    size_t size;
    uint8_t operator[](size_t i) const { return i < size ? data[i] : 0; }
};

bool standalone(uint8_t marker) {
    return marker == 0x01 || (marker >= 0xD0 && marker <= kEndOfImage);
}

bool restart(uint8_t marker) { return marker >= 0xD0 && marker <= 0xD7; }

// One DHT segment body: tables of a class/id byte and 16 counts, then the symbols.
bool tablesSound(const Bytes& file, size_t at, size_t end, DefinedTables& defined) {
    while (at < end) {
        const uint32_t tableClass = file[at] >> 4, slot = file[at] & 15;
        size_t codes = 0;
        for (size_t i = 0; i < 16; ++i) codes += file[at + 1 + i];
        if (codes > kMaxCodes) return false;
        if (tableClass < kClasses && slot < kSlots) defined.table[tableClass][slot] = true;
        at += 17 + codes;
    }
    return true;
}

// A scan header (SOS body): every table its components decode with must
// have been defined, since this decoder's tables start out as whatever its
// memory held. A scan of the first coefficient decodes with DC tables, one
// of any later coefficient with AC tables.
bool scanTablesDefined(const Bytes& file, size_t at, const DefinedTables& defined) {
    const size_t components = file[at];
    const uint32_t spectralStart = file[at + 1 + 2 * components];
    const uint32_t spectralEnd = file[at + 2 + 2 * components];
    for (size_t c = 0; c < components; ++c) {
        const uint32_t dc = file[at + 2 + 2 * c] >> 4, ac = file[at + 2 + 2 * c] & 15;
        if (spectralStart == 0 && dc < kSlots && !defined.table[0][dc]) return false;
        if (spectralEnd > 0 && ac < kSlots && !defined.table[1][ac]) return false;
    }
    return true;
}

// Skips entropy-coded data: to the next marker that is neither a stuffed zero
// nor a restart. Fill bytes may come between the 0xFF and what follows it, as
// the decoder reads them: FF FF 00 is a stuffed zero, not a marker.
size_t skipScan(const Bytes& file, size_t at) {
    while (at + 1 < file.size) {
        if (file[at] != kMarker) {
            ++at;
            continue;
        }
        size_t next = at + 1;
        while (next < file.size && file[next] == kMarker) ++next;
        if (next >= file.size) break;
        if (file[next] != 0 && !restart(file[next])) return next - 1;
        at = next + 1;
    }
    return file.size;
}

}  // namespace

bool HuffmanTablesSound(const uint8_t* data, size_t size) {
    const Bytes file = {data, size};
    if (size < 2 || file[0] != kMarker || file[1] != kStartOfImage) return false;
    DefinedTables defined;
    size_t at = 2;
    while (at + 1 < size) {
        if (file[at] != kMarker) return false;
        uint8_t marker = file[at + 1];
        if (marker == kMarker) {  // fill byte before a marker
            ++at;
            continue;
        }
        at += 2;
        if (marker == kEndOfImage) return true;
        if (standalone(marker)) continue;
        size_t length = static_cast<size_t>(file[at]) << 8 | file[at + 1];
        if (length < 2) return false;
        // A segment cut short is read on as zeroes, so it is checked the same way.
        if (marker == kDefineHuffmanTables && !tablesSound(file, at + 2, at + length, defined)) return false;
        if (marker == kStartOfScan && !scanTablesDefined(file, at + 2, defined)) return false;
        at += length;
        if (marker == kStartOfScan) at = skipScan(file, at);
    }
    return true;
}
