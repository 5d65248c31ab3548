// Live render textures, the surfaces they own, and the switch of the device's render targets to textures or
// the back buffer.
#include "Runtime/Textures/RenderTextureRegistry.h"

#include <algorithm>
#include <list>
#include <map>
#include <unordered_map>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Logging/LogMessageOnce.h"
#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/TextureDeviceHooks.h"

namespace
{
/// Every live render texture, loaded ones moved to the front.
std::list<RenderTexture*>& AllRenderTextures()
{
    // Built on the first call, so a texture registered during static initialisation finds the list
    // ready whatever the order of the source files.
    static std::list<RenderTexture*> textures;
    return textures;
}

// Filled by CreateSurfaces and emptied by DestroySurfaces, so an ID is found while its texture has
// surfaces. The map holds plain pointers and owns nothing.
std::map<TextureID, RenderTexture*>& RenderTexturesByID()
{
    static std::map<TextureID, RenderTexture*> map;
    return map;
}

// A created texture has two entries here, its colour and its depth surface, both leading to the
// same texture.
std::unordered_map<const RenderSurfaceBase*, RenderTexture*>& RenderTexturesBySurface()
{
    static std::unordered_map<const RenderSurfaceBase*, RenderTexture*> map;
    return map;
}

BackBufferViewportHook gBackBufferViewportHook = nullptr;

// Works the level count out of the larger side: 256x64 halves eight times down to 1 and gives 9.
// The result is at least 1, which keeps the clamp in SetActiveSurfaces valid. It does not say
// whether the surface has a mip chain; SetActive passes level 0 for textures without one.
int SurfaceMipCount(const RenderSurfaceBase* surface)
{
    if (surface == nullptr || surface->backBuffer != 0)
        return 1;
    int largest = std::max(surface->width, surface->height);
    int count = 1;
    while (largest > 1)
    {
        largest >>= 1;
        ++count;
    }
    return count;
}
} // namespace

void RegisterRenderTexture(RenderTexture* texture)
{
    AllRenderTextures().push_back(texture);
}

// Reads the texture's ID, so the object must still be alive. Unlinking a texture that is not in
// the list is harmless.
void UnregisterRenderTexture(RenderTexture* texture)
{
    AllRenderTextures().remove(texture);
    UnmapRenderTextureID(texture, texture->GetTextureID());
    auto& surfaces = RenderTexturesBySurface();
    // Surfaces are searched by owner, because the texture's handles may not name them any more.
    // The iterator moves on through the result of erase, as the erased one is invalid.
    for (auto it = surfaces.begin(); it != surfaces.end();)
        it = it->second == texture ? surfaces.erase(it) : std::next(it);
}

void LinkRenderTextureAtFront(RenderTexture* texture)
{
    auto& all = AllRenderTextures();
    // Removing first keeps a single entry per texture, and also makes the call work for one that
    // was not in the list.
    all.remove(texture);
    all.push_front(texture);
}

void MapRenderTextureID(RenderTexture* texture, TextureID id)
{
    // ID 0 means no texture and is not filed. An ID already in the map passes to the new texture.
    if (id != 0)
        RenderTexturesByID()[id] = texture;
}

void UnmapRenderTextureID(RenderTexture* texture, TextureID id)
{
    auto& map = RenderTexturesByID();
    const auto found = map.find(id);
    // The entry may have passed to another texture with the same ID, and that one must stay
    // findable.
    if (found != map.end() && found->second == texture)
        map.erase(found);
}

void RegisterRenderTextureSurface(const RenderSurfaceBase* surface, RenderTexture* texture)
{
    if (surface != nullptr)
        RenderTexturesBySurface()[surface] = texture;
}

void UnregisterRenderTextureSurface(const RenderSurfaceBase* surface)
{
    if (surface != nullptr)
        RenderTexturesBySurface().erase(surface);
}

// Rebuilds both maps from the list of live textures, which is the one registry not cleared here.
// Textures without surfaces are skipped and get their entries when they are created.
void RenderTexture::InitializeSurfaceRegistry()
{
    auto& surfaces = RenderTexturesBySurface();
    surfaces.clear();
    auto& ids = RenderTexturesByID();
    ids.clear();
    for (RenderTexture* texture : AllRenderTextures())
    {
        if (!texture->IsCreated())
            continue;
        ids[texture->GetTextureID()] = texture;
        RegisterRenderTextureSurface(texture->GetColorSurface().object, texture);
        RegisterRenderTextureSurface(texture->GetDepthSurface().object, texture);
    }
}

