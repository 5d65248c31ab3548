// The system's answer on how the internet can be reached: a word of path flags. On this platform the
// answer comes from the kernel's routing table unless a provider is installed (tests install one).
#pragma once

#include <cstdint>

/// Flags of the reachability answer.
constexpr uint32_t kReachabilityReachable = 1u << 1;
constexpr uint32_t kReachabilityConnectionRequired = 1u << 2;
constexpr uint32_t kReachabilityCellular = 1u << 18;

/// Fills `flags` and answers true, or answers false when the flags cannot be read.
using ReachabilityFlagsProvider = bool (*)(uint32_t& flags);
/// Installs the provider; null returns to the routing table.
void QuarnSetReachabilityFlagsProvider(ReachabilityFlagsProvider provider);
/// The flags of the path to the internet: reachable when the routing table holds a default route that is up.
/// False when they cannot be read.
bool QuarnGetReachabilityFlags(uint32_t& flags);
