// 2D physics bindings: thin adapters. `this` is resolved with GetNativeOrThrow; vectors travel by pointer,
// copied in and out; hit records leave with the collider as its managed object. A query whose points,
// direction or radius are not finite reports no hit without reaching the world (the library asserts or loops
// on them); a velocity, force or torque that is not finite is refused with an error and the body kept as it
// was (it would spread to every body it touches in the next step).
#include "Runtime/Physics2D/Core/Scripting/Physics2DBindings.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "Platform/Tollan/Class.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Physics2D/Core/Bodies/Rigidbody2D.h"
#include "Runtime/Physics2D/Core/Colliders/BoxCollider2D.h"
#include "Runtime/Physics2D/Core/Colliders/CircleCollider2D.h"
#include "Runtime/Physics2D/Core/Colliders/Collider2D.h"
#include "Runtime/Physics2D/Core/Colliders/PolygonCollider2D.h"
#include "Runtime/Physics2D/Core/Scripting/Physics2DScriptClasses.h"
#include "Runtime/Physics2D/Core/Settings/Physics2DSettings.h"
#include "Runtime/Physics2D/Core/World/Physics2DHelpers.h"
#include "Runtime/Physics2D/Core/World/Physics2DManager.h"
#include "Runtime/Physics2D/Core/World/Physics2DState.h"
#include "Runtime/Scripting/Core/NativeOfWrapper.h"
#include "Runtime/Scripting/Core/CommonScriptingClasses.h"
#include "Runtime/Scripting/Core/ScriptingArrays.h"
#include "Runtime/Scripting/Core/ScriptingObjects.h"

