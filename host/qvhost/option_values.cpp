/*
 * Parses option text with the C library and accepts it only when the whole string was used and the
 * value is in range.
 */
#include "host/qvhost/option_values.h"

#include <cstdlib>
#include <cstring>
#include <string>

bool ParseCount(const char* text, int32_t& value) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    // On overflow strtol returns a limit of long, which the range check refuses.
    if (end == text || *end != '\0' || v < 0 || v > 10000000) return false;
    value = static_cast<int32_t>(v);
    return true;
}

bool ParsePair(const char* text, char separator, int32_t& a, int32_t& b) {
    const char* mark = std::strchr(text, separator);
    if (mark == nullptr) return false;
    std::string left(text, mark);
    return ParseCount(left.c_str(), a) && ParseCount(mark + 1, b) && a > 0 && b > 0;
}

bool ParseRate(const char* text, double& rate) {
    int32_t num = 0, den = 0;
    if (std::strchr(text, '/') != nullptr) {
        if (!ParsePair(text, '/', num, den)) return false;
        // "30000/1001" gives about 29.97.
        rate = static_cast<double>(num) / den;
    } else {
        char* end = nullptr;
        rate = std::strtod(text, &end);
        if (end == text || *end != '\0') return false;
    }
    // NaN and infinity, which strtod accepts, fail here too.
    return rate > 0 && rate < 1000;
}
