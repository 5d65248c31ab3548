/*
 * Builds a render-target setup from surface records, moving each surface's one-shot load and store
 * actions into it. Refused input leaves the surfaces unchanged.
 */
#include "Runtime/Gfx/Core/Device/RenderSurface.h"

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"

RenderTargetSetup BuildRenderTargetSetup(int colorCount, RenderSurfaceBase* const* colors, RenderSurfaceBase* depth,
                                         int mipLevel, int cubemapFace, uint32_t flags)
{
    RenderTargetSetup setup;
    // Zero colours with a null array is valid and gives a depth-only setup. This test comes before
    // any surface is touched, so a refusal consumes no actions.
    if (colorCount < 0 || colorCount > kMaxColorSurfaces || (colorCount > 0 && colors == nullptr))
    {
        ErrorString(FormatString("Render target setup refused: %d colour surfaces (at most %d).", colorCount,
                                 kMaxColorSurfaces));
        return setup;
    }
    setup.colorCount = colorCount;
    setup.mipLevel = mipLevel;
    setup.cubemapFace = cubemapFace;
    setup.flags = flags;
    for (int i = 0; i < colorCount; ++i)
    {
        RenderSurfaceBase* surface = colors[i];
        setup.color[i] = surface;
        // A null slot still counts: colours {A, null, B} keep B at index 2, and slot 1 keeps its
        // zero actions.
        if (surface == nullptr)
            continue;
        setup.colorLoadAction[i] = surface->loadAction;
        setup.colorStoreAction[i] = surface->storeAction;
        // Cleared after the copy, so the actions apply to this setup alone. A surface listed twice
        // gives its actions to the first slot only.
        surface->loadAction = 0;
        surface->storeAction = 0;
    }
    setup.depth = depth;
    if (depth != nullptr)
    {
        setup.depthLoadAction = depth->loadAction;
        setup.depthStoreAction = depth->storeAction;
        depth->loadAction = 0;
        depth->storeAction = 0;
    }
    return setup;
}
