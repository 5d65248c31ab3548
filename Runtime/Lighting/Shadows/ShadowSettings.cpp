/*
 * Answers whether shadows can be drawn by asking the build, the device and the quality level in
 * turn, and works out the values that fade them with distance. It keeps no state of its own
 * between calls, and a missing manager falls back to a default instead of failing. The distance
 * and radius written by GetShadowFadeCenterAndType are in the form GetShadowFadeParams takes.
 */
#include "Runtime/Lighting/Shadows/ShadowSettings.h"

#include <limits>

#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Camera/Rendering/Culling/ShadowCullData.h"
#include "Runtime/Camera/Rendering/GraphicsSettings.h"
#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"
#include "Runtime/Lighting/Lights/Light.h"
#include "Runtime/Loading/Settings/BuildSettings.h"
#include "Runtime/Player/Settings/QualitySettings.h"

namespace
{
const QualitySetting& CurrentQuality()
{
    // Static, so that a reference to it stays valid after the return.
    static const QualitySetting kDefault;
    const QualitySettings* quality = GetQualitySettingsPtr();
    return quality != nullptr ? quality->GetCurrent() : kDefault;
}

bool BuildHasShadows(bool soft)
{
    const BuildSettings* build = GetBuildSettingsPtr();
    // Without build settings nothing is ruled out, soft shadows included.
    if (build == nullptr)
        return true;
    return build->hasShadows && (!soft || build->hasSoftShadows);
}

float CurrentShadowDistance()
{
    return CurrentQuality().shadowDistance;
}
} // namespace

bool DeviceSupportsShadows()
{
    return GetGraphicsCaps().hasShadowSamplers;
}

bool ScreenSpaceShadowsEnabled()
{
    const GraphicsSettings* settings = GetGraphicsSettingsPtr();
    return settings != nullptr && settings->m_ShaderSettings.useScreenSpaceShadows;
}

bool ShadowsEnabledForLightType(int32_t lightType)
{
    if (!BuildHasShadows(false) || !DeviceSupportsShadows() || CurrentQuality().shadows == 0)
        return false;
    return lightType != kLightDirectional || CurrentShadowDistance() > 0.0f;
}

bool SoftShadowsEnabled()
{
    // Unlike the per-type test, this needs a positive distance whatever the light's type.
    return BuildHasShadows(true) && DeviceSupportsShadows() && CurrentQuality().shadows > 1 &&
           CurrentShadowDistance() > 0.0f;
}

bool GetShadowFadeCenterAndType(const Camera& camera, Vector4f& out, float& distance, float& radius)
{
    distance = camera.GetShadowDistance();
    radius = distance;
    Vector3f centre = camera.GetPosition();
    const bool valid = CalculateShadowCullSphere(camera, centre, radius) != 0;
    out = Vector4f{centre.x, centre.y, centre.z, valid ? 1.0f : 0.0f};
    return valid;
}

Vector4f GetShadowFadeParams(const Camera& camera, float strength, float distance, float radius)
{
    if (radius <= 0.0f)
        return Vector4f{1.0f - strength, std::numeric_limits<float>::infinity(), 0.0f, 1.0f};
    // The fade starts at f and ends at radius: with both radius and distance 50, f is 40, the
    // scale 0.1 and the offset -4, giving 0 at 40 and 1 at 50. The divisor is a fifth of distance,
    // so distance must not be 0.
    const float f = radius - 0.2f * distance;
    return Vector4f{1.0f - strength, camera.GetFar() / distance, 1.0f / (radius - f), -f / (radius - f)};
}
