// The finite-position guard and the approach steps of the movers.
#include "Game/Movers/MoverPlacement.h"

#include <cmath>
#include <unordered_set>

namespace Game::Placement
{
using namespace QuarnEngine;

namespace
{
/// Instance IDs of the movers that warned already (main thread only, as every behaviour message).
std::unordered_set<int32_t>& WarnedMovers()
{
    // The set lives for the whole run and is not emptied, so a mover that has warned stays silent
    // afterwards.
    static std::unordered_set<int32_t> warned;
    return warned;
}
} // namespace

bool IsFinite(Vector2 point)
{
    return std::isfinite(point.x) && std::isfinite(point.y);
}

bool IsFinite(Vector3 point)
{
    return std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z);
}

static bool IsFiniteRotation(Quaternion rotation)
{
    return std::isfinite(rotation.x) && std::isfinite(rotation.y) && std::isfinite(rotation.z) &&
           std::isfinite(rotation.w);
}

Vector2 Local2D(Ref<Transform> transform)
{
    return Vector2::FromVector3(transform->get_localPosition());
}

Vector2 World2D(Ref<Transform> transform)
{
    return Vector2::FromVector3(transform->get_position());
}

void WarnNonFinite(MonoBehaviour* mover)
{
    // One insert both tests and records: `second` is false when the ID was already there, and then
    // nothing is logged.
    if (!WarnedMovers().insert(mover->GetInstanceID()).second)
        return;
    Debug::LogWarningWithContext(Concat(mover->get_name(), ": the computed position is not finite; it stays where it was"),
                                 mover);
}

void SetLocal2D(MonoBehaviour* mover, Transform* transform, Vector2 point)
{
    Ref<Transform> checked = transform;
    // A non-finite point must not reach the transform: the next step starts from the stored
    // position, so a NaN there would spread into each later result.
    if (!IsFinite(point))
        return WarnNonFinite(mover);
    // The local z is set to 0, whatever it was: an object at z 5 ends at 0. SetLocal3D is the one
    // that keeps a depth.
    checked->set_localPosition(Vector3{point.x, point.y, 0.0f});
}

void SetLocal3D(MonoBehaviour* mover, Transform* transform, Vector3 point)
{
    Ref<Transform> checked = transform;
    if (!IsFinite(point))
        return WarnNonFinite(mover);
    checked->set_localPosition(point);
}

void SetWorld3D(MonoBehaviour* mover, Transform* transform, Vector3 point)
{
    Ref<Transform> checked = transform;
    if (!IsFinite(point))
        return WarnNonFinite(mover);
    checked->set_position(point);
}

void SetEuler(MonoBehaviour* mover, Transform* transform, Vector3 angles)
{
    Ref<Transform> checked = transform;
    if (!IsFinite(angles))
        return WarnNonFinite(mover);
    checked->set_eulerAngles(angles);
}

void SetRotation(MonoBehaviour* mover, Transform* transform, Quaternion rotation, bool local)
{
    Ref<Transform> checked = transform;
    // Only finiteness is tested, not unit length, so a normalized rotation is up to the caller.
    if (!IsFiniteRotation(rotation))
        return WarnNonFinite(mover);
    if (local)
        checked->set_localRotation(rotation);
    else
        checked->set_rotation(rotation);
}

Vector2 Eased(Vector2 from, Vector2 to, float speed)
{
    // The share is clamped: speed 10 and a 0.02 s frame give 0.2, while a 0.15 s frame gives 1.5,
    // which counts as 1 and lands on the target without overshooting.
    return Vector2::Lerp(from, to, speed * Time::get_deltaTime());
}

Vector3 Eased(Vector3 from, Vector3 to, float speed)
{
    return Vector3::Lerp(from, to, speed * Time::get_deltaTime());
}

Vector2 Stepped(Vector2 from, Vector2 to, float speed)
{
    // At speed 3 and a 0.02 s frame the step is 0.06, so a remaining 0.04 ends exactly on the
    // target.
    return Vector2::MoveTowards(from, to, speed * Time::get_deltaTime());
}

Vector3 Stepped(Vector3 from, Vector3 to, float speed)
{
    return Vector3::MoveTowards(from, to, speed * Time::get_deltaTime());
}
} // namespace Game::Placement
