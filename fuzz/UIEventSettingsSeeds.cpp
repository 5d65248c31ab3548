// Seed-corpus generator of the UI event settings fuzz target: the three components' stored fields at their
// defaults and with hostile settings, under each frame input, whole and cut at every fourth byte.
#include <cstdio>
#include <vector>

#include "fuzz/SelectorSeeds.h"
#include "fuzz/UIEventSettingsFuzzInput.h"

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    UIEventSettingsFuzz::Start();
    for (int settings = 0; settings < UIEventSettingsFuzz::SettingsCount(); ++settings)
    {
        const std::vector<uint8_t> bytes = UIEventSettingsFuzz::WriteSettings(settings);
        if (bytes.empty())
        {
            std::fprintf(stderr, "the settings of seed %d could not be written\n", settings);
            return 1;
        }
        // Each settings record under two of the eight frame inputs, so that every input has a record.
        for (uint8_t selector : {uint8_t(2 * settings), uint8_t(2 * settings + 1)})
        {
            const bool written = WriteSelectorSeeds(argv[1], selector, bytes, [selector](const uint8_t* data, size_t size) {
                UIEventSettingsFuzz::Run(selector, data, size);
            });
            if (!written)
                return 1;
        }
    }
    return 0;
}
