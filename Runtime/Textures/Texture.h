// Texture: the abstract base of every texture kind: the sampler settings, the device texture ID, texel size,
// mip count, usage mode and colour-space flag, and the operations renderers, materials and scripts drive a
// texture through. It owns the process-wide texture state: the texture-ID registry, the master texture
// limit and the anisotropic filtering mode and limits, each re-applied to every live texture on change.
#pragma once

#include <cstdint>

#include "Runtime/Gfx/Core/Device/GfxDeviceTypes.h"
#include "Runtime/Objects/Registry/ClassRegistration.h"
#include "Runtime/Objects/Registry/NamedObject.h"
#include "Runtime/Shaders/Core/Properties/TexturePropertyValue.h"
#include "Runtime/Textures/Image/ImageView.h"

/// The sampler settings of a texture, serialized as "m_TextureSettings".
struct GLTextureSettings
{
    static const char* GetTypeString() { return "GLTextureSettings"; }

    int32_t m_FilterMode = 1; ///< 0 point, 1 bilinear, 2 trilinear
    int32_t m_Aniso = 1;
    float m_MipBias = 0.0f;
    /// m_WrapMode's values.
    static constexpr int32_t kWrapRepeat = 0;
    static constexpr int32_t kWrapClamp = 1;

    int32_t m_WrapMode = kWrapRepeat; ///< 0 repeat, 1 clamp

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_FilterMode, "m_FilterMode");
        transfer.Transfer(m_Aniso, "m_Aniso");
        transfer.Transfer(m_MipBias, "m_MipBias");
        transfer.Transfer(m_WrapMode, "m_WrapMode");
    }
};

class Texture : public NamedObject, public ShaderTextureSource
{
    QUARN_DECLARE_CLASS(Texture, NamedObject)

public:
    /// Takes a new texture ID from the real device.
    Texture(MemoryLabel label, ObjectCreationMode mode);
    ~Texture() override;

    /// Gives the texture ID back: out of the registry, deleted on the device, 0.
    void ReleaseBeforeDestroy() override;
    /// Clamps the filter mode into 0..2 and the wrap mode into 0..1.
    void CheckConsistency() override;
    /// Usage mode and colour-space flag back to 0.
    void Reset() override;
    bool SkipsGarbageReferenceScan() const override { return true; }

    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    QUARN_DECLARE_OBJECT_TRANSFERS

    // What every kind answers.
    int32_t GetDimension() const override = 0;
    /// 2: ordinary sampling.
    virtual int GetShadowSamplingMode() const { return 2; }
    virtual TextureID GetUnscaledTextureID() const { return m_TexID; }
    int32_t GetDataWidth() const override = 0;
    int32_t GetDataHeight() const override = 0;
    virtual bool IsNPOTAllowed() const { return false; }
    virtual int GetGLWidth() const { return GetDataWidth(); }
    virtual int GetGLHeight() const { return GetDataHeight(); }
    virtual bool HasMipmaps() const { return m_MipCount > 1; }
    virtual int GetMipmapCount() const { return m_MipCount; }
    /// Pushes the sampler state of the texture ID to the device.
    virtual void ApplySamplerSettings();
    virtual void UnloadFromDevice(bool force) = 0;
    virtual void ReloadToDevice() = 0;
    /// Writes the texture's pixels into `destination` in `mode`; false when it has none.
    virtual bool ExtractImage(const ImageView& destination, ImageBlitMode mode, bool selectMip, int image) const = 0;

    // The shader-facing view.
    TextureID GetTextureID() const override { return m_TexID; }
    int32_t GetStoredTextureID() const override { return m_TexID; }
    float GetTexelSizeX() const override { return m_TexelSizeX; }
    float GetTexelSizeY() const override { return m_TexelSizeY; }
    int32_t GetDeviceWidth() const override { return GetGLWidth(); }
    int32_t GetDeviceHeight() const override { return GetGLHeight(); }
    int32_t GetHDREncoding() const override { return m_UsageMode; }
    int32_t GetColorSpaceParameter() const override { return m_ColorSpace; }

