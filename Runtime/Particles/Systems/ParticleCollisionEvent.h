// One particle collision as the collision module records it for the collision messages.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Vector3f.h"

struct ParticleCollisionEvent
{
    Vector3f intersection;
    Vector3f normal;
    Vector3f velocity;
    int32_t colliderInstanceID = 0;
    int32_t messageTargetInstanceID = 0;
};
