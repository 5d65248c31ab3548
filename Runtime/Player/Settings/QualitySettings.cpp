/*
 * Keeps a list of quality levels with the index of the one in use, and passes that level's values
 * on through a table of optional hooks. Reset fills in six built-in levels, Transfer reads or
 * writes the stored ones and CheckConsistency forces their numbers into range. AwakeAfterLoad then
 * settles the index, which a user preference may override, and calls ApplySettings. Hooks that are
 * null at that moment are skipped, so they must be installed earlier to receive the values.
 */
#include "Runtime/Player/Settings/QualitySettings.h"

#include <algorithm>

#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"

namespace
{
constexpr TransferMetaFlags kLevelFlags = TransferMetaFlags(0x0800);
constexpr TransferMetaFlags kSoftVegetationFlags = TransferMetaFlags(0x0801);

// The arguments are positional and many share a type, so two swapped ints or bools still compile.
// Fields not set here, among them shadowProjection, the cascade splits and maximumLODLevel, keep
// QualitySetting's own initialisers.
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

// What GetCurrent falls back to when the index matches no level. The mutable overload hands out
// gSpareLevel instead, so a caller's writes cannot change this constant.
const QualitySetting kDefaultLevel;
QualitySetting gSpareLevel;

// Index 0 takes the default branch, so the lowest level is a plain QualitySetting, as is the
// result for an index outside 0 to 5.
QualitySetting DefaultLevel(int index)
{
    switch (index)
    {
    case 1: return Level("Fast", 0, 0, 0, 1, 20, 2, 0, 0, 0, false, false, false, false, 0.4f, 16);
    case 2: return Level("Simple", 1, 1, 0, 1, 20, 2, 1, 0, 0, false, false, false, false, 0.7f, 64);
    case 3: return Level("Good", 2, 2, 1, 2, 40, 2, 1, 0, 1, false, true, true, true, 1.0f, 256);
    case 4: return Level("Beautiful", 3, 2, 2, 2, 70, 4, 2, 2, 1, true, true, true, true, 1.5f, 1024);
    case 5: return Level("Fantastic", 4, 2, 2, 4, 150, 4, 2, 2, 1, true, true, true, true, 2.0f, 4096);
    default: return QualitySetting{};
    }
}

// In the order of DefaultLevel's indices. The names also serve as field names when data of version
// 2 or below is read, so changing one would stop that level from being found.
const char* const kDefaultLevelNames[6] = {"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"};

/// 1, 2 and 4 are allowed; 3 becomes 2.
int32_t ClampOneTwoFour(int32_t value)
{
    value = std::clamp(value, 1, 4);
    return value == 3 ? 2 : value;
}

// Rounds down to 0, 2, 4 or 8: 1 gives 0, 3 gives 2, 6 gives 4 and 16 gives 8.
int32_t SnapAntiAliasing(int32_t value)
{
    if (value <= 1)
        return 0;
    if (value <= 3)
        return 2;
    if (value <= 7)
        return 4;
    return 8;
}

void MakeConsistent(QualitySetting& level)
{
    level.pixelLightCount = std::max(level.pixelLightCount, 0);
    level.shadows = std::clamp(level.shadows, 0, 2);
    level.shadowResolution = std::clamp(level.shadowResolution, 0, 3);
    level.shadowProjection = std::clamp(level.shadowProjection, 0, 1);
    level.shadowCascades = ClampOneTwoFour(level.shadowCascades);
    level.antiAliasing = SnapAntiAliasing(level.antiAliasing);
    if (level.shadowDistance < 0.0f)
        level.shadowDistance = 0.0f;
    if (level.shadowNearPlaneOffset < 0.0f)
        level.shadowNearPlaneOffset = 0.0f;
    level.blendWeights = ClampOneTwoFour(level.blendWeights);
    level.textureQuality = std::clamp(level.textureQuality, 0, 10);
    level.anisotropicTextures = std::clamp(level.anisotropicTextures, 0, 2);
    level.vSyncCount = std::clamp(level.vSyncCount, 0, 2);
    // Written as a negated test so that NaN, for which each comparison is false, also becomes 0;
    // "<= 0" would let it through.
    if (!(level.lodBias > 0.0f))
        level.lodBias = 0.0f;
    level.maximumLODLevel = std::clamp(level.maximumLODLevel, 0, 7);
}
} // namespace

// The table is built on the first call, so it can be filled in during static initialisation of
// another file. Installers and readers share this one instance.
QualitySettingsHooks& GetQualitySettingsHooks()
{
    static QualitySettingsHooks s_Hooks;
    return s_Hooks;
}

// The call order is the stored layout. The four bools stand together and share one Align, so a new
// bool belongs inside that run, with the layout's version in mind.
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

// Index 5 selects "Fantastic", the last of the six levels just added.
void QualitySettings::Reset()
{
    GlobalGameManager::Reset();
    m_QualitySettings.clear();
    for (int i = 0; i < 6; ++i)
        m_QualitySettings.push_back(DefaultLevel(i));
    m_CurrentQuality = 5;
    m_StrippedMaximumLODLevel = 0;
}

void QualitySettings::CheckConsistency()
{
    // Must come before the clamp at the end: with an empty list the upper bound would be -1, below
    // the lower bound, which std::clamp does not allow. The level added is "Good".
    if (m_QualitySettings.empty())
        m_QualitySettings.push_back(DefaultLevel(3));
    for (QualitySetting& level : m_QualitySettings)
        MakeConsistent(level);
    m_CurrentQuality = std::clamp(m_CurrentQuality, 0, int32_t(m_QualitySettings.size()) - 1);
}

