// Camera culling: the script notice before the cull, the recursion guard, the culling parameters (frustum
// planes, masks and per-layer far distances) and the hand-off to the scene culling installed from above.
#include <algorithm>
#include <cmath>

#include "Runtime/Camera/Interface/CameraRegistry.h"
#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Camera/Rendering/Culling/CullResults.h"
#include "Runtime/Camera/Rendering/Culling/ShadowCullData.h"
#include "Runtime/Camera/Rendering/RenderStateHelpers.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Messages/NativeMessages.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Player/Settings/QualitySettings.h"

void Camera::Cull(CullResults& results)
{
    RunCulling(4u | (m_OcclusionCulling ? 2u : 0u), results);
}

void Camera::RunCulling(uint32_t options, CullResults& results)
{
    if (m_IsCulling)
    {
        ErrorStringObject(kRecursiveCullingError, GetInstanceID());
        return;
    }
    if (!HasDrawableView())
        return;
    MessageArgument none;
    SendNativeMessage(kOnPreCull, none);
    const bool active = GetGameObjectPtr() != nullptr && GetGameObjectPtr()->IsActive();
    if (!((active && GetEnabled()) || (options & 1u) != 0))
        return;
    m_IsCulling = true;
    SceneCullingParameters& parameters = results.parameters;
    parameters = SceneCullingParameters{};
    FillCullingParameters(parameters);
    parameters.useShadowCasterCulling = (options & 4u) != 0;
    parameters.renderingPath = ResolveRenderingPath();
    parameters.forwardPath = parameters.renderingPath == 1;
    parameters.cullLights = true;
    const SceneCullingHooks& hooks = GetSceneCullingHooks();
    if (hooks.prepareScene != nullptr)
        hooks.prepareScene(parameters);
    if (parameters.useShadowCasterCulling && results.shadowCullData == nullptr)
    {
        results.shadowCullData = QUARN_NEW(ShadowCullData, kMemTempAlloc)();
        SetupShadowCullData(*this, GetPosition(), results.replacementShader, results.replacementTag, &parameters,
                            *results.shadowCullData);
    }
    if (hooks.cullScene != nullptr)
        hooks.cullScene(parameters, *this, results);
    results.isValid = true;
    m_IsCulling = false;
}

void Camera::FillCullingParameters(SceneCullingParameters& parameters) const
{
    const Matrix4x4f worldToClip = GetWorldToClipMatrix();
    parameters.worldToClip = worldToClip;
    parameters.position = GetPosition();
    FrustumPlane planes[6];
    ExtractProjectionPlanes(worldToClip, planes);
    for (int i = 0; i < 6; ++i)
        parameters.planes[i] = Plane{{planes[i].x, planes[i].y, planes[i].z}, planes[i].d};
    float base = 0.0f;
    if (!m_ImplicitWorldToCamera)
    {
        // The far plane faces the camera: its normal negated is the view direction.
        base = parameters.planes[5].d - m_FarClip;
        parameters.viewDirection = -parameters.planes[5].normal;
    }
    else
    {
        // Near and far exactly from the transform: the plane matrix loses precision far out.
        const Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
        const Vector3f p = cameraToWorld.GetPosition();
        Vector3f z{cameraToWorld.Get(0, 2), cameraToWorld.Get(1, 2), cameraToWorld.Get(2, 2)};
        const float length = Magnitude(z);
        z = length < 0.00001f ? Vector3f{0, 0, 0} : z / length;
        // The camera looks down its -z: its view direction is the third column negated.
        const Vector3f view = -z;
        parameters.planes[4] = Plane{view, -Dot(p, view) - m_NearClip};
        base = Dot(p, view);
        parameters.planes[5] = Plane{-view, base + m_FarClip};
        parameters.viewDirection = view;
    }
    parameters.orthographic = m_Orthographic;
    parameters.fieldOfView = m_FieldOfView;
    parameters.orthographicSize = m_OrthographicSize;
    parameters.pixelHeight = int32_t(GetPixelRect().height);
    parameters.planeCount = 6;
    parameters.cullingMask = m_CullingMask.m_Bits;
    if (m_LayerCullSpherical)
    {
        for (int layer = 0; layer < 32; ++layer)
            parameters.layerFarDistances[layer] = m_LayerCullDistances[layer];
        parameters.layerCullMode = kLayerCullSpherical;
    }
    else
    {
        // Plane distances along the view direction from the world origin: the camera's own distance (the base)
        // plus the layer's distance from it; 0 culls at the far plane.
        for (int layer = 0; layer < 32; ++layer)
            parameters.layerFarDistances[layer] =
                base + (m_LayerCullDistances[layer] != 0.0f ? m_LayerCullDistances[layer] : m_FarClip);
        parameters.layerCullMode = kLayerCullPlanar;
    }
}

float Camera::GetShadowDistance() const
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    const float distance = quality != nullptr ? quality->GetCurrentShadowDistance() : QualitySetting{}.shadowDistance;
    return std::min(m_FarClip, distance);
}

int Camera::ResolveRenderingPath() const
{
    // Paths 2 and 3 need deferred capabilities that no device here reports: they render forward.
    return m_RenderingPath == 0 ? 0 : 1;
}
