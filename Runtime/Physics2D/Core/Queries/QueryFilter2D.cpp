/*
 * Decides which fixtures a 2D query may report. Callers normalise their depth bounds once, and
 * FilterQueryFixture then checks a fixture against them, the layer mask and the trigger setting,
 * returning null at the first test that fails. Settings are looked up on each call rather than
 * cached, and missing settings count as permissive.
 */
#include "Runtime/Physics2D/Core/Queries/QueryFilter2D.h"

#include <box2d/box2d.h>

#include <cmath>
#include <limits>
#include <utility>

#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Physics2D/Core/Colliders/Collider2D.h"
#include "Runtime/Physics2D/Core/Settings/Physics2DSettings.h"
#include "Runtime/Physics2D/Core/World/Physics2DHelpers.h"

DepthRange2D NormalizeDepthRange(float minimum, float maximum)
{
    const float largest = std::numeric_limits<float>::max();
    if (minimum == -std::numeric_limits<float>::infinity())
        minimum = -largest;
    if (maximum == std::numeric_limits<float>::infinity())
        maximum = largest;
    // Callers may pass bounds in order of travel: a ray falling from z 10 to z -5 gives {-5, 10}.
    if (!(minimum < maximum))
        std::swap(minimum, maximum);
    return {minimum, maximum};
}

float GetColliderDepth(const Collider2D& collider)
{
    const Quarn::Transform* transform = TransformOf(collider);
    return transform != nullptr ? transform->GetPosition().z : 0.0f;
}

Collider2D* FilterQueryFixture(const b2Fixture* fixture, int32_t layerMask, const DepthRange2D& depths)
{
    if (fixture == nullptr)
        return nullptr;
    if (fixture->IsSensor())
    {
        const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
        if (settings != nullptr && !settings->GetQueriesHitTriggers())
            return nullptr;
    }
    Collider2D* collider = Collider2D::FromFixture(fixture);
    if (collider == nullptr)
        return nullptr;
    // Bit n of the mask admits layer n: layer 8 needs the bit 256, and a mask of -1 admits all 32
    // layers.
    const Quarn::GameObject* go = collider->GetGameObjectPtr();
    if (go == nullptr || (uint32_t(layerMask) & (1u << (go->GetLayer() & 31u))) == 0)
        return nullptr;
    const float depth = GetColliderDepth(*collider);
    // Both ends are inclusive, and the negated form also rejects a depth that is not a number.
    if (!(depths.minimum <= depth && depth <= depths.maximum))
        return nullptr;
    return collider;
}

bool QueryStartsInColliders(int32_t flags)
{
    if ((flags & 1) != 0)
        return true;
    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    return settings == nullptr || settings->GetQueriesStartInColliders();
}
