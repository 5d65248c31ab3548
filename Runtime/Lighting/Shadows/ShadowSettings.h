// Whether shadows can be drawn at all (the build, the device, the quality level and, for directional lights,
// the shadow distance), and the shadow fade values the render loops hand the shaders.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/Vector4f.h"

class Camera;

/// The device can sample shadow maps with depth comparison.
bool DeviceSupportsShadows();
/// `GraphicsSettings` asks for screen-space shadows (off without graphics settings).
bool ScreenSpaceShadowsEnabled();
/// The build keeps shadows, the device supports them, the quality level draws them and, for a directional
/// light, the shadow distance is above 0.
bool ShadowsEnabledForLightType(int32_t lightType);
/// As the shadows test, with soft shadows kept by the build and the quality level (2), and a shadow distance
/// above 0.
bool SoftShadowsEnabled();
/// `out` = (centre, 1 for a valid culling sphere else 0): the camera's fade sphere over its shadow distance;
/// answers the valid flag. `distance` and `radius` get the shadow distance and the sphere's radius.
bool GetShadowFadeCenterAndType(const Camera& camera, Vector4f& out, float& distance, float& radius);
/// (1 - strength, far clip / distance, 1 / (radius - f), -f / (radius - f)) with f = radius - distance / 5, so
/// shadows fade over the last fifth of the distance; (1 - strength, +infinity, 0, 1) for a radius of 0 or less.
Vector4f GetShadowFadeParams(const Camera& camera, float strength, float distance, float radius);
