/*
 * Builds a Box2D distance joint whose minimum and maximum length decide between rod and rope:
 * equal lengths hold the anchors apart, a zero minimum only caps the distance. Create resolves the
 * anchors first, then may measure the distance between them, then hands the definition to
 * CreateJoint. The plain setters only store, so a new distance reaches a live joint through
 * AwakeAfterLoad with bit 16 or through a rebuild.
 */
#include "Runtime/Physics2D/Core/Joints/DistanceJoint2D.h"

#include <box2d/box2d.h>

#include <cfloat>

#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Physics2D/Core/Joints/Joint2DTransfer.h"
#include "Runtime/Physics2D/Core/Joints/JointValues.h"

DistanceJoint2D::DistanceJoint2D(MemoryLabel label, ObjectCreationMode mode) : AnchoredJoint2D(label, mode) {}

DistanceJoint2D::~DistanceJoint2D() = default;

void DistanceJoint2D::Reset()
{
    AnchoredJoint2D::Reset();
    // Has to follow the base Reset, which switches this on.
    m_AutoConfigureConnectedAnchor = false;
    m_Distance = 1.0f;
    m_MaxDistanceOnly = false;
    m_AutoConfigureDistance = true;
}

void DistanceJoint2D::CheckConsistency()
{
    AnchoredJoint2D::CheckConsistency();
    m_Distance = JointValues::Repair(m_Distance, 1.0f, JointValues::kMinimumDistance, JointValues::kMaximumValue,
                                     "DistanceJoint2D", "m_Distance", GetInstanceID());
}

template <class TransferFunction> void DistanceJoint2D::Transfer(TransferFunction& transfer)
{
    AnchoredJoint2D::Transfer(transfer);
    transfer.Transfer(m_AutoConfigureDistance, "m_AutoConfigureDistance");
    transfer.Align();
    transfer.Transfer(m_Distance, "m_Distance");
    transfer.Transfer(m_MaxDistanceOnly, "m_MaxDistanceOnly");
    transfer.Align();
    // Data of version 3 or lower keeps its stored distance: the flag is cleared after the reads,
    // so the first creation does not measure over it.
    if constexpr (TransferFunction::kIsReading)
    {
        if (transfer.IsVersionAtMost(3))
            m_AutoConfigureDistance = false;
    }
}

QUARN_DEFINE_OBJECT_TRANSFERS(DistanceJoint2D)

void DistanceJoint2D::AwakeAfterLoad(int32_t mode)
{
    AnchoredJoint2D::AwakeAfterLoad(mode);
    if ((mode & 16) == 0)
        return;
    m_Distance = JointValues::Repair(m_Distance, 1.0f, JointValues::kMinimumDistance, JointValues::kMaximumValue,
                                     "DistanceJoint2D", "m_Distance", GetInstanceID());
    // Read after the base call, which may have replaced the joint.
    auto* joint = static_cast<b2DistanceJoint*>(m_Joint);
    if (joint == nullptr)
        return;
    joint->SetLength(m_Distance);
    // Tests how the live joint was built, not m_MaxDistanceOnly, which can change without a
    // rebuild. A rope's minimum stays at the slop, so its maximum can be set directly.
    if (m_LiveIsRope)
    {
        joint->SetMaxLength(m_Distance);
        return;
    }
    // Raised first so that the minimum may pass the old maximum.
    joint->SetMaxLength(FLT_MAX);
    // Box2D clamps the minimum to the current maximum: going from 2 to 5 without the raise would
    // leave the minimum at 2, and the rod would have play between 2 and 5.
    joint->SetMinLength(m_Distance);
    joint->SetMaxLength(m_Distance);
}

void DistanceJoint2D::Create()
{
    if (!CanCreate())
        return;
    b2DistanceJointDef definition;
    Vector2f localA, localB;
    ComputeLocalAnchors(localA, localB);
    definition.localAnchorA.Set(localA.x, localA.y);
    definition.localAnchorB.Set(localB.x, localB.y);
    if (m_AutoConfigureDistance && !m_CreatedOnce)
    {
        // Bodies at (0, 0) and (3, 4) with zero anchors measure 5; coinciding anchors measure 0,
        // which is clamped to 0.005. A NaN result leaves the stored distance alone.
        const float measured = GetAnchorDistance(localA, localB);
        if (!std::isnan(measured))
            m_Distance = JointValues::Clamp(measured, JointValues::kMinimumDistance, JointValues::kMaximumValue);
    }
    definition.length = m_Distance;
    definition.maxLength = m_Distance;
    // With no stiffness there is no spring, so only the length limits act.
    definition.stiffness = 0.0f;
    definition.damping = 0.0f;
    // A rope lets the bodies come closer (the library raises the minimum to its slop); a rod holds them.
    definition.minLength = m_MaxDistanceOnly ? 0.0f : m_Distance;
    m_LiveIsRope = m_MaxDistanceOnly;
    CreateJoint(definition);
}

QUARN_REGISTER_CLASS(DistanceJoint2D, DistanceJoint2D, nullptr, nullptr, nullptr)
