/*
 * Keeps two key spaces in step for each GI system: the data hash, under which the store files its
 * data, and the kit GUID, which also serves as the mapping's input system hash. UpdateSystems
 * loads what the scene mapping and light probes want, then lets the two Synchronise methods
 * compare that with the live sets and queue adds and removes. Update then runs once a frame: it
 * turns queued albedo requests into uploads, sends environment, lights and worker properties if
 * they changed, advances the kit and republishes textures. Memory the kit may still read is
 * released or moved only after its commands are flushed.
 */
#include "Runtime/GI/Runtime/RealtimeGIManager.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "Platform/GIKit/Blocks/GlimmerBlocks.h"
#include "Platform/GIKit/Update/GlimmerUpdateManager.h"
#include "Platform/Shell/DisplayLink.h"
#include "Platform/Shell/ProcessorCount.h"
#include "Runtime/Core/Callbacks/EngineEventCallbacks.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Statics/RuntimeStatic.h"
#include "Runtime/Core/Utilities/Hash128Text.h"
#include "Runtime/GI/Commands/GICommands.h"
#include "Runtime/GI/Inputs/GIInputHashes.h"
#include "Runtime/GI/Inputs/GISceneLookups.h"
#include "Runtime/GI/Mapping/GISceneMapping.h"
#include "Runtime/GI/Settings/LightmapSettings.h"
#include "Runtime/GI/Updates/GIAlbedoUpdates.h"
#include "Runtime/GI/Updates/GIEnvironment.h"
#include "Runtime/GI/Updates/GIMaterialUpdates.h"
#include "Runtime/GI/Workers/GIWorkerThreads.h"
#include "Runtime/GI/Workers/HLRTManager.h"
#include "Runtime/Lighting/Lights/Light.h"
#include "Runtime/Lighting/Settings/RenderSettings.h"
#include "Runtime/Loading/RuntimeSceneManager.h"
#include "Runtime/Loading/Scenes/LoadedScene.h"
#include "Runtime/Loading/Settings/BuildSettings.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"
#include "Runtime/Textures/Builtins/BuiltinTextures.h"
#include "Runtime/Textures/Texture2D.h"

namespace realtimegi
{
// Set by CreateRealtimeGIManager and reset by DestroyRealtimeGIManager; null means there is no GI
// runtime, which RunUpdate checks before each call.
RealtimeGIManager* gManager = nullptr;

// HashOf and GuidOf copy the 16 bytes unchanged, so a GUID converted to a hash and back is the
// same GUID. The GUID maps and the mapping lookups rely on this.
Hash128 HashOf(const Glimmer::Guid& guid)
{
    Hash128 hash;
    std::memcpy(hash.bytes, guid.bytes, 16);
    return hash;
}

Glimmer::Guid GuidOf(const Hash128& hash)
{
    Glimmer::Guid guid;
    std::memcpy(guid.bytes, hash.bytes, 16);
    return guid;
}

// The pointer goes into the current lightmap settings, so fetch it anew for each use rather than
// keeping it across a change of settings. Null when there are no settings.
const GISceneMapping* CurrentMapping()
{
    const LightmapSettings* settings = GetLightmapSettings();
    return settings != nullptr ? &settings->GetGISceneMapping() : nullptr;
}

bool RealtimeGIEnabled()
{
    const LightmapSettings* settings = GetLightmapSettings();
    return settings != nullptr && settings->GetGISettings().m_EnableRealtimeLightmaps;
}

// Fills `wanted` with the data hashes (not the kit GUIDs) of the mapping's systems. Without a
// mapping it ends up empty, which makes the synchronisation that follows remove every live system.
void WantedSystems(SortedHashSet& wanted)
{
    wanted.Clear();
    if (const GISceneMapping* mapping = CurrentMapping())
    {
        dynamic_array<Hash128> hashes(kMemTempAlloc);
        mapping->GetRadiositySystemHashes(hashes);
        for (const Hash128& hash : hashes)
            wanted.Insert(hash);
    }
}

LightProbes* CurrentLightProbes()
{
    const LightmapSettings* settings = GetLightmapSettings();
    return settings != nullptr ? settings->GetLightProbes() : nullptr;
}

/// The wanted hashes not live (`added`) and the live entries not wanted (`removed`, with their GUIDs), in order.
void Difference(const SortedHashMap<Hash128>& live, const SortedHashSet& wanted, std::vector<Hash128>& added,
                std::vector<Hash128>& removed, std::vector<Hash128>& removedGuids)
{
    // Walks both lists once, side by side, so both must be sorted by Hash128Less. With live {A, C}
    // and wanted {B, C}: A is smaller than B and goes to `removed`, B is smaller than C and goes
    // to `added`, then C matches and both indices advance. Results are copied out so that the
    // caller can change the live map while it works through them.
    const auto& have = live.GetSorted();
    const auto& want = wanted.GetSorted();
    size_t i = 0, j = 0;
    while (i < have.size() || j < want.size())
    {
        // The end-of-list test comes first so that neither index is read past its list: once
        // `want` is used up the remaining live entries are all removed, and once `have` is used up
        // the remaining wanted ones are all added.
        if (j == want.size() || (i < have.size() && Hash128Less(have[i].key, want[j])))
        {
            removed.push_back(have[i].key);
            removedGuids.push_back(have[i].value);
            ++i;
        }
        else if (i == have.size() || Hash128Less(want[j], have[i].key))
            added.push_back(want[j++]);
        else
            ++i, ++j;
    }
}

void OnPlayerCleanup()
{
    DestroyRealtimeGIManager();
}

void CreateAtStartup(void*)
{
    CreateRealtimeGIManager();
    // Once per start: a runtime started again in the process registers again.
    GetEngineEventCallbacks().playerCleanup.Unregister(&OnPlayerCleanup);
    GetEngineEventCallbacks().playerCleanup.Register(&OnPlayerCleanup);
}

// The player loop calls this through a plain function pointer; DestroyRealtimeGIManager compares
// the hook with this address to tell whether it is still its own.
void RunUpdate()
{
    if (gManager != nullptr)
        gManager->Update();
}

/// The squared distances of the falloff table's entries 2-14.
constexpr float kFalloffDistances[13] = {0.68138516f, 0.53452247f, 0.44320264f, 0.37796447f, 0.32732683f,
                                         0.2857143f,  0.25f,        0.21821789f, 0.18898223f, 0.1611646f,
                                         0.13363062f, 0.10482848f, 0.07142857f};
} // namespace realtimegi

