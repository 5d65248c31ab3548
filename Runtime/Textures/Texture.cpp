/*
 * Holds the state and behavior common to textures: the device texture ID, the sampler settings,
 * and the process-wide anisotropy and master texture limits. Setters store a changed value and
 * push the whole sampler state through ApplySamplerSettings, which does nothing until a graphics
 * device exists. Changes to the global limits instead walk the live textures and reapply or reload
 * them, and the reload paths finish by running optional hooks. A separate registry maps device
 * texture IDs back to their textures without owning them.
 */
#include "Runtime/Textures/Texture.h"

#include <algorithm>
#include <map>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/TextureIdMap.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Objects/Registry/PPtr.h"
#include "Runtime/Player/Modules/ColorSpace.h"
#include "Runtime/Textures/TextureTransfer.h"

namespace
{
int gMasterTextureLimit = 0;
int gAnisoMode = 1;
int gUserMinAniso = 1;
int gUserMaxAniso = 16;
// The per-texture reload loops skip this class; the reloadProceduralMaterials hook is run after
// them.
constexpr ClassIDType kProceduralTextureClassID = 186;

/// Texture ID -> texture. Changed on the main thread only; the back ends read it where the device runs.
std::map<TextureID, Texture*>* gTextureIDRegistry = nullptr;

// Either hook may be null. Sprite UVs are invalidated whatever the two flags say, and after the
// procedural materials.
void RunTextureReloadHooks(bool unload, bool reload)
{
    const TextureReloadHooks& hooks = GetTextureReloadHooks();
    if (hooks.reloadProceduralMaterials != nullptr)
        hooks.reloadProceduralMaterials(unload, reload);
    if (hooks.invalidateSpriteUVs != nullptr)
        hooks.invalidateSpriteUVs();
}

/// Every live texture (and subclass), sorted by instance ID when asked.
dynamic_array<Object*> LiveTextures(bool sorted)
{
    dynamic_array<Object*> textures(kMemTempAlloc);
    Object::FindObjectsOfClass(Texture::kClassID, textures, sorted);
    return textures;
}
} // namespace

Texture::Texture(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode)
{
    // The ID is taken even when no device exists yet, so a texture can be constructed before the
    // device is.
    m_TexID = IsGfxDeviceCreated() ? GetRealGfxDevice().CreateTextureID() : NextTextureID();
}

Texture::~Texture() = default;

void Texture::ReleaseBeforeDestroy()
{
    // The ID leaves the registry before the device texture is deleted, so a lookup no longer finds
    // this object. Setting it to 0 afterwards makes a second call skip this block.
    if (m_TexID != 0)
    {
        UnregisterTextureID(m_TexID);
        if (IsGfxDeviceCreated())
            GetRealGfxDevice().DeleteTexture(m_TexID);
    }
    m_TexID = 0;
    Super::ReleaseBeforeDestroy();
}

void Texture::CheckConsistency()
{
    Super::CheckConsistency();
    // Brings out-of-range settings to the nearest valid mode: a filter mode of 5 becomes 2, and a
    // wrap mode of -1 becomes 0.
    m_TextureSettings.m_FilterMode = std::clamp(m_TextureSettings.m_FilterMode, 0, 2);
    m_TextureSettings.m_WrapMode = std::clamp(m_TextureSettings.m_WrapMode, 0, 1);
}

void Texture::Reset()
{
    Super::Reset();
    m_UsageMode = 0;
    m_ColorSpace = 0;
}

QUARN_DEFINE_OBJECT_TRANSFERS(Texture)

int Texture::GetEffectiveAnisotropy() const
{
    // Filter mode 0 and level 0 opt out of anisotropy altogether, even when the global minimum is
    // higher. With limits 9 to 16, level 1 is raised to 9, but level 0 still gives 1.
    if (m_TextureSettings.m_FilterMode == 0 || m_TextureSettings.m_Aniso == 0)
        return 1;
    int aniso = m_TextureSettings.m_Aniso;
    if (aniso < gUserMinAniso)
        aniso = gUserMinAniso;
    else if (aniso > gUserMaxAniso)
        aniso = gUserMaxAniso;
    return aniso;
}

