/*
 * Owns the precomputed GI data of systems and probe sets in two maps keyed by hash, and tracks in
 * separate sets which of them are pending or loaded. A load reads its file into a local pointer
 * first and touches the record only on success. LoadRadiosityCore and LoadProbeSet mark their hash
 * pending, and Commit moves pending hashes to the loaded sets, which are what the UnloadNotIn
 * functions go by. The material buffers are derived from a system's loaded data the first time a
 * getter needs them. Records hold raw pointers, so they must leave the maps through RemoveSystem
 * or RemoveProbeSet, which free the data. There is no locking here.
 */
#include "Runtime/GI/Data/RadiosityDataStore.h"

#include <cstring>

#include "Platform/GIKit/Blocks/GlimmerBlocks.h"
#include "Platform/GIKit/Memory/GlimmerAllocator.h"
#include "Platform/GIKit/Update/GlimmerMaterials.h"

namespace radiositystore
{
/// The runtime's platform index.
constexpr int32_t kPlatform = -1;

// Each Free repeats the label its block was allocated with in MakeDynamicMaterialData; change the
// two together. The workspace and the two cluster buffers are freed through the pointers their
// Create calls returned, which relies on those being the start of the allocated block.
void ReleaseSystem(SystemRadiosityData& data)
{
    Glimmer::ReleaseInputWorkspace(data.inputWorkspace);
    Glimmer::ReleaseVisibilityData(data.visibilityData);
    Glimmer::ReleaseRadiosityCore(data.radiosityCore);
    Glimmer::ReleaseAlbedoWorkspace(data.albedoMaterialData);
    Glimmer::ReleaseRGBXTexture(data.albedoTexture);
    DestroyGIImage(data.ecmData);
    Glimmer::Free(data.dynamicMaterialWorkspace, "dynamicMaterialWorkspaceSize 16");
    Glimmer::Free(data.albedoBuffer, "albedoBuffersSize 16");
    Glimmer::Free(data.emissiveBuffer, "emissiveBuffersSize 16");
    Glimmer::Free(data.albedoTextureData, "width*height*4 16");
    Glimmer::Free(data.emissiveTextureData, "width*height*4 16");
    // Back to all null, so that no freed pointer stays in the record and a second release would
    // find nothing to free.
    data = SystemRadiosityData{};
}

void ReleaseProbeSet(ProbeSetRadiosityData& data)
{
    Glimmer::ReleaseProbeSetCore(data.core);
    DestroyGIProbeSetPositions(data.positions);
    data = ProbeSetRadiosityData{};
}
} // namespace radiositystore

bool RadiosityDataStore::LoadInputWorkspace(const char* dataFolder, const Hash128& system)
{
    Glimmer::InputWorkspace* workspace = nullptr;
    if (!ReadGIInputWorkspace(workspace, dataFolder, system, radiositystore::kPlatform, false))
        return false;
    // operator[] creates the record if this is the system's first data, so the load functions of a
    // system can come in any order. It runs after the read, so a failed file leaves no empty
    // record behind and keeps an earlier workspace.
    SystemRadiosityData& data = m_SystemData[system];
    Glimmer::ReleaseInputWorkspace(data.inputWorkspace);
    data.inputWorkspace = workspace;
    return true;
}

// Like the input workspace and albedo material loads, this does not mark the system pending; only
// LoadRadiosityCore does.
bool RadiosityDataStore::LoadVisibilityData(const char* dataFolder, const Hash128& system)
{
    Glimmer::VisibilityData* visibility = nullptr;
    if (!ReadGIVisibilityData(visibility, dataFolder, system, false))
        return false;
    SystemRadiosityData& data = m_SystemData[system];
    Glimmer::ReleaseVisibilityData(data.visibilityData);
    data.visibilityData = visibility;
    return true;
}

