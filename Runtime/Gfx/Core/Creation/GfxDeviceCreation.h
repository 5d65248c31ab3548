// Device creation at engine start: the renderer the shell selected, the creation flags, the one global device,
// and the services higher libraries install for it (the back ends' factories, the render-texture steps).
#pragma once

#include <cstdint>

#include "Runtime/Gfx/Core/Device/GfxDeviceTypes.h"

class GfxDevice;

/// Creation flag values.
enum GfxDeviceCreationFlags : uint32_t
{
    kGfxCreateThreaded = 0x1,
    kGfxCreateRealDeviceOption = 0x2,
    kGfxCreateDirect = 0x4, ///< the real device without a client
    kGfxCreateNotGlobal = 0x20,
};

/// What the libraries above the device layer give device creation. Each entry may be null: a missing back end
/// creates nothing, a missing render-texture step is skipped.
struct GfxDeviceCreationServices
{
    /// The OpenGL ES device at a GL level (4: from the selected rendering API); null when it cannot be made.
    GfxDevice* (*createGfxDeviceGLES)(int level);
    /// The Metal device; null when it cannot be made.
    GfxDevice* (*createGfxDeviceMetal)();
    /// The render-texture code's own map of textures by ID.
    void (*initializeRenderTextureMap)();
    /// Makes the back buffer the active render target (no render texture active).
    void (*activateBackBuffer)();
};

/// Installs the services; null removes them.
void SetGfxDeviceCreationServices(const GfxDeviceCreationServices* services);
const GfxDeviceCreationServices& GetGfxDeviceCreationServices();

/// The renderer of a shell rendering API: 2 gives OpenGL ES 2, 3 OpenGL ES 3, 4 Metal, anything else none.
GfxDeviceRenderer RendererForRenderingAPI(int api);

/// The flags creation passes on: `flags`, the threaded bit (more than one processor and a human in control;
/// the forced threading mode of this program is 0, automatic) and the direct-creation bit.
uint32_t ComputeGfxDeviceCreationFlags(uint32_t flags);

/// The real device of `renderer`: OpenGL ES 2, 3 and OpenGL core make the GL device at the selected level,
/// Metal the Metal device; anything else (none included) gives null. `option` is passed on unread.
GfxDevice* CreateRealGfxDevice(GfxDeviceRenderer renderer, int option);

/// Creates the device for the selected rendering API: runs the device-creation callbacks first (in order),
/// creates the real device, makes it global unless `flags` has kGfxCreateNotGlobal, then finishes the caps,
/// makes the texture-ID map and runs the render-texture steps. Null (nothing made global) on failure.
GfxDevice* InitializeGfxDevice(uint32_t flags);
