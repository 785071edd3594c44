// A stored show as qvtool writes it as text and reads it back: the fields of
// the stored form as they are laid out, and the bytes no field holds.
// Encoding it gives the stored show's bytes; show dump and show make share
// this one description.
#pragma once

#include "base/file_spec.h"
#include "base/keyframe.h"

#include <cstdint>
#include <vector>

struct ShowTextPicture {
    FileSpec file = {};
    int32_t brush = 0;
    int32_t tintColour = 0;
    int32_t reservedA = 0;
    int32_t reservedB = 0;
    bool locked = false;
    // The record's key count as stored, at least the keys given; beyond 128,
    // or beyond the keys the file holds, the plug-in reads only `keys`.
    int32_t storedKeyCount = 0;
    std::vector<KeyFrame> keys;
    // The picture's size as last read, not stored; 0 when unknown.
    int32_t imageWidth = 0;
    int32_t imageHeight = 0;
};

// Bytes laid over the encoded fields: whatever a file holds that no field
// says (spare bytes that are not zero, bytes after a path's end, bytes past
// the records that are read).
struct ShowTextExtra {
    int32_t offset = 0;
    std::vector<uint8_t> bytes;
};

struct ShowText {
    bool reversed = false;
    int32_t fileBytes = 0;
    int32_t length = 0;
    uint16_t changeStamp = 0;
    bool videoColours = false;
    bool featherAlpha = false;
    FileSpec backgroundFile = {};
    FileSpec soundTrack = {};
    std::vector<ShowTextPicture> pictures;
    std::vector<ShowTextExtra> extra;
};

// The bytes the fields take, the value the length field has when a show is
// saved: header, records, sound track and the length's four-byte tail.
int32_t ShowTextLayoutBytes(const ShowText& show);

// The stored show: `fileBytes` bytes (the layout cut or padded with zeros),
// then the extra bytes laid over them. The text must be valid: every extra
// inside the file, at most 30 pictures of 1 to 128 keys.
std::vector<uint8_t> EncodeShowText(const ShowText& show);

// The extra bytes that make EncodeShowText(show) equal `bytes`, which must be
// `show.fileBytes` long; runs a few equal bytes apart are joined.
std::vector<ShowTextExtra> ExtraBytesFor(const ShowText& show, const std::vector<uint8_t>& bytes);
