// What the user is told about a picture file: one table from reader result
// codes to message texts, shared by the picture loader and qvtool.
#pragma once

#include "base/no_number.h"

#include <cstdint>


extern const char CantOpenPictureMessage[];    // LoadFile: no file could be opened
extern const char CantCreatePictureMessage[];  // SaveFile: the file cannot be opened
extern const char CantWritePictureMessage[];   // SaveFile: writing failed

// The message for a non-zero PictureReadResult: its text (formatted, at most
// capacity - 1 characters) and the number to show beside it.
void PictureResultMessage(int32_t code, char* text, int32_t capacity, int32_t& number);

// PictureResultMessage shown through the platform's message box.
void ShowPictureResult(int32_t code);
