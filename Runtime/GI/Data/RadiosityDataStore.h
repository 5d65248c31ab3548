// RadiosityDataStore: the precomputed GI data of every loaded system and probe set, read from their data files,
// the material buffers made from it on demand, and which systems and probe sets are loaded and pending.
#pragma once

#include <cstdint>
#include <map>

#include "Runtime/GI/Data/GIDataFiles.h"
#include "Runtime/GI/Data/SortedHashSet.h"

namespace Glimmer
{
struct InputWorkspace;
struct VisibilityData;
struct RadiosityCore;
struct AlbedoWorkspace;
struct ProbeSetCore;
struct DynamicMaterialWorkspace;
struct ClusterBuffer;
class RGBXTexture;
} // namespace Glimmer

struct SystemRadiosityData
{
    Glimmer::InputWorkspace* inputWorkspace = nullptr;
    Glimmer::VisibilityData* visibilityData = nullptr;
    Glimmer::RadiosityCore* radiosityCore = nullptr;
    Glimmer::AlbedoWorkspace* albedoMaterialData = nullptr;
    Glimmer::RGBXTexture* albedoTexture = nullptr;
    GIImage* ecmData = nullptr;
    uint8_t* albedoTextureData = nullptr;
    uint8_t* emissiveTextureData = nullptr;
    Glimmer::DynamicMaterialWorkspace* dynamicMaterialWorkspace = nullptr;
    Glimmer::ClusterBuffer* albedoBuffer = nullptr;
    Glimmer::ClusterBuffer* emissiveBuffer = nullptr;
};

struct ProbeSetRadiosityData
{
    Glimmer::ProbeSetCore* core = nullptr;
    ProbeSetPositions* positions = nullptr;
};

struct Hash128Order
{
    bool operator()(const Hash128& a, const Hash128& b) const { return Hash128Less(a, b); }
};

class RadiosityDataStore
{
public:
    RadiosityDataStore() = default;
    RadiosityDataStore(const RadiosityDataStore&) = delete;
    RadiosityDataStore& operator=(const RadiosityDataStore&) = delete;
    /// Frees nothing of the data: the owner removes every system and probe set first.
    ~RadiosityDataStore() = default;

    bool LoadInputWorkspace(const char* dataFolder, const Hash128& system);
    bool LoadVisibilityData(const char* dataFolder, const Hash128& system);
    bool LoadAlbedoMaterialData(const char* dataFolder, const Hash128& system);
    /// "rsc", "rgb" and "ecm": all three make the system pending; a failure after "rsc" removes the system.
    bool LoadRadiosityCore(const char* dataFolder, const Hash128& system);
    void RemoveSystem(const Hash128& system);
    /// "rpc" then "pos": both make the probe set pending; a "pos" failure removes it.
    bool LoadProbeSet(const char* dataFolder, const Hash128& probeSet);
    void RemoveProbeSet(const Hash128& probeSet);
    /// The pending systems and probe sets become loaded.
    void Commit();
    void UnloadSystemsNotIn(const SortedHashSet& wanted);
    void UnloadProbeSetsNotIn(const SortedHashSet& wanted);
    /// Removes every system and probe set.
    void RemoveAll();

    SystemRadiosityData* FindSystemData(const Hash128& system);
    ProbeSetRadiosityData* FindProbeSetData(const Hash128& probeSet);
    Glimmer::InputWorkspace* FindInputWorkspace(const Hash128& system);

    /// The field, made first (all five together) when it is null; null when the system lacks the data.
    uint8_t* GetAlbedoTextureData(SystemRadiosityData& data);
    uint8_t* GetEmissiveTextureData(SystemRadiosityData& data);
    Glimmer::DynamicMaterialWorkspace* GetDynamicMaterialWorkspace(SystemRadiosityData& data);
    Glimmer::ClusterBuffer* GetAlbedoBuffer(SystemRadiosityData& data);
    Glimmer::ClusterBuffer* GetEmissiveBuffer(SystemRadiosityData& data);
    bool GetAlbedoTextureSize(const SystemRadiosityData& data, int32_t& width, int32_t& height) const;

    const SortedHashSet& GetLoadedSystems() const { return m_LoadedSystems; }
    const SortedHashSet& GetPendingSystems() const { return m_PendingSystems; }
    const SortedHashSet& GetLoadedProbeSets() const { return m_LoadedProbeSets; }
    const SortedHashSet& GetPendingProbeSets() const { return m_PendingProbeSets; }
    size_t GetSystemRecordCount() const { return m_SystemData.size(); }

private:
    /// Makes the dynamic material workspace, both buffers and both texture data blocks.
    bool MakeDynamicMaterialData(SystemRadiosityData& data);

    SortedHashSet m_LoadedSystems;
    SortedHashSet m_PendingSystems;
    std::map<Hash128, SystemRadiosityData, Hash128Order> m_SystemData;
    SortedHashSet m_LoadedProbeSets;
    SortedHashSet m_PendingProbeSets;
    std::map<Hash128, ProbeSetRadiosityData, Hash128Order> m_ProbeSetData;
};