RealtimeGIManager::RealtimeGIManager()
    : m_AlbedoRequests(kMemGI), m_AlbedoUploads(kMemGI), m_ProbeCoefficients(kMemDynamicArray),
      m_EnvironmentBuffer(kMemGI),
      m_ProcessorCount(GetProcessorCount())
{
    // One fixed GUID names the environment for the manager's whole life. Each added system is
    // bound to it, and SendEnvironment updates or clears that same GUID, so it must not change
    // while systems are live.
    const uint64_t environment[2] = {0, 8};
    std::memcpy(m_EnvironmentGuid.bytes, environment, 16);
}

RealtimeGIManager::~RealtimeGIManager()
{
    // Detaches the light probes only if they still point at this manager's buffer, which is about
    // to be freed; values attached by someone else are left alone.
    if (LightProbes* probes = realtimegi::CurrentLightProbes())
        if (probes->GetRealtimeValues() == m_ProbeCoefficients.data())
            probes->AttachRealtimeValues(nullptr, 0);
    // Must run while the kit's manager still exists, because it queues the removals and runs the
    // kit one last time.
    Clear();
    if (m_UpdateManager != nullptr)
    {
        m_UpdateManager->FlushCommands();
        m_UpdateManager->Release();
        m_UpdateManager = nullptr;
    }
    m_AtlasTextures.ReleaseUnused();
    delete m_LightFalloffTable;
    m_Store.RemoveAll();
}

void RealtimeGIManager::FlushCommands()
{
    if (m_UpdateManager != nullptr)
        m_UpdateManager->FlushCommands();
}

// Finds the renderer's system through the mapping and writes the colour straight into that
// system's material data. Only an upload is queued, not an albedo request, since the data is
// already up to date and no renderers need to be read again. Returns false, with nothing queued,
// when the renderer has no valid system, its data is not loaded or the colour could not be set.
bool RealtimeGIManager::SetRendererEmission(Object& renderer, const ColorRGBA& color)
{
    const GISceneMapping* mapping = realtimegi::CurrentMapping();
    const GIRendererInformation* info =
        mapping != nullptr ? mapping->GetRendererInformation(renderer.GetInstanceID()) : nullptr;
    if (info == nullptr || info->systemId < 0 || size_t(info->systemId) >= mapping->GetSystems().size())
        return false;
    const GISystemInformation& system = mapping->GetSystems()[size_t(info->systemId)];
    SystemRadiosityData* data = m_Store.FindSystemData(system.radiositySystemHash);
    if (data == nullptr || !SetMaterialEmissiveColor(info->instanceHash, *data, m_Store, color))
        return false;
    m_AlbedoUploads.push_back(system.inputSystemHash);
    return true;
}

// Queues the renderer's whole system, as albedo is refreshed per system. A zero hash means the
// renderer belongs to none, and the call returns false.
bool RealtimeGIManager::RequestRendererAlbedoUpdate(int32_t rendererInstanceID)
{
    const GISceneMapping* mapping = realtimegi::CurrentMapping();
    const Hash128 hash = mapping != nullptr ? mapping->GetInputSystemHash(rendererInstanceID) : Hash128{};
    if (hash == Hash128{})
        return false;
    m_AlbedoRequests.push_back(hash);
    return true;
}

// The map's keys are kit GUIDs, the same keys the request list holds, so only systems currently
// live in the kit are asked for.
void RealtimeGIManager::RequestAllAlbedoUpdates()
{
    for (const auto& entry : m_SystemsByGuid)
        m_AlbedoRequests.push_back(entry.first);
}

