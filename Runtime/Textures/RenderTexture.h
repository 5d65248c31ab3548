// RenderTexture as far as the device layer and the shaders need it: a render texture's size,
// formats and device surfaces, its creation and release, and the operations the temporary pool uses.
#pragma once

#include <cstdint>

#include "Runtime/Gfx/Core/Device/GfxDeviceTypes.h"
#include "Runtime/Gfx/Core/Device/RenderSurface.h"
#include "Runtime/Objects/Registry/ClassRegistration.h"
#include "Runtime/Objects/Registry/NamedObject.h"
#include "Runtime/Shaders/Core/Properties/TexturePropertyValue.h"
#include "Runtime/Textures/Texture.h"

class GfxDevice;

class RenderTexture : public Texture
{
    QUARN_DECLARE_CLASS(RenderTexture, Texture)

public:
    RenderTexture(MemoryLabel label, ObjectCreationMode mode);
    ~RenderTexture() override;
    /// Frees the device surfaces and both texture IDs' registry entries before the object goes.
    void ReleaseBeforeDestroy() override;

    static const char* GetTypeString() { return kClassName; }
    /// The stored form: sizes, anti-aliasing, formats, the mip and sRGB flags and the sampler settings.
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    QUARN_DECLARE_OBJECT_TRANSFERS

    // Settings, applied by the next Create (changing them does not touch existing surfaces).
    // The shape setters are refused (logged, the field unchanged) on a created texture.
    void SetWidth(int width);
    void SetHeight(int height);
    /// The colour format code (7 stores the device's default); a code outside 0..21 is refused first.
    void SetColorFormat(RenderTextureFormat format);
    void SetFormat(RenderTextureFormat format) { SetColorFormat(format); }
    /// The depth format code: 0 none, 1 16-bit, 2 24-bit with stencil; a code outside 0..2 is refused first.
    void SetDepthFormat(int depthFormat);
    /// The temporary pool's depth-buffer bits: 0 none, below 24 a 16-bit buffer, else 24 bits with stencil.
    void SetDepthBits(int depthBits);
    void SetDimension(TextureDimension dimension);
    /// Slices of a 3D texture.
    void SetVolumeDepth(int depth) { m_VolumeDepth = depth; }
    /// Stores true only when asked for in the linear colour space and the colour format is not the device's
    /// HDR format (set the colour format first).
    void SetSRGBReadWrite(bool sRGB);
    /// Stores a flag already decided by its caller (the temporary pool's request); refused when created.
    void StoreSRGBReadWrite(bool sRGB);
    /// A mip chain, kept only where the device allows mipmapped render textures.
    void SetMipMap(bool mipMap);
    /// Manual mip generation (false) on a mipmapped texture with a depth buffer is refused with a warning.
    void SetGenerateMips(bool generate);
    /// Acts on a shadow map (colour format 3) at any time; re-applies the sampler settings.
    void SetShadowSamplingMode(int mode);
    /// Asks for flag 0x20 on the depth surface (the temporary pool's request).
    void SetDepthSurfaceFlag(bool flag) { m_DepthSurfaceFlag = flag; }
    /// 1, 2, 4 or 8 samples; any other count is refused first, even on a created texture.
    void SetAntiAliasing(int samples);
    void SetRandomWrite(bool randomWrite) { m_RandomWrite = randomWrite; }

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    RenderTextureFormat GetFormat() const { return m_Format; }
    RenderTextureFormat GetColorFormat() const { return m_Format; }
    int GetDepthFormat() const { return m_DepthFormat; }
    int GetDepthBits() const { return m_DepthBits; }
    bool GetSRGBReadWrite() const { return m_SRGB; }
    int GetAntiAliasing() const { return m_AntiAliasing; }
    bool GetMipMap() const { return m_MipMap; }
    bool GetGenerateMips() const { return m_GenerateMips; }
    bool GetRandomWrite() const { return m_RandomWrite; }
    int GetVolumeDepth() const { return m_VolumeDepth; }
    int GetShadowSamplingMode() const override { return m_ShadowSamplingMode; }
    TextureID GetDepthTextureID() const { return m_DepthTexID; }
    bool IsDepthReadable() const { return m_DepthReadable; }
    /// Bytes added to the device's render-texture counter at creation (0 when not created).
    int GetCountedBytes() const { return m_CountedBytes; }

