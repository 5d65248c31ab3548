// The state-dirty mask of the current GL device, which the dispatch marks when a bind makes the device's
// built-in matrices due again (bit 0 world, 1 view, 2 projection).
#pragma once

#include <cstdint>

/// Publishes the mask of the device that became current; null when none.
void SetCurrentDeviceStateDirtyMask(uint32_t* mask);
/// Sets `bits` in the current device's mask; nothing without a current device.
void MarkCurrentDeviceStateDirty(uint32_t bits);
