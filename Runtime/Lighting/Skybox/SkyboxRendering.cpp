/*
 * Draws the sky around the camera by temporarily replacing the device's world and projection
 * matrices. The order matters: the old matrices are saved, the sky's are set, the sun is written
 * to the device's built-in shader values, the cube or sphere is drawn, and the saved matrices are
 * put back.
 */
#include "Runtime/Lighting/Skybox/SkyboxRendering.h"

#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Gfx/Builtins/BuiltinShaderParamNames.h"
#include "Runtime/Gfx/Core/Device/BuiltinShaderParamValues.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Lighting/Forward/ForwardLightSetup.h"
#include "Runtime/Lighting/Lights/Light.h"
#include "Runtime/Lighting/Settings/RenderSettings.h"
#include "Runtime/Lighting/Skybox/SkyboxMeshes.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Core/Properties/ShaderPassContext.h"

namespace skyboxrendering
{
constexpr int kCubeFaces = 6;

/// The camera's projection with the near plane at `nearPlane` and the far plane at infinity (a 90 degree
/// square view for an orthographic camera).
Matrix4x4f SkyProjection(const Camera& camera, float nearPlane)
{
    Matrix4x4f projection;
    if (camera.GetOrthographic())
    {
        // With the entries set below, identity with a zero corner gives w = -z and unit x and y
        // scales, which is the 90 degree view.
        projection.SetIdentity();
        projection.Get(3, 3) = 0.0f;
    }
    else
        projection = camera.CalculateProjectionMatrix(nearPlane, camera.GetFar() * 10.0f, camera.GetFov(),
                                                      camera.GetAspect());
    // These entries put depth -1 at the near plane and let it approach 0.999999 with distance, so
    // it stays below 1 and no far plane can clip the sky.
    projection.Get(2, 2) = -0.999999f;
    projection.Get(3, 2) = -1.0f;
    projection.Get(2, 3) = -1.999999f * nearPlane;
    return projection;
}

void SetBuiltin(GfxDevice& device, const char* name, const Vector4f& value)
{
    int index = -1;
    // An unknown name or an index outside the table is skipped without an error.
    if (FindBuiltinVector(name, &index) && index >= 0 && index < kBuiltinVectorCount)
        device.GetBuiltinParamValues().vectors[index] = value;
}
} // namespace skyboxrendering

void SetupSkyboxLightParams(GfxDevice& device, const RenderSettings* settings)
{
    using namespace skyboxrendering;
    Light* sun = settings != nullptr ? settings->GetSun() : nullptr;
    Quarn::GameObject* owner = sun != nullptr ? sun->GetGameObjectPtr() : nullptr;
    auto* transform = owner != nullptr ? static_cast<const Quarn::Transform*>(owner->FindTransform()) : nullptr;
    if (transform != nullptr)
    {
        // The light shines along its local +z, so -z points back towards it. An unrotated sun
        // gives (0, 0, -1), the same direction as the fallback without a sun.
        const Vector3f from = transform->TransformDirection(Vector3f{0, 0, -1});
        const ColorRGBA color = GetLightShaderColor(sun->GetLightData());
        SetBuiltin(device, "_WorldSpaceLightPos0", Vector4f{from.x, from.y, from.z, 0.0f});
        SetBuiltin(device, "_LightColor0", Vector4f{color.r, color.g, color.b, color.a});
    }
    else
    {
        SetBuiltin(device, "_WorldSpaceLightPos0", Vector4f{0, 0, -1, 0});
        SetBuiltin(device, "_LightColor0", Vector4f{0, 0, 0, 0});
    }
    // Setting up zero lights darkens the slots left by earlier draws; the keyword changes that
    // come with it land in a throwaway context.
    ShaderPassContext unused;
    SetupVertexLitLights(0, nullptr, unused);
}

void RenderSkybox(Quarn::Material* material, Camera& camera)
{
    using namespace skyboxrendering;
    if (material == nullptr || !IsGfxDeviceCreated())
        return;
    GfxDevice& device = GetGfxDevice();
    // Copies, taken before anything is changed, so the restore below gets the caller's values.
    const Matrix4x4f world = device.GetWorldMatrix(), view = device.GetViewMatrix(),
                     projection = device.GetProjectionMatrix();
    // With near 0.3 and far 100, the near plane moves in to 0.003 and the unit mesh is scaled to
    // 1000.
    const float nearPlane = camera.GetNear() * 0.01f;
    const float farPlane = camera.GetFar() * 10.0f;
    const Vector3f position = camera.GetPosition();
    Matrix4x4f sky;
    sky.SetScale(Vector3f{farPlane, farPlane, farPlane});
    // The fourth column moves the mesh to the camera, so the sky shows no parallax as the camera
    // moves.
    sky.Get(0, 3) = position.x;
    sky.Get(1, 3) = position.y;
    sky.Get(2, 3) = position.z;
    device.SetProjectionMatrix(SkyProjection(camera, nearPlane));
    device.SetViewMatrix(view);
    device.SetWorldMatrix(sky);
    SetupSkyboxLightParams(device, GetRenderSettings());
    // Only the pass count picks the geometry: exactly six means one pass per cube face, any other
    // number the sphere.
    if (material->GetPassCount() == kCubeFaces)
        for (int face = 0; face < kCubeFaces; ++face)
            DrawSkyboxCubeFace(material, face);
    else
        DrawSkyboxSphere(material, material->GetShader());
    device.SetWorldMatrix(world);
    device.SetViewMatrix(view);
    device.SetProjectionMatrix(projection);
}

Quarn::Material* GetSceneSkyboxMaterial()
{
    const RenderSettings* settings = GetRenderSettings();
    return settings != nullptr ? settings->GetSkyboxMaterial() : nullptr;
}
