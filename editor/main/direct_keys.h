// The keys that act without Ctrl: one table, matched against the key-down
// and the character code of a keystroke alike.
#pragma once

#include <cstdint>

class MainWindow;

enum DirectKeyWhen : uint8_t { KeyDownOnly = 1, CharacterOnly = 2, KeyDownOrCharacter = 3 };

// The windows a row listens to (a mask of 1 << KeyOrigin).
enum DirectKeyFrom : uint8_t { FromMain = 1, FromStage = 2, FromTimeline = 4, FromAnyWindow = 7 };

struct DirectKey {
    int32_t code;
    uint8_t when;
    void (*run)(MainWindow& window);
    uint8_t from = FromAnyWindow;
};

extern const DirectKey directKeys[];
extern const int32_t directKeyCount;

// False when no row takes the code.
bool runDirectKey(MainWindow& window, int32_t code, bool character, int32_t origin);
