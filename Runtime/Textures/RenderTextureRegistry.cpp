// Live render textures, the active one, and the render-target switch to a texture or the back buffer.
#include "Runtime/Textures/RenderTextureRegistry.h"

#include <map>
#include <set>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Logging/LogMessageOnce.h"
#include "Runtime/Gfx/Device/GfxDevice.h"
#include "Runtime/Gfx/Device/GfxDeviceGlobals.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
std::set<RenderTexture*>& AllRenderTextures()
{
    static std::set<RenderTexture*> textures;
    return textures;
}

std::map<TextureID, RenderTexture*>& RenderTexturesByID()
{
    static std::map<TextureID, RenderTexture*> map;
    return map;
}
} // namespace

void RegisterRenderTexture(RenderTexture* texture)
{
    AllRenderTextures().insert(texture);
}

void UnregisterRenderTexture(RenderTexture* texture)
{
    AllRenderTextures().erase(texture);
    auto& map = RenderTexturesByID();
    const auto found = map.find(texture->GetTextureID());
    if (found != map.end() && found->second == texture)
        map.erase(found);
}

void MapRenderTextureID(RenderTexture* texture, TextureID id)
{
    if (id != 0)
        RenderTexturesByID()[id] = texture;
}

void InitializeRenderTextureMap()
{
    auto& map = RenderTexturesByID();
    map.clear();
    for (RenderTexture* texture : AllRenderTextures())
        if (texture->IsCreated())
            map[texture->GetTextureID()] = texture;
    static const GfxDeviceReloadHooks hooks{nullptr, &RenderTexture::ReleaseAll};
    SetGfxDeviceReloadHooks(&hooks);
}

RenderTexture* FindRenderTextureByTextureID(TextureID texture)
{
    const auto& map = RenderTexturesByID();
    const auto found = map.find(texture);
    return found != map.end() ? found->second : nullptr;
}

void SetRenderTargetsFromSurfaces(GfxDevice& device, int colorCount, RenderSurfaceBase* const* colors,
                                  RenderSurfaceBase* depth, int mipLevel, int cubeFace, uint32_t flags)
{
    device.SetRenderTargets(BuildRenderTargetSetup(colorCount, colors, depth, mipLevel, cubeFace, flags));
}

bool RenderTexture::SetActive(RenderTexture* texture, int mipLevel, int cubeFace, uint32_t flags)
{
    GfxDevice& device = GetGfxDevice();
    if (texture == nullptr)
    {
        RenderSurfaceBase* color = device.GetBackBufferColorSurface().object;
        SetRenderTargetsFromSurfaces(device, color != nullptr ? 1 : 0, &color,
                                     device.GetBackBufferDepthSurface().object, 0, -1, flags);
        return true;
    }
    if (!texture->Create())
        return false;
    if (texture->GetDimension() == kTexDim3D)
    {
        LogMessageOnce("3D RenderTexture cannot be set as active render target", kLogModeError,
                       texture->GetInstanceID());
        return false;
    }
    RenderSurfaceBase* color = texture->m_Color.object;
    SetRenderTargetsFromSurfaces(device, 1, &color, texture->m_Depth.object, mipLevel, cubeFace, flags);
    return true;
}

RenderTexture* RenderTexture::GetActive()
{
    if (!IsGfxDeviceCreated())
        return nullptr;
    const RenderSurfaceBase* color = GetGfxDevice().GetActiveRenderColorSurface(0).object;
    if (color == nullptr || color->backBuffer != 0)
        return nullptr;
    return FindRenderTextureByTextureID(color->textureID);
}

void RenderTexture::ReleaseAll()
{
    if (IsGfxDeviceCreated() && GetActive() != nullptr)
        SetActive(nullptr, 0, -1, 0);
    for (RenderTexture* texture : AllRenderTextures())
        texture->Release();
}
