/*
 * Keeps the lightmaps, light probes and GI scene mapping of the loaded scenes in one manager and
 * serves their texture IDs to rendering. Scene events drive it: a single load claims the whole
 * lists for that scene, an additive load appends the new scene's entries and offsets its
 * renderers' indices, and an unload cuts the scene's entries out and renumbers the renderers that
 * pointed past them. The texture ID array is derived from m_Lightmaps and has to be rebuilt after
 * each change to that list. Rendering reads the result through the bindings callback registered at
 * the end.
 */
#include "Runtime/GI/Settings/LightmapSettings.h"

#include <cstring>

#include "Runtime/Camera/Renderers/BaseRenderer.h"
#include "Runtime/Camera/Renderers/RendererSceneInterface.h"
#include "Runtime/Core/Callbacks/EngineEventCallbacks.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/GI/Runtime/RealtimeGIManager.h"
#include "Runtime/GI/Updates/GIPreview.h"
#include "Runtime/Lighting/Lightmaps/RendererLightmaps.h"
#include "Runtime/Lighting/Probes/LightProbes.h"
#include "Runtime/Meshes/Renderer/Renderer.h"
#include "Runtime/Objects/Lifecycle/LoadedObjectQueues.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Player/Modules/ColorSpace.h"
#include "Runtime/Player/Modules/ModuleInterfaces.h"
#include "Runtime/Textures/Builtins/BuiltinTextures.h"
#include "Runtime/Textures/Image/PixelConversion.h"

namespace lightmapsettings
{
// A lightmap slot without a texture binds black, so it adds no light.
TextureID TextureIDOrBlack(const Texture2D* texture)
{
    return texture != nullptr ? texture->GetTextureID() : GetBlackTextureID();
}

/// Adds the high half of `shift` to the indices at or past its low half (values from 0xFFFE stay).
uint16_t Renumber(uint16_t index, uint64_t shift)
{
    // The high half may hold a negative delta as unsigned 32 bits, and the cast back to 16 bits
    // makes the wrapped sum come out right. With from 5 and delta -2, index 7 becomes 5, while
    // index 4 is below 5 and stays.
    const uint32_t from = uint32_t(shift), delta = uint32_t(shift >> 32);
    if (index < from || index >= 0xFFFE)
        return index;
    return uint16_t(index + delta);
}

/// Load modes that add the scene beside the loaded ones.
bool IsAdditive(int32_t loadMode)
{
    return loadMode == 1 || loadMode == 5;
}
} // namespace lightmapsettings

LightmapSettings::LightmapSettings(MemoryLabel label, ObjectCreationMode mode)
    : LevelGameManager(label, mode), m_LightmapTextureIDs(kMemNewDelete), m_RealtimeLightmapTextureIDs(kMemNewDelete)
{
}

LightmapSettings::~LightmapSettings() = default;

template <class TransferFunction> void LightmapSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(6);
    transfer.Transfer(m_GISceneMapping, "m_GISceneMapping");
    transfer.Transfer(m_LightProbes, "m_LightProbes");
    transfer.Transfer(m_Lightmaps, "m_Lightmaps");
    // A remapping pass visits just the three members above; the plain settings below are skipped.
    // The order of these calls is the order of the stored data.
    if constexpr (!TransferFunction::kIsRemapping)
    {
        transfer.Transfer(m_LightmapsMode, "m_LightmapsMode");
        transfer.Align();
        transfer.Transfer(m_GISettings, "m_GISettings");
        transfer.Transfer(m_RuntimeCPUUsage, "m_RuntimeCPUUsage");
    }
    // Upgrades run after the reads because they overwrite what was read. Data of version 1 gets
    // both changes, version 2 or 3 just the lightmaps mode, and version 4 or later neither.
    if constexpr (TransferFunction::kIsTolerantReading)
    {
        if (transfer.IsVersionAtMost(3))
            m_LightmapsMode = 1;
        if (transfer.IsVersionAtMost(1))
        {
            m_GISettings.m_EnableBakedLightmaps = true;
            m_GISettings.m_EnableRealtimeLightmaps = false;
        }
    }
}

QUARN_DEFINE_OBJECT_TRANSFERS(LightmapSettings)

