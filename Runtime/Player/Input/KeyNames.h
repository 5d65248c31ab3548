// Key codes 0..569 and their names: keys, mouse buttons 323..329 and joystick buttons (330..349 for any
// joystick, 350 + 20 x (J - 1) + B for button B of joystick J = 1..11). Code 0 means no key.
#pragma once

#include <cstdint>

inline constexpr int32_t kKeyCodeCount = 570;

/// The name of a code ("" for unnamed codes and codes outside 0..569).
const char* KeyCodeToKeyName(int32_t code);
/// The code of an exact (case-sensitive) name; 0 for "" and for unknown names.
int32_t KeyNameToKeyCode(const char* name);

/// Builds the name map once per process; KeyNameToKeyCode builds it on first use otherwise.
void BuildKeyNameMap();
