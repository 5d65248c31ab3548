// The ranges the concrete joints keep their values in, and the clamp that also turns a value that is not a
// number into its default.
#pragma once

#include <cmath>
#include <cstdint>

#include "Runtime/Physics2D/Core/Joints/Joint2D.h"

namespace JointValues
{
constexpr float kMinimumDistance = 0.005f;
constexpr float kMaximumValue = 1e6f;
constexpr float kDegreesToRadians = 0.017453292f;

inline float Clamp(float value, float low, float high)
{
    return value < low ? low : value > high ? high : value;
}

/// `value` in [low, high]; a value that is not a number becomes `fallback`, logged against the object.
inline float Repair(float value, float fallback, float low, float high, const char* className, const char* field,
                    int32_t instanceID)
{
    return Clamp(Joint2DNumberOrDefault(value, fallback, className, field, instanceID), low, high);
}
} // namespace JointValues
