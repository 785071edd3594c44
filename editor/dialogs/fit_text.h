// Shortening a text to a width, with a suffix such as "..." marking the cut.
#pragma once

#include <cstddef>
#include <cstdint>

using TextMeasure = int32_t (*)(const char* text);

// A text at most `maxWidth` wide is left as it is. A wider one keeps its
// longest start that leaves room for the suffix and gets the suffix; when the
// suffix alone is too wide, the suffix itself is cut instead. The text never
// grows past `capacity` bytes. Answers the width of a text left as it is (0
// for an empty one), or of the kept start of a shortened one, without the
// suffix.
int32_t fitTextWith(char* text, size_t capacity, int32_t maxWidth, const char* suffix,
                    TextMeasure measure);
// Measured in the font of the current drawing context.
int32_t fitText(char* text, size_t capacity, int32_t maxWidth, const char* suffix);
