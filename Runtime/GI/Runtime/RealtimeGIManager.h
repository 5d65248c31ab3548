// RealtimeGIManager: the engine's one realtime GI runtime. It keeps the GI kit in step with the loaded scenes'
// GI systems (data read into the radiosity data store, kit systems added and removed), owns the atlas textures
// the kit writes and publishes their IDs for rendering, and once a frame sends changed albedo, emission,
// environment and lights, advances the kit and uploads the textures that changed. Main thread only; the kit's
// queue is flushed before memory its worker may use changes.
#pragma once

#include <cstdint>
#include <map>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Hash128.h"
#include "Runtime/GI/Data/RadiosityDataStore.h"
#include "Runtime/GI/Data/SortedHashMap.h"
#include "Runtime/GI/Runtime/SystemAtlasTextures.h"
#include "Runtime/GI/Textures/GITextures.h"
#include "Runtime/Lighting/Probes/LightProbes.h"
#include "Runtime/Player/Modules/ModuleInterfaces.h"

class HLRTManager;
class LightProbes;
class Texture2D;
namespace Glimmer
{
class CpuSystem;
class FalloffTable;
struct ProbeSet;
} // namespace Glimmer

/// What the manager hands the kit's worker (copied by it).
struct GIWorkerPropertiesRecord
{
    int32_t mode = 1;
    float indirectOutputScale = 1.0f;
    float bounceScale = 0.9f;
    float temporalCoherenceThreshold = 1.0f;
    float sendFactor = 0.0625f;
    float one = 1.0f;
    int32_t zero = 0;
    uint8_t flags[5] = {0, 1, 1, 1, 0};
};

class RealtimeGIManager : public IRealtimeGI, private SystemAtlasSource
{
public:
    RealtimeGIManager();
    /// Removes every system (one last kit update), frees the textures and releases the kit's manager.
    ~RealtimeGIManager() override;
    RealtimeGIManager(const RealtimeGIManager&) = delete;
    RealtimeGIManager& operator=(const RealtimeGIManager&) = delete;

    bool SetRendererEmission(Object& renderer, const ColorRGBA& color) override;
    bool RequestRendererAlbedoUpdate(int32_t rendererInstanceID) override;
    /// The data folder "<scene folder>/GI/<scene name>" of the loaded scene of that handle.
    void LoadSceneData(int32_t sceneHandle) override;
    void UpdateSystems(const char* dataFolder) override;
    void RequestAllAlbedoUpdates() override;

    /// The per-frame update; nothing unless realtime GI is on and systems were set up. A frame that finds the
    /// kit's last solve still running is skipped, unless solves are waited for (then each frame takes the
    /// previous frame's solve: one frame of latency, the same every run).
    void Update();
    /// Waiting for a running solve: forced on by `waits`, else on under the virtual display link (the capture
    /// player), where frames must not depend on how fast the workers are.
    void SetWaitsForPendingSolve(bool waits) { m_WaitsForPendingSolve = waits; }
    bool WaitsForPendingSolve() const;

    /// The data hash of a live system's kit GUID; zero when unknown.
    Hash128 GetDataHashForGuid(const Hash128& guid) const;
    /// Texture `index` (0-2) of the atlas of a live system (by data hash); null otherwise.
    Texture2D* GetSystemOutputTexture(const Hash128& radiositySystemHash, int index) const;
    /// Made on first call: floats 0-1 zero, 2-14 the engine's attenuation of 13 fixed squared distances.
    const Glimmer::FalloffTable& GetLightFalloffTable();

    /// The folder a scene's GI data lives in: the scene path's folder, "GI", the file name without extension.
    static LabelledString MakeSceneDataFolder(const char* scenePath);

