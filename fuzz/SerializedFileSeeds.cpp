// Seed-corpus generator of the serialized-file fuzz target: writes valid files of several versions, byte
// orders and type-tree settings, each holding a preload data object, a small game-object hierarchy, the 2D
// physics objects, an external reference and a script type, and the broken forms of the 2D physics readers
// (values that are not numbers or infinite, layer matrices of 0 and 40 rows, a path of 0x7FFFFFFF points),
// into the folder given as the only argument.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/FuzzRuntime.h"
#include "fuzz/SerializedFileSeed.h"

namespace
{
const SerializedFileSeedKind kSeedKinds[] = {
    {15, false, true}, {15, true, true}, {15, false, false}, {14, true, true}, {13, false, true}, {12, false, true},
    {11, true, true},  {10, false, true}, {9, false, true},  {9, true, false}, {8, false, true}, {8, true, true},
    {7, false, true},  {6, true, true},   {5, false, true},
};

bool WriteSeed(const SerializedFileSeedKind& kind, const std::string& folder)
{
    dynamic_array<uint8_t> bytes(kMemSerialization);
    if (!BuildSerializedFileSeed(kind, bytes))
        return false;
    char name[64];
    std::snprintf(name, sizeof(name), "/v%d-%s-%s.seed", int(kind.version), kind.bigEndian ? "big" : "little",
                  kind.typeTrees ? "trees" : "notrees");
    FILE* file = std::fopen((folder + name).c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    StartFuzzRuntime(false);
    int failures = 0;
    for (const SerializedFileSeedKind& kind : kSeedKinds)
        if (!WriteSeed(kind, argv[1]))
        {
            std::fprintf(stderr, "could not write the seed of version %d\n", int(kind.version));
            ++failures;
        }
    std::vector<std::pair<std::string, dynamic_array<uint8_t>>> broken;
    if (!BuildPhysics2DBadSeeds(broken))
    {
        std::fprintf(stderr, "could not write the 2D physics seeds\n");
        ++failures;
    }
    for (const auto& [name, bytes] : broken)
    {
        FILE* file = std::fopen((std::string(argv[1]) + "/" + name + ".seed").c_str(), "wb");
        const bool written = file != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        if (file == nullptr || std::fclose(file) != 0 || !written)
            ++failures;
    }
    return failures == 0 ? 0 : 1;
}
