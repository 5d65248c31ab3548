// The process-wide random state and its seeding at program load.
#include "Runtime/Core/Utilities/GlobalRandom.h"

#include <ctime>

namespace
{
RandomState gGlobalRandomState = {0, 0, 0, 0};

// Runs at program load: seeds the state from the calendar time in seconds, cut to 32 bits.
struct GlobalRandomSeeder
{
    GlobalRandomSeeder() { SeedRandomState(gGlobalRandomState, uint32_t(uint64_t(std::time(nullptr)))); }
} gGlobalRandomSeeder;
} // namespace

void SeedRandomState(RandomState& state, uint32_t seed)
{
    state.x = seed;
    state.y = state.x * 1812433253u + 1u;
    state.z = state.y * 1812433253u + 1u;
    state.w = state.z * 1812433253u + 1u;
}

RandomState& GetGlobalRandomState()
{
    return gGlobalRandomState;
}
