// The per-camera culling sequence: the scene-node culling jobs, the after-cull callbacks (the renderer
// scene's visibility marking among them), the per-type renderer lists, "OnWillRenderObject" to the renderers
// that listen for it, the light culling (when the parameters ask for lights), and the visible renderer records
// with their refreshed transform blocks.
#pragma once

#include "Runtime/Camera/Rendering/Culling/CullResults.h"

/// Nodes per job of the per-type sorting ranges.
inline constexpr int32_t kVisibleSortingNodesPerJob = 500;

void CullScene(SceneCullingParameters& parameters, Camera& camera, CullResults& results);
/// Fills lists 0 to 2 from the renderer scene after working off the renderer updates and dirty bounds.
void PrepareSceneCullingLists(SceneCullingParameters& parameters);
/// Installs the two functions above as camera culling's scene hooks (null-safe to call repeatedly).
void InstallSceneCullingHooks();