bool RadiosityDataStore::LoadAlbedoMaterialData(const char* dataFolder, const Hash128& system)
{
    Glimmer::AlbedoWorkspace* albedo = nullptr;
    if (!ReadGIAlbedoMaterialData(albedo, dataFolder, system, false))
        return false;
    SystemRadiosityData& data = m_SystemData[system];
    Glimmer::ReleaseAlbedoWorkspace(data.albedoMaterialData);
    data.albedoMaterialData = albedo;
    return true;
}

// Call it after the system's other loads if their result matters to Commit: success here is what
// makes the system pending, and nothing checks that the other blocks are present.
bool RadiosityDataStore::LoadRadiosityCore(const char* dataFolder, const Hash128& system)
{
    Glimmer::RadiosityCore* core = nullptr;
    if (!ReadGIRadiosityCore(core, dataFolder, system, radiositystore::kPlatform, false))
        return false;
    SystemRadiosityData& data = m_SystemData[system];
    Glimmer::ReleaseRadiosityCore(data.radiosityCore);
    data.radiosityCore = core;
    Glimmer::RGBXTexture* texture = nullptr;
    GIImage* image = nullptr;
    // The texture and image stay in locals until both are read. If the texture fails, the image is
    // not tried; if the image fails, the texture belongs to no record yet and has to be released
    // by hand.
    if (!ReadGIAlbedoTexture(texture, dataFolder, system, false) || !ReadGIImage(image, dataFolder, system, false))
    {
        Glimmer::ReleaseRGBXTexture(texture);
        // Drops the whole record, including the core stored above and any workspace or visibility
        // data loaded earlier, and takes the system out of the loaded set too. `data` refers into
        // that record and must not be used after this.
        RemoveSystem(system);
        return false;
    }
    Glimmer::ReleaseRGBXTexture(data.albedoTexture);
    DestroyGIImage(data.ecmData);
    data.albedoTexture = texture;
    data.ecmData = image;
    m_PendingSystems.Insert(system);
    return true;
}

void RadiosityDataStore::RemoveSystem(const Hash128& hash)
{
    const Hash128 system = hash; // `hash` may be the key of the record erased here
    auto found = m_SystemData.find(system);
    if (found != m_SystemData.end())
    {
        // Must come before the erase: the record has no destructor that frees its pointers.
        radiositystore::ReleaseSystem(found->second);
        m_SystemData.erase(found);
    }
    // Done even when no record was found, so the sets cannot keep a hash that was asked to be
    // removed.
    m_LoadedSystems.Remove(system);
    m_PendingSystems.Remove(system);
}

bool RadiosityDataStore::LoadProbeSet(const char* dataFolder, const Hash128& probeSet)
{
    Glimmer::ProbeSetCore* core = nullptr;
    if (!ReadGIProbeSetCore(core, dataFolder, probeSet, radiositystore::kPlatform, false))
        return false;
    ProbeSetRadiosityData& data = m_ProbeSetData[probeSet];
    Glimmer::ReleaseProbeSetCore(data.core);
    data.core = core;
    ProbeSetPositions* positions = nullptr;
    if (!ReadGIProbeSetPositions(positions, dataFolder, probeSet, false))
    {
        // The new core is already in the record, so removing the record is what frees it. `data`
        // is dangling from here on.
        RemoveProbeSet(probeSet);
        return false;
    }
    DestroyGIProbeSetPositions(data.positions);
    data.positions = positions;
    m_PendingProbeSets.Insert(probeSet);
    return true;
}

void RadiosityDataStore::RemoveProbeSet(const Hash128& hash)
{
    const Hash128 probeSet = hash; // `hash` may be the key of the record erased here
    auto found = m_ProbeSetData.find(probeSet);
    if (found != m_ProbeSetData.end())
    {
        radiositystore::ReleaseProbeSet(found->second);
        m_ProbeSetData.erase(found);
    }
    m_LoadedProbeSets.Remove(probeSet);
    m_PendingProbeSets.Remove(probeSet);
}

