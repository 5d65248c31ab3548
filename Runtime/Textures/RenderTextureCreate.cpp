// A render texture's device surfaces: what the caps allow it to be made as, the sample count the device's
// masks give, the surfaces and their texture IDs, the memory they count, and their destruction.
#include <algorithm>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/PowerOfTwo.h"
#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/RenderTextureRegistry.h"

namespace rendertexturecreate
{
// Goes by the code alone, whatever the caps say, so Create refuses a cube map in format 1 or 3
// even on a device where IsNativeDepth is false for it.
bool IsDepthFormat(RenderTextureFormat format)
{
    return format == 1 || format == 3;
}

/// Colour bytes per pixel of the format codes.
constexpr int kColorBytes[kRenderTextureFormatCount] = {4, 4, 8, 4, 2, 2, 2, 4, 4, 8, 8,
                                                        16, 8, 4, 4, 2, 1, 16, 8, 4, 4, 4};
// Indexed by the depth format code: 0 has no depth buffer, 1 takes two bytes per pixel and 2 takes
// four. Callers check the range 0 to 2 first.
constexpr int kDepthBytes[3] = {0, 2, 4};

/// Colour format 1 with native depth textures, or 3 with native shadow maps: the depth surface is the texture.
bool IsNativeDepth(RenderTextureFormat format, const GraphicsCaps& caps)
{
    return (format == 1 && caps.hasNativeDepthTexture) || (format == 3 && caps.hasNativeShadowMaps);
}

/// The largest count of 1, 2, 4 and 8 at most `samples` whose bit both masks carry; 1 when none does.
int FitSamples(int samples, uint32_t colorMask, uint32_t depthMask)
{
    // The clamp keeps the shift below within 32 bits and gives a count of 1 for zero or negative
    // requests.
    samples = std::clamp(samples, 1, 8);
    // The bit number is the sample count itself, so 4 samples are bit 4 (0x10). With 8 asked and
    // both masks at 0x14, bit 8 is missing, the count halves to 4, and bit 4 ends the loop. Counts
    // of 2 and 3 drop straight to 1, which needs no bit.
    while (samples >= 2 && ((colorMask & depthMask) & (1u << samples)) == 0)
        samples = samples <= 3 ? 1 : samples / 2;
    return samples;
}
} // namespace rendertexturecreate

// Adds the colour bytes, scaled for faces or slices and mips, to one plain depth buffer. A 256x256
// 2D texture of format 0 with mips and depth format 1 gives 262144 + 87381 + 131072 = 480597 bytes
// where the caps have mipmapped render textures.
int32_t GetRenderTextureMemorySize(int width, int height, int volumeDepth, RenderTextureFormat colorFormat,
                                   int depthFormat, int dimension, bool mipMap)
{
    using namespace rendertexturecreate;
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Codes outside the tables (only a stored file has them) count nothing.
    int colorBytes = colorFormat >= 0 && colorFormat < kRenderTextureFormatCount ? kColorBytes[colorFormat] : 0;
    // The colour surface has no storage in this case, so counting it as well as the depth surface
    // would charge the texture twice.
    if (IsNativeDepth(colorFormat, caps))
        colorBytes = 0;
    const int depthBytes = depthFormat >= 0 && depthFormat <= 2 ? kDepthBytes[depthFormat] : 0;
    // The first factor is widened so the whole product is worked out in 64 bits; 16384 x 16384 at
    // 16 bytes is already 4 GiB, which the return line caps at INT32_MAX.
    int64_t bytes = int64_t(colorBytes) * width * height;
    if (dimension == kTexDimCube)
        bytes *= 6;
    else if (dimension == kTexDim3D)
        bytes *= volumeDepth;
    // Each level has a quarter of the pixels of the one before, and 1/4 + 1/16 + ... comes to a
    // third of the base level.
    if (mipMap && caps.hasMipmappedRenderTextures)
        bytes += bytes / 3;
    // Added after the face, slice and mip scaling, so depth counts once at full size even for a
    // cube or a volume.
    bytes += int64_t(depthBytes) * width * height;
    return bytes > INT32_MAX ? INT32_MAX : int32_t(bytes);
}

