// The record an animator's built-in root motion sends with "OnAnimatorMoveBuiltin" to the bodies on its game
// object: the world-space step and the rotation to reach. A body that moves itself sets `handled`.
#pragma once

#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"

struct AnimatorMoveBuiltinRecord
{
    Vector3f deltaPosition;
    Quaternionf rotation;
    float gravityWeight = 0.0f;
    bool handled = false;
};
