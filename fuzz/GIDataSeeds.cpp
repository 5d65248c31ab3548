// Writes the GI data target's seeds (the lamp room's six GI data files as the data builder makes them) and runs
// the truncation sweep over them: each file cut at every byte (the radiosity core, the largest, at every 61st)
// and read by its block reader, which must refuse every cut without reading past it.
#include <cstdio>
#include <string>

#include "Platform/GIKit/Blocks/GlimmerBlocks.h"
#include "Platform/GIKit/Tests/GlimmerKitTestSupport.h"
#include "Tools/DataBuilder/Levels/GameLevel1Mechanisms.h"
#include "Tools/DataBuilder/Levels/LampRoomGI.h"

namespace
{
/// Whether the block of `kind` reads from the first `size` bytes (what it read is released).
bool Reads(const std::string& kind, const std::vector<uint8_t>& bytes, size_t size)
{
    GlimmerTests::MemoryStream stream(bytes, size);
    if (kind == "iws")
    {
        auto* block = Glimmer::ReadInputWorkspace(stream);
        Glimmer::ReleaseInputWorkspace(block);
        return block != nullptr;
    }
    if (kind == "vis")
    {
        auto* block = Glimmer::ReadVisibilityData(stream);
        Glimmer::ReleaseVisibilityData(block);
        return block != nullptr;
    }
    if (kind == "caw")
    {
        auto* block = Glimmer::ReadAlbedoWorkspace(stream);
        Glimmer::ReleaseAlbedoWorkspace(block);
        return block != nullptr;
    }
    if (kind == "rsc")
    {
        auto* block = Glimmer::ReadRadiosityCore(stream);
        Glimmer::ReleaseRadiosityCore(block);
        return block != nullptr;
    }
    if (kind == "rgb")
    {
        auto* block = Glimmer::ReadRGBXTexture(stream);
        Glimmer::ReleaseRGBXTexture(block);
        return block != nullptr;
    }
    return size >= 8; // the engine's image: its sizes and pixels, read by the fuzz target itself
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: GIDataSeeds <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    const LampRoomGIData data = BuildLampRoomGI(kLevel1LampX, kLevel1LampY);
    int failures = 0;
    for (const auto& [kind, bytes] : data.files)
    {
        std::FILE* file = std::fopen((folder + "/room." + kind).c_str(), "wb");
        if (file == nullptr)
            return 1;
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        if (kind == "ecm")
            continue;
        if (!Reads(kind, bytes, bytes.size()))
        {
            std::fprintf(stderr, "GIDataSeeds: the whole %s file does not read\n", kind.c_str());
            ++failures;
        }
        const size_t step = kind == "rsc" ? 61 : 1;
        for (size_t cut = 0; cut < bytes.size(); cut += step)
        {
            if (Reads(kind, bytes, cut))
            {
                std::fprintf(stderr, "GIDataSeeds: the %s file cut at %zu reads\n", kind.c_str(), cut);
                ++failures;
            }
        }
    }
    std::printf("GIDataSeeds: %zu seeds, %d failures\n", data.files.size(), failures);
    return failures == 0 ? 0 : 1;
}
