// IPhysics2D: what the layers below 2D physics ask of it (the fixed step and the per-frame pass of the player
// loop, the managed form of a 2D contact handed to a script's collision message, the camera's 2D pick and the
// particles' batched circle casts), and the registration the module makes at start-up.
#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/Services/ScriptingTypes.h"
#include "Runtime/Physics2D/Interface/RaycastHit2D.h"

/// One circle cast of a batch (a particle's segment).
struct CircleCastRequest2D
{
    int32_t id;
    Vector3f start;
    Vector3f end;
    float radius;
};

/// The hit of one request of a batch.
struct CircleCastResult2D
{
    /// The request's.
    int32_t id;
    /// The circle's centre at the hit, pushed out along the normal by the polygon skin; z is the request end's.
    Vector3f point;
    /// The hit's normal, z 0.
    Vector3f normal;
    int32_t colliderInstanceID;
    /// The collider's attached rigidbody's, or the collider's own when it has none.
    int32_t bodyInstanceID;
};

static_assert(sizeof(CircleCastRequest2D) == 32 && sizeof(CircleCastResult2D) == 36, "records shared with particles");

class IPhysics2D
{
public:
    virtual ~IPhysics2D() = default;
    /// Steps the world once, writes the poses back and reports the contacts to scripts.
    virtual void FixedUpdate() = 0;
    /// Moves the transforms of interpolated bodies between the last two fixed-step poses.
    virtual void DynamicUpdate() = 0;
    /// The managed QuarnEngine.Collision2D of a queued 2D contact record; null when none can be made.
    virtual ScriptingObjectPtr ConvertContactToCollision2D(void* contact) = 0;
    /// The first collider a 3D ray meets where it crosses the collider's depth plane, into `hit`; whether there
    /// was one.
    virtual bool GetRayIntersectionFirstHit(const Vector3f& origin, const Vector3f& direction, int32_t layerMask,
                                            RaycastHit2D& hit, float distance) = 0;
    /// One circle cast per request, in order, over every depth; each hit writes the next result record, up to
    /// and including index `lastIndex` (the caller's room is min(requests, lastIndex + 1) records). The number
    /// of records written; 0 for a negative last index.
    virtual int32_t BatchedCircleCasts(const dynamic_array<CircleCastRequest2D>& requests, CircleCastResult2D* results,
                                       int32_t layerMask, int32_t lastIndex) = 0;
};

/// The registered module, or null.
IPhysics2D* GetIPhysics2D();
/// Registers the module (null removes it); the caller keeps ownership.
void SetIPhysics2D(IPhysics2D* module);