int32_t RenderTexture::GetRuntimeMemorySize() const
{
    // The factor is the m_AntiAliasing field, not the count CreateSurfaces fits to the masks. The
    // product is widened and capped again, because the size multiplied here may already stand at
    // INT32_MAX.
    const int64_t bytes = int64_t(GetRenderTextureMemorySize(m_Width, m_Height, m_VolumeDepth, m_Format,
                                                             m_DepthFormat, m_Dimension, m_MipMap)) *
                          m_AntiAliasing;
    return bytes > INT32_MAX ? INT32_MAX : int32_t(bytes);
}

// Checks the fields against the caps and the device, then leaves the making to CreateSurfaces. It
// may be called again at no cost, since a created texture returns true before any check; SetActive
// and GrabPixels count on that to create on first use. An oversized power-of-two texture comes out
// with smaller m_Width and m_Height.
bool RenderTexture::Create()
{
    using namespace rendertexturecreate;
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Fails without a message, unlike the checks further down, which log the reason against the
    // instance ID.
    if (!caps.hasRenderTextures || !IsGfxDeviceCreated())
        return false;
    if (IsCreated())
        return true;
    const InstanceID id = GetInstanceID();
    if (m_Width < 1 || m_Height < 1)
    {
        ErrorStringObject("RenderTexture.Create failed: width & height must be larger than 0", id);
        return false;
    }
    if (m_Dimension == kTexDimCube && (!IsPowerOfTwo(m_Width) || !IsPowerOfTwo(m_Height) || m_Width != m_Height))
    {
        ErrorStringObject("RenderTexture.Create failed: cube maps must be power of two and width must match height",
                          id);
        return false;
    }
    GfxDevice& device = GetGfxDevice();
    if (!device.IsRenderTargetSizeSupported(m_Width, m_Height))
    {
        // Only power-of-two sizes are shrunk to fit; any other size that the device refuses is an
        // error.
        if (!IsPowerOfTwo(m_Width) || !IsPowerOfTwo(m_Height))
        {
            ErrorStringObject("RenderTexture.Create failed: requested size is too large.", id);
            return false;
        }
        // The halving below stops at 4 a side, so a limit of 3 or less could not be met by it.
        if (caps.maxRenderTextureSize <= 3)
        {
            ErrorStringObject("RenderTexture.Create failed: maxRenderTextureSize is too small", id);
            return false;
        }
        // A power-of-two size halves into the device's limit (never below 4 a side); the fields keep it.
        while (!device.IsRenderTargetSizeSupported(m_Width, m_Height))
        {
            // Both sides halve together, which keeps the aspect ratio until one reaches 4: with a
            // limit of 2048, 8192x1024 becomes 4096x512 and then 2048x256. The break at 4x4 ends
            // the loop even if the device refuses that size too.
            m_Width = std::max(m_Width / 2, 4);
            m_Height = std::max(m_Height / 2, 4);
            if (m_Width == 4 && m_Height == 4)
                break;
        }
    }
    // A stored file may carry any code; the caps' per-format tables only have the valid ones.
    if (m_Format < 0 || m_Format >= kRenderTextureFormatCount || m_DepthFormat < 0 || m_DepthFormat > 2 ||
        !caps.renderTextureFormatSupported[m_Format])
    {
        ErrorStringObject("RenderTexture.Create failed: format unsupported.", id);
        return false;
    }
    // Read after the shrinking, so it describes the size the surfaces will really have.
    const bool powerOfTwo = IsPowerOfTwo(m_Width) && IsPowerOfTwo(m_Height);
    if (!powerOfTwo && caps.npotRenderTextureSupport == 0)
    {
        ErrorStringObject("RenderTexture.Create failed: non-power-of-two sizes not supported.", id);
        return false;
    }
    if (m_Dimension == kTexDimCube && (!caps.hasRenderToCubemap || IsDepthFormat(m_Format)))
    {
        ErrorStringObject("RenderTexture.Create failed: cubemap not supported.", id);
        return false;
    }
    if (m_Dimension == kTexDim3D && (!caps.has3DTextures || !caps.hasRenderTo3D))
    {
        ErrorStringObject("RenderTexture.Create failed: volume texture not supported.", id);
        return false;
    }
    return CreateSurfaces();
}

