// The values of qvhost's options: counts, pairs such as 1920x1080 and frame
// rates, checked whole (no trailing text, nothing out of range).
#pragma once

#include <cstdint>

// 0 to 10,000,000.
bool ParseCount(const char* text, int32_t& value);
// "A" `separator` "B", both counts above zero.
bool ParsePair(const char* text, char separator, int32_t& a, int32_t& b);
// N, N.M or N/D frames per second, above 0 and below 1000.
bool ParseRate(const char* text, double& rate);
