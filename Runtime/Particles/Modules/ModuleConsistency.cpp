// The after-load checks of the modules whose behaviour lies elsewhere: speed limits, speed ranges, the
// texture sheet and collisions.
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "Runtime/Particles/Modules/ClampVelocityModule.h"
#include "Runtime/Particles/Modules/CollisionModule.h"
#include "Runtime/Particles/Modules/ColorModules.h"
#include "Runtime/Particles/Modules/LoadedValues.h"
#include "Runtime/Particles/Modules/RotationModules.h"
#include "Runtime/Particles/Modules/SizeModules.h"
#include "Runtime/Particles/Modules/UVModule.h"

namespace
{
bool MakeRangeFinite(Vector2f& range)
{
    // Both ends are repaired into locals first, since a direct || would skip the second call
    // whenever the first replaced something.
    const bool low = ReplaceNonFinite(range.x, 0.0f);
    const bool high = ReplaceNonFinite(range.y, 1.0f);
    return low || high;
}

/// The range's start at most 0.001 below its end.
bool RepairRangeStart(Vector2f& range)
{
    const bool replaced = MakeRangeFinite(range);
    // With both ends at 2 the start becomes about 1.999, so the difference SpeedRangeToScaleOffset
    // divides by is not zero.
    range.x = std::min(range.x, range.y - 0.001f);
    return replaced;
}

/// The curve's scalar within [low, high] (a non-finite one takes `fallback`), its fast forms rebuilt.
bool ClampCurveScalar(MinMaxCurve& curve, float fallback, float low, float high)
{
    const bool replaced = ReplaceNonFinite(curve.scalar, fallback);
    // The finite check has to come first: std::clamp passes NaN through, because its comparisons
    // with NaN are false.
    curve.scalar = std::clamp(curve.scalar, low, high);
    // The fast forms carry the scalar inside their coefficients and EvaluateModuleCurve does not
    // multiply them again, so they must be rebuilt for the new scalar.
    curve.isOptimized = curve.BuildCurves(curve.scalar);
    return replaced;
}
} // namespace

CollisionModule::CollisionModule() : ParticleSystemModule(false)
{
    for (MinMaxCurve* curve : {&m_Dampen, &m_EnergyLossOnCollision})
    {
        curve->scalar = 0.0f;
        curve->isOptimized = curve->BuildCurves(0.0f);
    }
}

bool CollisionModule::CheckConsistency()
{
    bool replaced = ClampCurveScalar(m_Dampen, 0.0f, 0.0f, 1.0f);
    // The call stands left of || so that it runs even when an earlier value was replaced.
    replaced = ClampCurveScalar(m_Bounce, 1.0f, 0.0f, 2.0f) || replaced;
    replaced = ClampCurveScalar(m_EnergyLossOnCollision, 0.0f, 0.0f, 1.0f) || replaced;
    replaced = ReplaceNonFinite(radiusScale, 1.0f) || replaced;
    radiusScale = std::max(radiusScale, 0.01f);
    replaced = ReplaceNonFinite(minKillSpeed, 0.0f) || replaced;
    replaced = ReplaceNonFinite(voxelSize, 0.5f) || replaced;
    return replaced;
}

bool ClampVelocityModule::CheckConsistency()
{
    bool replaced = ReplaceNonFinite(dampen, 1.0f);
    dampen = std::clamp(dampen, 0.0f, 1.0f);
    for (MinMaxCurve* limit : {&x, &y, &z, &magnitude})
    {
        replaced = ReplaceNonFinite(*limit, 1.0f) || replaced;
        limit->scalar = std::max(limit->scalar, 0.0f);
        limit->isOptimized = limit->BuildCurves(limit->scalar);
    }
    return replaced;
}

bool ColorBySpeedModule::CheckConsistency()
{
    return RepairRangeStart(range);
}

bool SizeBySpeedModule::CheckConsistency()
{
    return RepairRangeStart(range);
}

bool RotationBySpeedModule::CheckConsistency()
{
    // Here the end gives way instead of the start: (3, 1) becomes (3, 3.001), where
    // RepairRangeStart would give (0.999, 1).
    const bool replaced = MakeRangeFinite(range);
    range.y = std::max(range.y, range.x + 0.001f);
    return replaced;
}

bool UVModule::CheckConsistency()
{
    animationType = std::clamp<int32_t>(animationType, kWholeSheet, kSingleRow);
    tilesX = tilesX > 1 ? tilesX : 1;
    tilesY = tilesY > 1 ? tilesY : 1;
    bool replaced = ReplaceNonFinite(cycles, 1.0f);
    // Only whole cycles remain, at least one: 2.7 becomes 2, while 0.4 truncates to 0 and then
    // rises to 1.
    const float whole = std::trunc(cycles);
    cycles = whole > 1.0f ? whole : 1.0f;
    // Needs tilesY already raised to at least 1, since std::clamp requires an upper bound not
    // below the lower one. Row 9 of 4 becomes 3.
    rowIndex = std::clamp<int32_t>(rowIndex, 0, tilesY - 1);
    return ClampCurveScalar(frameOverTime, 1.0f, 0.0f, 1.0f) || replaced;
}
