// The UI event system's stored settings fed arbitrary bytes and run (the layout of the input is in
// UIEventSettingsFuzzInput.h).
#include <cstddef>
#include <cstdint>

#include "Runtime/Scripting/Core/ScriptingFinalizers.h"
#include "Runtime/Scripting/Core/ScriptingLiveness.h"
#include "fuzz/UIEventSettingsFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    UIEventSettingsFuzz::Start();
    if (size == 0)
        return 0;
    UIEventSettingsFuzz::Run(data[0], data + 1, size - 1);
    // Each input leaves managed records behind, and nothing else runs the collector here.
    static unsigned inputs = 0;
    if (++inputs % 256 == 0)
    {
        CollectScriptingGarbage();
        RunPendingScriptingFinalizers();
    }
    return 0;
}
