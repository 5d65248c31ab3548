// The process-wide particle seed counter.
#include "Runtime/Particles/Modules/ParticleRandom.h"

namespace
{
uint32_t g_GlobalRandomSeed = 4919u;
}

uint32_t NextGlobalRandomSeed()
{
    return ++g_GlobalRandomSeed;
}
