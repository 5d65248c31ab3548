// The GI data readers: arbitrary bytes as each of the eight GI data files (the GI kit's blocks of a system and
// of a probe set, its RGBX image, the "ecm" image and the "pos" probe positions) read through the GI stream and
// its page cache from the memory file system, and as a stored LightmapSettings with its GI scene
// mapping (plain and byte-swapped), whose look-ups and scene removals then run over what was read. A size
// believed past the file shows as an unbounded allocation or a read past the buffer; a stored cross-index
// believed as an out-of-bounds access in the look-ups or the removal.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/GIKit/Blocks/GlimmerBlocks.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/GI/Data/GIDataFiles.h"
#include "Runtime/GI/Settings/LightmapSettings.h"
#include "Runtime/Serialize/Transfer/Streams/StreamBinaryReader.h"
#include "Runtime/Serialize/Transfer/Streams/SwappedStreamBinaryReader.h"
#include "fuzz/RecordReaderFuzz.h"

namespace
{
const Hash128 kHash = [] {
    Hash128 hash;
    hash.bytes[0] = 0x3f;
    hash.bytes[1] = 0xa0;
    return hash;
}();

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FileAccessor file;
    if (!file.Open(path.c_str(), 1))
        return;
    uint64_t written = 0;
    file.Write(bytes.size(), bytes.data(), written);
    file.Close();
}

void ReadFiles(const std::vector<uint8_t>& bytes)
{
    WriteFile("mem:/gi/" + std::string(GIDataFileName(kHash, "ecm")), bytes);
    WriteFile("mem:/gi/" + std::string(GIDataFileName(kHash, "pos")), bytes);
    GIImage* image = nullptr;
    if (ReadGIImage(image, "mem:/gi", kHash, false) && image->pixels != nullptr)
    {
        volatile uint32_t last = image->pixels[size_t(image->width) * size_t(image->height) - 1];
        (void)last;
    }
    DestroyGIImage(image);
    ProbeSetPositions* positions = nullptr;
    if (ReadGIProbeSetPositions(positions, "mem:/gi", kHash, false) && !positions->empty())
    {
        volatile float w = positions->back().w;
        (void)w;
    }
    DestroyGIProbeSetPositions(positions);

    // The kit's blocks: a read keeps only what the bytes hold; each is released again.
    for (const char* kind : {"iws", "rsc", "rpc"})
        WriteFile("mem:/gi/" + std::string(GIDataFileName(kHash, kind, -1)), bytes);
    for (const char* kind : {"vis", "caw", "rgb"})
        WriteFile("mem:/gi/" + std::string(GIDataFileName(kHash, kind)), bytes);
    Glimmer::InputWorkspace* workspace = nullptr;
    if (ReadGIInputWorkspace(workspace, "mem:/gi", kHash, -1, false))
        Glimmer::ReleaseInputWorkspace(workspace);
    Glimmer::VisibilityData* visibility = nullptr;
    if (ReadGIVisibilityData(visibility, "mem:/gi", kHash, false))
        Glimmer::ReleaseVisibilityData(visibility);
    Glimmer::AlbedoWorkspace* albedo = nullptr;
    if (ReadGIAlbedoMaterialData(albedo, "mem:/gi", kHash, false))
        Glimmer::ReleaseAlbedoWorkspace(albedo);
    Glimmer::RadiosityCore* core = nullptr;
    if (ReadGIRadiosityCore(core, "mem:/gi", kHash, -1, false))
    {
        // Every offset and gathered cluster lies inside what was read.
        const uint64_t texels = uint64_t(core->width) * uint64_t(core->height);
        volatile uint32_t last = core->gatherStart[texels];
        if (last != 0)
            (void)core->gather[last - 1].cluster;
        Glimmer::ReleaseRadiosityCore(core);
    }
    Glimmer::RGBXTexture* texture = nullptr;
    if (ReadGIAlbedoTexture(texture, "mem:/gi", kHash, false))
        Glimmer::ReleaseRGBXTexture(texture);
    Glimmer::ProbeSetCore* probes = nullptr;
    if (ReadGIProbeSetCore(probes, "mem:/gi", kHash, -1, false))
        Glimmer::ReleaseProbeSetCore(probes);
}

void Exercise(LightmapSettings& settings)
{
    GISceneMapping& mapping = settings.GetGISceneMapping();
    for (const GIRendererInformation& renderer : mapping.GetRenderers())
    {
        const int32_t id = renderer.renderer.GetInstanceID();
        (void)mapping.GetRendererInformation(id);
        (void)mapping.GetInputSystemHash(id);
        int32_t first = 0, nx = 0, ny = 0;
        (void)mapping.GetTerrainChunks(id, first, nx, ny);
        Vector4f st{};
        (void)mapping.GetTerrainChunkScaleOffset(id, st, renderer.instanceHash);
    }
    for (int32_t s = -1; s <= int32_t(mapping.GetSystems().size()); ++s)
    {
        (void)mapping.GetFirstRendererOfSystem(s);
        (void)mapping.GetSystemRendererCount(s);
    }
    for (const GISystemInformation& system : mapping.GetSystems())
        (void)mapping.GetSystemAtlasByInputHash(system.inputSystemHash);
    // Two scenes of the same stored mapping, the first cut out again.
    GISceneMapping copy = mapping;
    mapping.SetSingleSceneRange(1);
    mapping.AppendScene(2, copy);
    mapping.RemoveSceneRange(0);
    mapping.RemoveSceneRange(0);
}

template <class Reader> void ReadSettings(std::vector<uint8_t>& bytes)
{
    LightmapSettings settings(kMemTempAlloc, kCreateObjectDefault);
    ReadStreamedFuzzRecord<Reader>(bytes, [&](Reader& reader) {
        if constexpr (Reader::kNeedsByteSwap)
            settings.TransferSwappedRead(reader);
        else
            settings.TransferRead(reader);
    });
    Exercise(settings);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = [] {
        StartFuzzCoreRuntime(true);
        CreateFileSystem();
        GetFileSystem().GetMemoryFileSystem();
        return true;
    }();
    (void)started;
    std::vector<uint8_t> bytes;
    if (!TakeRecordFuzzInput(data, size, bytes))
        return 0;
    ReadFiles(bytes);
    ReadSettings<StreamBinaryReader>(bytes);
    ReadSettings<SwappedStreamBinaryReader>(bytes);
    return 0;
}
