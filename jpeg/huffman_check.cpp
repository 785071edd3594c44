#include "jpeg/huffman_check.h"

namespace {

const uint8_t kMarker = 0xFF;
const uint8_t kStartOfImage = 0xD8;
const uint8_t kEndOfImage = 0xD9;
const uint8_t kStartOfScan = 0xDA;
const uint8_t kDefineHuffmanTables = 0xC4;
const size_t kMaxCodes = 256;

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
bool tablesSound(const Bytes& file, size_t at, size_t end) {
    while (at < end) {
        size_t codes = 0;
        for (size_t i = 0; i < 16; ++i) codes += file[at + 1 + i];
        if (codes > kMaxCodes) return false;
        at += 17 + codes;
    }
    return true;
}

// Skips entropy-coded data: to the next marker that is neither a stuffed zero nor a restart.
size_t skipScan(const Bytes& file, size_t at) {
    while (at + 1 < file.size) {
        if (file[at] == kMarker && file[at + 1] != 0 && !restart(file[at + 1])) return at;
        ++at;
    }
    return file.size;
}

}  // namespace

bool HuffmanTablesSound(const uint8_t* data, size_t size) {
    const Bytes file = {data, size};
    if (size < 2 || file[0] != kMarker || file[1] != kStartOfImage) return false;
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
        if (marker == kDefineHuffmanTables && !tablesSound(file, at + 2, at + length)) return false;
        at += length;
        if (marker == kStartOfScan) at = skipScan(file, at);
    }
    return true;
}
