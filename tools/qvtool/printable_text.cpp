/*
 * Copies text byte by byte, escaping whatever is not printable ASCII.
 */
#include "tools/qvtool/printable_text.h"

#include <cstdio>

std::string PrintableText(const char* bytes, size_t maximum, bool wholeLength) {
    std::string text;
    for (size_t i = 0; i < maximum && (wholeLength || bytes[i] != '\0'); ++i) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c >= 0x20 && c < 0x7F) {
            text += static_cast<char>(c);
        } else {
            // Room for backslash, x, two hex digits and the NUL: 0xE9 becomes \xE9.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            text += escaped;
        }
    }
    return text;
}
