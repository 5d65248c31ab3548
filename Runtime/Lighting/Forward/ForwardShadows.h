// The shadow half of a forward run: the receivers' bounds gathered per shadowed light while the passes are
// queued, each light's shadow-map job and map (or, with screen-space shadows, its screen mask) made before the
// draws unless the camera's shadow cache holds them from an earlier run of the render, and the receiver values
// and keywords a receiving pass goes up with.
#pragma once

#include <cstdint>

#include "Runtime/Camera/Rendering/LightShadowCache.h"
#include "Runtime/Core/Allocator/MemoryLabel.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Meshes/Geometry/Intersection.h"

struct ActiveLight;
struct ForwardLightingHooks;
struct RenderLoop;
struct ShadowMapJobHeader;

/// A light that shadows the run's receivers.
struct ForwardShadowedLight
{
    const ActiveLight* light = nullptr;
    /// The map (or a directional light's screen mask) and the receiver values, made now or found in the
    /// camera's cache, which owns the map.
    CachedLightShadow shadow;
    bool cached = false;
    MinMaxAABB receiverBounds;
    ShadowMapJobHeader* shadowJob = nullptr;
};

/// The shadowed lights of one forward run.
struct ForwardShadowRun
{
    ForwardShadowedLight main;
    bool hasMain = false;
    /// Kept with the run between frames (runs are reused), so not of the frame's temporary memory.
    dynamic_array<ForwardShadowedLight> additional{kMemShadow};
    /// The camera's shadow fade: the distance and radius its fade sphere was made with.
    float fadeDistance = 0.0f;
    float fadeRadius = 0.0f;
    /// Lights whose map the run drew (those found in the camera's cache are not drawn again).
    int32_t renderedCount = 0;
};

/// Frees the runs the calling thread keeps for its next forward runs (at shutdown).
void FreeKeptForwardShadowRuns();
/// Installs the shadow half into `hooks`.
void AddForwardShadowHooks(ForwardLightingHooks& hooks);
/// The run's record of a light, or null.
const ForwardShadowedLight* FindForwardShadowedLight(const ForwardShadowRun& run, const ActiveLight* light);
