// The per-renderer light lists of a cull: for every visible renderer that forward lighting draws, the active
// lights that touch it (by layer, bake state and geometry: directional lights always, spot lights by their
// cone, point lights by their sphere), each with the renderer's importance of it, most important first.
// Built by jobs of about 500 renderer-light pairs; the render loops' forward light set-up reads them. Also
// the importance terms lights are ranked by and the test of a renderer lit by light probes instead of bakes.
#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/JobFence.h"

class BaseRenderer;
struct ActiveLights;
struct RendererLightPair;
struct VisibleRenderer;

/// Renderer-light pairs one job aims at.
inline constexpr int32_t kRendererLightPairsPerJob = 500;
/// Importance added for an important light, taken away for a never-per-pixel one.
inline constexpr float kImportantLightBias = 1000.0f;
/// The importance bias of each light render mode: auto, important, never per pixel, and a spare mode.
inline constexpr float kLightRenderModeBias[4] = {0.0f, kImportantLightBias, -kImportantLightBias, 0.0f};
/// Materials with a render queue above this one are drawn forward whatever the render path.
inline constexpr int32_t kLastOpaqueRenderQueue = 2500;

/// The bias of `renderMode` (0 outside the table).
float GetLightRenderModeBias(int32_t renderMode);
/// The falloff local lights are ranked by: 1 / (1 + 25 d² / r²) for the squared distance d².
float LightAttenuationForImportance(float squaredDistance, float range);
/// Whether light probes light the renderer in place of lightmaps: probe usage 1 with probe tetrahedra or 2
/// with probe coefficients, and neither of its lightmap indices names a lightmap (both at least 0xFFFE).
bool IsMissingBakeForMode(const BaseRenderer& renderer, bool probeTetrahedra, bool probeCoefficients);

/// Schedules the lists of `renderers` over `lights` under `fence`. Nothing is scheduled and the outputs are
/// left as they are when either is empty. From render path 2 on, a renderer none of whose materials is drawn
/// after the opaque queues or lacks the path's pass (deferred lighting's base pass at 2, the deferred pass
/// above) gets an empty list. The outputs and the visible records' outside-light marks are written once the
/// fence is done. `probeTetrahedra` and `probeCoefficients` say what the scene's light probes hold.
void ScheduleRendererLightLists(JobFence& fence, int32_t renderPath, bool probeTetrahedra, bool probeCoefficients,
                                dynamic_array<VisibleRenderer>& renderers, const ActiveLights& lights,
                                dynamic_array<RendererLightPair>& pairs, dynamic_array<int32_t>& offsets);