void LightmapSettings::AwakeAfterLoad(int32_t mode)
{
    Super::AwakeAfterLoad(mode);
    // The IDs are not transferred, so they have to be built from the lightmaps once those are
    // loaded.
    RebuildLightmapTextureIDs();
}

void LightmapSettings::Reset()
{
    Super::Reset();
    // Resets the plain settings and leaves the lightmaps, probes and scene mapping to the calls
    // that load or unload scenes.
    m_LightmapsMode = 1;
    m_RuntimeCPUUsage = 25;
    m_GISettings = GISettings{};
}

void LightmapSettings::SetLightmaps(const LightmapData* lightmaps, size_t count)
{
    m_Lightmaps.assign(lightmaps, lightmaps + count);
    RebuildLightmapTextureIDs();
}

// Returns a pair of IDs, direct lightmap first. The pointer leads into the array, so it is good
// only until the next rebuild.
const TextureID* LightmapSettings::GetLightmapTextureIDs(uint32_t index) const
{
    // Tests the second ID of the pair, widened so that a huge index cannot wrap. With 3 lightmaps
    // there are 6 IDs: index 2 needs element 5 and passes, index 3 needs element 7 and gets the
    // fallback pair. This also covers the reserved indices from 0xFFFE up.
    if (size_t(index) * 2 + 1 >= m_LightmapTextureIDs.size())
        return m_EmptyLightmapTextureIDs;
    return &m_LightmapTextureIDs[size_t(index) * 2];
}

const TextureID* LightmapSettings::GetRealtimeLightmapTextureIDs(uint32_t index) const
{
    if (index >= m_RealtimeLightmapTextureIDCount)
        return m_EmptyRealtimeLightmapTextureIDs;
    return &m_RealtimeLightmapTextureIDs[size_t(index) * 3];
}

void LightmapSettings::SetRealtimeLightmapTextureIDs(const TextureID* triples, uint32_t count)
{
    // The count is zeroed before the copy and set after it succeeds, so a failed assignment leaves
    // readers with the fallback triple instead of an index into missing elements.
    m_RealtimeLightmapTextureIDs.clear();
    m_RealtimeLightmapTextureIDCount = 0;
    if (count == 0 || triples == nullptr || !m_RealtimeLightmapTextureIDs.assign(triples, triples + size_t(count) * 3))
        return;
    m_RealtimeLightmapTextureIDCount = count;
}

void LightmapSettings::RebuildLightmapTextureIDs()
{
    m_LightmapTextureIDs.clear();
    // The new elements are uninitialized, so the loop below must write both halves of every pair.
    if (!m_LightmapTextureIDs.resize_uninitialized(m_Lightmaps.size() * 2))
        return;
    for (size_t i = 0; i < m_Lightmaps.size(); ++i)
    {
        m_LightmapTextureIDs[i * 2] = lightmapsettings::TextureIDOrBlack(m_Lightmaps[i].m_Lightmap);
        m_LightmapTextureIDs[i * 2 + 1] = lightmapsettings::TextureIDOrBlack(m_Lightmaps[i].m_IndirectLightmap);
    }
}

// One set of values serves all lightmaps, taken from the format of the first, so the lightmaps are
// expected to share an encoding. An empty list or a first entry without a texture gives the values
// for format 0.
Vector4f LightmapSettings::GetLightmapDecodeValues() const
{
    if (!m_Lightmaps.empty())
    {
        if (const Texture2D* lightmap = m_Lightmaps[0].m_Lightmap)
        {
            // Linear decoding needs both the active color space to be 1 and the texture to be
            // stored with a nonzero color space.
            const bool linear = GetCachedActiveColorSpace() == 1 && lightmap->GetStoredColorSpace() != 0;
            return GetTextureHDRDecodeValues(lightmap->GetLightmapFormat(), linear);
        }
    }
    return GetTextureHDRDecodeValues(0, false);
}