// Turns the checked fields into surfaces in a fixed order: settle formats and samples, share out
// the texture IDs, build the flags, make the surfaces, then count and register them. Nothing is
// registered until both the colour and the depth surface exist. It leans on Create's range checks,
// as m_DepthFormat indexes the caps' depth masks here without a test.
bool RenderTexture::CreateSurfaces()
{
    using namespace rendertexturecreate;
    const GraphicsCaps& caps = GetGraphicsCaps();
    GfxDevice& device = GetGfxDevice();
    const InstanceID id = GetInstanceID();
    const bool nativeDepth = IsNativeDepth(m_Format, caps);
    if (nativeDepth && m_DepthFormat == 0)
    {
        WarningStringObject("RenderTexture.Create: Depth|ShadowMap RenderTexture requested without a depth buffer. "
                            "Changing to a 16 bit depth buffer.",
                            id);
        // The field itself changes, and it must do so before the sample fitting, the depth surface
        // and the memory count read it.
        m_DepthFormat = 1;
    }
    // Codes 9 and 7 stand for whatever the device names as its default. Only the local copy is
    // replaced, so m_Format keeps the requested code.
    RenderTextureFormat format = m_Format;
    if (format == 9)
        format = device.GetDefaultHDRRTFormat();
    else if (format == 7)
        format = device.GetDefaultRTFormat();
    // The device's answer is tested before it indexes a mask table; a code outside the table gets
    // an empty mask, which makes FitSamples return 1.
    const bool formatInTable = format >= 0 && format < kRenderTextureFormatCount;

    int samples = std::clamp(m_AntiAliasing, 1, 8);
    const bool multisampling = caps.hasFramebufferMultisampling || caps.hasMultisampledRenderToTexture;
    if (!multisampling || m_Dimension != kTexDim2D)
        samples = 1;
    else if (samples >= 2)
    {
        const uint32_t colorMask = !formatInTable ? 0u
                                   : m_SRGB       ? caps.renderTextureSampleMaskSRGB[format]
                                                  : caps.renderTextureSampleMask[format];
        samples = FitSamples(samples, colorMask, caps.depthSampleMask[m_DepthFormat]);
    }
    const bool autoResolve = caps.hasMultisampledRenderToTexture;
    // Without automatic resolve a multisampled colour surface needs a second, single-sampled one
    // to be read as a texture. With 4 fitted samples, m_Resolved then gets m_TexID and m_Color
    // gets ID 0; with automatic resolve m_Color keeps m_TexID.
    const bool needsResolve = samples >= 2 && !autoResolve;
    // Decides what is really built, whatever m_MipMap asks for, and is passed on to
    // UpdateTexelSizeAndMipCount at the end so that the mip count agrees with the surface.
    const bool mipChain = m_MipMap && caps.hasMipmappedRenderTextures && IsPowerOfTwo(m_Width) &&
                          IsPowerOfTwo(m_Height) && samples == 1;

    TextureID colorID = 0;
    TextureID resolvedID = 0;
    TextureID depthID = 0;
    m_DepthReadable = false;
    if (nativeDepth)
        depthID = samples == 1 ? m_TexID : 0;
    else
    {
        if (needsResolve)
            resolvedID = m_TexID;
        else
            colorID = m_TexID;
        if (m_Dimension == kTexDim2D && samples == 1 && m_DepthFormat != 0 && caps.hasSampledRenderTargetDepth)
        {
            depthID = m_DepthTexID;
            // Remembers that m_DepthTexID is in use. Registration below and DestroySurfaces both
            // go by this flag, so it has to hold the same value from one to the other.
            m_DepthReadable = true;
        }
    }

    uint32_t colorFlags = 0;
    if (mipChain)
        colorFlags |= kSurfaceHasMipmaps;
    if (m_GenerateMips)
        colorFlags |= 0x80;
    if (m_SRGB)
        colorFlags |= 4;
    if (nativeDepth)
        colorFlags |= kSurfaceCreateFailed; // a colour surface without storage
    m_Color = device.CreateRenderColorSurface(colorID, m_Width, m_Height, samples, m_VolumeDepth, m_Dimension, format,
                                              colorFlags);
    if (needsResolve)
        m_Resolved = device.CreateRenderColorSurface(resolvedID, m_Width, m_Height, 1, m_VolumeDepth, m_Dimension,
                                                     format, colorFlags | 0x200);
    uint32_t depthFlags = 0;
    if (m_Format == 3)
    {
        depthFlags |= kSurfaceShadowMap;
        m_ShadowSamplingMode = 0;
    }
    if (m_DepthSurfaceFlag)
        depthFlags |= 0x20;
    if (depthID == 0 && m_DepthFormat == 0)
        depthFlags |= kSurfaceCreateFailed; // no depth storage
    m_Depth = device.CreateRenderDepthSurface(depthID, m_Width, m_Height, samples, m_Dimension, m_DepthFormat,
                                              depthFlags);
    // DestroySurfaces returns at once when IsCreated is false, so the three direct calls after it
    // hand back whichever surfaces were made.
    if (m_Color.object == nullptr || m_Depth.object == nullptr)
    {
        ErrorStringObject("RenderTexture.Create failed", id);
        DestroySurfaces();
        device.DestroyRenderSurface(m_Color);
        device.DestroyRenderSurface(m_Resolved);
        device.DestroyRenderSurface(m_Depth);
        m_DepthReadable = false;
        return false;
    }

    // The amount is stored because DestroySurfaces must take off exactly what was added, even if a
    // field that enters the size has changed by then.
    m_CountedBytes = GetRuntimeMemorySize();
    device.AddRenderTextureBytes(m_CountedBytes);
    MapRenderTextureID(this, m_TexID);
    Texture::RegisterTextureID(m_TexID, this);
    if (m_DepthReadable)
        Texture::RegisterTextureID(m_DepthTexID, this);
    device.SetRenderSurfaceName(m_Color.object, GetName());
    device.SetRenderSurfaceName(m_Depth.object, GetName());
    // Lets GetActive get from a bound surface back to its texture. m_Resolved is left out, as
    // SetActive binds only the colour and depth surfaces.
    RegisterRenderTextureSurface(m_Color.object, this);
    RegisterRenderTextureSurface(m_Depth.object, this);
    SetStoredColorSpaceNoApply(m_SRGB ? 1 : 0);
    UpdateTexelSizeAndMipCount(mipChain);
    ApplySamplerSettings();
    return true;
}

