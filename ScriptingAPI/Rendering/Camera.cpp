// Camera's managed logic: the pick rays of mouse events and the render loop's three callbacks.
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
tollan::Ref<GameObject> Camera::RaycastTry(Ray ray, float distance, int32_t layerMask)
{
    return INTERNAL_CALL_RaycastTry(this, &ray, distance, layerMask, QueryTriggerInteraction::UseGlobal);
}

tollan::Ref<GameObject> Camera::RaycastTry2D(Ray ray, float distance, int32_t layerMask)
{
    return INTERNAL_CALL_RaycastTry2D(this, &ray, distance, layerMask);
}

// Each runs every combined handler, earliest first; a handler that raises ends the call there.
void Camera::FireOnPreCull(tollan::Ref<Camera> cam)
{
    if (CameraRenderCallback* handlers = Statics()->preCullCallback.Get())
        handlers->Call(cam);
}

void Camera::FireOnPreRender(tollan::Ref<Camera> cam)
{
    if (CameraRenderCallback* handlers = Statics()->preRenderCallback.Get())
        handlers->Call(cam);
}

void Camera::FireOnPostRender(tollan::Ref<Camera> cam)
{
    if (CameraRenderCallback* handlers = Statics()->postRenderCallback.Get())
        handlers->Call(cam);
}
} // namespace QuarnEngine