// Named, so that these calls stay apart from other families' in one unit.
namespace Physics2DCalls
{
/// The hit record as scripts hold it: the engine's layout with the collider's managed object.
struct ManagedRaycastHit2D
{
    Vector2f centroid;
    Vector2f point;
    Vector2f normal;
    float distance;
    float fraction;
    ScriptingObjectPtr collider;
};
static_assert(sizeof(ManagedRaycastHit2D) == sizeof(RaycastHit2D) &&
                  offsetof(ManagedRaycastHit2D, collider) == offsetof(RaycastHit2D, collider),
              "scripts read hits as the engine lays them out");

/// A managed bounds: centre and extent.
struct ManagedBounds
{
    Vector3f center;
    Vector3f extents;
};

template <class T>
const T& In(const T* value)
{
    return *CheckScriptingArgumentNotNull(value);
}

template <class T>
void Out(T* result, const T& value)
{
    *CheckScriptingArgumentNotNull(result) = value;
}

/// Whether the float is finite, read as its bits (its exponent is not all ones).
bool FiniteBits(const float& value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return (bits & 0x7F800000u) != 0x7F800000u;
}

/// Logs the refusal of a value that is not finite against the body.
[[gnu::cold, gnu::noinline]] void RefuseForBody(const char* what, ScriptingObjectPtr self)
{
    ::Object* object = GetCachedPtrFromScriptingWrapper(self);
    ErrorStringObject(std::string("Rigidbody2D: a ") + what + " that is not finite is ignored.",
                      object != nullptr ? object->GetInstanceID() : kInstanceIDNone);
}

/// Whether a value a script gives a body may reach it; logs the refusal against the body otherwise.
inline bool AcceptedForBody(bool finite, const char* what, ScriptingObjectPtr self)
{
    if (finite) [[likely]]
        return true;
    RefuseForBody(what, self);
    return false;
}

ManagedRaycastHit2D ToManaged(const RaycastHit2D& hit)
{
    return {hit.centroid, hit.point, hit.normal, hit.distance, hit.fraction, TwinOf(hit.collider)};
}

/// A new managed array of the hits in order; empty without hits, null when the class is missing.
ScriptingArrayPtr HitArray(const dynamic_array<RaycastHit2D>& hits)
{
    ScriptingClassPtr klass = GetPhysics2DScriptClasses().raycastHit2D;
    constexpr int32_t kElementSize = int32_t(sizeof(ManagedRaycastHit2D));
    ScriptingArrayPtr array = NewScriptingArray(klass, kElementSize, int64_t(hits.size()));
    if (array == nullptr)
        return nullptr;
    for (size_t i = 0; i < hits.size(); ++i)
        *static_cast<ManagedRaycastHit2D*>(GetScriptingArrayElementAddress(array, int64_t(i), kElementSize)) =
            ToManaged(hits[i]);
    return array;
}

void INTERNAL_get_gravity(Vector2f* result)
{
    if (const Physics2DSettings* settings = GetPhysics2DSettingsPtr())
        Out(result, settings->GetGravity());
}

void INTERNAL_set_gravity(const Vector2f* value)
{
    const Vector2f gravity = In(value);
    if (Physics2DSettings* settings = GetPhysics2DSettingsPtr())
        settings->SetGravity(gravity);
}

ScriptingArrayPtr INTERNAL_CALL_LinecastAll(const Vector2f* start, const Vector2f* end, int32_t layerMask,
                                            float minimumDepth, float maximumDepth)
{
    const Vector2f from = In(start), to = In(end);
    dynamic_array<RaycastHit2D> found(kMemTempAlloc);
    Physics2DManager* manager = GetPhysics2DManager();
    if (manager != nullptr && Finite(from) && Finite(to))
        manager->LinecastAll(from, to, layerMask, 0, found, minimumDepth, maximumDepth);
    return HitArray(found);
}

/// The hits in order written into the script's own array, as many as it holds; the number written. A null
/// array raises; an array of another element type is refused with an error and gets none. No managed
/// allocation: the found hits gather in the temporary allocator, as every query's do.
int32_t INTERNAL_CALL_LinecastNonAlloc(const Vector2f* start, const Vector2f* end, ScriptingArrayPtr results,
                                       int32_t layerMask, float minimumDepth, float maximumDepth)
{
    const Vector2f from = In(start), to = In(end);
    if (results == nullptr)
        RaiseNullException("the results array is null");
    ScriptingClassPtr klass = GetPhysics2DScriptClasses().raycastHit2D;
    if (klass == nullptr || tollan::GetClassElementClass(GetScriptingObjectClass(results)) != klass)
    {
        ErrorString("Physics2D.LinecastNonAlloc: the results array does not hold RaycastHit2D records.");
        return 0;
    }
    const int32_t capacity = GetScriptingArrayLength(results);
    Physics2DManager* manager = GetPhysics2DManager();
    if (capacity <= 0 || manager == nullptr || !Finite(from) || !Finite(to))
        return 0;
    dynamic_array<RaycastHit2D> found(kMemTempAlloc);
    manager->LinecastAll(from, to, layerMask, 0, found, minimumDepth, maximumDepth);
    const int32_t count = std::min(capacity, int32_t(found.size()));
    constexpr int32_t kElementSize = int32_t(sizeof(ManagedRaycastHit2D));
    for (int32_t i = 0; i < count; ++i)
        *static_cast<ManagedRaycastHit2D*>(GetScriptingArrayElementAddress(results, i, kElementSize)) =
            ToManaged(found[size_t(i)]);
    return count;
}

int32_t INTERNAL_CALL_Internal_Raycast(const Vector2f* origin, const Vector2f* direction, float distance,
                                       int32_t layerMask, float minimumDepth, float maximumDepth,
                                       ManagedRaycastHit2D* result)
{
    const Vector2f from = In(origin), along = In(direction);
    Physics2DManager* manager = GetPhysics2DManager();
    if (manager == nullptr || !Finite(from) || !Finite(along))
        return 0;
    RaycastHit2D hit;
    if (manager->Raycast(from, along, layerMask, 0, &hit, 1, distance, minimumDepth, maximumDepth) == 0)
        return 0;
    Out(result, ToManaged(hit));
    return 1;
}

ScriptingArrayPtr INTERNAL_CALL_RaycastAll(const Vector2f* origin, const Vector2f* direction, float distance,
                                           int32_t layerMask, float minimumDepth, float maximumDepth)
{
    const Vector2f from = In(origin), along = In(direction);
    dynamic_array<RaycastHit2D> found(kMemTempAlloc);
    Physics2DManager* manager = GetPhysics2DManager();
    if (manager != nullptr && Finite(from) && Finite(along))
        manager->RaycastAll(from, along, layerMask, 0, found, distance, minimumDepth, maximumDepth);
    return HitArray(found);
}

void INTERNAL_CALL_Internal_CircleCast(const Vector2f* origin, float radius, const Vector2f* direction, float distance,
                                       int32_t layerMask, float minimumDepth, float maximumDepth,
                                       ManagedRaycastHit2D* result)
{
    const Vector2f from = In(origin), along = In(direction);
    Physics2DManager* manager = GetPhysics2DManager();
    RaycastHit2D hit;
    if (manager != nullptr && Finite(from) && Finite(along) && std::isfinite(radius) &&
        manager->CircleCast(from, along, layerMask, &hit, 1, radius, distance, minimumDepth, maximumDepth) > 0)
        Out(result, ToManaged(hit));
}

ScriptingObjectPtr INTERNAL_CALL_OverlapCircle(const Vector2f* point, float radius, int32_t layerMask,
                                               float minimumDepth, float maximumDepth)
{
    const Vector2f centre = In(point);
    Physics2DManager* manager = GetPhysics2DManager();
    if (manager == nullptr || !Finite(centre) || !std::isfinite(radius))
        return nullptr;
    return TwinOf(manager->OverlapCircle(centre, radius, layerMask, minimumDepth, maximumDepth));
}

/// The receiver, checked once, inlined into each call.
[[gnu::always_inline]] inline Rigidbody2D& Body(ScriptingObjectPtr self)
{
    return *GetNativeOrThrow<Rigidbody2D>(self);
}

void INTERNAL_get_velocity(ScriptingObjectPtr self, Vector2f* result)
{
    Out(result, Body(self).GetVelocity());
}

void INTERNAL_set_velocity(ScriptingObjectPtr self, const Vector2f* value)
{
    Rigidbody2D& body = Body(self);
    // The script has just stored the two components one by one: they are checked as 32-bit words and the
    // body reads them itself, since one wide load of both (what a copy of the record compiles to) waits for
    // those stores to retire, the largest cost of this call.
    const Vector2f& velocity = In(value);
    if (AcceptedForBody(FiniteBits(velocity.x) && FiniteBits(velocity.y), "velocity", self))
        body.SetVelocity(velocity);
}

float get_angularVelocity(ScriptingObjectPtr self)
{
    return Body(self).GetAngularVelocity();
}

void set_angularVelocity(ScriptingObjectPtr self, float degreesPerSecond)
{
    Rigidbody2D& body = Body(self);
    if (AcceptedForBody(std::isfinite(degreesPerSecond), "angular velocity", self))
        body.SetAngularVelocity(degreesPerSecond);
}

void set_angularDrag(ScriptingObjectPtr self, float drag)
{
    Body(self).SetAngularDrag(drag);
}

ScriptingBool get_isKinematic(ScriptingObjectPtr self)
{
    return Body(self).GetIsKinematic() ? 1 : 0;
}

void set_isKinematic(ScriptingObjectPtr self, ScriptingBool kinematic)
{
    Body(self).SetIsKinematic(kinematic != 0);
}

void INTERNAL_CALL_AddForce(ScriptingObjectPtr self, const Vector2f* force, int32_t mode)
{
    Rigidbody2D& body = Body(self);
    const Vector2f value = In(force);
    if (AcceptedForBody(Finite(value), "force", self))
        body.AddForce(value, mode);
}

void INTERNAL_CALL_AddForceAtPosition(ScriptingObjectPtr self, const Vector2f* force, const Vector2f* position,
                                      int32_t mode)
{
    Rigidbody2D& body = Body(self);
    const Vector2f value = In(force), at = In(position);
    if (AcceptedForBody(Finite(value), "force", self) && AcceptedForBody(Finite(at), "force position", self))
        body.AddForceAtPosition(value, at, mode);
}

void AddTorque(ScriptingObjectPtr self, float torque, int32_t mode)
{
    Rigidbody2D& body = Body(self);
    if (AcceptedForBody(std::isfinite(torque), "torque", self))
        body.AddTorque(torque, mode);
}

void INTERNAL_CALL_GetPointVelocity(ScriptingObjectPtr self, const Vector2f* point, Vector2f* result)
{
    Rigidbody2D& body = Body(self);
    Out(result, body.GetPointVelocity(In(point)));
}

/// The receiver, checked once, inlined into each call.
[[gnu::always_inline]] inline Collider2D& Shape(ScriptingObjectPtr self)
{
    return *GetNativeOrThrow<Collider2D>(self);
}

void set_isTrigger(ScriptingObjectPtr self, ScriptingBool trigger)
{
    Shape(self).SetIsTrigger(trigger != 0);
}

void INTERNAL_set_offset(ScriptingObjectPtr self, const Vector2f* value)
{
    Collider2D& collider = Shape(self);
    collider.SetOffset(In(value));
}

ScriptingObjectPtr get_attachedRigidbody(ScriptingObjectPtr self)
{
    return TwinOf(Shape(self).GetAttachedRigidbody(true));
}

void INTERNAL_get_bounds(ScriptingObjectPtr self, ManagedBounds* result)
{
    const AABB bounds = Shape(self).GetBounds();
    Out(result, ManagedBounds{bounds.m_Center, bounds.m_Extent});
}

float get_radius(ScriptingObjectPtr self)
{
    return GetNativeOrThrow<CircleCollider2D>(self)->GetRadius();
}

void INTERNAL_get_size(ScriptingObjectPtr self, Vector2f* result)
{
    Out(result, GetNativeOrThrow<BoxCollider2D>(self)->GetSize());
}

void INTERNAL_set_size(ScriptingObjectPtr self, const Vector2f* value)
{
    BoxCollider2D* box = GetNativeOrThrow<BoxCollider2D>(self);
    box->SetSize(In(value));
}

ScriptingArrayPtr get_points(ScriptingObjectPtr self)
{
    const Polygon2D& polygon = GetNativeOrThrow<PolygonCollider2D>(self)->GetPoly();
    const size_t count = polygon.GetPathCount() > 0 ? polygon.GetPath(0).size() : 0;
    constexpr int32_t kElementSize = int32_t(sizeof(Vector2f));
    ScriptingArrayPtr array = NewScriptingArray(GetCommonScriptingClasses().vector2, kElementSize, int64_t(count));
    if (array == nullptr)
        return nullptr;
    for (size_t i = 0; i < count; ++i)
        *static_cast<Vector2f*>(GetScriptingArrayElementAddress(array, int64_t(i), kElementSize)) =
            polygon.GetPath(0)[i];
    return array;
}
} // namespace Physics2DCalls

