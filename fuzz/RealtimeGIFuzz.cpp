// The realtime GI runtime over hostile scene data: the lamp room's GI data files as the data builder writes them,
// one of them replaced by the input's tail or with the tail mixed into it (the cores' and workspaces' counts),
// and its scene mapping with the atlas size, the system's atlas offsets, its renderer count, its atlas's first
// system and its hashes changed by the input's header; the runtime then loads the scene data and runs 30
// frames. Data that does not fit must be refused with logged errors: a rectangle past the atlas, an index past
// the mapping or a count past a block shows as a write or read outside a buffer.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/GI/Data/GIDataFiles.h"
#include "Runtime/GI/Mapping/GISceneMapping.h"
#include "Runtime/GI/Runtime/RealtimeGIManager.h"
#include "Runtime/GI/Settings/LightmapSettings.h"
#include "Runtime/GI/Workers/HLRTManager.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/NullGfxDevice.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Tools/DataBuilder/Levels/GameLevel1Mechanisms.h"
#include "Tools/DataBuilder/Levels/LampRoomGI.h"
#include "fuzz/FuzzRuntime.h"

namespace
{
constexpr size_t kHeader = 32;
const char* const kKinds[] = {"iws", "vis", "caw", "rsc", "rgb", "ecm"};

int32_t Word(const uint8_t* header, size_t at)
{
    int32_t value = 0;
    std::memcpy(&value, header + at, 4);
    return value;
}

std::string FileName(const Hash128& hash, const std::string& kind)
{
    const bool tagged = kind == "iws" || kind == "rsc";
    return "mem:/gi/" + std::string(tagged ? GIDataFileName(hash, kind.c_str(), -1) : GIDataFileName(hash, kind.c_str()));
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FileAccessor file;
    if (!file.Open(path.c_str(), kFileOpenWrite))
        return;
    uint64_t written = 0;
    file.Write(bytes.size(), bytes.data(), written);
    file.Close();
}

const LampRoomGIData& Room()
{
    static const LampRoomGIData room = BuildLampRoomGI(kLevel1LampX, kLevel1LampY);
    return room;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static NullGfxDevice* device = [] {
        StartFuzzRuntime(true);
        CreateFileSystem();
        GetFileSystem().GetMemoryFileSystem();
        auto* made = new NullGfxDevice();
        SetGfxDevice(made);
        SetRealGfxDevice(made);
        return made;
    }();
    (void)device;
    if (size < kHeader)
        return 0;
    const uint8_t* header = data;
    const LampRoomGIData& room = Room();

    // The system's hashes as the header leaves them; the files go under the (possibly changed) data hash.
    Hash128 input = room.inputSystemHash, radiosity = room.radiositySystemHash;
    input.bytes[0] ^= header[25];
    radiosity.bytes[0] ^= header[24];
    const size_t mutated = header[0] % 7;
    for (size_t k = 0; k < 6; ++k)
    {
        const auto found = room.files.find(kKinds[k]);
        if (found == room.files.end())
            continue;
        std::vector<uint8_t> bytes = found->second;
        if (k == mutated)
        {
            const uint8_t* tail = data + kHeader;
            const size_t tailSize = size - kHeader;
            if ((header[1] & 1) == 0)
                bytes.assign(tail, tail + tailSize);
            else if (!bytes.empty())
            {
                const size_t at = (size_t(header[2]) | size_t(header[3]) << 8) % bytes.size();
                for (size_t i = 0; i < tailSize && at + i < bytes.size(); ++i)
                    bytes[at + i] ^= tail[i];
            }
        }
        WriteFile(FileName(room.radiositySystemHash, kKinds[k]), bytes);
    }

    LightmapSettings settings(kMemTempAlloc, kCreateObjectDefault);
    settings.Reset();
    GISceneMapping& mapping = settings.GetGISceneMapping();
    GISystemAtlasInformation atlas;
    atlas.atlasSize = LampRoomGIData::kAtlasSize ^ Word(header, 4);
    atlas.atlasHash.bytes[0] = 1;
    atlas.firstSystemId = 0 ^ Word(header, 20);
    mapping.GetSystemAtlases().push_back(atlas);
    GISystemInformation system;
    system.inputSystemHash = input;
    system.radiositySystemHash = radiosity;
    system.atlasOffsetX = Word(header, 8);
    system.atlasOffsetY = Word(header, 12);
    system.rendererSize = uint32_t(1 ^ Word(header, 16));
    mapping.GetSystems().push_back(system);
    GIRendererInformation renderer;
    renderer.renderer.SetInstanceID(InstanceID(2));
    renderer.systemId = 0;
    renderer.instanceHash.bytes[0] = header[26];
    mapping.GetRenderers().push_back(renderer);
    // As a stored mapping is read: one that refers past its own arrays is dropped.
    if (!mapping.IsConsistent())
        mapping.Clear();
    mapping.RebuildRendererLookup();
    SetManagerInSlot(kLightmapSettingsSlot, &settings);
    {
        RealtimeGIManager manager;
        manager.SetProcessorCount(2);
        manager.UpdateSystems("mem:/gi");
        for (int frame = 0; frame < 30; ++frame)
        {
            if (const HLRTManager* kit = manager.GetUpdateManager())
                for (int wait = 0; wait < 200 && kit->IsUpdatePending(); ++wait)
                    std::this_thread::sleep_for(std::chrono::microseconds(100));
            manager.Update();
        }
        mapping.Clear();
        manager.UpdateSystems("");
    }
    SetManagerInSlot(kLightmapSettingsSlot, nullptr);
    return 0;
}
