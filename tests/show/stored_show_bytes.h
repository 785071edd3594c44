// Writing stored-show fixtures field by field, in either byte order, and
// comparing the stored fields of two shows.
#pragma once

#include "show/show.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class StoredBytes {
public:
    // `reversed` writes every multi-byte number big-endian, as the
    // byte-reversed form has them; file references stay as they are.
    explicit StoredBytes(bool reversed = false) : reversed_(reversed) {}

    StoredBytes& u8(uint32_t v) {
        bytes.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    StoredBytes& u16(uint32_t v) { return number(v, 2); }
    StoredBytes& i32(int32_t v) { return number(static_cast<uint32_t>(v), 4); }
    StoredBytes& f32(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return number(bits, 4);
    }
    StoredBytes& zeros(size_t n) {
        bytes.insert(bytes.end(), n, 0);
        return *this;
    }
    // 2-byte volume and 4-byte directory in memory order, then 256 path bytes.
    StoredBytes& fileSpec(int16_t volume, int32_t directory, const char* path) {
        FileSpec fileRef;
        std::memset(&fileRef, 0, sizeof fileRef);
        fileRef.volume = volume;
        fileRef.directory = directory;
        std::strncpy(fileRef.path, path, sizeof fileRef.path - 1);
        size_t at = bytes.size();
        bytes.resize(at + sizeof fileRef);
        std::memcpy(bytes.data() + at, &fileRef, sizeof fileRef);
        return *this;
    }
    // A key with the six drawn values; the reserved words carry markers so
    // that a misplaced word shows.
    StoredBytes& key(int32_t time, float x, float y, float w, float h, float rotation,
                     float ease, float amount, float reserved11 = 0) {
        return f32(x)                     // centreX
            .f32(0.5f)                    // reserved1
            .f32(y)                       // centreY
            .f32(w)                       // width
            .f32(h)                       // height
            .f32(-5.5f)                   // reserved5
            .f32(6.25f)                   // reserved6
            .f32(rotation)                // rotation
            .f32(ease)                    // easeCode
            .f32(9.0f)                    // reserved9
            .f32(amount)                  // amount
            .f32(reserved11)              // reserved11
            .i32(time)                    // time
            .u16(0x5201)                  // tag52
            .u16(0x5402);                 // tag54
    }

    std::vector<uint8_t> bytes;

private:
    StoredBytes& number(uint32_t v, int width) {
        for (int i = 0; i < width; ++i) {
            int shift = reversed_ ? 8 * (width - 1 - i) : 8 * i;
            bytes.push_back(static_cast<uint8_t>(v >> shift));
        }
        return *this;
    }
    bool reversed_;
};

// Every field a stored show carries, compared byte for byte.
inline void ExpectSameStoredFields(const Show& a, const Show& b) {
    EXPECT_EQ(0, std::memcmp(&a.backgroundFile, &b.backgroundFile, sizeof(FileSpec)));
    EXPECT_EQ(a.videoColours, b.videoColours);
    EXPECT_EQ(a.featherAlpha, b.featherAlpha);
    EXPECT_EQ(0, std::strcmp(a.soundTrack.path, b.soundTrack.path));
    ASSERT_EQ(a.pictureCount, b.pictureCount);
    for (int s = 0; s < a.pictureCount; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(0, std::memcmp(&a.files[s], &b.files[s], sizeof(FileSpec)));
        EXPECT_EQ(a.brushes[s], b.brushes[s]);
        EXPECT_EQ(a.tintColours[s], b.tintColours[s]);
        EXPECT_EQ(a.reservedA[s], b.reservedA[s]);
        EXPECT_EQ(a.reservedB[s], b.reservedB[s]);
        EXPECT_EQ(a.locks[s], b.locks[s]);
        ASSERT_EQ(a.keyCounts[s], b.keyCounts[s]);
        for (int k = 0; k < a.keyCounts[s]; ++k)
            EXPECT_EQ(0, std::memcmp(&a.keys[s][k], &b.keys[s][k], sizeof(KeyFrame))) << "key " << k;
    }
}

const int32_t OnePictureStoredLength = 334 + 298 + 2 * 56 + 4;

// One tinted, locked picture with two keys over a background movie.
inline std::vector<uint8_t> OnePictureStoredShow(bool reversed) {
    StoredBytes b(reversed);
    b.u16(0x1234)                                 // magic
        .u16(0x2A2B)                              // change stamp
        .i32(OnePictureStoredLength)              // length: header, one record, tail
        .fileSpec(0, 0, "C:\\movies\\backdrop.avi")  // backgroundFile
        .u8(0)                                    // videoColours
        .u8(1)                                    // featherAlpha
        .zeros(62);                               // header padding
    b.fileSpec(3, 77, "C:\\pics\\logo.bmp")       // file: volume 3, directory 77
        .i32(BrushTint)                           // brush
        .i32(0x00336699)                          // tintColour
        .i32(-5)                                  // reservedA
        .i32(123456)                              // reservedB
        .u8(1)                                    // locked
        .zeros(15)                                // record padding
        .i32(2);                                  // n
    b.key(0, 320, 240, 200, 100, 0, 1000, 0, 1800)  // key 0: reserved11 = show length
        .key(90, 100.5f, 50.25f, 20, 10, 45.5f, 2004, 75);  // key 1
    b.zeros(4);                                   // the tail counted by the length
    return b.bytes;
}

struct Record {
    int32_t claimed;  // n as stored
    int32_t present;  // keys actually written
};

const int32_t TrueStoredLength = 0x7EEEEEEE;

// A header and the records, each of one picture; the length field holds
// `length`, or the true length.
inline std::vector<uint8_t> StoredShowOfRecords(const std::vector<Record>& records,
                                                int32_t length = TrueStoredLength) {
    StoredBytes body;
    for (size_t r = 0; r < records.size(); ++r) {
        std::string path = "C:\\pics\\p" + std::to_string(r) + ".bmp";
        body.fileSpec(0, 0, path.c_str())             // file
            .i32(BrushBlur)                           // brush
            .i32(255)                                 // tintColour
            .i32(0)                                   // reservedA
            .i32(0)                                   // reservedB
            .u8(0)                                    // locked
            .zeros(15)                                // record padding
            .i32(records[r].claimed);                 // n
        for (int32_t k = 0; k < records[r].present; ++k)
            body.key(k, 10.0f * r, 20, 30, 40, 0, 0, static_cast<float>(r));
    }
    int32_t trueLength = 334 + static_cast<int32_t>(body.bytes.size()) + 4;
    StoredBytes b;
    b.u16(0x1234)                                     // magic
        .u16(0x0101)                                  // change stamp
        .i32(length == TrueStoredLength ? trueLength : length)        // length
        .fileSpec(0, 0, "")                           // backgroundFile
        .u8(1)                                        // videoColours
        .u8(1)                                        // featherAlpha
        .zeros(62);                                   // header padding
    b.bytes.insert(b.bytes.end(), body.bytes.begin(), body.bytes.end());
    b.zeros(4);                                       // tail
    return b.bytes;
}