void RegisterPhysics2DBindings()
{
    using namespace Physics2DCalls;
    RegisterBinding("QuarnEngine.Physics2D::INTERNAL_get_gravity", &INTERNAL_get_gravity);
    RegisterBinding("QuarnEngine.Physics2D::INTERNAL_set_gravity", &INTERNAL_set_gravity);
    RegisterBinding("QuarnEngine.Physics2D::INTERNAL_CALL_LinecastAll", &INTERNAL_CALL_LinecastAll);
    RegisterBinding("QuarnEngine.Physics2D::INTERNAL_CALL_LinecastNonAlloc", &INTERNAL_CALL_LinecastNonAlloc);
    RegisterBinding("QuarnEngine.Physics2D::INTERNAL_CALL_Internal_Raycast", &INTERNAL_CALL_Internal_Raycast);
    RegisterBinding("QuarnEngine.Physics2D::INTERNAL_CALL_RaycastAll", &INTERNAL_CALL_RaycastAll);
    RegisterBinding("QuarnEngine.Physics2D::INTERNAL_CALL_Internal_CircleCast", &INTERNAL_CALL_Internal_CircleCast);
    RegisterBinding("QuarnEngine.Physics2D::INTERNAL_CALL_OverlapCircle", &INTERNAL_CALL_OverlapCircle);
    RegisterBinding("QuarnEngine.Rigidbody2D::INTERNAL_get_velocity", &INTERNAL_get_velocity);
    RegisterBinding("QuarnEngine.Rigidbody2D::INTERNAL_set_velocity", &INTERNAL_set_velocity);
    RegisterBinding("QuarnEngine.Rigidbody2D::get_angularVelocity", &get_angularVelocity);
    RegisterBinding("QuarnEngine.Rigidbody2D::set_angularVelocity", &set_angularVelocity);
    RegisterBinding("QuarnEngine.Rigidbody2D::set_angularDrag", &set_angularDrag);
    RegisterBinding("QuarnEngine.Rigidbody2D::get_isKinematic", &get_isKinematic);
    RegisterBinding("QuarnEngine.Rigidbody2D::set_isKinematic", &set_isKinematic);
    RegisterBinding("QuarnEngine.Rigidbody2D::INTERNAL_CALL_AddForce", &INTERNAL_CALL_AddForce);
    RegisterBinding("QuarnEngine.Rigidbody2D::INTERNAL_CALL_AddForceAtPosition", &INTERNAL_CALL_AddForceAtPosition);
    RegisterBinding("QuarnEngine.Rigidbody2D::AddTorque", &AddTorque);
    RegisterBinding("QuarnEngine.Rigidbody2D::INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetPointVelocity",
                    &INTERNAL_CALL_GetPointVelocity);
    RegisterBinding("QuarnEngine.Collider2D::set_isTrigger", &set_isTrigger);
    RegisterBinding("QuarnEngine.Collider2D::INTERNAL_set_offset", &INTERNAL_set_offset);
    RegisterBinding("QuarnEngine.Collider2D::get_attachedRigidbody", &get_attachedRigidbody);
    RegisterBinding("QuarnEngine.Collider2D::INTERNAL_get_bounds", &INTERNAL_get_bounds);
    RegisterBinding("QuarnEngine.CircleCollider2D::get_radius", &get_radius);
    RegisterBinding("QuarnEngine.BoxCollider2D::INTERNAL_get_size", &INTERNAL_get_size);
    RegisterBinding("QuarnEngine.BoxCollider2D::INTERNAL_set_size", &INTERNAL_set_size);
    RegisterBinding("QuarnEngine.PolygonCollider2D::get_points", &get_points);
}
