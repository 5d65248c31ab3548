// QualitySettings: the global manager holding the project's named graphics quality levels and the index of
// the current one; rendering, uploads and the shell read the current level's values.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/STLAllocator.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Registry/ClassRegistration.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"

/// One quality level; the default is the level "Fastest".
struct QualitySetting
{
    QUARN_TRANSFER_TYPE("QualitySetting")

    LabelledString name{"Fastest"};
    int32_t pixelLightCount = 0;
    int32_t shadows = 0;
    int32_t shadowResolution = 0;
    int32_t shadowProjection = 1;
    int32_t shadowCascades = 1;
    float shadowDistance = 15.0f;
    float shadowNearPlaneOffset = 2.0f;
    float shadowCascade2Split = 1.0f / 3.0f;
    Vector3f shadowCascade4Split{0.06666667f, 0.2f, 0.46666667f};
    int32_t blendWeights = 1;
    int32_t textureQuality = 1;
    int32_t anisotropicTextures = 0;
    int32_t antiAliasing = 0;
    int32_t vSyncCount = 0;
    bool softParticles = false;
    bool softVegetation = false;
    bool realtimeReflectionProbes = false;
    bool billboardsFaceCameraPosition = false;
    float lodBias = 0.3f;
    int32_t maximumLODLevel = 0;
    int32_t particleRaycastBudget = 4;
    int32_t asyncUploadTimeSlice = 2;
    int32_t asyncUploadBufferSize = 4;
};

/// What applying a level reaches in the texture and LOD systems above the player; the libraries that own them
/// install their entries, and an entry left null is skipped. `hasLODSystem` answers whether a LOD system
/// exists now. `getPreferenceInt` reads an integer player preference (the preferences store installs it).
struct QualitySettingsHooks
{
    void (*setAnisotropicFiltering)(int32_t mode) = nullptr;
    /// Reloads the textures when the limit changes.
    void (*setMasterTextureLimit)(int32_t limit) = nullptr;
    bool (*hasLODSystem)() = nullptr;
    void (*setLODBias)(float bias) = nullptr;
    void (*setLODMaximumLevel)(int32_t level) = nullptr;
    int32_t (*getPreferenceInt)(const char* key, int32_t defaultValue) = nullptr;
};
QualitySettingsHooks& GetQualitySettingsHooks();

/// The player preference holding the level the player chose.
inline constexpr const char* kGraphicsQualityPreference = "QuarnGraphicsQuality";

class QualitySettings : public GlobalGameManager
{
    QUARN_DECLARE_CLASS(QualitySettings, GlobalGameManager)

public:
    static constexpr int32_t kTransferVersion = 5;
    using LevelList = std::vector<QualitySetting, stl_allocator<QualitySetting, kMemBaseObject>>;

    QualitySettings(MemoryLabel label, ObjectCreationMode mode);
    ~QualitySettings() override;

    /// The six built-in levels, "Fastest" to "Fantastic", the last one current.
    void Reset() override;
    /// Gives an empty list one "Good" level, brings every level's values into their ranges and keeps the
    /// current index inside the list.
    void CheckConsistency() override;
    /// Takes the level the player chose from the preferences (the loaded index as default), then applies it.
    void AwakeAfterLoad(int32_t mode) override;
    /// Hands the current level's texture and LOD values to their systems; the LOD maximum is never below the
    /// build's stripped maximum.
    void ApplySettings(int32_t previousLevel = -1, bool expensiveChanges = false);

    float GetCurrentShadowDistance() const { return GetCurrent().shadowDistance; }
    /// Stores max(distance, 0) in the current level.
    void SetCurrentShadowDistance(float distance);
    int32_t GetStrippedMaximumLODLevel() const { return m_StrippedMaximumLODLevel; }
    void SetStrippedMaximumLODLevel(int32_t level) { m_StrippedMaximumLODLevel = level; }

    /// The current level; the default level when the list is empty.
    const QualitySetting& GetCurrent() const;
    QualitySetting& GetCurrent();
    int32_t GetCurrentIndex() const { return m_CurrentQuality; }
    const LevelList& GetLevels() const { return m_QualitySettings; }
    LevelList& GetLevels() { return m_QualitySettings; }
    void SetCurrentIndex(int32_t index) { m_CurrentQuality = index; }

    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    QUARN_DECLARE_OBJECT_TRANSFERS

private:
    template <class TransferFunction> void TransferOlderLayout(TransferFunction& transfer);

    int32_t m_CurrentQuality = 0;
    LevelList m_QualitySettings;
    int32_t m_StrippedMaximumLODLevel = 0;
};

/// The quality settings of slot 11; null when not loaded.
QualitySettings* GetQualitySettingsPtr();
