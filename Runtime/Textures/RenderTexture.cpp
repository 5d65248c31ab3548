#include "Runtime/Textures/RenderTexture.h"

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Gfx/Caps/GraphicsCaps.h"
#include "Runtime/Gfx/Device/GfxDevice.h"
#include "Runtime/Gfx/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Device/TextureIdMap.h"
#include "Runtime/Gfx/RenderTexture/TempRenderTexturePool.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Textures/RenderTextureRegistry.h"
#include "Runtime/Textures/TextureTransfer.h"

RenderTexture::RenderTexture(MemoryLabel label, ObjectCreationMode mode) : Texture(label, mode)
{
    m_TextureSettings.m_WrapMode = 1;
    RegisterRenderTexture(this);
}

RenderTexture::~RenderTexture()
{
    Release();
    UnregisterRenderTexture(this);
}

namespace
{
bool IsRenderTexturePowerOfTwo(int value)
{
    return value > 0 && (value & (value - 1)) == 0;
}

/// A depth colour format: depth (1) or a shadow map (3).
bool IsDepthRenderTextureFormat(RenderTextureFormat format)
{
    return format == 1 || format == 3;
}
} // namespace

bool RenderTexture::Create()
{
    if (IsCreated())
        return true;
    const InstanceID id = GetInstanceID();
    if (m_Width < 1 || m_Height < 1)
    {
        ErrorStringObject("RenderTexture.Create failed: width & height must be larger than 0", id);
        return false;
    }
    if (m_Dimension == kTexDimCube &&
        (!IsRenderTexturePowerOfTwo(m_Width) || !IsRenderTexturePowerOfTwo(m_Height) || m_Width != m_Height))
    {
        ErrorStringObject("RenderTexture.Create failed: cube maps must be power of two and width must match height",
                          id);
        return false;
    }
    GfxDevice& device = GetGfxDevice();
    if (!device.IsRenderTargetSizeSupported(m_Width, m_Height))
    {
        if (!IsRenderTexturePowerOfTwo(m_Width) || !IsRenderTexturePowerOfTwo(m_Height))
        {
            ErrorStringObject("RenderTexture.Create failed: requested size is too large.", id);
            return false;
        }
        if (GetGraphicsCaps().maxRenderTextureSize <= 3)
        {
            ErrorStringObject("RenderTexture.Create failed: maxRenderTextureSize is too small", id);
            return false;
        }
        // A power-of-two size halves into the device's limit (never below 4 a side); the fields keep it.
        while (!device.IsRenderTargetSizeSupported(m_Width, m_Height))
        {
            m_Width = m_Width / 2 > 4 ? m_Width / 2 : 4;
            m_Height = m_Height / 2 > 4 ? m_Height / 2 : 4;
            if (m_Width == 4 && m_Height == 4)
                break;
        }
    }
    // Stored codes reach here unchecked; the device's per-format tables only know the valid ones.
    if (m_Format < 0 || m_Format >= kRenderTextureFormatCount || m_DepthFormat < 0 || m_DepthFormat > 2)
    {
        ErrorStringObject("RenderTexture.Create failed: format unsupported.", id);
        return false;
    }
    if (m_TexID == 0)
        m_TexID = NextTextureID();
    MapRenderTextureID(this, m_TexID);
    m_Color = device.CreateRenderColorSurface(m_TexID, m_Width, m_Height, m_AntiAliasing, 1, m_Dimension, m_Format,
                                              m_SRGB ? 1u : 0u);
    m_Depth = device.CreateRenderDepthSurface(0, m_Width, m_Height, m_AntiAliasing, m_Dimension, m_DepthFormat, 0);
    if (m_Color.object == nullptr)
    {
        ErrorStringObject("RenderTexture.Create failed", id);
        device.DestroyRenderSurface(m_Depth);
        return false;
    }
    return true;
}

void RenderTexture::AwakeAfterLoad(int32_t mode)
{
    Texture::AwakeAfterLoad(mode);
    m_Width = m_Width > 1 ? m_Width : 1;
    m_Height = m_Height > 1 ? m_Height : 1;
    m_AntiAliasing = m_AntiAliasing < 1 ? 1 : m_AntiAliasing > 8 ? 8 : m_AntiAliasing;
    if (m_Dimension == kTexDimCube)
        m_Height = m_Width;
    const bool depth = IsDepthRenderTextureFormat(m_Format);
    if (depth)
        m_MipMap = false;
    if ((!IsRenderTexturePowerOfTwo(m_Width) || !IsRenderTexturePowerOfTwo(m_Height)) &&
        m_TextureSettings.m_WrapMode == 0)
        m_TextureSettings.m_WrapMode = 1;
    if (depth)
        m_TextureSettings.m_WrapMode = 1;
}

void RenderTexture::SetColorFormat(RenderTextureFormat format)
{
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
    m_DepthFormat = depthBits <= 0 ? 0 : depthBits < 24 ? 1 : 2;
    m_DepthBits = depthBits;
}

