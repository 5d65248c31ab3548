/*
 * Works out a dynamic body's mass, centre of mass and principal moments from its simulation
 * shapes. Compute sums them at unit density, and Apply diagonalizes the tensor and writes the
 * scaled result to the body. The two public functions differ in the scale: one aims at a total
 * mass, the other takes a density. Without any simulated volume, both fall back to a plain unit
 * inertia.
 */
#include "Platform/PhysicsKit/MassExtensions.h"

#include <LinearMath/btMatrix3x3.h>
#include <cmath>

#include "Platform/PhysicsKit/Actor.h"
#include "Platform/PhysicsKit/Convert.h"
#include "Platform/PhysicsKit/Shape.h"

namespace PhysicsKit
{
namespace
{
struct MassProperties
{
    float mass = 0;
    btVector3 centre{0, 0, 0};
    btMatrix3x3 inertia; ///< about the centre, in the actor's frame
};

/// Unit density; false when no shape simulates.
bool Compute(const RigidDynamic& body, MassProperties& out)
{
    float mass = 0;
    btVector3 weighted(0, 0, 0);
    for (const Shape* shape : body.GetShapes())
        if (shape->GetFlags() & ShapeFlag::Simulation)
        {
            float m = shape->GetVolume();
            mass += m;
            weighted += ToBt(shape->GetLocalPose().p) * m;
        }
    if (!(mass > 0))
        return false;
    out.mass = mass;
    // The volume-weighted mean: volumes 1 at x = 0 and 3 at x = 4 put the centre at 12 / 4 = 3.
    out.centre = weighted / mass;
    out.inertia.setValue(0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (const Shape* shape : body.GetShapes())
    {
        if (!(shape->GetFlags() & ShapeFlag::Simulation))
            continue;
        float m = shape->GetVolume();
        Vec3 unit = shape->GetUnitInertia();
        btMatrix3x3 local(unit.x, 0, 0, 0, unit.y, 0, 0, 0, unit.z);
        btMatrix3x3 rotation(ToBt(shape->GetLocalPose().q));
        btMatrix3x3 rotated = rotation * local * rotation.transpose();
        // Moved from the shape's centre to the body's.
        btVector3 d = ToBt(shape->GetLocalPose().p) - out.centre;
        float d2 = d.length2();
        // The parallel axis theorem. For d = (2, 0, 0) and m = 3, the diagonal grows by 0, 12 and
        // 12.
        btMatrix3x3 shift(d2 - d.x() * d.x(), -d.x() * d.y(), -d.x() * d.z(), -d.y() * d.x(), d2 - d.y() * d.y(),
                          -d.y() * d.z(), -d.z() * d.x(), -d.z() * d.y(), d2 - d.z() * d.z());
        for (int r = 0; r < 3; ++r)
            out.inertia[r] += rotated[r] + shift[r] * m;
    }
    return true;
}

void Apply(RigidDynamic& body, const MassProperties& props, float scale)
{
    btMatrix3x3 tensor = props.inertia;
    btMatrix3x3 frame = btMatrix3x3::getIdentity();
    tensor.diagonalize(frame, 1e-9f, 32);
    // Columns of the frame are the principal axes; the diagonal holds the moments.
    btQuaternion q;
    frame.getRotation(q);
    Pose cmass;
    cmass.p = FromBt(props.centre);
    cmass.q = FromBt(q.normalized());
    body.SetCMassLocalPose(cmass);
    body.SetMass(props.mass * scale);
    // Rounding can leave a tiny negative moment, which the setter would refuse, keeping the old
    // tensor.
    body.SetMassSpaceInertiaTensor({std::fabs(tensor[0][0]) * scale, std::fabs(tensor[1][1]) * scale,
                                    std::fabs(tensor[2][2]) * scale});
}

void Default(RigidDynamic& body, float mass)
{
    // Also clears a mass frame left from earlier shapes.
    body.SetCMassLocalPose({});
    body.SetMass(mass);
    body.SetMassSpaceInertiaTensor({1, 1, 1});
}
} // namespace

bool SetMassAndUpdateInertia(RigidDynamic& body, float mass)
{
    if (!(mass > 0) || !std::isfinite(mass))
        return false;
    MassProperties props;
    if (!Compute(body, props))
    {
        Default(body, mass);
        return true;
    }
    // The scale is the density that gives the wanted mass: mass 10 over volume 4 is 2.5.
    Apply(body, props, mass / props.mass);
    return true;
}

bool UpdateMassAndInertia(RigidDynamic& body, float density)
{
    if (!(density > 0) || !std::isfinite(density))
        return false;
    MassProperties props;
    if (!Compute(body, props))
    {
        // The body still gets mass 1, but the result is false because the density had nothing to
        // act on.
        Default(body, 1);
        return false;
    }
    Apply(body, props, density);
    return true;
}
} // namespace PhysicsKit
