// The sky captured into the GI environment: the scene's sky material drawn around the origin into a small
// temporary target once per cube face, read back and converted into the environment's linear texels.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Vector3f.h"

class RenderSettings;

/// The direction sky shaders see the sun shine from: the named sun's transform applied to (0, 0, -1) (the
/// opposite of its forward axis), or (0, 0, -1) without a named sun.
Vector3f GISkyboxSunDirection(const RenderSettings& settings);

/// Draws the settings' sky material into each of the six faces (+X, -X, +Y, -Y, +Z, -Z) of `out` (resolution^2
/// float4 texels a face), scaled by the ambient intensity, the sky's main light black from the sun's direction. False, with `out` untouched, without render textures,
/// in an invalid device state, without a temporary target or material, or for a resolution below 1.
bool CaptureGISkybox(const RenderSettings& settings, int32_t resolution, float* out);