namespace
{
/// Logs the refusal of a shape setter on a created texture; true when the setter may go on.
bool RenderTextureShapeMayChange(const RenderTexture& texture, const char* what)
{
    if (!texture.IsCreated())
        return true;
    ErrorStringObject(FormatString("Setting %s of already created render texture is not supported!", what),
                      texture.GetInstanceID());
    return false;
}
} // namespace

void RenderTexture::SetWidth(int width)
{
    if (RenderTextureShapeMayChange(*this, "width"))
        m_Width = width;
}

void RenderTexture::SetHeight(int height)
{
    if (RenderTextureShapeMayChange(*this, "height"))
        m_Height = height;
}

void RenderTexture::SetDimension(TextureDimension dimension)
{
    if (RenderTextureShapeMayChange(*this, "dimension"))
        m_Dimension = dimension;
}

void RenderTexture::SetSRGBReadWrite(bool sRGB)
{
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

bool RenderTexture::GrabPixels(int x, int y, int width, int height)
{
    if (!Create())
        return false;
    if (x < 0)
    {
        width += x;
        x = 0;
    }
    if (y < 0)
    {
        height += y;
        y = 0;
    }
    width = width < m_Width ? width : m_Width;
    height = height < m_Height ? height : m_Height;
    if (width <= 0 || height <= 0)
        return false;
    GetGfxDevice().CopyFramebufferToTexture(m_Color, RenderSurfaceHandle(), x, y, width, height);
    return true;
}

void RenderTexture::ApplySamplerSettings()
{
    if (!IsCreated() || !IsGfxDeviceCreated())
        return;
    GetGfxDevice().SetTextureParams(m_TexID, m_Dimension, GetFilterMode(), 1, 1, 0.0f, false, 0, 0);
}

namespace
{
RenderTextureReleasedHook gReleasedHook = nullptr;
} // namespace

void SetRenderTextureReleasedHook(RenderTextureReleasedHook hook)
{
    gReleasedHook = hook;
}

void RenderTexture::Release()
{
    if (IsCreated() && GetActive() == this)
    {
        ErrorStringObject("Releasing render texture that is set to be RenderTexture.active!", GetInstanceID());
        SetActive(nullptr, 0, -1, 0);
    }
    if (IsCreated() && gReleasedHook != nullptr)
        gReleasedHook(this);
    if (!IsGfxDeviceCreated())
    {
        m_Color = RenderSurfaceHandle();
        m_Depth = RenderSurfaceHandle();
        return;
    }
    GfxDevice& device = GetGfxDevice();
    device.DestroyRenderSurface(m_Color);
    device.DestroyRenderSurface(m_Depth);
}

void RenderTexture::DiscardContents(bool color, bool depth)
{
    if (!IsCreated() || !IsGfxDeviceCreated())
        return;
    GfxDevice& device = GetGfxDevice();
    if (color && m_Color.object != nullptr)
        device.DiscardContents(m_Color);
    if (depth && m_Depth.object != nullptr)
        device.DiscardContents(m_Depth);
}

void RenderTexture::ResetForReuse(bool lazily)
{
    if (IsCreated())
        DiscardContents(true, true);
    else if (!lazily)
        Create();
}

namespace
{
RenderTexture* CreateTemp(const TempRenderTextureDesc& desc, const char* name, bool createNow)
{
    void* memory = AllocateLabelled(sizeof(RenderTexture), 16, kMemBaseObject, kAllocateOptionNone, "", __LINE__);
    if (memory == nullptr)
        return nullptr;
    RenderTexture* texture = new (memory) RenderTexture(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(texture);
    texture->SetHideFlags(61);
    texture->SetName(name);
    texture->SetWidth(desc.width);
    texture->SetHeight(desc.height);
    texture->SetFormat(desc.format);
    texture->SetDepthBits(desc.depthBits);
    texture->SetDimension(desc.dimension);
    texture->SetSRGBReadWrite(desc.sRGB);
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
    return object != nullptr && object->GetClassID() == RenderTexture::kClassID ? static_cast<RenderTexture*>(object)
                                                                                : nullptr;
}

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
    if constexpr (TransferFunction::kIsRemapping)
        return;
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_AntiAliasing, "m_AntiAliasing");
    transfer.Transfer(m_DepthFormat, "m_DepthFormat");
    transfer.Transfer(m_Format, "m_ColorFormat");
    transfer.Transfer(m_MipMap, "m_MipMap");
    transfer.Transfer(m_GenerateMips, "m_GenerateMips");
    transfer.Transfer(m_SRGB, "m_SRGB");
    transfer.Align();
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    if constexpr (TransferFunction::kIsReading)
        m_DepthBits = m_DepthFormat == 0 ? 0 : m_DepthFormat == 1 ? 16 : 24;
}

QUARN_DEFINE_OBJECT_TRANSFERS(RenderTexture)

QUARN_REGISTER_CLASS(RenderTexture, RenderTexture, nullptr, nullptr, nullptr)

void RegisterClassRecord_Texture();
void RegisterClassRecord_Texture2D();

void RegisterTextureClasses()
{
    RegisterClassRecord_Texture();       // 27
    RegisterClassRecord_Texture2D();     // 28
    RegisterClassRecord_RenderTexture(); // 84
}
