#include "editor/dialogs/fit_text.h"

#include "editor/shell/drawing.h"

#include <cstring>

int32_t fitTextWith(char* text, size_t capacity, int32_t maxWidth, const char* suffix,
                    TextMeasure measure) {
    if (text == nullptr || capacity == 0 || text[0] == '\0') return 0;
    text[capacity - 1] = '\0';
    int32_t width = measure(text);
    if (width <= maxWidth) return width;

    if (suffix == nullptr) suffix = "";
    int32_t suffixWidth = measure(suffix);
    if (suffixWidth > maxWidth) {
        std::strncpy(text, suffix, capacity - 1);
        text[capacity - 1] = '\0';
        suffix = "";
        suffixWidth = 0;
    }
    size_t length = std::strlen(text);
    const size_t suffixLength = std::strlen(suffix);
    // Room for the suffix in the buffer first, then in the width.
    while (length > 0 && length + suffixLength >= capacity) text[--length] = '\0';
    // The answer is the last width measured here: the kept start's, without the suffix.
    while ((width = measure(text)) > maxWidth - suffixWidth && length > 0) text[--length] = '\0';
    if (length + suffixLength < capacity) std::strcat(text, suffix);
    return width;
}

int32_t fitText(char* text, size_t capacity, int32_t maxWidth, const char* suffix) {
    return fitTextWith(text, capacity, maxWidth, suffix, textWidth);
}
