// Drawing one picture of a show into a frame: inverse mapping with rotation
// and scale, bilinear sampling, and the blend or brush effect per pixel.
#pragma once

#include "base/keyframe.h"
#include "imaging/raster.h"

#include <cstddef>
#include <cstdint>

// Field codes: which frame rows are drawn and how they land in the target.
enum FieldCode : int32_t {
    FieldWholeFrame = 0,
    FieldOddRows = 10,
    FieldEvenRows = 11,
    FieldOddRowsOfField = 110,
    FieldEvenRowsOfField = 111,
};

// Draws `picture` (32-bit) into `target` (32-bit) as `state` places it on a
// stage of stageWidth x stageHeight. False when either raster has no header
// or is not 32-bit; true otherwise, also when nothing lands in the target.
bool ComposePicture(const Raster& picture, Raster& target, const KeyFrame& state, int32_t brush,
                    int32_t tintColour, int32_t fieldCode, int32_t stageWidth,
                    int32_t stageHeight);

// Memory to be brought into the cache while a picture is drawn: the texels
// the next picture will read. Pictures are read along slanted lines, which
// the processor's own prefetching does not follow, and a frame's pictures
// together do not stay in a core's cache from one frame to the next.
struct FetchAhead {
    const uint8_t* begin = nullptr;
    size_t bytes = 0;
};

// The same, drawing only target rows firstRow .. endRow - 1 counted from the
// top: drawn in bands that together cover the target, cut as
// BandRowMultiple allows, it gives the same bytes as one ComposePicture. The bytes of
// `ahead` are fetched a share per row drawn (all of them when none is).
bool ComposePictureRows(const Raster& picture, Raster& target, const KeyFrame& state,
                        int32_t brush, int32_t tintColour, int32_t fieldCode, int32_t stageWidth,
                        int32_t stageHeight, int32_t firstRow, int32_t endRow,
                        const FetchAhead& ahead = FetchAhead());

// The raster rows of `picture`, as one span of its bytes, that
// ComposePictureRows with these arguments reads, give or take a row; empty
// when it draws nothing.
FetchAhead PictureBytesRead(const Raster& picture, const Raster& target, const KeyFrame& state,
                            int32_t brush, int32_t fieldCode, int32_t stageWidth,
                            int32_t stageHeight, int32_t firstRow, int32_t endRow);

// Asks for all of `ahead` at once.
void FetchNow(const FetchAhead& ahead);

// Blur and pixelate read target pixels other than the one they treat, as
// the same call changes them.
bool BrushReadsOtherPixels(int32_t brush);

// What the rows of bands must be a multiple of (band edges at multiples of
// it from row 0) for ComposePictureRows over the bands to give the bytes of
// one ComposePicture: 1 for a brush that reads no pixel but its own,
// pixelate's blocks in target rows (each block reads only its own rows),
// 0 for blur, which no cut leaves alone.
int32_t BandRowMultiple(const KeyFrame& state, int32_t brush, int32_t fieldCode);

// Mean of bytes 0, 1 and 2 over columns x0..x1-1 and rows y0..y1-1 counted
// from the top of a 32-bit raster. x0 and y0 are clamped into the raster;
// an empty rectangle leaves the outputs as they were.
void AverageRect(const Raster& raster, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                 int32_t& blue, int32_t& green, int32_t& red);