LabelledString RealtimeGIManager::MakeSceneDataFolder(const char* scenePath)
{
    // "Levels/Town/Dock.scene" splits into "Levels/Town" and "Dock.scene", loses the extension and
    // gives "Levels/Town/GI/Dock". Without a slash, "Dock.scene" gives "GI/Dock". A null or empty
    // path gives "GI/".
    const std::string path = scenePath != nullptr ? scenePath : "";
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Searched in the file name alone, so a dot in a folder name does no harm. Only the last
    // extension goes: "a.b.scene" becomes "a.b".
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.resize(dot);
    const std::string joined = folder.empty() ? "GI/" + name : folder + "/GI/" + name;
    return LabelledString(joined.c_str());
}

void RealtimeGIManager::LoadSceneData(int32_t sceneHandle)
{
    RuntimeSceneManager* scenes = GetRuntimeSceneManagerPtr();
    LoadedScene* scene = scenes != nullptr ? scenes->GetSceneByHandle(sceneHandle) : nullptr;
    if (scene == nullptr)
        return;
    LabelledString path = scene->GetPath();
    const int32_t index = scene->GetBuildIndex();
    // A scene with a build index takes its path from the build settings instead of its own. An
    // index outside the list, or missing build settings, leaves the path empty.
    if (index != -1)
    {
        const BuildSettings* build = GetBuildSettingsPtr();
        path = build != nullptr && index >= 0 && index < build->GetSceneCount()
                   ? LabelledString(build->scenes[size_t(index)].c_str())
                   : LabelledString();
    }
    UpdateSystems(MakeSceneDataFolder(path.c_str()).c_str());
}

// Brings store, kit and light probes to what the current settings want. The order matters: load
// new data, size the coefficient buffer and find the probe offsets, synchronise the kit, and only
// then unload what is no longer wanted.
void RealtimeGIManager::UpdateSystems(const char* dataFolder)
{
    const char* folder = dataFolder != nullptr ? dataFolder : "";
    FlushCommands();
    SortedHashSet wanted;
    realtimegi::WantedSystems(wanted);
    for (const Hash128& hash : wanted.GetSorted())
    {
        if (m_Store.FindSystemData(hash) != nullptr)
            continue;
        // Uses `&=` rather than `&&` so that all four loads are tried even after one fails. A
        // failure is logged and the loop goes on; a system left without its radiosity core is
        // turned away later by SynchroniseSystems.
        bool loaded = m_Store.LoadInputWorkspace(folder, hash);
        loaded &= m_Store.LoadVisibilityData(folder, hash);
        loaded &= m_Store.LoadRadiosityCore(folder, hash);
        loaded &= m_Store.LoadAlbedoMaterialData(folder, hash);
        if (!loaded)
            ErrorString(FormatString("Failed loading system data for hash: 0x%s", Hash128ToString(hash).c_str()));
    }
    LightProbes* probes = realtimegi::CurrentLightProbes();
    SortedHashSet wantedProbeSets;
    if (probes != nullptr)
    {
        for (const ProbeSetRecord& record : probes->GetProbeSets())
            wantedProbeSets.Insert(record.hash);
        // Has to come before the FindProbeSetOffset calls below, which look sets up in this index.
        probes->RebuildProbeSetIndex();
    }
    for (const Hash128& hash : wantedProbeSets.GetSorted())
        if (m_Store.FindProbeSetData(hash) == nullptr)
            m_Store.LoadProbeSet(folder, hash);
    const size_t probeCount = probes != nullptr ? size_t(std::max(0, probes->GetProbeCount())) : 0;
    // A different number of probes needs a new buffer. With the same number but other probe sets
    // the buffer stays where it is and is only zeroed, so that old lighting does not show on
    // probes that now belong to another set.
    if (probeCount != m_ProbeCoefficients.size() ||
        !(wantedProbeSets.GetContentHash() == m_Store.GetLoadedProbeSets().GetContentHash()))
        ResizeProbeCoefficients(probeCount);
    // Rebuilt from scratch before the probe sets are synchronised. A set for which no offset is
    // found gets no entry, and SynchroniseProbeSets then leaves it out.
    m_ProbeSetOffsets.clear();
    if (probes != nullptr)
        for (const ProbeSetRecord& record : probes->GetProbeSets())
        {
            const int32_t first = probes->FindProbeSetOffset(record.hash);
            if (first >= 0)
                m_ProbeSetOffsets[record.hash] = first;
        }
    if (m_UpdateManager == nullptr)
        BuildUpdateManager();
    // The kit drops unwanted systems and probe sets here, before the store unloads their data
    // below; the other way round it would be left pointing at freed data.
    SynchroniseSystems(wanted, true);
    SynchroniseProbeSets(wantedProbeSets, true);
    m_Store.Commit();
    m_Store.UnloadSystemsNotIn(wanted);
    m_Store.UnloadProbeSetsNotIn(wantedProbeSets);
    // Runs again because commit and unload may have changed what the store holds. When nothing
    // changed, the content hashes match and both calls return at once.
    SynchroniseSystems(m_Store.GetLoadedSystems(), true);
    SynchroniseProbeSets(m_Store.GetLoadedProbeSets(), true);
    // The buffer may have moved or been detached by ResizeProbeCoefficients, so the light probes
    // are given its present address and size.
    if (probes != nullptr)
        probes->AttachRealtimeValues(m_ProbeCoefficients.data(), m_ProbeCoefficients.size());
    if (realtimegi::RealtimeGIEnabled())
    {
        RequestAllAlbedoUpdates();
        // Fills the stored hash with a value no environment is expected to have, so the next
        // SendEnvironment sends again. Zero would not do: it equals the hash used when there are
        // no render settings, and the clear would then be skipped.
        std::memset(m_EnvironmentHash.bytes, 0xFF, 16);
    }
    PublishOutputTextures(true);
}

