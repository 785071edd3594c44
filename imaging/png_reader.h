// ReadPng: PNG pictures of every colour type and depth, decoded by libspng
// into the raster the other readers give for the same pixels.
#pragma once

#include "imaging/raster.h"

class FileStream;

// Truecolour (and palette) 24-bit, truecolour or grey with alpha 32-bit with
// the alpha as stored, grey 8-bit through the grey palette; any colour type
// with a tRNS chunk 32-bit with that transparency. 16-bit samples give their
// high bytes. Gamma, colour profiles and significant-bit chunks are not
// applied: samples are taken as stored, as the other readers do.
PictureReadResult ReadPng(Raster& raster, FileStream& stream);