void LightmapSettings::GetLightmapBindings(LightmapBindings& out) const
{
    // The pointers are borrowed from this object, so the bindings must be fetched again after the
    // lightmaps or realtime IDs change.
    out.lightmaps = m_LightmapTextureIDs.data();
    out.lightmapCount = uint32_t(m_LightmapTextureIDs.size() / 2);
    out.lightmapFallback[0] = m_EmptyLightmapTextureIDs[0];
    out.lightmapFallback[1] = m_EmptyLightmapTextureIDs[1];
    out.realtimeLightmaps = m_RealtimeLightmapTextureIDs.data();
    out.realtimeLightmapCount = m_RealtimeLightmapTextureIDCount;
    for (int i = 0; i < 3; ++i)
        out.realtimeLightmapFallback[i] = m_EmptyRealtimeLightmapTextureIDs[i];
    out.directionalMode = m_LightmapsMode;
    // The unstored mode is 1 from construction on (a loaded 2 becomes 1), so it never turns the keywords off.
    out.lightmapsMode = 1;
    out.lightmapDecodeValues = GetLightmapDecodeValues();
    out.dynamicLightmapDecodeValues = GetDynamicLightmapDecodeValues();
    out.lightProbes = m_LightProbesInUse;
    // Cells and coefficients are reported apart, as probes can have coefficients without having
    // any cells.
    out.probeTetrahedra = m_LightProbesInUse != nullptr && !m_LightProbesInUse->GetCells().empty();
    out.probeCoefficients = m_LightProbesInUse != nullptr && m_LightProbesInUse->GetProbeCount() > 0;
}

void LightmapSettings::AppendLightmaps(int32_t sceneHandle, const dynamic_array<LightmapData>& lightmaps)
{
    // Counts are kept in 64 bits so that the limit test cannot overflow. Exactly kMaxLightmaps
    // entries in total are still accepted.
    const int64_t n = int64_t(lightmaps.size());
    if (n <= 0)
        return;
    const int64_t count = int64_t(m_Lightmaps.size());
    if (n + count >= int64_t(kMaxLightmaps) + 1)
    {
        // The whole batch is refused, with neither lightmaps nor a scene range added.
        ErrorString(FormatString("Can't append %i lightmaps, since that would exceed the %i lightmaps limit. ",
                                 int(n), int(kMaxLightmaps)));
        return;
    }
    m_Lightmaps.reserve(size_t(n + count));
    for (const LightmapData& lightmap : lightmaps)
        m_Lightmaps.push_back(lightmap);
    // The range starts at the old count, so ranges follow the order of the lightmaps.
    // RemoveLightmapsForScene relies on that when it shifts the later ones.
    m_LightmapSceneRanges.push_back(SceneRange{sceneHandle, int32_t(count), int32_t(n)});
    RebuildLightmapTextureIDs();
}

// Returns the shift for Renumber: the first index past the removed block in the low half, the
// negative count in the high half. Take ranges of 3, 2 and 4 lightmaps and remove the middle one:
// f is 3 and c is 2, the last 4 entries move down, the third range now starts at 3, and the result
// holds 5 and -2.
uint64_t LightmapSettings::RemoveLightmapsForScene(int32_t sceneHandle)
{
    size_t k = 0;
    while (k < m_LightmapSceneRanges.size() && m_LightmapSceneRanges[k].sceneHandle != sceneHandle)
        ++k;
    if (k == m_LightmapSceneRanges.size())
        return kNothingFollows;
    const SceneRange range = m_LightmapSceneRanges[k];
    const bool wasLast = k + 1 == m_LightmapSceneRanges.size();
    const size_t f = size_t(range.firstIndex);
    // Clamped to what the list still holds, since SetLightmaps can replace the list without
    // touching the ranges. A start past the end gives c = 0 and nothing is moved.
    const size_t c = std::min(size_t(range.count), m_Lightmaps.size() - std::min(f, m_Lightmaps.size()));
    if (c != 0)
    {
        std::memmove(m_Lightmaps.data() + f, m_Lightmaps.data() + f + c,
                     (m_Lightmaps.size() - f - c) * sizeof(LightmapData));
        m_Lightmaps.resize_uninitialized(m_Lightmaps.size() - c);
    }
    std::memmove(m_LightmapSceneRanges.data() + k, m_LightmapSceneRanges.data() + k + 1,
                 (m_LightmapSceneRanges.size() - k - 1) * sizeof(SceneRange));
    m_LightmapSceneRanges.pop_back();
    // After the erase, k is the range that followed the removed one, so this shifts exactly the
    // later scenes.
    for (size_t i = k; i < m_LightmapSceneRanges.size(); ++i)
        m_LightmapSceneRanges[i].firstIndex -= int32_t(c);
    RebuildLightmapTextureIDs();
    // With no later range there is no lightmap index to renumber.
    if (wasLast)
        return kNothingFollows;
    return (uint64_t(uint32_t(-int32_t(c))) << 32) | uint32_t(f + c);
}