// Replaces the kit's manager, at first use or when the worker count changes. Systems and probe
// sets leave the old one with their data kept in the store (`removeData` false), so the new one
// can be filled again without reading files.
void RealtimeGIManager::BuildUpdateManager()
{
    RemoveAll(false);
    if (m_UpdateManager != nullptr)
    {
        m_UpdateManager->FlushCommands();
        m_UpdateManager->Shutdown();
        m_UpdateManager->Release();
        m_UpdateManager = nullptr;
    }
    // The new manager knows no lights or environment. Forgetting what was sent makes the next
    // SendLights and SendEnvironment send them afresh.
    m_LiveLights.Clear();
    m_EnvironmentHash = Hash128{};
    m_WorkerThreadCount = CalculateGIWorkerThreadCount(m_ProcessorCount);
    m_UpdateManager = CreateHLRTManager(&m_TextureAllocator, m_WorkerThreadCount, this);
    if (m_UpdateManager == nullptr)
        return;
    SendWorkerProperties(true);
    SynchroniseSystems(m_Store.GetLoadedSystems(), false);
    SynchroniseProbeSets(m_Store.GetLoadedProbeSets(), false);
}

void RealtimeGIManager::SendWorkerProperties(bool forced)
{
    const LightmapSettings* settings = GetLightmapSettings();
    const float bounce = settings != nullptr ? settings->GetGISettings().m_BounceScale : 1.0f;
    const float indirect = settings != nullptr ? settings->GetGISettings().m_IndirectOutputScale : 1.0f;
    const float coherence = settings != nullptr ? settings->GetGISettings().m_TemporalCoherenceThreshold : 1.0f;
    GIWorkerPropertiesRecord& record = m_WorkerProperties;
    // Mode starts at 1 and becomes 2 at the first send, so even an unforced first call goes
    // through. After that, only a changed bounce scale, indirect scale or coherence threshold
    // does.
    if (!forced && record.mode == 2 && record.bounceScale == bounce && record.indirectOutputScale == indirect &&
        record.temporalCoherenceThreshold == coherence)
        return;
    record.sendFactor = 0.2f;
    record.bounceScale = bounce;
    record.indirectOutputScale = indirect;
    record.temporalCoherenceThreshold = coherence;
    record.mode = 2;
    ++m_WorkerPropertiesSends;
    if (m_UpdateManager == nullptr)
        return;
    m_UpdateManager->EnqueueWorkerProperties(Glimmer::WorkerProperties{bounce, indirect});
    m_UpdateManager->EnqueueSystemOrder(-1);
}

// Equal content hashes mean there is nothing to do. A system that cannot be added is logged and
// stays out of m_LiveSystems, so the hashes go on differing and the next call tries it again.
void RealtimeGIManager::SynchroniseSystems(const SortedHashSet& wanted, bool removeData)
{
    if (m_LiveSystems.GetContentHash() == wanted.GetContentHash())
        return;
    std::vector<Hash128> added, removed;
    std::vector<Hash128> removedGuids;
    realtimegi::Difference(m_LiveSystems, wanted, added, removed, removedGuids);
    // Removals go first. The command needs the GUID while the live map is keyed by data hash,
    // which is why Difference returns both lists in the same order.
    for (size_t k = 0; k < removed.size(); ++k)
    {
        if (m_UpdateManager != nullptr)
            m_UpdateManager->EnqueueRemoveSystem(realtimegi::GuidOf(removedGuids[k]));
        m_GuidToDataHash.erase(removedGuids[k]);
        m_SystemsByGuid.erase(removedGuids[k]);
        m_LiveSystems.Remove(removed[k]);
    }
    for (const Hash128& hash : added)
    {
        SystemRadiosityData* data = m_Store.FindSystemData(hash);
        if (data == nullptr || data->radiosityCore == nullptr)
        {
            ErrorString("Error adding system: Data not available.");
            continue;
        }
        if (m_UpdateManager == nullptr)
            continue;
        const Hash128 guid = realtimegi::HashOf(data->radiosityCore->system);
        Glimmer::CpuSystem* system =
            m_UpdateManager->AllocateSystem(data->radiosityCore, data->inputWorkspace, data->visibilityData, 1);
        if (system == nullptr)
        {
            ErrorString("Error adding system: Failed to allocate system.");
            continue;
        }
        if (!m_UpdateManager->EnqueueAddSystem(system, nullptr, nullptr))
        {
            m_UpdateManager->EnqueueRemoveSystem(realtimegi::GuidOf(guid));
            system->Release();
            ErrorString("Error adding system: Failed to add system to manager.");
            continue;
        }
        // A new system starts without environment or albedo: it is bound to the shared environment
        // GUID here, and the request queued below has the next Update fill its albedo.
        QueueSetSystemEnvironment(*m_UpdateManager, guid, m_EnvironmentGuid);
        m_LiveSystems.Insert(hash, guid);
        m_SystemsByGuid[guid] = system;
        m_GuidToDataHash[guid] = hash;
        m_AlbedoRequests.push_back(guid);
    }
    if ((!added.empty() || !removed.empty()) && m_UpdateManager != nullptr)
        m_UpdateManager->EnqueueSystemOrder(-1);
    // Data goes last, and after a flush, because the queued removals must reach the kit before the
    // buffers its systems use are freed.
    if (removeData)
        for (const Hash128& hash : removed)
        {
            FlushCommands();
            m_Store.RemoveSystem(hash);
        }
}

