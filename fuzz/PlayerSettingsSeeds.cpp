// Seed-corpus generator of the settings fuzz target: the writer's output of a default input manager and of
// reset player settings, for each reader, whole and cut at every fourth byte.
#include <cstdio>
#include <vector>

#include "fuzz/FuzzRuntime.h"
#include "fuzz/PlayerSettingsFuzzInput.h"
#include "fuzz/SelectorSeeds.h"

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    StartFuzzRuntime(true);
    for (uint8_t selector = 0; selector < 4; ++selector)
    {
        Object* manager = SettingsFuzz::MakeManager(selector);
        if (manager == nullptr)
            return 1;
        const std::vector<uint8_t> bytes = SettingsFuzz::WriteManager(*manager);
        const bool written = WriteSelectorSeeds(argv[1], selector, bytes, [selector](const uint8_t* data, size_t size) {
            Object* reader = SettingsFuzz::MakeManager(selector);
            SettingsFuzz::ReadManager(*reader, selector, data, size);
            Object::DeleteObject(reader);
        });
        if (!written)
            return 1;
        Object::DeleteObject(manager);
    }
    return 0;
}
