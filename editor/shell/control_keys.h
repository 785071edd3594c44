// Shortcut letters from the raw codes of WM_KEYDOWN and WM_CHAR.
#pragma once

#include <cstdint>

// Replaces `code` by its shortcut letter and answers true when it has one:
// the Ctrl+letter characters 3, 14, 15, 17, 19, 22, 24, 25, 26 give c, n, o,
// q, s, v, x, y, z; the comma key (188) gives '>' and the full-stop key (190)
// '<'. Applied to key-down codes as well, the Control key (17) gives 'q' and
// Pause (19) 's'. Ctrl+L (12) has no letter: its key-down (76) already plays.
bool mapControlKey(int32_t& code);
