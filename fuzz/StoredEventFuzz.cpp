// A behaviour's event read from arbitrary bytes with the layout-tolerant read, then invoked (the layout of the
// input is in StoredEventFuzzInput.h). Stored listeners of any mode, state, method or type name give a call
// or none: a raise out of the invocation is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/StoredEventFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StoredEventFuzz::Start();
    if (size == 0)
        return 0;
    if (!StoredEventFuzz::ReadAndInvoke(data[0], data + 1, size - 1))
    {
        std::fprintf(stderr, "stored event: a listener call raised\n");
        std::abort();
    }
    return 0;
}