    /// Sanitizes stored or set properties: sizes at least 1, anti-aliasing 1..8, a square cube map, clamped
    /// wrapping for a non-power-of-two or depth texture, no mip chain on a depth texture.
    void AwakeAfterLoad(int32_t mode) override;

    /// Creates the device surfaces (nothing when they exist); false, logged, for a size below 1, a cube map
    /// that is not square and a power of two, a size too large to halve into the device's limit, a format
    /// code the device does not know, or a surface the device could not make. A power-of-two size above the
    /// limit is halved into it.
    bool Create();
    /// Destroys the device surfaces; the current target goes back to the back buffer first (logged).
    void Release();
    bool IsCreated() const { return m_Color.object != nullptr || m_Depth.object != nullptr; }
    /// Null without a texture or render-texture support; else the texture, created when needed, or null when
    /// it cannot be.
    static RenderTexture* CreateIfSupported(RenderTexture* texture);
    /// Creates the surfaces when needed and copies the rectangle (clamped to the texture and to the origin)
    /// of the current frame buffer into the colour (or resolved) surface; false when there is nothing to copy.
    bool GrabPixels(int x, int y, int width, int height);
    RenderSurfaceHandle GetColorSurface() const { return m_Color; }
    RenderSurfaceHandle GetResolvedSurface() const { return m_Resolved; }
    RenderSurfaceHandle GetDepthSurface() const { return m_Depth; }
    /// Resolves the multisampled colour surface into the resolved one, when the texture has one.
    void ResolveAntiAliasedSurface();

    /// Makes the texture's surfaces (made when needed) at a mip level and cube face the device's render target,
    /// or the back buffer for null; false when the surfaces cannot be made.
    static bool SetActive(RenderTexture* texture, int mipLevel, int cubeFace, uint32_t flags);
    /// Binds up to 8 colour surfaces (null: the back buffer's) and a depth surface; `textures[0]` owns the first
    /// colour surface, or is null. Flags: 1 keeps the viewport, 2 resolves what stays bound, 4 and 8 need no
    /// colour or depth contents, 16 rebinds unchanged targets.
    static bool SetActiveSurfaces(int count, RenderSurfaceBase* const* colors, RenderSurfaceBase* depth,
                                  RenderTexture* const* textures, int mipLevel, int cubeFace, uint32_t flags);
    /// The render texture owning the device's current colour surface `index` (or, without one, its depth
    /// surface); null for the back buffer and for surfaces no render texture owns.
    static RenderTexture* GetActive(int index = 0);
    /// The render texture owning a surface (its colour or depth surface); null when none.
    static RenderTexture* FindBySurface(const RenderSurfaceBase* surface);
    /// Creates the empty surface registry (at device creation).
    static void InitializeSurfaceRegistry();
    /// Tells the device the surfaces' contents need not be kept; null means the back buffer's.
    static void DiscardContents(RenderTexture* texture, bool color, bool depth);
    /// Releases the surfaces of every render texture (the GL context is gone); each makes them again at its
    /// next Create.
    static void ReleaseAll();

    /// Tells the device the contents of a created texture's colour (and resolved) or depth surfaces need not
    /// be kept.
    void DiscardContents(bool color, bool depth);
    void DiscardContents() { DiscardContents(true, true); }
    /// The memory a created texture takes: GetRenderTextureMemorySize times the anti-aliasing count.
    int32_t GetRuntimeMemorySize() const;
    /// A reused temporary starts a new use: what its last user drew need not be kept, and a texture the
    /// device released meanwhile is made again unless `lazily` asks for creation at first use.
    void ResetForReuse(bool lazily);
    /// A lazily requested texture makes its surfaces at its first Create; one that still holds surfaces keeps
    /// them, so nothing is made or freed here.
    void ApplyLazyCreation() {}
    /// The temporary pool's request flags of the current use.
    void SetCreateFlags(uint32_t flags) { m_CreateFlags = flags; }
    uint32_t GetCreateFlags() const { return m_CreateFlags; }

