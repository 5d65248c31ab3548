#include "Runtime/Player/Settings/QualitySettings.h"

#include <algorithm>

#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"

namespace
{
constexpr TransferMetaFlags kLevelFlags = TransferMetaFlags(0x0800);
constexpr TransferMetaFlags kSoftVegetationFlags = TransferMetaFlags(0x0801);

QualitySetting Level(const char* name, int lights, int shadows, int resolution, int cascades, float distance,
                     int weights, int anisotropic, int antiAliasing, int vSync, bool softParticles,
                     bool softVegetation, bool probes, bool billboards, float lodBias, int budget)
{
    QualitySetting level;
    level.name = name;
    level.pixelLightCount = lights;
    level.shadows = shadows;
    level.shadowResolution = resolution;
    level.shadowCascades = cascades;
    level.shadowDistance = distance;
    level.blendWeights = weights;
    level.textureQuality = 0;
    level.anisotropicTextures = anisotropic;
    level.antiAliasing = antiAliasing;
    level.vSyncCount = vSync;
    level.softParticles = softParticles;
    level.softVegetation = softVegetation;
    level.realtimeReflectionProbes = probes;
    level.billboardsFaceCameraPosition = billboards;
    level.lodBias = lodBias;
    level.particleRaycastBudget = budget;
    return level;
}

const QualitySetting kDefaultLevel;
} // namespace

template <class TransferFunction> void QualitySetting::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(name, "name", kLevelFlags);
    transfer.Align();
    transfer.Transfer(pixelLightCount, "pixelLightCount", kLevelFlags);
    transfer.Transfer(shadows, "shadows", kLevelFlags);
    transfer.Transfer(shadowResolution, "shadowResolution", kLevelFlags);
    transfer.Transfer(shadowProjection, "shadowProjection", kLevelFlags);
    transfer.Transfer(shadowCascades, "shadowCascades", kLevelFlags);
    transfer.Transfer(shadowDistance, "shadowDistance", kLevelFlags);
    transfer.Transfer(shadowNearPlaneOffset, "shadowNearPlaneOffset", kLevelFlags);
    transfer.Transfer(shadowCascade2Split, "shadowCascade2Split", kLevelFlags);
    transfer.Transfer(shadowCascade4Split, "shadowCascade4Split", kLevelFlags);
    transfer.Transfer(blendWeights, "blendWeights", kLevelFlags);
    transfer.Transfer(textureQuality, "textureQuality", kLevelFlags);
    transfer.Transfer(anisotropicTextures, "anisotropicTextures", kLevelFlags);
    transfer.Transfer(antiAliasing, "antiAliasing", kLevelFlags);
    transfer.Transfer(softParticles, "softParticles", kLevelFlags);
    transfer.Transfer(softVegetation, "softVegetation", kSoftVegetationFlags);
    transfer.Transfer(realtimeReflectionProbes, "realtimeReflectionProbes", kLevelFlags);
    transfer.Transfer(billboardsFaceCameraPosition, "billboardsFaceCameraPosition", kLevelFlags);
    transfer.Align();
    transfer.Transfer(vSyncCount, "vSyncCount", kLevelFlags);
    transfer.Transfer(lodBias, "lodBias", kLevelFlags);
    transfer.Transfer(maximumLODLevel, "maximumLODLevel", kLevelFlags);
    transfer.Transfer(particleRaycastBudget, "particleRaycastBudget", kLevelFlags);
    transfer.Transfer(asyncUploadTimeSlice, "asyncUploadTimeSlice", kLevelFlags);
    transfer.Transfer(asyncUploadBufferSize, "asyncUploadBufferSize", kLevelFlags);
}

QualitySettings::QualitySettings(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
}

QualitySettings::~QualitySettings() = default;

void QualitySettings::Reset()
{
    GlobalGameManager::Reset();
    m_QualitySettings.clear();
    m_QualitySettings.push_back(QualitySetting{});
    QualitySetting fast = Level("Fast", 0, 0, 0, 1, 20, 2, 0, 0, 0, false, false, false, false, 0.4f, 16);
    m_QualitySettings.push_back(fast);
    m_QualitySettings.push_back(Level("Simple", 1, 1, 0, 1, 20, 2, 1, 0, 0, false, false, false, false, 0.7f, 64));
    m_QualitySettings.push_back(Level("Good", 2, 2, 1, 2, 40, 2, 1, 0, 1, false, true, true, true, 1.0f, 256));
    m_QualitySettings.push_back(Level("Beautiful", 3, 2, 2, 2, 70, 4, 2, 2, 1, true, true, true, true, 1.5f, 1024));
    m_QualitySettings.push_back(Level("Fantastic", 4, 2, 2, 4, 150, 4, 2, 2, 1, true, true, true, true, 2.0f, 4096));
    m_CurrentQuality = 0;
    m_StrippedMaximumLODLevel = 0;
}

void QualitySettings::CheckConsistency()
{
    if (m_QualitySettings.empty())
        m_CurrentQuality = 0;
    else
        m_CurrentQuality = std::clamp(m_CurrentQuality, 0, int32_t(m_QualitySettings.size()) - 1);
}

const QualitySetting& QualitySettings::GetCurrent() const
{
    if (m_CurrentQuality < 0 || size_t(m_CurrentQuality) >= m_QualitySettings.size())
        return kDefaultLevel;
    return m_QualitySettings[size_t(m_CurrentQuality)];
}

template <class TransferFunction> void QualitySettings::Transfer(TransferFunction& transfer)
{
    GlobalGameManager::Transfer(transfer);
    transfer.SetVersion(kTransferVersion);
    if constexpr (TransferFunction::kIsRemapping)
        return;
    else
    {
        transfer.Transfer(m_CurrentQuality, "m_CurrentQuality", kLevelFlags);
        transfer.Transfer(m_QualitySettings, "m_QualitySettings", kLevelFlags);
        transfer.Transfer(m_StrippedMaximumLODLevel, "m_StrippedMaximumLODLevel");
    }
}

QUARN_DEFINE_OBJECT_TRANSFERS(QualitySettings)

QualitySettings* GetQualitySettingsPtr()
{
    Object* manager = GetManagerPtrBySlot(kQualitySettingsSlot);
    if (manager == nullptr || manager->GetDynamicClassID() != QualitySettings::kClassID)
        return nullptr;
    return static_cast<QualitySettings*>(manager);
}

QUARN_REGISTER_CLASS(QualitySettings, QualitySettings, nullptr, nullptr, nullptr)
