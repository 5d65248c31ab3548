// Which runtime-platform values are the portable (handheld) family.
#pragma once

#include <cstdint>

namespace QuarnEngine
{
/// True for 8, 11 and 18 to 23.
inline bool IsPortablePlatformValue(int32_t platform)
{
    return platform == 8 || platform == 11 || (platform >= 18 && platform <= 23);
}
} // namespace QuarnEngine
