// What show check finds in a show file's bytes, for the commands that act on
// it: show check prints it, render warns of its problems or refuses.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ShowCheckLine {
    const char* kind;  // "problem", "warning", or "" for the closing verdict
    std::string text;
};

// True when the bytes are a sound show; every finding is added to `lines`.
bool CheckShowBytes(const std::vector<uint8_t>& bytes, std::vector<ShowCheckLine>& lines);
