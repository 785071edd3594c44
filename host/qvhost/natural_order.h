// File names in the order people number them: "frame2" before "frame10".
#pragma once

#include <string>

// True when `a` sorts before `b`: runs of digits compare by their value
// (then by length, so "07" follows "7"), everything else by character,
// without regard to letter case.
bool NaturalLess(const std::string& a, const std::string& b);