namespace
{
// Holds one hook at a time: setting another replaces it, and null turns the call off.
RenderTextureReleasedHook gReleasedHook = nullptr;
} // namespace

void SetRenderTextureReleasedHook(RenderTextureReleasedHook hook)
{
    gReleasedHook = hook;
}

// Undoes CreateSurfaces in two parts: first the registries and the hook, which need no device,
// then the byte count and the surfaces, which do. Calling it on a texture that is not created does
// nothing.
void RenderTexture::DestroySurfaces()
{
    if (!IsCreated())
        return;
    // The maps are keyed by surface address and texture ID, so the entries must go while the
    // handles still hold them. An entry left behind could match a later surface at the same
    // address.
    UnregisterRenderTextureSurface(m_Color.object);
    UnregisterRenderTextureSurface(m_Depth.object);
    UnmapRenderTextureID(this, m_TexID);
    Texture::UnregisterTextureID(m_TexID);
    if (m_DepthReadable)
        Texture::UnregisterTextureID(m_DepthTexID);
    m_DepthReadable = false;
    // Runs when the registries no longer know the texture but its surface handles are still filled
    // in, and also when the device is already gone.
    if (gReleasedHook != nullptr)
        gReleasedHook(this);
    // With no device there is nobody to hand the surfaces to, so the handles and the count are
    // just reset.
    if (!IsGfxDeviceCreated())
    {
        m_Color = RenderSurfaceHandle();
        m_Resolved = RenderSurfaceHandle();
        m_Depth = RenderSurfaceHandle();
        m_CountedBytes = 0;
        return;
    }
    GfxDevice& device = GetGfxDevice();
    device.AddRenderTextureBytes(-int64_t(m_CountedBytes));
    m_CountedBytes = 0;
    device.DestroyRenderSurface(m_Color);
    device.DestroyRenderSurface(m_Resolved);
    device.DestroyRenderSurface(m_Depth);
    // Empty handles keep later calls off the destroyed surfaces; ResolveAntiAliasedSurface, for
    // one, tests m_Resolved.object.
    m_Color = RenderSurfaceHandle();
    m_Resolved = RenderSurfaceHandle();
    m_Depth = RenderSurfaceHandle();
}

