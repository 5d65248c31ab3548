// Writes the GI data target's seeds (the lamp room's six GI data files as the data builder makes them) and runs
// the truncation sweep over them: each file cut at every byte (the radiosity core, the largest, at every 61st)
// and read by its block reader, which must refuse every cut without reading past it.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "Platform/GIKit/Blocks/GlimmerBlocks.h"
#include "Platform/GIKit/Streams/GlimmerStream.h"
#include "Tools/DataBuilder/Levels/GameLevel1Mechanisms.h"
#include "Tools/DataBuilder/Levels/LampRoomGI.h"

namespace
{
/// The bytes of a file up to a cut.
class CutStream : public Glimmer::IStream
{
public:
    CutStream(const std::vector<uint8_t>& bytes, size_t size) : m_Bytes(bytes), m_Size(size) {}
    size_t Write(const void*, size_t, size_t) override { return 0; }
    size_t Read(void* destination, size_t elementSize, size_t count) override
    {
        if (elementSize == 0 || count == 0)
            return 0;
        const size_t whole = std::min<uint64_t>(count, GetBytesLeft() / elementSize);
        if (whole != 0)
            std::memcpy(destination, m_Bytes.data() + m_Position, whole * elementSize);
        m_Position += whole * elementSize;
        return whole;
    }
    uint64_t GetPosition() const override { return m_Position; }
    bool SetPosition(uint64_t position) override
    {
        m_Position = std::min<uint64_t>(position, m_Size);
        return true;
    }
    bool IsEof() const override { return false; }
    bool IsOk() const override { return true; }
    uint64_t GetBytesLeft() const override { return m_Size - m_Position; }

private:
    const std::vector<uint8_t>& m_Bytes;
    size_t m_Size;
    uint64_t m_Position = 0;
};

/// Whether the block of `kind` reads from the first `size` bytes (what it read is released).
bool Reads(const std::string& kind, const std::vector<uint8_t>& bytes, size_t size)
{
    CutStream stream(bytes, size);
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