int Texture::GetDeviceColorSpace() const
{
    // The stored flag counts only while the active color space is 1; otherwise the device is given
    // 0.
    return GetCachedActiveColorSpace() == 1 ? m_ColorSpace : 0;
}

void Texture::ApplySamplerSettingsFor(TextureID id, bool hasMips)
{
    // Returning here loses nothing: the setters have already stored their value, and a later call
    // sends the full set.
    if (!IsGfxDeviceCreated() || id == 0)
        return;
    GetGfxDevice().SetTextureParams(id, TextureDimension(GetDimension()), m_TextureSettings.m_FilterMode,
                                    m_TextureSettings.m_WrapMode, GetEffectiveAnisotropy(), m_TextureSettings.m_MipBias,
                                    hasMips, TextureColorSpace(GetDeviceColorSpace()), GetShadowSamplingMode());
}

void Texture::ApplySamplerSettings()
{
    ApplySamplerSettingsFor(m_TexID, HasMipmaps());
}

void Texture::SetFilterMode(int mode)
{
    // An unchanged value costs no device call. The other setters follow the same pattern.
    if (mode == m_TextureSettings.m_FilterMode)
        return;
    m_TextureSettings.m_FilterMode = mode;
    ApplySamplerSettings();
}

void Texture::SetAnisoLevel(int level)
{
    if (level == m_TextureSettings.m_Aniso)
        return;
    m_TextureSettings.m_Aniso = level;
    ApplySamplerSettings();
}

void Texture::SetWrapMode(int mode)
{
    if (mode == m_TextureSettings.m_WrapMode)
        return;
    m_TextureSettings.m_WrapMode = mode;
    ApplySamplerSettings();
}

void Texture::SetUsageMode(int mode)
{
    if (mode == m_UsageMode)
        return;
    m_UsageMode = mode;
    ApplySamplerSettings();
}

void Texture::SetStoredColorSpace(int flag)
{
    if (flag == m_ColorSpace)
        return;
    m_ColorSpace = flag;
    ApplySamplerSettings();
}

void Texture::SetTexelSizeFlip(bool flipped)
{
    // Works from the magnitude, so repeated calls with the same argument do not toggle the sign:
    // -0.25 stays -0.25 when flipped, and returns to 0.25 when not.
    const float magnitude = m_TexelSizeY < 0.0f ? -m_TexelSizeY : m_TexelSizeY;
    m_TexelSizeY = flipped ? -magnitude : magnitude;
}

int Texture::GetMasterTextureLimit()
{
    return gMasterTextureLimit;
}

void Texture::SetMasterTextureLimit(int limit, bool reloadAll)
{
    if (limit == gMasterTextureLimit)
        return;
    gMasterTextureLimit = limit;
    // Without reloadAll only the stored limit changes; no texture is reloaded here.
    if (!reloadAll)
        return;
    for (Object* object : LiveTextures(false))
    {
        if (object->GetClassID() == kProceduralTextureClassID)
            continue;
        Texture* texture = static_cast<Texture*>(object);
        texture->UnloadFromDevice(false);
        texture->ReloadToDevice();
    }
    RunTextureReloadHooks(true, true);
}

void Texture::ReloadAll(bool unload, bool reload, bool force)
{
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    // Collects instance IDs rather than pointers, since textures can come and go during the loop;
    // sorting gives a fixed order.
    Object::FindInstanceIDsOfClass(kClassID, ids, true);
    for (InstanceID id : ids)
    {
        // Resolved again: a texture unloaded meanwhile is read back from its file.
        Object* object = ResolvePersistentReference(id);
        if (object == nullptr || !IsDerivedFromClassID(object->GetClassID(), kClassID) || object->GetClassID() == kProceduralTextureClassID)
            continue;
        Texture* texture = static_cast<Texture*>(object);
        // The two flags are independent: unload alone drops the device copies, reload alone
        // uploads without dropping first.
        if (unload)
            texture->UnloadFromDevice(force);
        if (reload)
            texture->ReloadToDevice();
    }
    RunTextureReloadHooks(unload, reload);
}