// Works like SynchroniseSystems, but each set also needs an output place in m_ProbeCoefficients,
// so the buffer must have its final size and m_ProbeSetOffsets must be filled before this is
// called.
void RealtimeGIManager::SynchroniseProbeSets(const SortedHashSet& wanted, bool removeData)
{
    if (m_LiveProbeSets.GetContentHash() == wanted.GetContentHash())
        return;
    std::vector<Hash128> added, removed;
    std::vector<Hash128> removedGuids;
    realtimegi::Difference(m_LiveProbeSets, wanted, added, removed, removedGuids);
    for (size_t k = 0; k < removed.size(); ++k)
    {
        if (m_UpdateManager != nullptr)
            m_UpdateManager->EnqueueRemoveProbeSet(realtimegi::GuidOf(removedGuids[k]));
        m_ProbeSetGuidToDataHash.erase(removedGuids[k]);
        m_ProbeSetsByGuid.erase(removedGuids[k]);
        m_LiveProbeSets.Remove(removed[k]);
    }
    for (const Hash128& hash : added)
    {
        ProbeSetRadiosityData* data = m_Store.FindProbeSetData(hash);
        if (data == nullptr || data->core == nullptr)
        {
            ErrorString("Error adding probe set: Data not available.");
            continue;
        }
        const auto offset = m_ProbeSetOffsets.find(hash);
        if (offset == m_ProbeSetOffsets.end() || m_UpdateManager == nullptr)
            continue;
        // The kit writes the set's probes from its first one on: they must lie inside the buffer.
        if (offset->second < 0 ||
            uint64_t(offset->second) + data->core->probeCount > uint64_t(m_ProbeCoefficients.size()))
        {
            // With 100 records, a set of 20 probes starting at 90 would end at 110 and is refused;
            // starting at 80 it ends exactly at 100 and is accepted. The sum is made in 64 bits so
            // that it cannot wrap.
            ErrorString("Error adding probe set: Its probes run past the light probes' coefficients.");
            continue;
        }
        const void* positions = data->positions != nullptr && !data->positions->empty() ? data->positions->data() : nullptr;
        // The kit keeps writing to this raw address while the set is live, so the buffer must not
        // be reallocated before the set has been removed.
        float* output = m_ProbeCoefficients.data() != nullptr
                            ? m_ProbeCoefficients.data()[size_t(offset->second)].values
                            : nullptr;
        Glimmer::ProbeSet* probeSet = m_UpdateManager->AllocateProbeSet(data->core, 0, positions, 4, output);
        if (probeSet == nullptr)
        {
            ErrorString("Error adding probe set: Failed to allocate probe set.");
            continue;
        }
        if (!m_UpdateManager->EnqueueAddProbeSet(probeSet))
        {
            m_UpdateManager->ReleaseProbeSet(probeSet);
            ErrorString("Error adding probe set: Failed to add probe set to manager.");
            continue;
        }
        const Hash128 guid = realtimegi::HashOf(data->core->system);
        m_ProbeSetsByGuid[guid] = probeSet;
        m_ProbeSetGuidToDataHash[guid] = hash;
        m_LiveProbeSets.Insert(hash, guid);
    }
    if ((!added.empty() || !removed.empty()) && m_UpdateManager != nullptr)
        m_UpdateManager->EnqueueSystemOrder(-1);
    if (removeData)
        for (const Hash128& hash : removed)
        {
            FlushCommands();
            m_Store.RemoveProbeSet(hash);
        }
}

