// Names from files as a terminal can show them.
#pragma once

#include <cstddef>
#include <string>

// The bytes up to the first NUL (at most `maximum`; with `wholeLength` all
// `maximum` of them, NULs too), every one that is not printable ASCII
// (controls, DEL, bytes past 0x7F) written as \xHH.
std::string PrintableText(const char* bytes, size_t maximum, bool wholeLength = false);