void LightmapSettings::SetSingleSceneRanges(int32_t sceneHandle)
{
    // Makes one scene the owner of everything loaded, so that a later additive scene gets a range
    // behind it and either can be removed on its own.
    m_GISceneMapping.SetSingleSceneRange(sceneHandle);
    if (!m_Lightmaps.empty())
    {
        m_LightmapSceneRanges.clear();
        m_LightmapSceneRanges.push_back(SceneRange{sceneHandle, 0, int32_t(m_Lightmaps.size())});
    }
}

void LightmapSettings::MergeAdditive(int32_t sceneHandle, LoadedObjectQueues& loaded)
{
    LightmapSettings* other = FindLightmapSettingsInLoadedObjects(loaded);
    if (other == nullptr)
        return;
    const GISceneMapping& otherMapping = other->GetGISceneMapping();
    if (!other->m_Lightmaps.empty() || !otherMapping.GetSystems().empty())
    {
        if (other->m_LightmapsMode != m_LightmapsMode)
            WarningString(FormatString("The loaded level has a different lightmaps mode than the current one. "
                                       "Current: %d. Loaded: %d. Will use: %d.",
                                       m_LightmapsMode, other->m_LightmapsMode, m_LightmapsMode));
        // Both counts must be read before the appends below, because they are the offsets for the
        // new scene's indices.
        const uint32_t atlases = uint32_t(m_GISceneMapping.GetSystemAtlases().size());
        const uint32_t lightmaps = uint32_t(m_Lightmaps.size());
        if (atlases != 0 || lightmaps != 0)
        {
            // Renderers arrive numbered from 0 within their own scene. With 4 lightmaps and 2
            // atlases already present, lightmap index 0 becomes 4 and dynamic index 1 becomes 3.
            // Values from 0xFFFE up are reserved and stay as they are.
            for (const LoadedObjectEntry& entry : loaded.GetBucket(7))
            {
                if (!IsDerivedFromClassID(entry.classID, Renderer::kClassID))
                    continue;
                Object* object = Object::IDToPointer(entry.instanceID);
                Renderer* renderer = object != nullptr ? dynamic_cast<Renderer*>(object) : nullptr;
                if (renderer == nullptr)
                    continue;
                if (renderer->GetLightmapIndex() < 0xFFFE)
                    renderer->SetLightmapIndex(uint16_t(renderer->GetLightmapIndex() + lightmaps));
                if (renderer->GetDynamicLightmapIndex() < 0xFFFE)
                    renderer->SetDynamicLightmapIndex(uint16_t(renderer->GetDynamicLightmapIndex() + atlases));
            }
        }
        AppendLightmaps(sceneHandle, other->m_Lightmaps);
        if (!otherMapping.GetSystems().empty())
            m_GISceneMapping.AppendScene(sceneHandle, otherMapping);
    }
    // Probes are replaced, not merged: the new scene's probes win if the reference resolves to an
    // object, otherwise the current ones stay.
    if (other->m_LightProbes.GetInstanceID() != kInstanceIDNone && static_cast<Object*>(other->m_LightProbes))
        m_LightProbes = other->m_LightProbes;
    if (other->m_LightProbesInUse != nullptr)
        m_LightProbesInUse = other->m_LightProbesInUse;
}

void LightmapSettings::OnSceneLoaded(int32_t sceneHandle, LoadedObjectQueues& loaded, int32_t loadMode)
{
    LightmapSettings* current = GetLightmapSettings();
    if (current != nullptr)
    {
        if (lightmapsettings::IsAdditive(loadMode))
            current->MergeAdditive(sceneHandle, loaded);
        else
            current->SetSingleSceneRanges(sceneHandle);
    }
    // Comes last because the scene mapping must already cover the new scene when the GI runtime
    // loads its data. It runs even without a settings object.
    if (IRealtimeGI* gi = GetIRealtimeGI())
        gi->LoadSceneData(sceneHandle);
}

