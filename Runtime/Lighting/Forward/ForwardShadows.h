// The shadow half of a forward run: the receivers' bounds gathered per shadowed light while the passes are
// queued, each light's shadow-map job and map (or, with screen-space shadows, its screen mask) made before the
// draws, and the receiver values and keywords a receiving pass goes up with.
#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Meshes/Geometry/Intersection.h"

class RenderTexture;
struct ActiveLight;
struct ForwardLightingHooks;
struct RenderLoop;
struct ShadowMapJobHeader;

/// A light that shadows the run's receivers.
struct ForwardShadowedLight
{
    const ActiveLight* light = nullptr;
    /// The map, or a directional light's screen mask.
    RenderTexture* shadowMap = nullptr;
    bool screenMask = false;
    Matrix4x4f worldToShadow;
    MinMaxAABB receiverBounds;
    ShadowMapJobHeader* shadowJob = nullptr;
};

/// The shadowed lights of one forward run.
struct ForwardShadowRun
{
    ForwardShadowedLight main;
    bool hasMain = false;
    dynamic_array<ForwardShadowedLight> additional{kMemTempAlloc};
    /// The camera's shadow fade: the distance and radius its fade sphere was made with.
    float fadeDistance = 0.0f;
    float fadeRadius = 0.0f;
    /// Maps rendered by the run, handed back to the pool at its end.
    dynamic_array<RenderTexture*> rendered{kMemTempAlloc};
};

/// Installs the shadow half into `hooks`.
void AddForwardShadowHooks(ForwardLightingHooks& hooks);
/// The run's record of a light, or null.
const ForwardShadowedLight* FindForwardShadowedLight(const ForwardShadowRun& run, const ActiveLight* light);
