/*
 * Holds a render texture's settings, their validation and their stored form, and connects render
 * textures to the temporary pool. Shape setters write plain fields that the next Create uses, and
 * they refuse once device surfaces exist, so fields and surfaces cannot drift apart through them.
 * Loaded values bypass the setters and are brought into range by AwakeAfterLoad instead. Sampler
 * settings are different: they can be sent to the device again at any time. The pool reaches the
 * file-local functions near the end through a table of function pointers.
 */
#include "Runtime/Textures/RenderTexture.h"

#include <algorithm>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/PowerOfTwo.h"
#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/TextureIdMap.h"
#include "Runtime/Gfx/Core/RenderTexture/TempRenderTexturePool.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Player/Modules/ColorSpace.h"
#include "Runtime/Textures/RenderTextureRegistry.h"
#include "Runtime/Textures/TextureTransfer.h"

RenderTexture::RenderTexture(MemoryLabel label, ObjectCreationMode mode) : Texture(label, mode)
{
    m_TextureSettings.m_WrapMode = 1;
    // The depth surface has a texture ID of its own, besides the one for colour. Without a device
    // the ID comes from the plain counter, so the object can still be constructed.
    m_DepthTexID = IsGfxDeviceCreated() ? GetRealGfxDevice().CreateTextureID() : NextTextureID();
    RegisterRenderTexture(this);
}

RenderTexture::~RenderTexture()
{
    Release();
    UnregisterRenderTexture(this);
    // The device may already be gone at shutdown, in which case there is nothing left to delete
    // the ID from.
    if (m_DepthTexID != 0 && IsGfxDeviceCreated())
        GetRealGfxDevice().DeleteTexture(m_DepthTexID);
}

void RenderTexture::ReleaseBeforeDestroy()
{
    Release();
    // The depth ID belongs to this class, so its registry entry is removed here, before the base
    // class does its own part.
    Texture::UnregisterTextureID(m_DepthTexID);
    Texture::ReleaseBeforeDestroy();
}

namespace
{
/// A depth colour format: depth (1) or a shadow map (3).
bool IsDepthRenderTextureFormat(RenderTextureFormat format)
{
    return format == 1 || format == 3;
}
} // namespace

// Must run after each change of width, height or the mip flag, since both results derive from
// them. For 256 by 64 the texel size is 1/256 by 1/64, with the second negated when the flip is
// on, and a mip chain has 1 + 8 = 9 levels. With a zero size the count is 1 and the old texel size
// stays, which avoids dividing by zero.
void RenderTexture::UpdateTexelSizeAndMipCount(bool mips)
{
    m_MipCount = 1;
    if (m_Width == 0 || m_Height == 0)
        return;
    SetTexelSize(1.0f / float(m_Width), (GetTexelSizeFlip() ? -1.0f : 1.0f) / float(m_Height));
    if (mips)
        m_MipCount = 1 + FloorLog2(std::max(m_Width, m_Height));
}

void RenderTexture::AwakeAfterLoad(int32_t mode)
{
    Texture::AwakeAfterLoad(mode);
    // Transfer writes fields directly, so these lines do the checking that the setters would have
    // done. A width of 0 becomes 1, and an anti-aliasing count of 16 becomes 8.
    m_Width = m_Width > 1 ? m_Width : 1;
    m_Height = m_Height > 1 ? m_Height : 1;
    m_AntiAliasing = m_AntiAliasing < 1 ? 1 : m_AntiAliasing > 8 ? 8 : m_AntiAliasing;
    // Cube faces are square; the width wins, so 256 by 128 becomes 256 by 256.
    if (m_Dimension == kTexDimCube)
        m_Height = m_Width;
    const bool depth = IsDepthRenderTextureFormat(m_Format);
    if (depth)
        m_MipMap = false;
    // Only wrap mode 0 is replaced for sizes that are not powers of two; other modes are kept. A
    // depth format below forces mode 1 whatever was stored.
    if ((!IsPowerOfTwo(m_Width) || !IsPowerOfTwo(m_Height)) &&
        m_TextureSettings.m_WrapMode == 0)
        m_TextureSettings.m_WrapMode = 1;
    if (depth)
        m_TextureSettings.m_WrapMode = 1;
    m_VolumeDepth = std::max(m_VolumeDepth, 1);
    LinkRenderTextureAtFront(this);
    // Comes last because it reads the size and mip flag corrected above.
    UpdateTexelSizeAndMipCount(m_MipMap);
}

