// The built-in time and colour-space vectors every shader can read, written into the device's built-in
// vector table once per frame and by cameras.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Vector4f.h"

struct BuiltinTimeValues
{
    Vector4f time;     ///< "_Time"
    Vector4f sinTime;  ///< "_SinTime"
    Vector4f cosTime;  ///< "_CosTime"
    Vector4f piTime;   ///< "_PiTime"
    Vector4f deltaTime; ///< "quarn_DeltaTime"
    Vector4f colorSpaceGrey;
    Vector4f colorSpaceDouble;
    Vector4f colorSpaceLuminance;
    Vector4f colorSpaceDielectricSpec;
};

/// The values for time `t`, frame delta `dt` and smoothed delta `smoothDt` (each delta clamped to
/// [0.005, 0.2]) in linear (true) or gamma colour space.
BuiltinTimeValues ComputeBuiltinTimeValues(float t, float dt, float smoothDt, bool linear);

/// Writes the values into the current device; a negative `time` takes the time manager's current time.
/// The deltas come from the time manager (0 without one, so clamped to the least step). The colour space is
/// `colorSpace` (0 gamma, 1 linear), or with -1 the active one, worked out from the settings and the device.
void SetBuiltinTimeParameters(float time, int32_t colorSpace = -1);
