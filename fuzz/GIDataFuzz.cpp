// The GI data readers: arbitrary bytes as an "ecm" image and a "pos" probe-position file read through the GI
// stream and its page cache from the memory file system, and as a stored LightmapSettings with its GI scene
// mapping (plain and byte-swapped), whose look-ups and scene removals then run over what was read. A size
// believed past the file shows as an unbounded allocation or a read past the buffer; a stored cross-index
// believed as an out-of-bounds access in the look-ups or the removal.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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
