// The integer range: the engine's integer draw.
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
int32_t Random::RangeInt(int32_t min, int32_t max)
{
    return RandomRangeInt(min, max);
}
} // namespace QuarnEngine
