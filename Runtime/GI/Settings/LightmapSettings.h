// LightmapSettings: the per-scene manager of the baked lightmaps, the light-probe reference, the lightmaps
// mode, the GI settings and the GI scene mapping; additive loads merge into the current instance and unloads
// cut their share out again, renumbering the renderers' lightmap indices.
#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/GI/Mapping/GISceneMapping.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Registry/PPtr.h"
#include "Runtime/Textures/Texture2D.h"

class LightProbes;
class LoadedObjectQueues;

/// One baked lightmap pair.
struct LightmapBindings;

struct LightmapData
{
    static const char* GetTypeString() { return "LightmapData"; }
    PPtr<Texture2D> m_Lightmap;
    PPtr<Texture2D> m_IndirectLightmap;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Lightmap, "m_Lightmap");
        transfer.Transfer(m_IndirectLightmap, "m_IndirectLightmap");
    }
};

/// The realtime GI settings record (version 2).
struct GISettings
{
    static const char* GetTypeString() { return "GISettings"; }
    float m_BounceScale = 1.0f;
    float m_IndirectOutputScale = 1.0f;
    float m_AlbedoBoost = 1.0f;
    float m_TemporalCoherenceThreshold = 1.0f;
    /// 0: realtime environment lighting, 1: baked.
    uint32_t m_EnvironmentLightingMode = 0;
    bool m_EnableBakedLightmaps = true;
    bool m_EnableRealtimeLightmaps = true;
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

class LightmapSettings : public LevelGameManager
{
    QUARN_DECLARE_CLASS(LightmapSettings, LevelGameManager)

public:
    /// The largest lightmap total the 16-bit renderer indices can address.
    static constexpr int32_t kMaxLightmaps = 65533;
    /// A removal after which nothing is renumbered.
    static constexpr uint64_t kNothingFollows = 0xFFFFFFFFu;

    LightmapSettings(MemoryLabel label, ObjectCreationMode mode);
    ~LightmapSettings() override;

    static const char* GetTypeString() { return kClassName; }
    /// Version 6; the tolerant read upgrades older modes and GI settings.
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    QUARN_DECLARE_OBJECT_TRANSFERS

    void AwakeAfterLoad(int32_t mode) override;
    void CheckConsistency() override {}
    /// Mode 1, 25 % processor use and the GI settings defaults; lightmaps, probes and mapping stay.
    void Reset() override;

    GISceneMapping& GetGISceneMapping() { return m_GISceneMapping; }
    const GISceneMapping& GetGISceneMapping() const { return m_GISceneMapping; }
    const GISettings& GetGISettings() const { return m_GISettings; }
    GISettings& GetGISettings() { return m_GISettings; }
    int32_t GetLightmapsMode() const { return m_LightmapsMode; }
    void SetLightmapsMode(int32_t mode) { m_LightmapsMode = mode; }
    int32_t GetRuntimeCPUUsage() const { return m_RuntimeCPUUsage; }
    void SetRuntimeCPUUsage(int32_t percent) { m_RuntimeCPUUsage = percent; }
    InstanceID GetLightProbesID() const { return m_LightProbes.GetInstanceID(); }
    void SetLightProbesID(InstanceID id) { m_LightProbes.SetInstanceID(id); }
    /// The scene's light probes (made in code, not owned); null without any.
    LightProbes* GetLightProbes() const { return m_LightProbesInUse; }
    void SetLightProbes(LightProbes* probes) { m_LightProbesInUse = probes; }

    const dynamic_array<LightmapData>& GetLightmaps() const { return m_Lightmaps; }
    void SetLightmaps(const LightmapData* lightmaps, size_t count);
    const dynamic_array<SceneRange>& GetLightmapSceneRanges() const { return m_LightmapSceneRanges; }

    /// Two texture IDs (lightmap, indirect) per lightmap; the empty pair for an index past the table.
    const TextureID* GetLightmapTextureIDs(uint32_t index) const;
    /// Three texture IDs per system atlas, written by the GI runtime; the empty triple past the table.
    const TextureID* GetRealtimeLightmapTextureIDs(uint32_t index) const;
    uint32_t GetRealtimeLightmapTextureIDCount() const { return m_RealtimeLightmapTextureIDCount; }
    void SetRealtimeLightmapTextureIDs(const TextureID* triples, uint32_t count);
    void RebuildLightmapTextureIDs();