void RenderTexture::Release()
{
    if (IsCreated() && IsGfxDeviceCreated() && GetActive(0) == this)
    {
        ErrorStringObject("Releasing render texture that is set to be RenderTexture.active!", GetInstanceID());
        // Binds the back buffer before the surfaces go, so the device is not left drawing into a
        // destroyed target. A multisampled texture is also resolved on this path, which needs its
        // surfaces alive.
        SetActive(nullptr, 0, -1, 0);
    }
    DestroySurfaces();
}

// Null comes back for a null texture, for missing support and for a failed Create alike. A caller
// to whom null means the back buffer, as in SetActive, has to look at its own argument to tell
// them apart.
RenderTexture* RenderTexture::CreateIfSupported(RenderTexture* texture)
{
    if (texture == nullptr || !GetGraphicsCaps().hasRenderTextures)
        return nullptr;
    return texture->Create() ? texture : nullptr;
}

// Does nothing for a texture without a separate resolve surface, so callers need not know how the
// samples were set up.
void RenderTexture::ResolveAntiAliasedSurface()
{
    if (m_Resolved.object != nullptr && IsGfxDeviceCreated())
        GetGfxDevice().ResolveMultisampleSurface(m_Color, m_Resolved);
}

bool RenderTexture::GrabPixels(int x, int y, int width, int height)
{
    if (!Create())
        return false;
    // A multisampled texture with a resolve surface is read through that surface, so the copy goes
    // there and not into the multisampled one.
    const RenderSurfaceHandle target = m_AntiAliasing > 1 && m_Resolved.object != nullptr ? m_Resolved : m_Color;
    if (target.object == nullptr)
        return false;
    if (x < 0)
    {
        // The part left of the edge is cut off: x = -10 with width 100 becomes x = 0 with width
        // 90. The width must be changed before x is zeroed.
        width += x;
        x = 0;
    }
    if (y < 0)
    {
        height += y;
        y = 0;
    }
    // Limits the copy to the texture's own size, so a 1920 wide request into a 256 wide texture
    // copies 256 columns.
    width = std::min(width, m_Width);
    height = std::min(height, m_Height);
    // A rectangle clipped away copies nothing (the device never sees a negative size).
    if (width <= 0 || height <= 0)
        return false;
    GfxDevice& device = GetGfxDevice();
    device.CopyFramebufferToTexture(target, m_Depth, x, y, width, height);
    device.CountFramebufferGrab();
    return true;
}