// Flushes even when the size stays the same, since the records are zeroed below and queued work
// may still write to them.
void RealtimeGIManager::ResizeProbeCoefficients(size_t probes)
{
    FlushCommands();
    if (probes != m_ProbeCoefficients.size())
    {
        // The kit's probe sets write into the buffer: they leave before it moves and come back at the next
        // synchronisation.
        SynchroniseProbeSets(SortedHashSet(), false);
        FlushCommands();
        // Clears the light probes' pointer before the old memory goes; UpdateSystems attaches the
        // new buffer at its end.
        if (LightProbes* lightProbes = realtimegi::CurrentLightProbes())
            lightProbes->AttachRealtimeValues(nullptr, 0);
        m_ProbeCoefficients.clear();
        if (!m_ProbeCoefficients.resize_uninitialized(probes))
            ErrorString("Realtime GI could not make room for the light probes' coefficients.");
    }
    // The resize leaves new records uninitialised, so they are zeroed here. Until the kit writes
    // its first results the probes then add no light.
    if (!m_ProbeCoefficients.empty())
        std::memset(static_cast<void*>(m_ProbeCoefficients.data()), 0,
                    m_ProbeCoefficients.size() * sizeof(RealtimeProbeValues));
}

// Synchronising to an empty set removes everything that is live. With `removeData` false the store
// keeps the data for a later refill.
void RealtimeGIManager::RemoveAll(bool removeData)
{
    SynchroniseSystems(SortedHashSet(), removeData);
    SynchroniseProbeSets(SortedHashSet(), removeData);
}

void RealtimeGIManager::Clear()
{
    RemoveAll(true);
    if (m_UpdateManager != nullptr)
    {
        // The removals are carried through by one more kit update and a flush before the atlas
        // textures, which the kit writes into, are released below.
        m_UpdateManager->Update();
        m_UpdateManager->FlushCommands();
    }
    m_AlbedoRequests.clear();
    m_AlbedoUploads.clear();
    m_AtlasTextures.ReleaseAll();
    m_LiveLights.Clear();
    m_EnvironmentHash = Hash128{};
}

int32_t RealtimeGIManager::GetSystemAtlasRowBytes(const Hash128& system)
{
    const GISceneMapping* mapping = realtimegi::CurrentMapping();
    return mapping != nullptr ? SystemAtlasTextureTable::GetSystemAtlasRowBytes(*mapping, system) : 0;
}

uint8_t* RealtimeGIManager::GetSystemAtlasPixels(const Hash128& system, SystemAtlasTextures*& record, int32_t output,
                                                 int32_t width, int32_t height)
{
    record = nullptr;
    const GISceneMapping* mapping = realtimegi::CurrentMapping();
    if (mapping == nullptr)
        return nullptr;
    // `system` is an input system hash while the store is keyed by radiosity system hash, so the
    // mapping translates between them. `data` may be null and is passed on as such.
    const GISystemInformation* info = mapping->GetSystemByInputHash(system);
    const SystemRadiosityData* data = info != nullptr ? m_Store.FindSystemData(info->radiositySystemHash) : nullptr;
    return m_AtlasTextures.GetSystemAtlasPixels(*mapping, data, system, record, output, width, height);
}

Hash128 RealtimeGIManager::GetDataHashForGuid(const Hash128& guid) const
{
    const auto found = m_GuidToDataHash.find(guid);
    return found != m_GuidToDataHash.end() ? found->second : Hash128{};
}

// Goes from data hash to kit GUID through the live map, then uses the GUID as input system hash to
// find the atlas. A system that is loaded but not live therefore has no texture.
Texture2D* RealtimeGIManager::GetSystemOutputTexture(const Hash128& radiositySystemHash, int index) const
{
    const Hash128* guid = m_LiveSystems.Find(radiositySystemHash);
    const GISceneMapping* mapping = realtimegi::CurrentMapping();
    if (guid == nullptr || mapping == nullptr || index < 0 || index >= SystemAtlasTextures::kTextureCount)
        return nullptr;
    const GISystemAtlasInformation* atlas = mapping->GetSystemAtlasByInputHash(*guid);
    return atlas != nullptr ? m_AtlasTextures.GetTexture(atlas->atlasHash, index) : nullptr;
}

const Glimmer::FalloffTable& RealtimeGIManager::GetLightFalloffTable()
{
    if (m_LightFalloffTable == nullptr)
    {
        m_LightFalloffTable = new Glimmer::FalloffTable();
        m_LightFalloffTable->SetValue(0, 0.0f);
        m_LightFalloffTable->SetValue(1, 0.0f);
        for (int i = 0; i < 13; ++i)
        {
            // The constants are squared here, as the attenuation takes a squared distance: for i =
            // 6, 0.25 becomes 0.0625 and the result goes into entry 8.
            const float d = realtimegi::kFalloffDistances[i];
            m_LightFalloffTable->SetValue(2 + i, ComputeLightAttenuation(d * d));
        }
    }
    return *m_LightFalloffTable;
}

