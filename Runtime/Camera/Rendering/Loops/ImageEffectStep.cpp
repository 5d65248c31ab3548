// The render loop's image-effect step: a camera that renders straight to the back buffer first grabs its
// rectangle into the chain's first texture, then the stage's chain runs; after the opaque stage the camera
// draws the transparent objects into the chain's result.
#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Camera/Rendering/Loops/RenderLoop.h"
#include "Runtime/Camera/Rendering/RenderStateHelpers.h"
#include "Runtime/Textures/RenderTexture.h"

void RenderImageEffects(RenderLoop& loop, RenderTexture* target, bool opaqueStage)
{
    Camera& camera = loop.camera;
    ImageFilters& filters = loop.imageFilters;
    const bool hasOpaque = !filters.GetOpaqueFilters().empty();
    const bool hasFilters = hasOpaque || !filters.GetFilters().empty();
    const bool needsIntermediate = camera.NeedsIntermediateTarget();
    bool grabbed = false;
    if (hasFilters && (!opaqueStage || hasOpaque) && camera.RendersStraightToBackBuffer())
    {
        RenderTexture* first =
            opaqueStage ? filters.GetFirstTemporary() : filters.GetSourceFor(needsIntermediate, true);
        if (first != nullptr)
        {
            // Every device here has the camera's vertical origin: the rounded rectangle is the device's.
            const RectInt rect = RoundRectToInt(camera.GetPixelRect());
            first->GrabPixels(rect.x, rect.y, rect.width, rect.height);
            first->SetTexelSizeFlip(false);
            grabbed = true;
        }
    }
    filters.Render(target, needsIntermediate, opaqueStage, grabbed, camera.ResolveHDR());
    if (opaqueStage && hasOpaque && !grabbed)
        camera.SetCurrentTargetTexture(filters.GetCurrentOutput());
}
