// Seeds of the UI canvas target: every value of the input at one hostile value (negative one, zero, NaN, the
// infinities, 1e30, a half, the int limits as bits, 3).
//   UICanvasSeeds <folder>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "fuzz/UICanvasFuzzInput.h"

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
        std::fprintf(stderr, "usage: UICanvasSeeds <folder>\n");
        return 2;
    }
    const uint32_t values[] = {FloatBits(-1.0f), FloatBits(0.0f), FloatBits(std::numeric_limits<float>::quiet_NaN()),
                               FloatBits(std::numeric_limits<float>::infinity()),
                               FloatBits(-std::numeric_limits<float>::infinity()), FloatBits(1e30f), FloatBits(0.5f),
                               0x7fffffffu, 0x80000000u, 3u, 0x00ff0303u};
    int written = 0;
    for (const uint32_t value : values)
    {
        const std::vector<uint8_t> bytes = UICanvasFuzz::EveryValueAs(value);
        const std::string path = std::string(argv[1]) + "/seed-" + std::to_string(written++);
        FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
        {
            std::fprintf(stderr, "UICanvasSeeds: cannot write %s\n", path.c_str());
            return 1;
        }
        std::fclose(file);
    }
    std::printf("UICanvasSeeds: %d seeds\n", written);
    return 0;
}