// Queues the store's own buffers for the kit. Nothing is queued, and false is returned, unless the
// system is known by this GUID and its albedo, emissive and dynamic material data are all there.
bool RealtimeGIManager::IssueAlbedoUpdate(const Hash128& guid)
{
    SystemRadiosityData* data = m_Store.FindSystemData(GetDataHashForGuid(guid));
    if (data == nullptr || m_UpdateManager == nullptr || data->albedoMaterialData == nullptr)
        return false;
    Glimmer::ClusterBuffer* albedo = m_Store.GetAlbedoBuffer(*data);
    Glimmer::ClusterBuffer* emissive = m_Store.GetEmissiveBuffer(*data);
    if (albedo == nullptr || emissive == nullptr || m_Store.GetDynamicMaterialWorkspace(*data) == nullptr)
        return false;
    QueueSetSystemAlbedoData(*m_UpdateManager, guid, albedo, emissive);
    return true;
}

// Renders and sends the environment only when the hash of its settings differs from the last one
// sent. Needs a kit manager, which Update has checked.
void RealtimeGIManager::SendEnvironment()
{
    const RenderSettings* settings = GetRenderSettings();
    const Hash128 hash = settings != nullptr ? ComputeEnvironmentHash(*settings) : Hash128{};
    if (hash == m_EnvironmentHash)
        return;
    bool filled = false;
    if (!(hash == Hash128{}))
    {
        // Six square cube faces with four floats a texel: at resolution 8 that is 8 x 8 x 6 = 384
        // texels and 1536 floats.
        const size_t texels = size_t(m_EnvironmentResolution) * size_t(m_EnvironmentResolution) * 6;
        if (m_EnvironmentBuffer.size() != texels * 4)
            m_EnvironmentBuffer.resize_uninitialized(texels * 4);
        filled = RenderEnvironmentForGI(m_EnvironmentResolution, m_EnvironmentBuffer.data());
    }
    if (filled)
        m_UpdateManager->EnqueueUpdateEnvironment(realtimegi::GuidOf(m_EnvironmentGuid), m_EnvironmentResolution,
                                                  m_EnvironmentBuffer.data());
    else
        m_UpdateManager->EnqueueClearEnvironment(realtimegi::GuidOf(m_EnvironmentGuid));
    // Stored whichever command was queued, so a frame with unchanged settings costs only the hash.
    m_EnvironmentHash = hash;
}

// Lights are known to the kit by the hash of their content. A light that changes thus gets a new
// hash, and its old entry is removed and a new one added; there is no update in place. The Light
// pointers are used within this call only.
void RealtimeGIManager::SendLights()
{
    std::vector<Light*> lights;
    CollectGILightsByMode(lights, realtimegi::RealtimeGIEnabled() ? 4 : 0);
    SortedHashMap<uint64_t> collected;
    std::vector<std::pair<Hash128, const Light*>> byHash;
    for (const Light* light : lights)
    {
        const Hash128 hash = ComputeLightHash(*light);
        collected.Insert(hash, uint64_t(uint32_t(light->GetInstanceID())));
        byHash.emplace_back(hash, light);
    }
    if (collected.GetContentHash() == m_LiveLights.GetContentHash())
        return;
    // Collected first and removed afterwards, because removing while walking GetSorted() would
    // change the list under the loop.
    std::vector<Hash128> gone;
    for (const auto& entry : m_LiveLights.GetSorted())
        if (!collected.Contains(entry.key))
            gone.push_back(entry.key);
    for (const Hash128& hash : gone)
    {
        m_UpdateManager->EnqueueRemoveLight(realtimegi::GuidOf(hash));
        m_LiveLights.Remove(hash);
    }
    // Skips lights the kit already has. Two lights with equal content share one hash, so the
    // second finds the first already inserted and is not sent.
    for (const auto& [hash, light] : byHash)
        if (!m_LiveLights.Contains(hash))
        {
            m_LiveLights.Insert(hash, uint64_t(uint32_t(light->GetInstanceID())));
            EnqueueLightUpdate(hash, *light, m_UpdateManager);
        }
}

// The order within a frame is fixed: albedo is refreshed and all inputs are queued before the
// kit's Update, and textures are uploaded after it. A frame that returns early leaves both albedo
// lists as they are, so their work waits for a later frame.
void RealtimeGIManager::Update()
{
    if (!realtimegi::RealtimeGIEnabled() || m_UpdateManager == nullptr)
        return;
    // The worker count is fixed when the kit's manager is made, so a changed count means a
    // rebuild. The systems added again queue their own albedo requests, which this same frame
    // serves.
    if (CalculateGIWorkerThreadCount(m_ProcessorCount) != m_WorkerThreadCount)
    {
        BuildUpdateManager();
        if (m_UpdateManager == nullptr)
            return;
    }
    // The kit's own update waits for the running solve before it publishes and queues the next.
    if (!WaitsForPendingSolve() && m_UpdateManager->IsUpdatePending())
        return;
    // Only systems for which the refresh returns true move on to the upload list, where they join
    // those queued by SetRendererEmission. The requests are cleared either way.
    for (const Hash128& guid : m_AlbedoRequests)
        if (UpdateSystemAlbedoFromRenderers(this, guid, true, false))
            m_AlbedoUploads.push_back(guid);
    m_AlbedoRequests.clear();
    SendEnvironment();
    SendLights();
    SendWorkerProperties(false);
    for (const Hash128& guid : m_AlbedoUploads)
        if (!IssueAlbedoUpdate(guid))
            ErrorString("Failed to issue albedo update.");
    // Counts frames that had uploads, not systems: five systems in one frame add 1.
    if (!m_AlbedoUploads.empty())
        ++m_AlbedoUpdateCount;
    m_AlbedoUploads.clear();
    m_UpdateManager->Update();
    ++m_UpdateCount;
    if (m_AtlasTextures.ApplyChangedTextures())
    {
        ++m_TextureUpdateCount;
        // The uploads went to the copies the last frame did not draw from: this frame draws from them.
        PublishOutputTextures(false);
    }
    m_AtlasTextures.ReleaseUnused();
}

