/*
 * Walks the registry's camera lists and takes each camera through cull and render. A pass raises
 * the inside-render flag, copies the list, handles the cameras one at a time, then lowers the flag
 * and applies the changes the registry deferred. Cameras are carried as instance IDs and resolved
 * at each use, so one destroyed midway is passed over. The current camera ID is set before
 * culling, which lets code called during the cull or render ask the registry for it.
 */
#include "Runtime/Lighting/Cameras/CameraPasses.h"

#include <vector>

#include "Runtime/Camera/Interface/CameraRegistry.h"
#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Camera/Rendering/Culling/CullResults.h"
#include "Runtime/Lighting/Probes/ReflectionProbes.h"
#include "Runtime/Lighting/Scene/RendererScene.h"
#include "Runtime/Meshes/Renderer/Renderer.h"
#include "Runtime/Player/Modules/ModuleInterfaces.h"
#include "Runtime/Shaders/Core/Properties/ShaderPassContext.h"

namespace
{
/// Culls and renders one listed camera; an ID that no longer resolves leaves no current camera.
void CullAndRenderCamera(InstanceID id)
{
    CameraRegistry& registry = GetCameraRegistry();
    Camera* camera = PPtr<Camera>(id);
    registry.SetCurrentCameraID(camera != nullptr ? id : kInstanceIDNone);
    if (camera == nullptr || !camera->GetEnabled())
        return;
    CullResults results;
    camera->Cull(results);
    // A script may have disabled the camera while it was culled.
    camera = PPtr<Camera>(id);
    // With no global pass context the cull still happens, but its results are dropped undrawn.
    ShaderPassContext* context = GetGlobalPassContext();
    if (camera != nullptr && camera->GetEnabled() && context != nullptr)
        camera->Render(results, *context, 2u);
}
} // namespace

void RenderOffscreenCameras()
{
    CameraRegistry& registry = GetCameraRegistry();
    registry.SetInsideRender(true);
    // The loop runs over a copy, so a change to the registry's own list during a render cannot
    // invalidate the iteration.
    const std::vector<InstanceID> cameras(registry.GetOffScreenCameras().begin(), registry.GetOffScreenCameras().end());
    for (InstanceID id : cameras)
        CullAndRenderCamera(id);
    // The realtime reflection probes that are due render after the off-screen cameras.
    ReflectionProbes::Update();
    registry.SetInsideRender(false);
    registry.ApplyDeferredChanges();
}

void RenderCameras(int display)
{
    CameraRegistry& registry = GetCameraRegistry();
    registry.SetInsideRender(true);
    const std::vector<InstanceID> cameras(registry.GetOnScreenCameras().begin(), registry.GetOnScreenCameras().end());
    for (InstanceID id : cameras)
    {
        const Camera* camera = PPtr<Camera>(id);
        // A display other than 0 skips each camera, yet the flag and the deferred changes are
        // still handled. On display 0 an ID that no longer resolves is let through, and
        // CullAndRenderCamera clears the current camera for it.
        if (display != 0 || (camera != nullptr && camera->GetTargetDisplay() != display))
            continue;
        CullAndRenderCamera(id);
        // Applied after each camera, so the next one culls without the renderers erased during
        // this one.
        if (RendererScene* scene = GetRendererScene())
            scene->ApplyPendingErasures();
    }
    registry.SetInsideRender(false);
    registry.ApplyDeferredChanges();
}

void SkipFrameRendering()
{
    if (RendererScene* scene = GetRendererScene())
        scene->RefreshDirtyBounds();
    // Nothing draws this frame: the one-frame renderers the cameras were handed go unused.
    const CameraRegistry& registry = GetCameraRegistry();
    for (const auto* list : {&registry.GetOffScreenCameras(), &registry.GetOnScreenCameras()})
        for (InstanceID id : *list)
            if (Camera* camera = PPtr<Camera>(id))
                camera->ClearIntermediateRenderers();
}

void PrepareRenderersForFrame()
{
    if (IParticleSystem* particles = GetIParticleSystem())
        particles->SyncJobs();
    Renderer::UpdateQueuedRenderers(true);
}
