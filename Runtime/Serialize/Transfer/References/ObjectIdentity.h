// Identity of engine objects as references carry them: instance IDs and class IDs.
#pragma once

#include <cstdint>

/// Identity of a live object inside the running process; 0 is null.
using InstanceID = int32_t;
/// Numeric ID of a native class.
using ClassIDType = int32_t;

inline constexpr InstanceID kInstanceIDNone = 0;