void InitializeRenderTextureMap()
{
    RenderTexture::InitializeSurfaceRegistry();
    InstallTextureDeviceHooks();
}

RenderTexture* FindRenderTextureByTextureID(TextureID texture)
{
    const auto& map = RenderTexturesByID();
    const auto found = map.find(texture);
    return found != map.end() ? found->second : nullptr;
}

RenderTexture* RenderTexture::FindBySurface(const RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return nullptr;
    const auto& map = RenderTexturesBySurface();
    const auto found = map.find(surface);
    return found != map.end() ? found->second : nullptr;
}

void SetBackBufferViewportHook(BackBufferViewportHook hook)
{
    gBackBufferViewportHook = hook;
}

// Goes straight to the device, without the multisample resolve, the viewport and the projection
// setting of SetActiveSurfaces. The flags are those of BuildRenderTargetSetup, not those of
// SetActive.
void SetRenderTargetsFromSurfaces(GfxDevice& device, int colorCount, RenderSurfaceBase* const* colors,
                                  RenderSurfaceBase* depth, int mipLevel, int cubeFace, uint32_t flags)
{
    device.SetRenderTargets(BuildRenderTargetSetup(colorCount, colors, depth, mipLevel, cubeFace, flags));
}

// Makes a texture's surfaces, or the back buffer's for null, the first render target. The texture
// is created here if need be, and when that fails the bound targets stay as they were.
bool RenderTexture::SetActive(RenderTexture* texture, int mipLevel, int cubeFace, uint32_t flags)
{
    if (!IsGfxDeviceCreated())
        return false;
    GfxDevice& device = GetGfxDevice();
    RenderTexture* target = CreateIfSupported(texture);
    // A null target is right when null was asked for; with a texture given it means that creation
    // failed, and going on would draw into the back buffer instead.
    if (texture != nullptr && target == nullptr)
        return false;
    RenderSurfaceBase* color = nullptr;
    RenderSurfaceBase* depth = nullptr;
    int mip = 0;
    if (target != nullptr)
    {
        color = target->m_Color.object;
        depth = target->m_Depth.object;
        mip = target->HasMipmaps() ? mipLevel : 0;
    }
    else
    {
        color = device.GetBackBufferColorSurface().object;
        depth = device.GetBackBufferDepthSurface().object;
    }
    return SetActiveSurfaces(1, &color, depth, &target, mip, cubeFace, flags);
}

