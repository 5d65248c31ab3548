// The per-renderer light lists of a cull: for every visible renderer, the active lights that touch it (by
// layer, bake state and geometry: directional lights always, spot lights by their cone, point lights by their
// sphere), each with the renderer's importance of it, most important first. Built by jobs of about 500
// renderer-light pairs; the render loops' forward light set-up reads them.
#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/JobFence.h"

struct ActiveLights;
struct RendererLightPair;
struct VisibleRenderer;

/// Renderer-light pairs one job aims at.
inline constexpr int32_t kRendererLightPairsPerJob = 500;
/// Importance added for an important light, taken away for a never-per-pixel one.
inline constexpr float kImportantLightBias = 1000.0f;

/// 0 for auto, +1000 for important, -1000 for never per pixel (and 0 for any other mode).
float GetLightRenderModeBias(int32_t renderMode);
/// The falloff local lights are ranked by: 1 / (25 d² / r² + 1) for the squared distance d².
float ComputeLightDistanceFalloff(float squaredDistance, float range);

/// Schedules the lists of `renderers` over `lights` under `fence` (nothing when either is empty, and the
/// outputs are left empty); the outputs and the visible records' has-lights marks are written once it is done.
/// `probeTetrahedra` and `probeCoefficients` say what the scene's light probes hold.
void ScheduleRendererLightLists(JobFence& fence, int32_t renderPath, bool probeTetrahedra, bool probeCoefficients,
                                dynamic_array<VisibleRenderer>& renderers, const ActiveLights& lights,
                                dynamic_array<RendererLightPair>& pairs, dynamic_array<int32_t>& offsets);
