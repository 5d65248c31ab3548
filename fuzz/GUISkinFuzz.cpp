// A GUI skin's stored fields fed arbitrary bytes (the layout of the input is in GUISkinFuzzInput.h): whatever is
// read, enabling, activating, searching and measuring the skin's styles neither crash, hang nor read outside an
// array.
#include <cstddef>
#include <cstdint>

#include "Runtime/Scripting/Core/ScriptingFinalizers.h"
#include "Runtime/Scripting/Core/ScriptingLiveness.h"
#include "fuzz/GUISkinFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GUISkinFuzz::Start();
    if (size == 0)
        return 0;
    GUISkinFuzz::Run(data[0], data + 1, size - 1);
    // The runs' managed wrappers are freed by the collector, which nothing else runs here.
    static unsigned inputs = 0;
    if (++inputs % 256 == 0)
    {
        CollectScriptingGarbage();
        RunPendingScriptingFinalizers();
    }
    return 0;
}