    HLRTManager* GetUpdateManager() const { return m_UpdateManager; }
    int32_t GetWorkerThreadCount() const { return m_WorkerThreadCount; }
    const GIWorkerPropertiesRecord& GetWorkerProperties() const { return m_WorkerProperties; }
    int32_t GetWorkerPropertiesSendCount() const { return m_WorkerPropertiesSends; }
    size_t GetLiveSystemCount() const { return m_SystemsByGuid.size(); }
    size_t GetLiveProbeSetCount() const { return m_ProbeSetsByGuid.size(); }
    /// One record a light probe of the scene, written by the kit; handed to the scene's light probes.
    const dynamic_array<RealtimeProbeValues>& GetProbeCoefficients() const { return m_ProbeCoefficients; }
    size_t GetPendingAlbedoRequestCount() const { return m_AlbedoRequests.size(); }
    size_t GetPendingAlbedoUploadCount() const { return m_AlbedoUploads.size(); }
    uint64_t GetUpdateCount() const { return m_UpdateCount; }
    int32_t GetAlbedoUpdateCount() const { return m_AlbedoUpdateCount; }
    int32_t GetTextureUpdateCount() const { return m_TextureUpdateCount; }
    const Hash128& GetEnvironmentHash() const { return m_EnvironmentHash; }
    RadiosityDataStore& GetDataStore() { return m_Store; }
    SystemAtlasTextureTable& GetAtlasTextures() { return m_AtlasTextures; }
    /// The processor count the worker count is drawn from (fixed at construction; tests set it).
    void SetProcessorCount(int32_t processors) { m_ProcessorCount = processors; }

private:
    int32_t GetSystemAtlasRowBytes(const Hash128& system) override;
    uint8_t* GetSystemAtlasPixels(const Hash128& system, SystemAtlasTextures*& record, int32_t output, int32_t width,
                                  int32_t height) override;

    void BuildUpdateManager();
    void SendWorkerProperties(bool forced);
    /// Brings the live systems to `wanted`; removed systems' data leaves the store when `removeData` is set.
    void SynchroniseSystems(const SortedHashSet& wanted, bool removeData);
    /// The same for probe sets, placed at their first probe of the probe-set index.
    void SynchroniseProbeSets(const SortedHashSet& wanted, bool removeData);
    /// A buffer of `probes` zeroed records; probe sets already in the kit leave it first (their output moves).
    void ResizeProbeCoefficients(size_t probes);
    void RemoveAll(bool removeData);
    void Clear();
    void FlushCommands();
    bool IssueAlbedoUpdate(const Hash128& guid);
    void SendEnvironment();
    void SendLights();
    /// Hands the lightmap settings the device textures draws read; `warnMissing` logs a system without output.
    void PublishOutputTextures(bool warnMissing);

    dynamic_array<Hash128> m_AlbedoRequests;
    dynamic_array<Hash128> m_AlbedoUploads;
    int32_t m_AlbedoUpdateCount = 0;
    int32_t m_TextureUpdateCount = 0;
    RadiosityDataStore m_Store;
    int32_t m_WorkerThreadCount = 1;
    HLRTManager* m_UpdateManager = nullptr;
    GIWorkerPropertiesRecord m_WorkerProperties;
    int32_t m_WorkerPropertiesSends = 0;
    QuarnGPUTextureAllocator m_TextureAllocator;
    std::map<Hash128, Hash128, Hash128Order> m_GuidToDataHash;
    std::map<Hash128, Glimmer::CpuSystem*, Hash128Order> m_SystemsByGuid;
    SystemAtlasTextureTable m_AtlasTextures;
    /// Light content hash -> instance ID (in the low word).
    SortedHashMap<uint64_t> m_LiveLights;
    /// Data hash -> kit GUID.
    SortedHashMap<Hash128> m_LiveSystems;
    /// The same for probe sets, with their own GUID map (a probe set's GUID is its system's in the kit).
    SortedHashMap<Hash128> m_LiveProbeSets;
    std::map<Hash128, Glimmer::ProbeSet*, Hash128Order> m_ProbeSetsByGuid;
    std::map<Hash128, Hash128, Hash128Order> m_ProbeSetGuidToDataHash;
    /// Probe-set hash -> its first probe, copied from the light probes.
    std::map<Hash128, int32_t, Hash128Order> m_ProbeSetOffsets;
    dynamic_array<RealtimeProbeValues> m_ProbeCoefficients;
    Hash128 m_EnvironmentHash;
    int32_t m_EnvironmentResolution = 8;
    dynamic_array<float> m_EnvironmentBuffer;
    Hash128 m_EnvironmentGuid;
    uint64_t m_UpdateCount = 0;
    bool m_WaitsForPendingSolve = false;
    int32_t m_ProcessorCount;
    Glimmer::FalloffTable* m_LightFalloffTable = nullptr;
};

/// The process-wide manager; null before start-up and after shutdown.
RealtimeGIManager* GetRealtimeGIManager();
/// Makes the manager, installs the kit's allocator, registers the module slot and the player-loop hook.
void CreateRealtimeGIManager();
/// Undoes CreateRealtimeGIManager.
void DestroyRealtimeGIManager();
/// Has the runtime statics make the manager at start-up (registered once a process, at static initialisation);
/// it goes at player clean-up.
void RegisterRealtimeGIRuntime();
