// The forward passes' light set-up for a scene without lights: the ambient only (black without render
// settings), no main light and no vertex lights, so unlit and base passes draw with cleared light values.
#pragma once

struct ShaderPassContext;

/// Main light off, four vertex lights cleared, ambient spherical harmonics zero.
void SetupForwardBaseLights(ShaderPassContext& context);
