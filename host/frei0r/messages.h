// The filter's messages: one line each on standard error, and each line
// once in the process, however many instances a host makes (melt makes one
// to try the first frame and another to render) and however often it sets
// the same parameters (MLT sets them all for every frame).
#pragma once

#include <string>

// Writes "quorvantile: TEXT" unless the same text was said before on the
// same occasion (for a show, the state of its file: a show read again after
// it changed is said again); true when it was written.
bool SayOnce(const std::string& text, const std::string& occasion = std::string());

// The occasion for what is said of the file at `path`: its size and times,
// or that it is absent.
std::string FileOccasion(const char* path);