bool RealtimeGIManager::WaitsForPendingSolve() const
{
    return m_WaitsForPendingSolve || GetDisplayLinkMode() == DisplayLinkMode::kVirtual;
}

// Each atlas of the mapping adds an entry for every one of its textures, even without a live
// system, so that an atlas's position in the list matches its index in the mapping.
void RealtimeGIManager::PublishOutputTextures(bool warnMissing)
{
    LightmapSettings* settings = GetLightmapSettings();
    if (settings == nullptr)
        return;
    const GISceneMapping& mapping = settings->GetGISceneMapping();
    dynamic_array<TextureID> ids(kMemTempAlloc);
    for (const GISystemAtlasInformation& atlas : mapping.GetSystemAtlases())
    {
        const size_t first = size_t(atlas.firstSystemId);
        const GISystemInformation* system =
            atlas.firstSystemId >= 0 && first < mapping.GetSystems().size() ? &mapping.GetSystems()[first] : nullptr;
        for (int i = 0; i < SystemAtlasTextures::kTextureCount; ++i)
        {
            Texture2D* texture = system != nullptr ? GetSystemOutputTexture(system->radiositySystemHash, i) : nullptr;
            // Tested for the first texture only, so a missing atlas output is reported once and
            // not for each of its textures.
            if (warnMissing && i == 0 && texture == nullptr && system != nullptr)
                WarningString(FormatString("GI output for inputsystem: %s (%s) is missing.",
                                           Hash128ToString(system->inputSystemHash).c_str(),
                                           Hash128ToString(system->radiositySystemHash).c_str()));
            const TextureID drawn = texture != nullptr ? m_AtlasTextures.GetDrawnTextureID(atlas.atlasHash, i) : 0;
            // Takes the copy meant for drawing if it has an ID, else the texture's own ID, else
            // black, so a draw without GI output adds no light. Two atlases give 6 IDs, passed
            // below as a count of 6 / 3 = 2.
            ids.push_back(drawn != 0 ? drawn : texture != nullptr ? texture->GetTextureID() : GetBlackTextureID());
        }
    }
    settings->SetRealtimeLightmapTextureIDs(ids.data(), uint32_t(ids.size() / 3));
}

RealtimeGIManager* GetRealtimeGIManager()
{
    return realtimegi::gManager;
}

void CreateRealtimeGIManager()
{
    if (realtimegi::gManager != nullptr)
        return;
    // Installed before the manager is made and removed only after it is deleted, so kit memory is
    // obtained and returned through the same allocator.
    InstallGIKitAllocator();
    realtimegi::gManager = new RealtimeGIManager();
    SetIRealtimeGI(realtimegi::gManager);
    GetPlayerLoopHooks().giUpdate = &realtimegi::RunUpdate;
}

void DestroyRealtimeGIManager()
{
    if (realtimegi::gManager == nullptr)
        return;
    // Left alone if another function has taken the hook since. Hook and module slot are cleared
    // before the deletion so that neither leads to a manager being torn down.
    if (GetPlayerLoopHooks().giUpdate == &realtimegi::RunUpdate)
        GetPlayerLoopHooks().giUpdate = nullptr;
    SetIRealtimeGI(nullptr);
    RealtimeGIManager* manager = realtimegi::gManager;
    LogString(FormatString("GI runtime: %llu updates, %d albedo updates, %d texture updates.",
                           static_cast<unsigned long long>(manager->GetUpdateCount()), manager->GetAlbedoUpdateCount(),
                           manager->GetTextureUpdateCount()));
    delete manager;
    realtimegi::gManager = nullptr;
    RemoveGIKitAllocator();
}

void RegisterRealtimeGIRuntime()
{
    // A function-local static is initialised once, so repeated calls register only once; the comma
    // expression merely gives the call a value to store.
    static const bool registered = (RegisterRuntimeStatic(&realtimegi::CreateAtStartup, nullptr, 0, nullptr), true);
    (void)registered;
}

namespace realtimegi
{
// Its initialiser runs the registration during static initialisation, so no start-up code has to
// call it.
const bool gRegistered = (RegisterRealtimeGIRuntime(), true);
} // namespace realtimegi
