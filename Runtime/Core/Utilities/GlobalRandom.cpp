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

uint32_t NextRandomUInt32(RandomState& state)
{
    const uint32_t t = state.x ^ (state.x << 11);
    state.x = state.y;
    state.y = state.z;
    state.z = state.w;
    state.w = state.w ^ (state.w >> 19) ^ t ^ (t >> 8);
    return state.w;
}

float NextRandomFloat01(RandomState& state)
{
    // 23 random bits scaled by 2^-23: exact in a float, so the result never reaches 1.
    return float(NextRandomUInt32(state) & 0x7FFFFFu) * (1.0f / 8388608.0f);
}

RandomState& GetGlobalRandomState()
{
    return gGlobalRandomState;
}
