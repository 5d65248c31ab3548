// The progress scripts over an arbitrary preferences file (fuzz/GameProgressFuzzInput.h): whatever the file
// holds, they raise nothing and stay within their arrays.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/GameProgressFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GameProgressFuzz::Start();
    if (!GameProgressFuzz::Run(data, size))
    {
        std::fprintf(stderr, "game progress: a script raised over the preferences file\n");
        std::abort();
    }
    return 0;
}
