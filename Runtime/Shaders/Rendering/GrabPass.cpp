/*
 * Copies the current camera's rendered area into pooled textures and binds them for a pass to
 * sample. A pass without a texture name takes a fresh copy each time, replacing the previous
 * unnamed one, while passes that share a name share the first successful copy. The unnamed pointer
 * and the named list hold textures acquired from the temporary pool, so they must go back through
 * ReleaseGrabPassTextures, which also makes the next named grab take a new copy.
 */
#include "Runtime/Shaders/Rendering/GrabPass.h"

#include "Runtime/Camera/Interface/CurrentCamera.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/ScreenRect.h"
#include "Runtime/Gfx/Core/RenderTexture/TempRenderTexturePool.h"
#include "Runtime/Shaders/Rendering/Pass.h"
#include "Runtime/Shaders/Core/Properties/ShaderPassContext.h"
#include "Runtime/Textures/RenderTexture.h"

namespace Lumenkit
{
namespace
{
constexpr int kGrabFormatDefault = 7;
constexpr int kGrabFormatHDR = 9;
constexpr const char* kGrabTextureName = "GrabPass Temp";

// Holds at most one texture, acquired from the pool; null before the first unnamed grab, after a
// release and after a failed acquisition.
RenderTexture* g_UnnamedGrab = nullptr;

dynamic_array<NamedGrabTexture>& NamedList()
{
    static dynamic_array<NamedGrabTexture> list(kMemDynamicArray);
    return list;
}

RenderTexture* AcquireGrabTexture(const CurrentCameraView& view)
{
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    if (pool == nullptr)
        return nullptr;
    int width = 0;
    int height = 0;
    // A surface that is not the back buffer supplies its own size. Otherwise the camera's pixel
    // rectangle is rounded to the nearest integer, so a width of 1279.6 becomes 1280.
    const RenderSurfaceHandle active = GetGfxDevice().GetActiveRenderColorSurface(0);
    if (active.object != nullptr && active.object->backBuffer == 0)
    {
        width = active.object->width;
        height = active.object->height;
    }
    else
    {
        width = static_cast<int>(view.pixelRect.width + 0.5f);
        height = static_cast<int>(view.pixelRect.height + 0.5f);
    }
    RenderTexture* texture = pool->Acquire(width, height, 2, view.hdr ? kGrabFormatHDR : kGrabFormatDefault, 0, 0, 1);
    if (texture != nullptr)
        texture->SetName(kGrabTextureName);
    return texture;
}

void Grab(RenderTexture& texture, const CurrentCameraView& view)
{
    // The rectangle is rounded before it is converted to the device's vertical orientation, so the
    // flip works on whole pixels.
    const RectInt rect = FlipScreenRectForDevice(GetGfxDevice(), RoundRectToInt(view.renderRect));
    texture.GrabPixels(rect.x, rect.y, rect.width, rect.height);
    texture.SetTexelSizeFlip(false);
}
} // namespace

FastPropertyName GetGrabTexturePropertyName()
{
    static FastPropertyName name;
    if (!name.IsValid())
        name.Init("_GrabTexture");
    return name;
}

void ApplyGrabPass(const Pass& pass, ShaderPassContext& context)
{
    CurrentCameraView view;
    // Without a current camera there is nothing to grab; the existing textures and the context's
    // bindings stay as they were.
    if (!GetCurrentCameraView(view))
        return;
    RenderTexture* texture = nullptr;
    FastPropertyName bindName = pass.grabTextureName;
    if (!pass.grabTextureName.IsValid())
    {
        // The old texture goes back before the new one is acquired, so the pool can hand the same
        // one out again. Pointers from an earlier unnamed grab must therefore not be used after
        // this.
        if (g_UnnamedGrab != nullptr)
        {
            if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
                pool->Release(g_UnnamedGrab);
            g_UnnamedGrab = nullptr;
        }
        texture = AcquireGrabTexture(view);
        g_UnnamedGrab = texture;
        if (texture != nullptr)
            Grab(*texture, view);
        // Unnamed grabs are bound under the shared "_GrabTexture" property, so each replaces the
        // binding of the one before in the same context.
        bindName = GetGrabTexturePropertyName();
    }
    else
    {
        dynamic_array<NamedGrabTexture>& list = NamedList();
        // A hit reuses the earlier copy without grabbing again, so later passes with this name do
        // not see what was drawn since. Entries without a texture are passed over.
        for (const NamedGrabTexture& entry : list)
            if (entry.name == pass.grabTextureName && entry.texture != nullptr)
            {
                texture = entry.texture;
                break;
            }
        if (texture == nullptr)
        {
            // A name seen before whose acquisition failed tries again and gets an entry of its own.
            texture = AcquireGrabTexture(view);
            // The entry is added even when the acquisition failed, so readers of the list must
            // expect null textures and repeated names.
            list.push_back(NamedGrabTexture{pass.grabTextureName, texture});
            if (texture != nullptr)
                Grab(*texture, view);
        }
    }
    // After a failed acquisition the context keeps whatever was bound before.
    if (texture == nullptr)
        return;
    texture->SetFilterMode(1);
    context.SetTexture(bindName, texture);
}

void ReleaseGrabPassTextures()
{
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    if (g_UnnamedGrab != nullptr)
    {
        if (pool != nullptr)
            pool->Release(g_UnnamedGrab);
        g_UnnamedGrab = nullptr;
    }
    dynamic_array<NamedGrabTexture>& list = NamedList();
    // Textures go back to the pool before the list is emptied, since the entries hold the only
    // pointers kept here. Without a pool the pointers are simply dropped.
    for (const NamedGrabTexture& entry : list)
        if (pool != nullptr && entry.texture != nullptr)
            pool->Release(entry.texture);
    list.resize_uninitialized(0);
}

// Drops the pointers without returning the textures to the pool. This suits only the case where
// the textures are reclaimed or destroyed elsewhere; otherwise they would stay acquired.
void ForgetGrabPassTextures()
{
    g_UnnamedGrab = nullptr;
    NamedList().resize_uninitialized(0);
}

RenderTexture* GetUnnamedGrabTexture()
{
    return g_UnnamedGrab;
}

// Returns the live list, not a snapshot: a later ApplyGrabPass may append to it, and releasing or
// forgetting the textures empties it.
const dynamic_array<NamedGrabTexture>& GetNamedGrabTextures()
{
    return NamedList();
}
} // namespace Lumenkit
