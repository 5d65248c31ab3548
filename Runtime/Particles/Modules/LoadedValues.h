// Helpers of the modules' after-load checks: a stored value that is not finite takes the field's default (the
// caller logs once per system), and a particle count computed in float saturates before it becomes an integer.
#pragma once

#include <cmath>
#include <cstdint>

#include "Runtime/Particles/Modules/MinMaxCurve.h"

/// `value` set to `fallback` when it is NaN or infinite; true when it was replaced.
inline bool ReplaceNonFinite(float& value, float fallback)
{
    if (std::isfinite(value))
        return false;
    value = fallback;
    return true;
}

/// A non-finite scalar of `curve` set to `fallbackScalar`, its fast forms rebuilt; true when it was replaced.
inline bool ReplaceNonFinite(MinMaxCurve& curve, float fallbackScalar)
{
    if (!ReplaceNonFinite(curve.scalar, fallbackScalar))
        return false;
    curve.isOptimized = curve.BuildCurves(curve.scalar);
    return true;
}

/// `count` truncated toward zero into 0 ... INT32_MAX: NaN and negative values give 0, values at or above the
/// range (infinity included) give INT32_MAX.
inline int32_t SaturatingCount(double count)
{
    if (!(count > 0.0))
        return 0;
    if (count >= 2147483647.0)
        return INT32_MAX;
    return int32_t(count);
}
