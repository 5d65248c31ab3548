// The game's levers, lifts and movers with fields from arbitrary bytes (fuzz/GameMechanismFuzzInput.h): over 300
// frames nothing crashes, nothing reads outside an array and every moved object stays at a finite place.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/GameMechanismFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GameMechanismFuzz::Start();
    if (!GameMechanismFuzz::Run(data, size))
    {
        std::fprintf(stderr, "game mechanisms: a moved object ended at a position that is not finite\n");
        std::abort();
    }
    return 0;
}
