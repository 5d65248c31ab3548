// Seed-corpus generator of the GUI skin target: the streamed writer's output for a new skin with two custom
// styles, once with ordinary values and once with hostile ones (see GUISkinFuzzInput.h), for each read
// (byte-swapped to big-endian where the read takes it), whole and cut at every 128th byte (a skin's record runs
// to some 8 KB); and, for the
// streamed little-endian read, the ordinary seed with its custom-style array claiming 0x7FFFFFFF elements.
//   GUISkinSeeds <folder>
#include <cstdio>
#include <cstring>
#include <vector>

#include "fuzz/GUISkinFuzzInput.h"
#include "fuzz/SelectorSeeds.h"

namespace
{
/// The little-endian custom-style count of 2 just before the first style's name "custom" (its length, 6, and
/// its first letter): where the array's count is stored.
bool ClaimHugeCustomStyleCount(std::vector<uint8_t>& bytes)
{
    const uint8_t pattern[] = {2, 0, 0, 0, 6, 0, 0, 0, 'c'};
    for (size_t i = 0; i + sizeof pattern <= bytes.size(); ++i)
        if (std::memcmp(&bytes[i], pattern, sizeof pattern) == 0)
        {
            const uint8_t huge[4] = {0xFF, 0xFF, 0xFF, 0x7F};
            std::memcpy(&bytes[i], huge, 4);
            return true;
        }
    return false;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: GUISkinSeeds <folder>\n");
        return 2;
    }
    GUISkinFuzz::Start();
    const auto write = [&](uint8_t selector, const std::vector<uint8_t>& bytes) {
        constexpr size_t kCutStride = 128;
        return WriteSelectorSeeds(
            argv[1], selector, bytes, [selector](const uint8_t* data, size_t size) { GUISkinFuzz::Run(selector, data, size); },
            kCutStride);
    };
    for (int seed = 0; seed < 4 * 2; ++seed)
    {
        const uint8_t selector = uint8_t((seed % 4) | (seed >= 4 ? GUISkinFuzz::kHostileSeed : 0));
        const std::vector<uint8_t> bytes = GUISkinFuzz::SeedFields(selector);
        if (bytes.empty())
        {
            std::fprintf(stderr, "the fields of seed %d could not be written\n", int(selector));
            return 1;
        }
        if (!write(selector, bytes))
            return 1;
    }
    std::vector<uint8_t> huge = GUISkinFuzz::SeedFields(0);
    if (!ClaimHugeCustomStyleCount(huge))
    {
        std::fprintf(stderr, "the custom-style count was not found in the streamed seed\n");
        return 1;
    }
    // Selector 4 reads as 0 (streamed) but names a seed file of its own.
    return write(4, huge) ? 0 : 1;
}
