// What the forward render loop asks of the lighting per object and pass, over the camera's culled lights: each
// object's light block built from its ranked lights and the quality level's pixel-light budget, the base
// pass's lights and ambient from the block, and one additional light per additive pass.
#pragma once

#include <cstdint>

struct ForwardLightingHooks;
struct RenderLoop;
struct RenderObjectData;

/// Reads what every block of a loop shares: the quality level's pixel-light budget, the scene's ambient and
/// light probes.
void BeginForwardObjectLights(RenderLoop& loop);
/// The block of `object` in the loop's buffer (kNoLightBlock when the cull found no light).
uint32_t BuildForwardObjectLights(RenderLoop& loop, const RenderObjectData& object, bool vertexLit, bool hasAdditivePass,
                                  int32_t& addLightCount);
/// The hooks above with the plain set-ups of objects without a block.
const ForwardLightingHooks& GetLitForwardLightingHooks();
