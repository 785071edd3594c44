// The pictures of a loaded show that a render draws as the placeholder,
// each with why: its file is missing (also from the alternative folder) or
// cannot be read as a picture.
#pragma once

#include <string>
#include <vector>

struct Show;

// One line per such picture, naming its file.
std::vector<std::string> PictureProblems(const Show& show);
