// The runtime platform codes on which the on-screen keyboard exists.
#pragma once

#include <cstdint>

namespace QuarnEngine
{
/// True for the platform codes with a system on-screen keyboard (8, 11, 21, 22, 23, 26, 30, 31).
bool KeyboardSupportedOn(int32_t platform);
} // namespace QuarnEngine