    // What a property sheet reads of the texture.
    /// The dimension (its device numbering and the sheets' codes agree).
    int32_t GetDimension() const override { return m_Dimension; }
    int32_t GetDeviceWidth() const override { return m_Width; }
    int32_t GetDeviceHeight() const override { return m_Height; }
    int32_t GetDataWidth() const override { return m_Width; }
    int32_t GetDataHeight() const override { return m_Height; }
    int32_t GetHDREncoding() const override { return 0; }
    int32_t GetColorSpaceParameter() const override { return 0; }

    void ApplySamplerSettings() override;
    /// A texture reload leaves the surfaces alone (ReleaseAll is the render textures' reload).
    void UnloadFromDevice(bool) override {}
    void ReloadToDevice() override {}
    bool ExtractImage(const ImageView&, ImageBlitMode, bool, int) const override { return false; }

private:
    int m_Width = 256;
    int m_Height = 256;
    RenderTextureFormat m_Format = 0;
    int m_DepthFormat = 2;
    int m_DepthBits = 24;
    TextureDimension m_Dimension = kTexDim2D;
    bool m_SRGB = false;
    bool m_MipMap = false;
    bool m_GenerateMips = true;
    int m_AntiAliasing = 1;
    bool m_RandomWrite = false;
    uint32_t m_CreateFlags = 0;
    int m_VolumeDepth = 1;
    int m_ShadowSamplingMode = 2;
    bool m_DepthSurfaceFlag = false;
    bool m_DepthReadable = false;
    int32_t m_CountedBytes = 0;
    TextureID m_DepthTexID = 0;
    RenderSurfaceHandle m_Color;
    RenderSurfaceHandle m_Resolved;
    RenderSurfaceHandle m_Depth;

    /// Texel size (1/width, 1/height) and the mip count of a chain when `mips`.
    void UpdateTexelSizeAndMipCount(bool mips);
    /// Destroys whatever surfaces exist, taking them out of the registries and the byte counter.
    void DestroySurfaces();
    bool CreateSurfaces();
};

/// Bytes of a render texture's colour (all faces or slices, plus a third for a mip chain) and depth storage.
int32_t GetRenderTextureMemorySize(int width, int height, int volumeDepth, RenderTextureFormat colorFormat,
                                   int depthFormat, int dimension, bool mipMap);
/// Where the back buffer's viewport comes from while a camera renders (the cameras install it); without one,
/// or when it answers false, the screen.
using BackBufferViewportHook = bool (*)(RectInt& rect);
void SetBackBufferViewportHook(BackBufferViewportHook hook);

/// Makes the module's map of render textures by texture ID (at device creation) and installs the texture
/// subsystem's hooks in the device and the property sheets (InstallTextureDeviceHooks).
void InitializeRenderTextureMap();
/// The render texture whose colour surface carries the texture ID; null when none.
RenderTexture* FindRenderTextureByTextureID(TextureID texture);
/// Builds a setup of the surfaces (their one-shot load and store actions move into it) and makes it the
/// device's render target.
void SetRenderTargetsFromSurfaces(GfxDevice& device, int colorCount, RenderSurfaceBase* const* colors,
                                  RenderSurfaceBase* depth, int mipLevel, int cubeFace, uint32_t flags);

/// Called when a created render texture's device surfaces are released (the cameras install it).
using RenderTextureReleasedHook = void (*)(RenderTexture* texture);
void SetRenderTextureReleasedHook(RenderTextureReleasedHook hook);

/// Installs the render-texture operations of the temporary pool.
void InstallTempRenderTextureOps();

/// Adds the records of Texture, Texture2D, RenderTexture, Cubemap and Texture3D to the class driver's list.
void RegisterTextureClasses();
