/*
 * Draws a camera's sky through one shared table of function pointers. The setter keeps the pointer
 * without copying the table, and both camera methods check the table and the entry they call, so a
 * partly filled table simply draws no sky.
 */
#include "Runtime/Camera/Rendering/CameraSkyboxHooks.h"

#include "Runtime/Camera/Rendering/Camera.h"

namespace
{
const CameraSkyboxHooks* gSkyboxHooks = nullptr;
constexpr uint32_t kClearToSkybox = 1;
}

void SetCameraSkyboxHooks(const CameraSkyboxHooks* hooks)
{
    gSkyboxHooks = hooks;
}

const CameraSkyboxHooks* GetCameraSkyboxHooks()
{
    return gSkyboxHooks;
}

Quarn::Material* Camera::GetSkyboxMaterial() const
{
    // No component class overrides the sky per camera here: the scene's material is the camera's.
    return gSkyboxHooks != nullptr && gSkyboxHooks->getSkyboxMaterial != nullptr ? gSkyboxHooks->getSkyboxMaterial()
                                                                                 : nullptr;
}

void Camera::RenderSkybox()
{
    if (m_ClearFlags != kClearToSkybox || gSkyboxHooks == nullptr || gSkyboxHooks->renderSkybox == nullptr)
        return;
    // A null material ends here, without reaching the draw hook.
    if (Quarn::Material* material = GetSkyboxMaterial())
        gSkyboxHooks->renderSkybox(material, *this);
}
