// The script-field reads fed arbitrary bytes (the layout of the input is in ScriptFieldsFuzzInput.h).
#include <cstddef>
#include <cstdint>

#include "fuzz/ScriptFieldsFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ScriptFieldsFuzz::Start();
    if (size == 0)
        return 0;
    ScriptFieldsFuzz::ReadFields(data[0], data + 1, size - 1);
    return 0;
}