// Checks the request and fills the gaps with back-buffer surfaces, resolves the multisampled
// targets that are leaving, then switches the device and sets viewport and projection to match.
// The early returns come before any change to the device. `textures` may be null, and just its
// first entry is read.
bool RenderTexture::SetActiveSurfaces(int count, RenderSurfaceBase* const* colors, RenderSurfaceBase* depth,
                                      RenderTexture* const* textures, int mipLevel, int cubeFace, uint32_t flags)
{
    if (!IsGfxDeviceCreated())
        return false;
    GfxDevice& device = GetGfxDevice();
    const bool renderTextures = GetGraphicsCaps().hasRenderTextures;
    // Without render texture support the choices below all fall to the back buffer, which is a
    // single colour surface.
    if (!renderTextures)
        count = 1;
    if (count < 1 || count > kMaxColorSurfaces)
    {
        ErrorString("RenderTexture.SetActive: 1 to 8 colour surfaces can be bound");
        return false;
    }
    RenderSurfaceBase* backColor = device.GetBackBufferColorSurface().object;
    RenderSurfaceBase* chosen[kMaxColorSurfaces] = {};
    for (int i = 0; i < count; ++i)
        chosen[i] = colors != nullptr && colors[i] != nullptr && renderTextures ? colors[i] : backColor;
    RenderSurfaceBase* chosenDepth =
        depth != nullptr && renderTextures ? depth : device.GetBackBufferDepthSurface().object;
    // Without a back-buffer record (a device without a shell) the back buffer is the empty setup.
    const int setupCount = count == 1 && chosen[0] == nullptr ? 0 : count;
    // Moves the caller's bits to the places BuildRenderTargetSetup expects: 16 stays, 4 and 8
    // become 1 and 2, and 2 becomes 8. Flags of 14 (2 + 4 + 8) thus give 8 + 3 = 11. Bit 1 is not
    // passed on, as it concerns the viewport step further down.
    const uint32_t setupFlags = (flags & 16u) | ((flags >> 2) & 3u) | ((flags << 2) & 8u);

    const int mipCount = SurfaceMipCount(chosen[0]);
    // The first colour surface sets the range: level 12 on a 256x256 surface becomes 8, the last
    // of its 9 levels.
    const int mip = std::clamp(mipLevel, 0, mipCount - 1);
    RenderTexture* first = textures != nullptr ? textures[0] : nullptr;
    if (first != nullptr && first->GetDimension() == kTexDim3D)
    {
        LogMessageOnce("3D RenderTexture cannot be set as active render target", kLogModeError,
                       first->GetInstanceID());
        return false;
    }
    RenderTargetSetup setup = BuildRenderTargetSetup(setupCount, chosen, chosenDepth, mip, cubeFace, setupFlags);
    if ((flags & 4u) != 0)
        for (int i = 0; i < setupCount; ++i)
            setup.colorLoadAction[i] = kSurfaceLoadDontCare;
    if ((flags & 8u) != 0)
        setup.depthLoadAction = kSurfaceLoadDontCare;

    // A multisampled texture that stops being a target (or is asked to) is resolved into its texture.
    const int bound = device.GetActiveRenderTargetCount();
    for (int i = 0; i < bound && i < kMaxColorSurfaces; ++i)
    {
        const RenderSurfaceBase* current = device.GetActiveRenderColorSurface(i).object;
        if (current == nullptr)
            continue;
        // A surface counts as staying in whichever slot it is bound next, so a mere change of slot
        // does not cause a resolve.
        const bool stays = std::find(chosen, chosen + count, current) != chosen + count;
        if (stays && (setupFlags & 2u) == 0)
            continue;
        // GetActive asks the device what is bound now, so this loop has to run before
        // SetRenderTargets; afterwards it would find the new targets.
        RenderTexture* owner = GetActive(i);
        if (owner != nullptr && owner->GetAntiAliasing() > 1)
            owner->ResolveAntiAliasedSurface();
    }
    device.SetRenderTargets(setup);

    const bool backBuffer = chosen[0] == nullptr || chosen[0]->backBuffer != 0;
    if ((flags & 1u) == 0)
    {
        RectInt viewport{0, 0, 0, 0};
        // For the back buffer the hook is asked first, then the screen manager's size. If neither
        // has an answer, the device keeps the viewport it had.
        bool known = false;
        if (!backBuffer)
        {
            // The size is that of the chosen level: level 2 of a 256x256 surface gives a 64x64
            // viewport.
            viewport = {0, 0, chosen[0]->width >> mip, chosen[0]->height >> mip};
            known = true;
        }
        else if (gBackBufferViewportHook != nullptr && gBackBufferViewportHook(viewport))
            known = true;
        else if (const ScreenManager* screen = GetScreenManagerPtr();
                 screen != nullptr && screen->GetWidth() > 0 && screen->GetHeight() > 0)
        {
            viewport = {0, 0, screen->GetWidth(), screen->GetHeight()};
            known = true;
        }
        if (known)
            device.SetViewport(viewport);
    }
    // Where the texture origin is bottom-up the projection is not inverted. Elsewhere it is
    // inverted for every texture target, and for the back buffer only when its colour surface
    // carries flag 0x800.
    if (GetGraphicsCaps().usesBottomUpTextureOrigin)
        device.SetInvertProjectionMatrix(false);
    else
        device.SetInvertProjectionMatrix(backBuffer ? (chosen[0] != nullptr && (chosen[0]->flags & 0x800u) != 0)
                                                    : true);
    return true;
}

// Finds the texture by the surface bound in the slot. A slot without a colour surface is answered
// by the depth surface, which finds depth-only targets. Surfaces that no render texture
// registered, such as the back buffer's, give null.
RenderTexture* RenderTexture::GetActive(int index)
{
    if (!IsGfxDeviceCreated())
        return nullptr;
    const GfxDevice& device = GetGfxDevice();
    const RenderSurfaceBase* surface = device.GetActiveRenderColorSurface(index).object;
    if (surface == nullptr)
        surface = device.GetActiveRenderDepthSurface().object;
    return FindBySurface(surface);
}

void RenderTexture::ReleaseAll()
{
    // Unbinding once up front keeps Release from logging its error about the active texture. The
    // textures stay in the list and can be created again.
    if (IsGfxDeviceCreated())
        SetActive(nullptr, 0, -1, 0);
    // Front to back; a release may not unlink, so walk a copy.
    const std::list<RenderTexture*> textures = AllRenderTextures();
    for (RenderTexture* texture : textures)
        texture->Release();
}
