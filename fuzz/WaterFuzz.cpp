// The game's 2D water with its fields from arbitrary bytes (fuzz/WaterFuzzInput.h): over 120 fixed steps
// nothing crashes, nothing reads outside an array, nothing allocates without bound and both floating bodies
// stay at finite places.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/WaterFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WaterFuzz::Start();
    if (!WaterFuzz::Run(data, size))
    {
        std::fprintf(stderr, "water: a floating body ended at a position that is not finite\n");
        std::abort();
    }
    return 0;
}
