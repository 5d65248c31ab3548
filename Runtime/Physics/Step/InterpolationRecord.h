// InterpolationRecord: what the fixed step keeps for a body that interpolates or extrapolates its visual
// pose: its previous simulated pose and whether it is too new to be moved yet.
#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/BodyList.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"

class Rigidbody;

struct InterpolationRecord
{
    explicit InterpolationRecord(Rigidbody* owner) : node(this), body(owner) {}

    BodyListNode<InterpolationRecord> node;
    Vector3f previousPosition{0.0f, 0.0f, 0.0f};
    Quaternionf previousRotation{0.0f, 0.0f, 0.0f, 1.0f};
    Rigidbody* body;
    /// Set when made; the next fixed step clears it.
    uint32_t reset = 1;
};