    /// The baked lightmaps' decode vector (kind 0 without lightmaps).
    Vector4f GetLightmapDecodeValues() const;
    /// The view the renderers' lightmap binding reads: both texture tables, their empty fallbacks, the modes
    /// and the decode vectors.
    void GetLightmapBindings(LightmapBindings& out) const;

    /// Appends a scene's lightmaps as one range; refused (logged) past the 65533 limit.
    void AppendLightmaps(int32_t sceneHandle, const dynamic_array<LightmapData>& lightmaps);
    /// Cuts the scene's range out: kNothingFollows, or the end of the removed block (low half) and minus its
    /// count (high half).
    uint64_t RemoveLightmapsForScene(int32_t sceneHandle);
    /// The mapping's systems and the lightmaps become one range of the scene each.
    void SetSingleSceneRanges(int32_t sceneHandle);

    /// Engine-event callbacks (load modes 1 and 5 are additive).
    static void OnSceneLoaded(int32_t sceneHandle, LoadedObjectQueues& loaded, int32_t loadMode);
    static void OnSceneUnloaded(int32_t sceneHandle);

private:
    /// Merges the loaded scene's settings into this current instance.
    void MergeAdditive(int32_t sceneHandle, LoadedObjectQueues& loaded);

    GISceneMapping m_GISceneMapping;
    PPtr<Object> m_LightProbes;
    LightProbes* m_LightProbesInUse = nullptr;
    dynamic_array<LightmapData> m_Lightmaps;
    int32_t m_LightmapsMode = 1;
    GISettings m_GISettings;
    int32_t m_RuntimeCPUUsage = 25;

    dynamic_array<TextureID> m_LightmapTextureIDs;
    TextureID m_EmptyLightmapTextureIDs[2] = {0, 0};
    dynamic_array<TextureID> m_RealtimeLightmapTextureIDs;
    uint32_t m_RealtimeLightmapTextureIDCount = 0;
    TextureID m_EmptyRealtimeLightmapTextureIDs[3] = {0, 0, 0};
    dynamic_array<SceneRange> m_LightmapSceneRanges;
};

/// The manager in slot 25; null when no scene is loaded.
LightmapSettings* GetLightmapSettings();
LightmapSettings* GetLightmapSettingsIfLoaded();
/// The realtime lightmaps' decode vector: RGBM of range 5, gamma 1/2.2 in gamma space.
Vector4f GetDynamicLightmapDecodeValues();
/// The first game manager of the loaded objects that is a LightmapSettings; null when none.
LightmapSettings* FindLightmapSettingsInLoadedObjects(const LoadedObjectQueues& loaded);

/// Registers and removes the scene load and unload callbacks.
void RegisterLightmapSettingsCallbacks();
void UnregisterLightmapSettingsCallbacks();
/// Adds the GI module's class records to the class driver's list.
void RegisterGIClasses();

template <class TransferFunction> void GISettings::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(m_BounceScale, "m_BounceScale");
    transfer.Transfer(m_IndirectOutputScale, "m_IndirectOutputScale");
    transfer.Transfer(m_AlbedoBoost, "m_AlbedoBoost");
    transfer.Transfer(m_TemporalCoherenceThreshold, "m_TemporalCoherenceThreshold");
    transfer.Transfer(m_EnvironmentLightingMode, "m_EnvironmentLightingMode");
    transfer.Transfer(m_EnableBakedLightmaps, "m_EnableBakedLightmaps");
    transfer.Transfer(m_EnableRealtimeLightmaps, "m_EnableRealtimeLightmaps");
    transfer.Align();
    if constexpr (TransferFunction::kIsTolerantReading)
    {
        if (transfer.IsVersionAtMost(1))
        {
            // The former flag: a dynamic environment is the realtime mode.
            bool dynamicEnvironment = true;
            transfer.Transfer(dynamicEnvironment, "m_DynamicEnv");
            m_EnvironmentLightingMode = dynamicEnvironment ? 0 : 1;
        }
    }
}