void LightmapSettings::OnSceneUnloaded(int32_t sceneHandle)
{
    LightmapSettings* current = GetLightmapSettings();
    if (current == nullptr)
        return;
    GISceneMapping& mapping = current->GetGISceneMapping();
    uint64_t systems = kNothingFollows;
    const int32_t range = mapping.FindSceneRange(sceneHandle);
    if (range >= 0)
    {
        systems = mapping.RemoveSceneRange(range);
        // Runs after the range has left the mapping, so the GI runtime updates against the
        // remaining systems.
        if (IRealtimeGI* gi = GetIRealtimeGI())
            gi->UpdateSystems("");
    }
    const uint64_t lightmaps = current->RemoveLightmapsForScene(sceneHandle);
    // A zero high half means a shift of 0, so if both are zero no index would change and the walk
    // over all renderers is skipped.
    if ((systems >> 32) == 0 && (lightmaps >> 32) == 0)
        return;
    IRendererScene* scene = GetIRendererScene();
    if (scene == nullptr)
        return;
    for (int32_t handle = 0, count = scene->GetNodeCount(); handle < count; ++handle)
    {
        RendererNode* node = scene->GetNode(handle);
        if (node == nullptr || node->renderer == nullptr)
            continue;
        BaseRenderer& renderer = *node->renderer;
        // The two index kinds are shifted separately: lightmap indices by the removed lightmaps,
        // dynamic indices by the result of removing the mapping's range.
        renderer.SetLightmapIndex(lightmapsettings::Renumber(renderer.GetLightmapIndex(), lightmaps));
        renderer.SetDynamicLightmapIndex(lightmapsettings::Renumber(renderer.GetDynamicLightmapIndex(), systems));
    }
}

LightmapSettings* GetLightmapSettings()
{
    // The cast relies on the lookup by class ID; callers must handle null, as there may be no
    // settings manager.
    return static_cast<LightmapSettings*>(GetManagerOfClassBySlot(kLightmapSettingsSlot, LightmapSettings::kClassID));
}

LightmapSettings* GetLightmapSettingsIfLoaded()
{
    return GetLightmapSettings();
}

Vector4f GetDynamicLightmapDecodeValues()
{
    // Only the second component depends on the color space: about 1 / 2.2 in space 0, and 1 in the
    // others.
    return Vector4f{5.0f, GetCachedActiveColorSpace() == 0 ? 0.45454547f : 1.0f, 0.0f, 0.0f};
}

LightmapSettings* FindLightmapSettingsInLoadedObjects(const LoadedObjectQueues& loaded)
{
    for (const LoadedObjectEntry& entry : loaded.GetBucket(0))
    {
        if (!IsDerivedFromClassID(entry.classID, LightmapSettings::kClassID))
            continue;
        // An entry that does not resolve is passed over and the search goes on, so the first live
        // settings object is returned.
        if (Object* object = ResolvePersistentReference(entry.instanceID))
            return static_cast<LightmapSettings*>(object);
    }
    return nullptr;
}

namespace
{
bool CurrentLightmapBindings(LightmapBindings& out)
{
    // Looked up on each call rather than cached, so a replaced manager is picked up. On false, out
    // is left untouched.
    const LightmapSettings* settings = GetLightmapSettings();
    if (settings == nullptr)
        return false;
    settings->GetLightmapBindings(out);
    return true;
}
} // namespace

void RegisterLightmapSettingsCallbacks()
{
    SetLightmapBindingsSource(&CurrentLightmapBindings);
    GetEngineEventCallbacks().sceneLoadedAfterAwake.Register(&LightmapSettings::OnSceneLoaded);
    GetEngineEventCallbacks().sceneUnloaded.Register(&LightmapSettings::OnSceneUnloaded);
}

void UnregisterLightmapSettingsCallbacks()
{
    // Mirrors the registration: the same function pointers must be passed, or the event callbacks
    // stay registered.
    SetLightmapBindingsSource(nullptr);
    GetEngineEventCallbacks().sceneLoadedAfterAwake.Unregister(&LightmapSettings::OnSceneLoaded);
    GetEngineEventCallbacks().sceneUnloaded.Unregister(&LightmapSettings::OnSceneUnloaded);
}

QUARN_REGISTER_CLASS(LightmapSettings, LightmapSettings, &RegisterLightmapSettingsCallbacks, nullptr,
                     &UnregisterLightmapSettingsCallbacks)

void RegisterGIClasses()
{
    RegisterClassRecord_LightmapSettings(); // 157
    RegisterRealtimeGIRuntime();
    RegisterGIPreview();
}
