// GI inputs: the ambient colours the GI kit is fed, and the 128-bit content hashes by which the GI runtime tells
// whether the environment, a light or a material changed (SpookyHash chains over the values).
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Hash128.h"

class RenderSettings;
namespace Quarn
{
class Material;
}

/// Hashes `bytes` with the running value as seed; the result is the new running value.
void HashChain(Hash128& running, const void* bytes, size_t size);

/// Each channel times the ambient intensity, r, g and b then through the sRGB curve.
ColorRGBA GetAmbientSkyColorForGI(const RenderSettings& settings);
ColorRGBA GetAmbientEquatorColorForGI(const RenderSettings& settings);
ColorRGBA GetAmbientGroundColorForGI(const RenderSettings& settings);
/// Each channel times the ambient intensity.
ColorRGBA GetAmbientSkyColorScaled(const RenderSettings& settings);
ColorRGBA GetAmbientEquatorColorScaled(const RenderSettings& settings);
ColorRGBA GetAmbientGroundColorScaled(const RenderSettings& settings);

/// (0, 0) when the environment feeds no realtime GI (no intensity).
Hash128 ComputeEnvironmentHash(const RenderSettings& settings);
/// The sorted property entries, the lightmap flags and the keyword text; (0, 0) for no material.
Hash128 HashMaterialForGI(const Quarn::Material* material);
/// Each float as trunc(x x 1000 + 0.5), hashed in one chain.
Hash128 HashQuantizedVector3(const float values[3]);
Hash128 HashQuantizedMatrix4x4(const float values[16]);

/// What of a light its GI identity covers.
struct GILightParameters
{
    int32_t type = 2; ///< 0 spot, 1 directional, 2 point, 3 area
    float worldMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; ///< column-major, translation last
    float range = 10.0f;
    float spotAngle = 30.0f;
    ColorRGBA color{1, 1, 1, 1};
    float intensity = 1.0f;
    float bounceIntensity = 1.0f;
    int32_t shadowType = 0;
};
/// A directional light's position does not count.
Hash128 ComputeLightHash(const GILightParameters& light);
