// Light culling: once per camera cull, which lights of the light list take part in the camera's rendering.
// The main directional light comes first, then the other directional lights, the spot and point lights in
// view (each with its screen rectangle and world box) and those just outside it that still fade in; the
// shadowed lights get their caster culling records. Local lights are tested against the camera's planes by
// jobs of at least 16 lights each.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Rectf.h"

struct CullResults;
struct SceneCullingParameters;
struct ShadowCullData;
struct SharedLightData;

/// Fewest local lights one culling job takes.
inline constexpr int32_t kLightCullingLightsPerJob = 16;

/// Fills the results' active lights and shadowed-light records from the light list; reads the results' shadow
/// cull data for the camera's values (it must be set).
void CullLights(const SceneCullingParameters& parameters, CullResults& results);

/// The viewport-normalised rectangle a spot or point light's volume covers in the camera of `data`, clipped
/// just in front of the near plane; false (and a zero rectangle) when it covers nothing.
bool CalculateLightScreenRect(const ShadowCullData& data, const SharedLightData& light, Rectf& out);
