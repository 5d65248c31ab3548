// The 3D queries' overloads and the 3D body's moves: trigger mode 0 where the caller gives none, a ray taken
// apart into origin and direction, a sphere cast as a capsule cast of one centre, struct arguments by address.
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
// The vectors are by-value parameters, so the addresses handed on point at this call's own copies:
// they are valid only until it returns, and the caller's vectors cannot be changed through them.
// hitInfo is the caller's own pointer and is passed on without a check.
bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit* hitInfo, float maxDistance, int32_t layerMask)
{
    return INTERNAL_CALL_Internal_Raycast(&origin, &direction, hitInfo, maxDistance, layerMask,
                                          QueryTriggerInteraction::UseGlobal);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit* hitInfo, float maxDistance, int32_t layerMask,
                      QueryTriggerInteraction queryTriggerInteraction)
{
    return INTERNAL_CALL_Internal_Raycast(&origin, &direction, hitInfo, maxDistance, layerMask, queryTriggerInteraction);
}

bool Physics::RaycastRay(Ray ray, RaycastHit* hitInfo, float maxDistance, int32_t layerMask)
{
    // The fifth argument selects the overload below, so this is a forward and not a recursion.
    // Dropping it would make the method call itself.
    return RaycastRay(ray, hitInfo, maxDistance, layerMask, QueryTriggerInteraction::UseGlobal);
}

bool Physics::RaycastRay(Ray ray, RaycastHit* hitInfo, float maxDistance, int32_t layerMask,
                         QueryTriggerInteraction queryTriggerInteraction)
{
    // Points straight into the local copy of the ray and reaches the same internal call as
    // Raycast, so a ray and its separate origin and direction ask the same query.
    return INTERNAL_CALL_Internal_Raycast(&ray.m_Origin, &ray.m_Direction, hitInfo, maxDistance, layerMask,
                                          queryTriggerInteraction);
}

tollan::ArrayRef<::QuarnEngine::RaycastHit> Physics::RaycastAllRay(Ray ray, float maxDistance, int32_t layerMask)
{
    return RaycastAllRay(ray, maxDistance, layerMask, QueryTriggerInteraction::UseGlobal);
}

tollan::ArrayRef<::QuarnEngine::RaycastHit> Physics::RaycastAllRay(Ray ray, float maxDistance, int32_t layerMask, QueryTriggerInteraction queryTriggerInteraction)
{
    // Passes the parts by value, leaving RaycastAll as the one place that takes addresses for the
    // array form.
    return RaycastAll(ray.m_Origin, ray.m_Direction, maxDistance, layerMask, queryTriggerInteraction);
}

tollan::ArrayRef<::QuarnEngine::RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int32_t layerMask, QueryTriggerInteraction queryTriggerInteraction)
{
    // The hits come back as the returned array, so there is no hitInfo and no separate yes or no
    // answer.
    return INTERNAL_CALL_RaycastAll(&origin, &direction, maxDistance, layerMask, queryTriggerInteraction);
}

bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit* hitInfo, float maxDistance,
                         int32_t layerMask)
{
    return SphereCast(origin, radius, direction, hitInfo, maxDistance, layerMask, QueryTriggerInteraction::UseGlobal);
}

bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit* hitInfo, float maxDistance,
                         int32_t layerMask, QueryTriggerInteraction queryTriggerInteraction)
{
    // A capsule whose two end centres coincide has no straight section and is a sphere: origin (0,
    // 1, 0) with radius 0.5 sends (0, 1, 0) twice. The copy gives each centre its own storage.
    Vector3 second = origin;
    return INTERNAL_CALL_Internal_CapsuleCast(&origin, &second, radius, &direction, hitInfo, maxDistance, layerMask,
                                              queryTriggerInteraction);
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode)
{
    // The internal call is static in form, so the body goes first as an explicit argument, as in
    // the other moves below.
    INTERNAL_CALL_AddForce(this, &force, mode);
}

void Rigidbody::MovePosition(Vector3 position)
{
    INTERNAL_CALL_MovePosition(this, &position);
}

void Rigidbody::MoveRotation(Quaternion rot)
{
    INTERNAL_CALL_MoveRotation(this, &rot);
}

int32_t CharacterController::Move(Vector3 motion)
{
    // The integer is the engine's answer to the move, returned untouched.
    return INTERNAL_CALL_Move(this, &motion);
}
} // namespace QuarnEngine
