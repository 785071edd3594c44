// qvtool show make: a show's text (the JSON of show dump, or a short one)
// made into a stored show.
#pragma once

#include "tools/qvtool/show_text_reader.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The stored show of `text`; false with `report.error` a one-line message
// ("LINE:COLUMN: malformed JSON: ..." or "PATH: ...").
bool MakeShowBytes(const std::string& text, const ShowTextDefaults& defaults, bool force,
                   std::vector<uint8_t>& bytes, ShowTextReport& report);

// What a new show in the editor starts with, under the settings read, and
// picture sizes read from the files as the plug-in finds them.
ShowTextDefaults EditorShowDefaults();

// Reads `input` ("-": standard input) and writes the show to `output`,
// replacing it only once it is whole. Errors go to standard error; with
// `verbose` the defaults taken are listed on `report`.
int MakeShowFile(const char* input, const char* output, bool verbose, bool force, std::FILE* report);
