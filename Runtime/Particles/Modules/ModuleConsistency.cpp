// The after-load checks of the modules whose behaviour lies elsewhere: speed limits, speed ranges and the
// texture sheet.
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "Runtime/Particles/Modules/ClampVelocityModule.h"
#include "Runtime/Particles/Modules/ColorModules.h"
#include "Runtime/Particles/Modules/LoadedValues.h"
#include "Runtime/Particles/Modules/RotationModules.h"
#include "Runtime/Particles/Modules/SizeModules.h"
#include "Runtime/Particles/Modules/UVModule.h"

namespace
{
bool MakeRangeFinite(Vector2f& range)
{
    const bool low = ReplaceNonFinite(range.x, 0.0f);
    const bool high = ReplaceNonFinite(range.y, 1.0f);
    return low || high;
}

/// The range's start at most 0.001 below its end.
bool RepairRangeStart(Vector2f& range)
{
    const bool replaced = MakeRangeFinite(range);
    range.x = std::min(range.x, range.y - 0.001f);
    return replaced;
}
} // namespace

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
    const float whole = std::trunc(cycles);
    cycles = whole > 1.0f ? whole : 1.0f;
    rowIndex = std::clamp<int32_t>(rowIndex, 0, tilesY - 1);
    replaced = ReplaceNonFinite(frameOverTime, 1.0f) || replaced;
    frameOverTime.scalar = std::clamp(frameOverTime.scalar, 0.0f, 1.0f);
    frameOverTime.isOptimized = frameOverTime.BuildCurves(frameOverTime.scalar);
    return replaced;
}