void QualitySettings::AwakeAfterLoad(int32_t mode)
{
    GlobalGameManager::AwakeAfterLoad(mode);
    const QualitySettingsHooks& hooks = GetQualitySettingsHooks();
    int32_t chosen = m_CurrentQuality;
    // The stored index is only the fallback handed to the preference lookup.
    if (hooks.getPreferenceInt != nullptr)
        chosen = hooks.getPreferenceInt(kGraphicsQualityPreference, m_CurrentQuality);
    // The preference comes from outside the loaded data, so it is limited here again: with six
    // levels, 9 becomes 5 and -1 becomes 0. With an empty list the outer max still gives 0, and
    // GetCurrent then returns the default level.
    m_CurrentQuality = std::max(0, std::min(chosen, int32_t(m_QualitySettings.size()) - 1));
    ApplySettings(-1, false);
}

void QualitySettings::ApplySettings(int32_t previousLevel, bool expensiveChanges)
{
    const QualitySettingsHooks& hooks = GetQualitySettingsHooks();
    const QualitySetting& level = GetCurrent();
    if (hooks.setAnisotropicFiltering != nullptr)
        hooks.setAnisotropicFiltering(level.anisotropicTextures);
    if (hooks.setMasterTextureLimit != nullptr)
        hooks.setMasterTextureLimit(level.textureQuality);
    if (hooks.hasLODSystem != nullptr && hooks.hasLODSystem())
    {
        if (hooks.setLODBias != nullptr)
            hooks.setLODBias(level.lodBias);
        // The stripped level acts as a floor: a level asking for 0 with a stripped maximum of 2
        // sets 2.
        if (hooks.setLODMaximumLevel != nullptr)
            hooks.setLODMaximumLevel(std::max(level.maximumLODLevel, m_StrippedMaximumLODLevel));
    }
}

// Changes the level in the list itself, so the new distance stays with that level. With an index
// out of range the write lands in the spare level and is lost at the next such call.
void QualitySettings::SetCurrentShadowDistance(float distance)
{
    GetCurrent().shadowDistance = std::max(distance, 0.0f);
}

const QualitySetting& QualitySettings::GetCurrent() const
{
    if (m_CurrentQuality < 0 || size_t(m_CurrentQuality) >= m_QualitySettings.size())
        return kDefaultLevel;
    return m_QualitySettings[size_t(m_CurrentQuality)];
}

QualitySetting& QualitySettings::GetCurrent()
{
    if (m_CurrentQuality < 0 || size_t(m_CurrentQuality) >= m_QualitySettings.size())
    {
        // Refilled on each call, so edits made through an earlier reference do not carry over.
        gSpareLevel = kDefaultLevel;
        return gSpareLevel;
    }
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
        if constexpr (TransferFunction::kIsTolerantReading)
        {
            // Data up to version 3 stores per-platform defaults in place of m_CurrentQuality, so
            // it needs its own reader. Only tolerant reading can meet it; other transfers use the
            // current layout.
            if (transfer.IsVersionAtMost(3))
            {
                TransferOlderLayout(transfer);
                return;
            }
        }
        transfer.Transfer(m_CurrentQuality, "m_CurrentQuality", kLevelFlags);
        transfer.Transfer(m_QualitySettings, "m_QualitySettings", kLevelFlags);
        transfer.Transfer(m_StrippedMaximumLODLevel, "m_StrippedMaximumLODLevel");
    }
}

template <class TransferFunction> void QualitySettings::TransferOlderLayout(TransferFunction& transfer)
{
    int32_t standaloneDefault = 3, webPlayerDefault = 3, mobileDefault = 2, editorQuality = 0;
    transfer.Transfer(standaloneDefault, "m_DefaultStandaloneQuality");
    transfer.Transfer(webPlayerDefault, "m_DefaultWebPlayerQuality");
    transfer.Transfer(mobileDefault, "m_DefaultMobileQuality");
    transfer.Transfer(editorQuality, "m_EditorQuality");
    if (transfer.IsVersionAtMost(2))
    {
        // Before the list, each of the six levels had a field of its own name.
        m_QualitySettings.clear();
        for (int i = 0; i < 6; ++i)
        {
            // Starts from the built-in level, so a field the transfer leaves untouched keeps that
            // level's default.
            QualitySetting level = DefaultLevel(i);
            transfer.Transfer(level, kDefaultLevelNames[i]);
            // For version 1 data the projection is forced to 0, whatever the built-in level or the
            // transfer supplied.
            if (transfer.IsVersionAtMost(1))
                level.shadowProjection = 0;
            m_QualitySettings.push_back(level);
        }
    }
    else
    {
        transfer.Transfer(m_QualitySettings, "m_QualitySettings", kLevelFlags);
        transfer.Transfer(m_StrippedMaximumLODLevel, "m_StrippedMaximumLODLevel");
    }
    // The mobile default becomes the current index. It is not limited here; CheckConsistency and
    // AwakeAfterLoad do that.
    m_CurrentQuality = mobileDefault;
    // A list of exactly six is taken to be the built-in set and gets the standard names over
    // whatever was read; a list of another length keeps its own.
    if (m_QualitySettings.size() == 6)
        for (size_t i = 0; i < 6; ++i)
            m_QualitySettings[i].name = kDefaultLevelNames[i];
}

QUARN_DEFINE_OBJECT_TRANSFERS(QualitySettings)

QualitySettings* GetQualitySettingsPtr()
{
    // The slot may hold null or an object of another class, so the class ID is tested before the
    // unchecked cast.
    Object* manager = GetManagerPtrBySlot(kQualitySettingsSlot);
    if (manager == nullptr || manager->GetDynamicClassID() != QualitySettings::kClassID)
        return nullptr;
    return static_cast<QualitySettings*>(manager);
}

QUARN_REGISTER_CLASS(QualitySettings, QualitySettings, nullptr, nullptr, nullptr)
