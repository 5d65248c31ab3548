// Render surfaces and render-target setups: the device-independent part of a colour or depth surface (back
// ends append their own fields), the handle callers keep, and the setup of surfaces a draw renders into.
#pragma once

#include <cstdint>

#include "Runtime/Gfx/Core/Device/GfxDeviceTypes.h"

/// Surface flag set when the platform object could not be made (the record is still handed out).
inline constexpr uint32_t kSurfaceCreateFailed = 0x40;
/// Surface flag of records the shell describes: the storage (texture, renderbuffer, framebuffer) is the
/// shell's, so the device frees only the record.
inline constexpr uint32_t kSurfaceShellStorage = 0x80;
/// Surface flag: the texture has mipmaps.
inline constexpr uint32_t kSurfaceHasMipmaps = 2;
/// Surface flag: a depth texture sampled with comparison.
inline constexpr uint32_t kSurfaceShadowMap = 8;
/// Setup flag: bind the setup even when it equals the current one.
inline constexpr uint32_t kRenderTargetForceSet = 0x10;
/// Load action: the old contents are not needed. Any other value loads them.
inline constexpr uint8_t kSurfaceLoadDontCare = 2;
/// Store action: the contents need not be stored. Any other value stores them.
inline constexpr uint8_t kSurfaceStoreDontCare = 1;
/// Colour surfaces a setup can hold.
inline constexpr int kMaxColorSurfaces = 8;

struct RenderSurfaceBase
{
    TextureID textureID;
    int32_t width;
    int32_t height;
    int32_t depth;   ///< volume slices, 1 for depth surfaces
    int32_t samples; ///< 1 = no anti-aliasing
    uint32_t flags;  ///< the render texture's creation flags; kSurfaceCreateFailed
    int32_t dim;     ///< texture dimension code
    uint8_t loadAction;  ///< one-shot, for the next bind
    uint8_t storeAction; ///< one-shot, for the next bind
    uint8_t colorSurface;
    uint8_t backBuffer; ///< one of the device's back-buffer records, never destroyed by DestroyRenderSurface
};

/// How the shell describes one of its buffers to the engine.
struct RenderBufferDesc
{
    int32_t width;
    int32_t height;
    int32_t depth;   ///< always 1 from the shell
    int32_t samples; ///< clamped to the device's maximum
    int32_t flag;    ///< non-zero: the record gets kSurfaceShellStorage
};

/// What callers keep of a surface: a pointer to its record, null when none.
struct RenderSurfaceHandle
{
    RenderSurfaceBase* object = nullptr;

    bool IsValid() const { return object != nullptr; }
};

struct RenderTargetSetup
{
    RenderSurfaceBase* color[kMaxColorSurfaces] = {};
    RenderSurfaceBase* depth = nullptr;
    int32_t colorCount = 0;
    int32_t mipLevel = 0;
    int32_t cubemapFace = -1;
    int32_t reserved = 0;
    uint32_t flags = 0;
    uint8_t colorLoadAction[kMaxColorSurfaces] = {};
    uint8_t colorStoreAction[kMaxColorSurfaces] = {};
    uint8_t depthLoadAction = 0;
    uint8_t depthStoreAction = 0;
};

/// A setup of `colorCount` colour surfaces (at most kMaxColorSurfaces; more, or a negative count, are refused
/// with a logged error and give an empty setup) and a depth surface, either of which may be null. Each
/// surface's one-shot load and store actions move into the setup: the setup takes them and the surface's
/// bytes become 0, so a second setup built from the same surface loads and stores.
RenderTargetSetup BuildRenderTargetSetup(int colorCount, RenderSurfaceBase* const* colors, RenderSurfaceBase* depth,
                                         int mipLevel, int cubemapFace, uint32_t flags);