void Texture::ReloadLiveTexturesToDevice()
{
    // Looked up again by instance ID: a reload that reads a texture from its file may destroy another.
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    Object::FindInstanceIDsOfClass(kClassID, ids, false);
    for (InstanceID id : ids)
    {
        // Unlike ReloadAll, this only looks the ID up among existing objects, so a texture
        // destroyed by an earlier reload is skipped.
        Object* object = Object::FindInstanceIDInMap(id);
        if (object == nullptr || !IsDerivedFromClassID(object->GetClassID(), kClassID) ||
            object->GetClassID() == kProceduralTextureClassID)
            continue;
        static_cast<Texture*>(object)->ReloadToDevice();
    }
    RunTextureReloadHooks(false, true);
}

// Returns a reference to the one shared set, created on first use, so callers can install their
// hooks through it.
TextureReloadHooks& GetTextureReloadHooks()
{
    static TextureReloadHooks hooks;
    return hooks;
}

void Texture::SetAnisotropicFilteringMode(int mode, bool force)
{
    // With force, the same mode is applied again, which also restores its limits if
    // SetGlobalAnisoLimits changed them.
    if (mode == gAnisoMode && !force)
        return;
    // For a filtered texture of level 4, mode 0 yields 1, mode 2 yields 9, and other modes leave
    // it at 4.
    gAnisoMode = mode;
    if (mode == 0)
        SetGlobalAnisoLimits(1, 1);
    else if (mode == 2)
        SetGlobalAnisoLimits(9, 16);
    else
        SetGlobalAnisoLimits(1, 16);
    // Must follow the new limits, because each texture reads them through GetEffectiveAnisotropy.
    // Only sampler state changes, so nothing is reloaded.
    for (Object* object : LiveTextures(false))
        static_cast<Texture*>(object)->ApplySamplerSettings();
}

int Texture::GetAnisotropicFilteringMode()
{
    return gAnisoMode;
}

// Changes the limits alone; textures pick them up the next time their sampler settings are
// applied.
void Texture::SetGlobalAnisoLimits(int minimum, int maximum)
{
    if (minimum <= 0)
        ErrorString("gUserMinAniso < 1");
    if (maximum > 16)
        ErrorString("gUserMaxAniso > 16");
    gUserMinAniso = minimum;
    gUserMaxAniso = maximum;
}

void Texture::GetGlobalAnisoLimits(int& minimum, int& maximum)
{
    minimum = gUserMinAniso;
    maximum = gUserMaxAniso;
}

void Texture::RegisterTextureID(TextureID id, Texture* texture)
{
    if (gTextureIDRegistry == nullptr)
        gTextureIDRegistry = new std::map<TextureID, Texture*>();
    // emplace keeps an existing entry, so an ID must be unregistered before it can point to
    // another texture.
    gTextureIDRegistry->emplace(id, texture);
}

void Texture::UnregisterTextureID(TextureID id)
{
    // The registry may not exist, for instance after CleanupClass; erasing an unknown ID does
    // nothing.
    if (gTextureIDRegistry != nullptr)
        gTextureIDRegistry->erase(id);
}

Texture* Texture::FindTextureByID(TextureID id)
{
    if (gTextureIDRegistry == nullptr)
        return nullptr;
    const auto found = gTextureIDRegistry->find(id);
    return found != gTextureIDRegistry->end() ? found->second : nullptr;
}

void Texture::InitializeClass()
{
    // A registration may have created the map already, and its entries must be kept.
    if (gTextureIDRegistry == nullptr)
        gTextureIDRegistry = new std::map<TextureID, Texture*>();
}

void Texture::CleanupClass()
{
    // Frees only the map, not the textures in it. The null pointer lets later lookups return null
    // instead of reading freed memory.
    delete gTextureIDRegistry;
    gTextureIDRegistry = nullptr;
}

QUARN_REGISTER_CLASS(Texture, Texture, &Texture::InitializeClass, nullptr, &Texture::CleanupClass)
