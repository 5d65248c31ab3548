// PlayerIdentity: what this player says it is: its engine version text and its runtime platform code.
#pragma once

#include <cstdint>

/// The engine version the player was built as; serialized files and scripts compare against it.
inline constexpr const char* kQuarnVersion = "5.3.3f1";

/// The runtime platform code of this player.
inline constexpr int32_t kRuntimePlatform = 8;
inline int32_t GetRuntimePlatform()
{
    return kRuntimePlatform;
}
