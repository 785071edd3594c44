// A show file's bytes and the show the plug-in reads from them, as the text
// show dump writes.
#pragma once

#include "show/show.h"
#include "tools/qvtool/json_text.h"
#include "tools/qvtool/show_text.h"

#include <cstdint>
#include <vector>

// `bytes` as read (at least a header), `show` read from them.
ShowText ShowTextFromStored(const std::vector<uint8_t>& bytes, const Show& show);
Json ShowTextJson(const ShowText& text);
