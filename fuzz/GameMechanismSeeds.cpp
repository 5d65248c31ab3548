// Seeds of the game-mechanism target: every float and int field at one hostile value (negative one, zero, NaN,
// the infinities, 1e30, the int limits as bits). With --sweep instead of a folder, each is cut at every tenth
// field boundary and run (the truncation sweep, which scripts/fuzz runs within the fuzzing time): a run that
// ends with an object at a position that is not finite fails the program.
//   GameMechanismSeeds <folder> | --sweep
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "fuzz/GameMechanismFuzzInput.h"

namespace
{
uint32_t FloatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: GameMechanismSeeds <folder> | --sweep\n");
        return 2;
    }
    const bool sweep = std::string(argv[1]) == "--sweep";
    if (sweep)
        GameMechanismFuzz::Start();
    const uint32_t values[] = {FloatBits(-1.0f), FloatBits(0.0f), FloatBits(std::numeric_limits<float>::quiet_NaN()),
                               FloatBits(std::numeric_limits<float>::infinity()),
                               FloatBits(-std::numeric_limits<float>::infinity()), FloatBits(1e30f), FloatBits(0.5f),
                               0x7fffffffu, 0x80000000u, 3u};
    int written = 0;
    for (const uint32_t value : values)
    {
        const std::vector<uint8_t> bytes = GameMechanismFuzz::EveryFieldAs(value);
        // Cut at every tenth field: the fields after the cut read zero.
        for (size_t cut = 0; sweep && cut <= bytes.size(); cut += 40)
            if (!GameMechanismFuzz::Run(bytes.data(), cut))
            {
                std::fprintf(stderr, "GameMechanismSeeds: value %08x cut at %zu left a position that is not finite\n",
                             value, cut);
                return 1;
            }
        const std::string path = std::string(argv[1]) + "/fields-" + std::to_string(written++);
        if (sweep)
            continue;
        if (FILE* file = std::fopen(path.c_str(), "wb"))
        {
            std::fwrite(bytes.data(), 1, bytes.size(), file);
            std::fclose(file);
        }
    }
    if (sweep)
        std::printf("GameMechanismSeeds: %d files, every cut run\n", written);
    else
        std::printf("GameMechanismSeeds: %d files written\n", written);
    return 0;
}
