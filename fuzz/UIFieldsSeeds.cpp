// Seed-corpus generator of the UI stored-field target: the streamed writer's output for an image (a radial
// fill), a mask (its graphic hidden) and a layout element (min, preferred and flexible sizes), for each read
// (byte-swapped to big-endian where the read takes it), whole and cut at every fourth byte.
//   UIFieldsSeeds <folder>
#include <cstdio>
#include <vector>

#include "fuzz/SelectorSeeds.h"
#include "fuzz/UIFieldsFuzzInput.h"

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: UIFieldsSeeds <folder>\n");
        return 2;
    }
    UIFieldsFuzz::Start();
    for (uint8_t selector = 0; selector < 16; ++selector)
    {
        if ((selector & 3) == 3)
            continue;
        const std::vector<uint8_t> bytes = UIFieldsFuzz::SeedFields(selector);
        if (bytes.empty())
        {
            std::fprintf(stderr, "the fields of seed %d could not be written\n", int(selector));
            return 1;
        }
        const bool written = WriteSelectorSeeds(argv[1], selector, bytes, [selector](const uint8_t* data, size_t size) {
            UIFieldsFuzz::Run(selector, data, size);
        });
        if (!written)
            return 1;
    }
    return 0;
}