// Inserting only adds to the loaded sets; systems loaded by earlier commits stay until they are
// removed. The pending sets are cleared after their loop, since the loop walks their contents.
void RadiosityDataStore::Commit()
{
    for (const Hash128& system : m_PendingSystems.GetSorted())
        m_LoadedSystems.Insert(system);
    m_PendingSystems.Clear();
    for (const Hash128& probeSet : m_PendingProbeSets.GetSorted())
        m_LoadedProbeSets.Insert(probeSet);
    m_PendingProbeSets.Clear();
}

// With A, B and C loaded and B and D wanted, A and C are removed; D is not loaded by this. Systems
// that are only pending are not looked at, so a load not yet committed survives.
void RadiosityDataStore::UnloadSystemsNotIn(const SortedHashSet& wanted)
{
    // A copy, because RemoveSystem takes hashes out of m_LoadedSystems while the loop runs.
    const dynamic_array<Hash128> loaded = m_LoadedSystems.GetSorted();
    for (const Hash128& system : loaded)
        if (!wanted.Contains(system))
            RemoveSystem(system);
}

void RadiosityDataStore::UnloadProbeSetsNotIn(const SortedHashSet& wanted)
{
    const dynamic_array<Hash128> loaded = m_LoadedProbeSets.GetSorted();
    for (const Hash128& probeSet : loaded)
        if (!wanted.Contains(probeSet))
            RemoveProbeSet(probeSet);
}

void RadiosityDataStore::RemoveAll()
{
    // Walks the map, not the loaded set, so it also reaches records that never became pending or
    // loaded. Each pass erases the first record, which ends the loop.
    while (!m_SystemData.empty())
        RemoveSystem(m_SystemData.begin()->first);
    while (!m_ProbeSetData.empty())
        RemoveProbeSet(m_ProbeSetData.begin()->first);
    m_LoadedSystems.Clear();
    m_PendingSystems.Clear();
    m_LoadedProbeSets.Clear();
    m_PendingProbeSets.Clear();
}

// The pointer goes into a std::map, so adding or removing other systems leaves it valid; it dies
// with this system's own record.
SystemRadiosityData* RadiosityDataStore::FindSystemData(const Hash128& system)
{
    auto found = m_SystemData.find(system);
    return found != m_SystemData.end() ? &found->second : nullptr;
}

ProbeSetRadiosityData* RadiosityDataStore::FindProbeSetData(const Hash128& probeSet)
{
    auto found = m_ProbeSetData.find(probeSet);
    return found != m_ProbeSetData.end() ? &found->second : nullptr;
}

// Null means either that there is no record or that the record has no input workspace yet.
Glimmer::InputWorkspace* RadiosityDataStore::FindInputWorkspace(const Hash128& system)
{
    SystemRadiosityData* data = FindSystemData(system);
    return data != nullptr ? data->inputWorkspace : nullptr;
}