void RenderTexture::SetColorFormat(RenderTextureFormat format)
{
    // Code 7 is replaced before the range check, so the device's answer is checked too. Without a
    // device, 7 is stored as it is.
    if (format == 7 && IsGfxDeviceCreated())
        format = GetGfxDevice().GetDefaultRTFormat();
    if (format < 0 || format >= kRenderTextureFormatCount)
    {
        ErrorStringObject("Invalid RenderTextureFormat!", 0);
        return;
    }
    if (IsCreated())
    {
        ErrorStringObject("Setting color format of already created render texture is not supported!",
                          GetInstanceID());
        return;
    }
    m_Format = format;
    // Depth formats take no anisotropic filtering; ApplySamplerSettings enforces the same for the
    // device.
    if (IsDepthRenderTextureFormat(format))
        m_TextureSettings.m_Aniso = 0;
}

void RenderTexture::SetDepthFormat(int depthFormat)
{
    if (depthFormat < 0 || depthFormat > 2)
    {
        ErrorStringObject("Invalid DepthBufferFormat!", 0);
        return;
    }
    if (IsCreated())
    {
        ErrorStringObject("Setting depth format of already created render texture is not supported!",
                          GetInstanceID());
        return;
    }
    m_DepthFormat = depthFormat;
}

void RenderTexture::SetDepthBits(int depthBits)
{
    if (IsCreated())
    {
        SetDepthFormat(m_DepthFormat); // logs the refusal
        return;
    }
    // Maps bits to a format code: 0 gives 0, 16 gives 1, 24 and 32 give 2. The requested number
    // itself is kept in m_DepthBits, so DescribeTemp reports 32 for a request of 32.
    m_DepthFormat = depthBits <= 0 ? 0 : depthBits < 24 ? 1 : 2;
    m_DepthBits = depthBits;
}

namespace
{
/// Logs the refusal of a shape setter on a created texture; true when the setter may go on.
bool RenderTextureShapeMayChange(const RenderTexture& texture, const char* what)
{
    // Both surfaces must be absent for a change to pass, since IsCreated is true with either one.
    // The caller must leave its field alone on false.
    if (!texture.IsCreated())
        return true;
    ErrorStringObject(FormatString("Setting %s of already created render texture is not supported!", what),
                      texture.GetInstanceID());
    return false;
}
} // namespace

void RenderTexture::SetWidth(int width)
{
    if (!RenderTextureShapeMayChange(*this, "width"))
        return;
    m_Width = width;
    UpdateTexelSizeAndMipCount(m_MipMap);
}

void RenderTexture::SetHeight(int height)
{
    if (!RenderTextureShapeMayChange(*this, "height"))
        return;
    m_Height = height;
    UpdateTexelSizeAndMipCount(m_MipMap);
}

void RenderTexture::SetMipMap(bool mipMap)
{
    if (!RenderTextureShapeMayChange(*this, "mipmap mode"))
        return;
    // On a device without mipmapped render textures a request for mips is quietly stored as false,
    // and the mip count stays 1.
    m_MipMap = mipMap && GetGraphicsCaps().hasMipmappedRenderTextures;
    UpdateTexelSizeAndMipCount(m_MipMap);
}

void RenderTexture::SetGenerateMips(bool generate)
{
    // Tests the mip and depth settings as they are at this call, so set those first. A refused
    // request for manual generation is turned into automatic generation rather than dropped, and
    // the created check still follows.
    if (!generate && m_MipMap && m_DepthFormat != 0)
    {
        WarningStringObject("Mipmapped RenderTextures with manual mip generation can't have depth buffer",
                            GetInstanceID());
        generate = true;
    }
    if (RenderTextureShapeMayChange(*this, "mipmap generation"))
        m_GenerateMips = generate;
}

void RenderTexture::SetShadowSamplingMode(int mode)
{
    // Only a shadow map, format 3, has this mode. There is no created check because the mode is
    // sampler state, which can be sent to existing textures.
    if (mode == m_ShadowSamplingMode || m_Format != 3)
        return;
    m_ShadowSamplingMode = mode;
    ApplySamplerSettings();
}

void RenderTexture::SetDimension(TextureDimension dimension)
{
    if (RenderTextureShapeMayChange(*this, "dimension"))
        m_Dimension = dimension;
}

void RenderTexture::SetSRGBReadWrite(bool sRGB)
{
    if (!RenderTextureShapeMayChange(*this, "sRGB mode"))
        return;
    // Without a device to ask, format 2 stands in as the HDR format.
    const RenderTextureFormat hdr = IsGfxDeviceCreated() ? GetGfxDevice().GetDefaultHDRRTFormat() : 2;
    m_SRGB = sRGB && GetCachedActiveColorSpace() == 1 && m_Format != hdr;
}

