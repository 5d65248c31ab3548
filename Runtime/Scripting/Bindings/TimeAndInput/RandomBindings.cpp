// Random bindings over the process-wide script random state.
#include "Runtime/Core/Utilities/GlobalRandom.h"
#include "Runtime/Scripting/Core/NativeOfWrapper.h"
#include "Runtime/Scripting/Bindings/TimeAndInput/TimeAndInputBindings.h"

namespace
{
/// The float nearest 1 / 8388607: the 23 drawn bits scaled to [0, 1] (1 itself reachable).
constexpr float kRangeScale = 1.1920930e-7f;

float Range(float min, float max)
{
    const float f = float(NextRandomUInt32(GetGlobalRandomState()) & 0x7FFFFFu) * kRangeScale;
    return f * min + (1.0f - f) * max;
}

int32_t RandomRangeInt(int32_t min, int32_t max)
{
    if (min == max)
        return min;
    const uint32_t draw = NextRandomUInt32(GetGlobalRandomState());
    // The distance as unsigned, so that the whole int32 range is one step away from overflow nowhere.
    if (min < max)
        return int32_t(uint32_t(min) + draw % (uint32_t(max) - uint32_t(min)));
    return int32_t(uint32_t(min) - draw % (uint32_t(min) - uint32_t(max)));
}
} // namespace

void RegisterRandomBindings()
{
    RegisterBinding("QuarnEngine.Random::Range", &Range);
    RegisterBinding("QuarnEngine.Random::RandomRangeInt", &RandomRangeInt);
}
