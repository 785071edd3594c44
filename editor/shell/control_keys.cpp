/*
 * Looks a key code up in a small table and replaces it with its shortcut letter, leaving a code
 * without an entry untouched.
 */
#include "editor/shell/control_keys.h"

namespace {

struct KeyLetter {
    int32_t code;
    char letter;
};

const KeyLetter kKeyLetters[] = {
    {3, 'c'},  {14, 'n'}, {15, 'o'}, {17, 'q'}, {19, 's'},  {22, 'v'},
    {24, 'x'}, {25, 'y'}, {26, 'z'}, {188, '>'}, {190, '<'},
};

}  // namespace

bool mapControlKey(int32_t& code) {
    for (const KeyLetter& k : kKeyLetters)
        if (k.code == code) {
            code = k.letter;
            return true;
        }
    return false;
}
