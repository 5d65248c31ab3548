// Hide-flag values: the 6-bit hide flags an object carries in its flag word (Object::GetHideFlags).
#pragma once

#include <cstdint>

/// An object the scenes do not own: object searches other than the one for all objects skip it, and the
/// unload of the previous scenes keeps it.
inline constexpr uint32_t kHideFlagDontSave = 4;
