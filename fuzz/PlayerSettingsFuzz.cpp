// libFuzzer target: the streamed and tolerant reads of the input manager's and the player settings' stored
// layouts. The first byte selects manager and reader; the rest is the stored data.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzRuntime.h"
#include "fuzz/PlayerSettingsFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartFuzzRuntime(true);
    if (size < 1)
        return 0;
    Object* manager = SettingsFuzz::MakeManager(data[0]);
    if (manager == nullptr)
        return 0;
    SettingsFuzz::ReadManager(*manager, data[0], data + 1, size - 1);
    Object::DeleteObject(manager);
    return 0;
}
