#include "Runtime/Textures/RenderTexture.h"

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Gfx/Device/GfxDevice.h"
#include "Runtime/Gfx/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Device/TextureIdMap.h"
#include "Runtime/Gfx/RenderTexture/TempRenderTexturePool.h"
#include "Runtime/Textures/RenderTextureRegistry.h"

RenderTexture::RenderTexture(MemoryLabel label, ObjectCreationMode mode) : Texture(label, mode)
{
    RegisterRenderTexture(this);
}

RenderTexture::~RenderTexture()
{
    Release();
    UnregisterRenderTexture(this);
}

bool RenderTexture::Create()
{
    if (IsCreated())
        return true;
    if (m_Width < 1 || m_Height < 1)
    {
        ErrorStringObject(FormatString("RenderTexture.Create failed: width & height must be larger than 0 (%ix%i)",
                                       m_Width, m_Height),
                          GetInstanceID());
        return false;
    }
    GfxDevice& device = GetGfxDevice();
    if (m_TexID == 0)
        m_TexID = NextTextureID();
    MapRenderTextureID(this, m_TexID);
    m_Color = device.CreateRenderColorSurface(m_TexID, m_Width, m_Height, m_AntiAliasing, 1, m_Dimension, m_Format,
                                              m_SRGB ? 1u : 0u);
    const DepthBufferFormat depth = m_DepthBits == 0 ? 0 : m_DepthBits < 24 ? 1 : 2;
    m_Depth = device.CreateRenderDepthSurface(0, m_Width, m_Height, m_AntiAliasing, m_Dimension, depth, 0);
    if (m_Color.object == nullptr)
    {
        ErrorStringObject("RenderTexture.Create failed: the device could not make its colour surface",
                          GetInstanceID());
        device.DestroyRenderSurface(m_Depth);
        return false;
    }
    return true;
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
    texture->SetDepthFormat(desc.depthBits);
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
    desc.depthBits = texture->GetDepthFormat();
    desc.format = texture->GetFormat();
    desc.dimension = static_cast<TextureDimension>(texture->GetDimension());
    desc.sRGB = texture->GetSRGBReadWrite();
    desc.antiAliasing = texture->GetAntiAliasing();
    desc.randomWrite = texture->GetRandomWrite();
    return desc;
}

void ReuseTemp(RenderTexture* texture, uint32_t flags)
{
    texture->ResetForReuse();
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

QUARN_REGISTER_CLASS(RenderTexture, RenderTexture, nullptr, nullptr, nullptr)

void RegisterClassRecord_Texture();
void RegisterClassRecord_Texture2D();

void RegisterTextureClasses()
{
    RegisterClassRecord_Texture();       // 27
    RegisterClassRecord_Texture2D();     // 28
    RegisterClassRecord_RenderTexture(); // 84
}
