// The kinds of light source, as lights store them and culling reads them.
#pragma once

#include <cstdint>

/// Light types.
enum LightType : int32_t
{
    kLightSpot = 0,
    kLightDirectional = 1,
    kLightPoint = 2,
    kLightArea = 3,
};
