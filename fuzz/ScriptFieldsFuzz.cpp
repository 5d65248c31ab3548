// The script-field reads fed arbitrary bytes (the layout of the input is in ScriptFieldsFuzzInput.h).
#include <cstddef>
#include <cstdint>

#include "Runtime/Scripting/Core/ScriptingFinalizers.h"
#include "Runtime/Scripting/Core/ScriptingLiveness.h"
#include "fuzz/ScriptFieldsFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ScriptFieldsFuzz::Start();
    if (size == 0)
        return 0;
    ScriptFieldsFuzz::ReadFields(data[0], data + 1, size - 1);
    // Each input leaves a managed instance, its arrays and its handles' native records behind, and nothing
    // else runs the collector or the finalizers that free those records here.
    static unsigned inputs = 0;
    if (++inputs % 256 == 0)
    {
        CollectScriptingGarbage();
        RunPendingScriptingFinalizers();
    }
    return 0;
}