void RenderTexture::StoreSRGBReadWrite(bool sRGB)
{
    // Unlike SetSRGBReadWrite, this ignores colour space and format, so a pool texture reports the
    // same flag in DescribeTemp that was requested.
    if (RenderTextureShapeMayChange(*this, "sRGB mode"))
        m_SRGB = sRGB;
}

void RenderTexture::SetAntiAliasing(int samples)
{
    if (samples != 1 && samples != 2 && samples != 4 && samples != 8)
    {
        ErrorStringObject("Invalid antiAliasing value (must be 1, 2, 4 or 8)", GetInstanceID());
        return;
    }
    if (RenderTextureShapeMayChange(*this, "anti-aliasing"))
        m_AntiAliasing = samples;
}

void RenderTexture::ApplySamplerSettings()
{
    if (!IsGfxDeviceCreated())
        return;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GfxDeviceRenderer renderer = GetGfxDevice().GetRenderer();
    const bool gles = renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x ||
                      renderer == kGfxRendererOpenGLCore;
    const bool half = m_Format == 2 || m_Format == 13 || m_Format == 15;
    const bool floats = m_Format == 11 || m_Format == 12 || m_Format == 14;
    const bool depth = IsDepthRenderTextureFormat(m_Format);
    // The overrides below are made in m_TextureSettings itself and last only for the two apply
    // calls. Restoring the copy keeps the chosen filter and anisotropy, which would otherwise be
    // lost for good.
    const GLTextureSettings saved = m_TextureSettings;
    // On the OpenGL renderers, linear filtering of half-float, float and depth formats depends on
    // device support. Format 2 without hasHalfFloatLinearFilter falls back to filter mode 0; other
    // renderers keep the chosen mode.
    if (gles && (((half || depth) && !caps.hasHalfFloatLinearFilter) || (floats && !caps.hasFloatLinearFilter)))
        m_TextureSettings.m_FilterMode = 0;
    if (depth || m_DepthReadable)
        m_TextureSettings.m_Aniso = 0;
    ApplySamplerSettingsFor(m_TexID, HasMipmaps());
    // A readable depth surface is sampled through its own ID and so needs the same settings
    // applied separately.
    if (m_DepthReadable)
        ApplySamplerSettingsFor(m_DepthTexID, HasMipmaps());
    m_TextureSettings = saved;
}

void RenderTexture::DiscardContents(bool color, bool depth)
{
    // Stops a texture without surfaces here; the static overload does the work.
    if (IsCreated())
        DiscardContents(this, color, depth);
}

void RenderTexture::DiscardContents(RenderTexture* texture, bool color, bool depth)
{
    if (!IsGfxDeviceCreated())
        return;
    GfxDevice& device = GetGfxDevice();
    // Null selects the back buffer, which has no resolved surface, hence the empty handle below.
    // Each surface is tested on its own, as a texture may have colour without depth or the
    // reverse.
    RenderSurfaceHandle colorSurface = texture != nullptr ? texture->m_Color : device.GetBackBufferColorSurface();
    RenderSurfaceHandle resolved = texture != nullptr ? texture->m_Resolved : RenderSurfaceHandle();
    RenderSurfaceHandle depthSurface = texture != nullptr ? texture->m_Depth : device.GetBackBufferDepthSurface();
    if (color && colorSurface.object != nullptr)
        device.DiscardContents(colorSurface);
    if (color && resolved.object != nullptr)
        device.DiscardContents(resolved);
    if (depth && depthSurface.object != nullptr)
        device.DiscardContents(depthSurface);
}

// A texture that kept its surfaces only has its contents discarded, so its next user must not
// expect old pixels or a cleared image. One without surfaces gets them now, or stays without when
// `lazily` is set.
void RenderTexture::ResetForReuse(bool lazily)
{
    if (IsCreated())
        DiscardContents(true, true);
    else if (!lazily)
        Create();
}