// The workspace and the two cluster buffers are made only where missing, while the two texture
// blocks are freed and made anew on every call. Pointers got earlier from GetAlbedoTextureData or
// GetEmissiveTextureData are therefore stale after a call that gets past the first check.
bool RadiosityDataStore::MakeDynamicMaterialData(SystemRadiosityData& data)
{
    if (data.inputWorkspace == nullptr || data.radiosityCore == nullptr || data.albedoMaterialData == nullptr)
        return false;
    if (data.dynamicMaterialWorkspace == nullptr)
    {
        void* memory = Glimmer::Allocate(Glimmer::CalcDynamicMaterialWorkspaceSize(data.albedoMaterialData), 16,
                                         "dynamicMaterialWorkspaceSize 16");
        data.dynamicMaterialWorkspace = Glimmer::CreateDynamicMaterialWorkspace(data.albedoMaterialData, memory);
        // The record does not hold the block when creation fails, so it is freed here; the field
        // stays null and a later call tries again.
        if (data.dynamicMaterialWorkspace == nullptr)
            Glimmer::Free(memory, "dynamicMaterialWorkspaceSize 16");
    }
    if (data.albedoBuffer == nullptr)
    {
        void* memory = Glimmer::Allocate(Glimmer::CalcAlbedoBufferSize(data.inputWorkspace), 16, "albedoBuffersSize 16");
        data.albedoBuffer = Glimmer::CreateAlbedoBuffer(data.inputWorkspace, memory);
        if (data.albedoBuffer == nullptr)
            Glimmer::Free(memory, "albedoBuffersSize 16");
    }
    if (data.emissiveBuffer == nullptr)
    {
        void* memory =
            Glimmer::Allocate(Glimmer::CalcEmissiveBufferSize(data.inputWorkspace), 16, "emissiveBuffersSize 16");
        data.emissiveBuffer = Glimmer::CreateEmissiveBuffer(data.inputWorkspace, memory);
        if (data.emissiveBuffer == nullptr)
            Glimmer::Free(memory, "emissiveBuffersSize 16");
    }
    int32_t width = 0, height = 0;
    Glimmer::GetTextureSize(data.radiosityCore, 1, width, height);
    // Four bytes per texel: a 64 x 32 texture takes 8192 bytes. Widening to size_t first keeps the
    // product out of 32-bit arithmetic.
    const size_t bytes = size_t(width) * size_t(height) * 4;
    Glimmer::Free(data.albedoTextureData, "width*height*4 16");
    Glimmer::Free(data.emissiveTextureData, "width*height*4 16");
    data.albedoTextureData = static_cast<uint8_t*>(Glimmer::Allocate(bytes, 16, "width*height*4 16"));
    data.emissiveTextureData = static_cast<uint8_t*>(Glimmer::Allocate(bytes, 16, "width*height*4 16"));
    // Both blocks start as zeros, so a reader that comes before the first material update sees
    // defined contents.
    if (data.albedoTextureData != nullptr)
        std::memset(data.albedoTextureData, 0, bytes);
    if (data.emissiveTextureData != nullptr)
        std::memset(data.emissiveTextureData, 0, bytes);
    // True only when all five exist. Parts that were made stay in the record on failure, and
    // ReleaseSystem frees them.
    return data.dynamicMaterialWorkspace != nullptr && data.albedoBuffer != nullptr && data.emissiveBuffer != nullptr &&
           data.albedoTextureData != nullptr && data.emissiveTextureData != nullptr;
}

// The result of the make step is not needed: the field itself is returned, and it can be valid
// even if another of the five failed.
uint8_t* RadiosityDataStore::GetAlbedoTextureData(SystemRadiosityData& data)
{
    if (data.albedoTextureData == nullptr)
        MakeDynamicMaterialData(data);
    return data.albedoTextureData;
}

uint8_t* RadiosityDataStore::GetEmissiveTextureData(SystemRadiosityData& data)
{
    if (data.emissiveTextureData == nullptr)
        MakeDynamicMaterialData(data);
    return data.emissiveTextureData;
}

// When the workspace is missing, the call also replaces both texture blocks, so fetch texture
// pointers after this one, not before.
Glimmer::DynamicMaterialWorkspace* RadiosityDataStore::GetDynamicMaterialWorkspace(SystemRadiosityData& data)
{
    if (data.dynamicMaterialWorkspace == nullptr)
        MakeDynamicMaterialData(data);
    return data.dynamicMaterialWorkspace;
}

Glimmer::ClusterBuffer* RadiosityDataStore::GetAlbedoBuffer(SystemRadiosityData& data)
{
    if (data.albedoBuffer == nullptr)
        MakeDynamicMaterialData(data);
    return data.albedoBuffer;
}

Glimmer::ClusterBuffer* RadiosityDataStore::GetEmissiveBuffer(SystemRadiosityData& data)
{
    if (data.emissiveBuffer == nullptr)
        MakeDynamicMaterialData(data);
    return data.emissiveBuffer;
}

// Asks the core with the same arguments as MakeDynamicMaterialData, so the size matches the
// texture blocks and is available before they are made.
bool RadiosityDataStore::GetAlbedoTextureSize(const SystemRadiosityData& data, int32_t& width, int32_t& height) const
{
    return Glimmer::GetTextureSize(data.radiosityCore, 1, width, height);
}
