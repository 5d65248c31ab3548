// Seeds of the water target: the working waters (fuzz/WaterFuzzInput.h) and every value at one hostile value
// (negative one, zero, NaN, the infinities, 1e30, the int limits as bits, a huge count). With --sweep instead
// of a folder, each working water is run with each of its values in turn made NaN, 1e30 and the largest int,
// then each hostile input is cut at every tenth value and run (the sweep scripts/fuzz runs within the fuzzing
// time; with a number of seconds after it, the sweep stops once they are over): a run that ends with a body at
// a position that is not finite fails the program.
//   WaterSeeds <folder> | --sweep [<seconds>]
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "fuzz/WaterFuzzInput.h"

namespace
{
uint32_t WaterSeedBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

bool WriteWaterSeed(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}
} // namespace

int main(int argc, char** argv)
{
    const bool sweep = argc >= 2 && std::string(argv[1]) == "--sweep";
    if (argc != 2 && !(sweep && argc == 3))
    {
        std::fprintf(stderr, "usage: WaterSeeds <folder> | --sweep [<seconds>]\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const double budget = argc == 3 ? std::atof(argv[2]) : 0.0;
    const auto timeOver = [&] {
        return budget > 0.0 && std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > budget;
    };
    WaterFuzz::Start();
    const uint32_t hostile[] = {WaterSeedBits(-1.0f), WaterSeedBits(0.0f),
                                WaterSeedBits(std::numeric_limits<float>::quiet_NaN()),
                                WaterSeedBits(std::numeric_limits<float>::infinity()),
                                WaterSeedBits(-std::numeric_limits<float>::infinity()), WaterSeedBits(1e30f),
                                WaterSeedBits(0.5f), 0x7fffffffu, 0x80000000u, 100000u};
    int written = 0, runs = 0;
    const uint32_t spoilers[] = {WaterSeedBits(std::numeric_limits<float>::quiet_NaN()), WaterSeedBits(1e30f), 0x7fffffffu};
    // The working waters first, each value spoiled in turn across all four before the next.
    std::vector<std::vector<uint8_t>> working;
    for (int variant = 0; variant < 4; ++variant)
    {
        working.push_back(WaterFuzz::WorkingWater(variant));
        if (!sweep && !WriteWaterSeed(std::string(argv[1]) + "/working-" + std::to_string(variant), working.back()))
            return 1;
        written += sweep ? 0 : 1;
    }
    for (size_t at = 0; sweep && at + 4 <= working.front().size() && !timeOver(); at += 4)
        for (size_t variant = 0; variant < working.size(); ++variant)
            for (const uint32_t spoiler : spoilers)
            {
                std::vector<uint8_t> spoiled = working[variant];
                std::memcpy(spoiled.data() + at, &spoiler, sizeof spoiler);
                ++runs;
                if (!WaterFuzz::Run(spoiled.data(), spoiled.size()))
                {
                    std::fprintf(stderr, "WaterSeeds: working water %zu with value %zu made %08x left a body where it is not finite\n",
                                 variant, at / 4, spoiler);
                    return 1;
                }
            }
    for (size_t index = 0; index < sizeof hostile / sizeof hostile[0]; ++index)
    {
        const uint32_t value = hostile[index];
        const std::vector<uint8_t> bytes = WaterFuzz::EveryFieldAs(value);
        if (!sweep)
        {
            if (!WriteWaterSeed(std::string(argv[1]) + "/values-" + std::to_string(index), bytes))
                return 1;
            ++written;
            continue;
        }
        // Cut at every tenth value: the values after the cut read zero.
        for (size_t cut = 0; cut <= bytes.size() && !timeOver(); cut += 40, ++runs)
            if (!WaterFuzz::Run(bytes.data(), cut))
            {
                std::fprintf(stderr, "WaterSeeds: value %08x cut at %zu left a body where it is not finite\n", value, cut);
                return 1;
            }
    }
    if (sweep)
        std::printf("WaterSeeds: %d runs%s\n", runs, timeOver() ? ", stopped at the time given" : ", every spoiled value and cut run");
    else
        std::printf("WaterSeeds: %d files written\n", written);
    return 0;
}