namespace
{
// Builds a pool texture from its description, or returns null when memory runs out. All settings
// must come before Create, because the shape setters refuse afterwards.
RenderTexture* CreateTemp(const TempRenderTextureDesc& desc, const char* name, bool createNow)
{
    void* memory = AllocateLabelled(sizeof(RenderTexture), 16, kMemBaseObject, kAllocateOptionNone, "", __LINE__);
    if (memory == nullptr)
        return nullptr;
    // The object is built in place with the same memory label its block was allocated under.
    RenderTexture* texture = new (memory) RenderTexture(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(texture);
    texture->SetHideFlags(61);
    texture->SetName(name);
    texture->SetWidth(desc.width);
    texture->SetHeight(desc.height);
    texture->SetFormat(desc.format);
    texture->SetDepthBits(desc.depthBits);
    texture->SetDimension(desc.dimension);
    texture->StoreSRGBReadWrite(desc.sRGB);
    texture->SetAntiAliasing(desc.antiAliasing);
    texture->SetRandomWrite(desc.randomWrite);
    if (createNow)
        texture->Create();
    return texture;
}

InstanceID TempInstanceID(const RenderTexture* texture)
{
    return texture->GetInstanceID();
}

RenderTexture* FindTemp(InstanceID id)
{
    Object* object = Object::FindInstanceIDInMap(id);
    // The ID may belong to no object or to one of another class; both give null, so the cast is
    // made only on a real RenderTexture.
    return object != nullptr && object->GetClassID() == RenderTexture::kClassID ? static_cast<RenderTexture*>(object)
                                                                                : nullptr;
}

// Reads back the same eight settings that CreateTemp applies. Keep the two in step: a setting
// handled by only one of them would make the description differ from the request.
TempRenderTextureDesc DescribeTemp(const RenderTexture* texture)
{
    TempRenderTextureDesc desc;
    desc.width = texture->GetWidth();
    desc.height = texture->GetHeight();
    desc.depthBits = texture->GetDepthBits();
    desc.format = texture->GetFormat();
    desc.dimension = static_cast<TextureDimension>(texture->GetDimension());
    desc.sRGB = texture->GetSRGBReadWrite();
    desc.antiAliasing = texture->GetAntiAliasing();
    desc.randomWrite = texture->GetRandomWrite();
    return desc;
}

void ReuseTemp(RenderTexture* texture, uint32_t flags)
{
    // With the lazy flag, missing surfaces stay missing until the first Create; without it they
    // are made again here.
    texture->ResetForReuse((flags & kTempRenderTextureCreateLazily) != 0);
    texture->SetCreateFlags(flags);
    if ((flags & kTempRenderTextureCreateLazily) != 0)
        texture->ApplyLazyCreation();
}

void DestroyTemp(RenderTexture* texture)
{
    Object::DeleteObject(texture);
}
} // namespace

void InstallTempRenderTextureOps()
{
    TempRenderTextureOps ops;
    ops.create = &CreateTemp;
    ops.instanceID = &TempInstanceID;
    ops.find = &FindTemp;
    ops.describe = &DescribeTemp;
    ops.reuse = &ReuseTemp;
    ops.destroy = &DestroyTemp;
    SetTempRenderTextureOps(ops);
}

template <class TransferFunction> void RenderTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // A remapping pass stops after the base class, since the fields below are plain values with no
    // object references to remap.
    if constexpr (TransferFunction::kIsRemapping)
        return;
    // The names and order of these calls define the stored form, so changing either affects data
    // already saved. Fields not listed here, such as the dimension and volume depth, are not
    // stored.
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_AntiAliasing, "m_AntiAliasing");
    transfer.Transfer(m_DepthFormat, "m_DepthFormat");
    // The stored name differs from the member's name; renaming the member must not change this
    // string.
    transfer.Transfer(m_Format, "m_ColorFormat");
    transfer.Transfer(m_MipMap, "m_MipMap");
    transfer.Transfer(m_GenerateMips, "m_GenerateMips");
    transfer.Transfer(m_SRGB, "m_SRGB");
    // Three one-byte flags come just before, so the stream is aligned again before the settings
    // block.
    transfer.Align();
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    // Depth bits are not stored but derived from the format code on reading: 0 gives 0, 1 gives 16
    // and 2 gives 24. A texture saved after a request for 32 bits therefore loads with 24.
    if constexpr (TransferFunction::kIsReading)
        m_DepthBits = m_DepthFormat == 0 ? 0 : m_DepthFormat == 1 ? 16 : 24;
}

QUARN_DEFINE_OBJECT_TRANSFERS(RenderTexture)

QUARN_REGISTER_CLASS(RenderTexture, RenderTexture, nullptr, nullptr, nullptr)

void RegisterClassRecord_Texture();
void RegisterClassRecord_Texture2D();
void RegisterClassRecord_Cubemap();
void RegisterClassRecord_Texture3D();

// Calling each function by name also makes the linker keep the code that defines it, even when
// that code sits in a static library.
void RegisterTextureClasses()
{
    RegisterClassRecord_Texture();       // 27
    RegisterClassRecord_Texture2D();     // 28
    RegisterClassRecord_RenderTexture(); // 84
    RegisterClassRecord_Cubemap();       // 89
    RegisterClassRecord_Texture3D();     // 117
}