    // Settings: each setter applies the sampler state only when the value changes.
    void SetFilterMode(int mode);
    void SetAnisoLevel(int level);
    void SetWrapMode(int mode);
    void SetUsageMode(int mode);
    void SetStoredColorSpace(int flag);
    /// Stores the flag without touching the device (set-up before the first upload).
    void SetStoredColorSpaceNoApply(int flag) { m_ColorSpace = flag; }
    int GetFilterMode() const { return m_TextureSettings.m_FilterMode; }
    int GetAnisoLevel() const { return m_TextureSettings.m_Aniso; }
    int GetWrapMode() const { return m_TextureSettings.m_WrapMode; }
    float GetMipBias() const { return m_TextureSettings.m_MipBias; }
    int GetUsageMode() const { return m_UsageMode; }
    int GetStoredColorSpace() const { return m_ColorSpace; }
    /// How a lightmap's texels encode light (the HDR decode kind; 0 for other textures). Set by code that makes
    /// lightmaps; not stored.
    int GetLightmapFormat() const { return m_LightmapFormat; }
    void SetLightmapFormat(int format) { m_LightmapFormat = format; }
    const GLTextureSettings& GetSettings() const { return m_TextureSettings; }
    /// Whether the texel height is negative (the texture's rows run from the top).
    void SetTexelSizeFlip(bool flipped);
    bool GetTexelSizeFlip() const { return m_TexelSizeY < 0.0f; }

    /// The anisotropy the device samples with: 1 for point filtering or m_Aniso 0, else m_Aniso clamped to
    /// the global limits.
    int GetEffectiveAnisotropy() const;
    /// The sRGB flag of a device upload: the colour-space flag while the active colour space is linear.
    int GetDeviceColorSpace() const;

    // Process-wide texture state.
    static int GetMasterTextureLimit();
    /// Stores the limit; with `reloadAll` every texture (procedural ones excepted) is unloaded and reloaded,
    /// then the reload hooks run.
    static void SetMasterTextureLimit(int limit, bool reloadAll);
    /// Unloads and reloads every texture (procedural ones excepted), each resolved again through its instance
    /// ID (read from its file when it is not loaded), then runs the reload hooks.
    static void ReloadAll(bool unload, bool reload, bool force);
    /// Uploads every live texture (procedural ones excepted) again without unloading it first, then runs the
    /// reload hooks: the device's reload after a lost context, whose names are gone with it.
    static void ReloadLiveTexturesToDevice();
    /// 0 disabled (1, 1), 2 forced on (9, 16), else per texture (1, 16); re-applies every texture.
    static void SetAnisotropicFilteringMode(int mode, bool force);
    static int GetAnisotropicFilteringMode();
    static void SetGlobalAnisoLimits(int minimum, int maximum);
    static void GetGlobalAnisoLimits(int& minimum, int& maximum);

    /// The texture-ID registry: insertion keeps an existing entry.
    static void RegisterTextureID(TextureID id, Texture* texture);
    static void UnregisterTextureID(TextureID id);
    static Texture* FindTextureByID(TextureID id);

    static void InitializeClass();
    static void CleanupClass();

protected:
    /// Pushes the sampler settings of `id` with `hasMips`.
    void ApplySamplerSettingsFor(TextureID id, bool hasMips);
    void SetTexelSize(float x, float y)
    {
        m_TexelSizeX = x;
        m_TexelSizeY = y;
    }

    GLTextureSettings m_TextureSettings;
    TextureID m_TexID = 0;
    int32_t m_UsageMode = 0;
    int32_t m_ColorSpace = 0;
    int32_t m_LightmapFormat = 0;
    float m_TexelSizeX = 1.0f;
    float m_TexelSizeY = 1.0f;
    int32_t m_MipCount = 1;
};

/// What the layers above textures redo after every texture was reloaded: the procedural materials reload
/// (unload, reload), and sprites mark their texture coordinates for recomputing. Each layer fills its own
/// slot as its classes start; an empty slot is skipped.
struct TextureReloadHooks
{
    void (*reloadProceduralMaterials)(bool unload, bool reload) = nullptr;
    void (*invalidateSpriteUVs)() = nullptr;
};
TextureReloadHooks& GetTextureReloadHooks();
