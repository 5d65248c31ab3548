/*
 * Maps the motor and angle limits, stored in degrees, onto a Box2D revolute joint that works in
 * radians. Incoming values are repaired before they are stored, while the order of the limits is
 * settled only when they are handed to Box2D. DestroyJoint and Create work as a pair: the first
 * saves the reference angle of the joint it is about to remove, the second reuses it, so the zero
 * of the limits survives a rebuild. Passing bit 0 to DestroyJoint breaks that link, and the next
 * Create measures the angle afresh.
 */
#include "Runtime/Physics2D/Core/Joints/HingeJoint2D.h"

#include <box2d/box2d.h>

#include <algorithm>

#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Physics2D/Core/Joints/Joint2DTransfer.h"
#include "Runtime/Physics2D/Core/Joints/JointValues.h"

namespace
{
JointMotor2D RepairedMotor(JointMotor2D motor, int32_t id)
{
    using namespace JointValues;
    motor.m_MotorSpeed =
        Repair(motor.m_MotorSpeed, 0.0f, -kMaximumValue, kMaximumValue, "HingeJoint2D", "m_MotorSpeed", id);
    motor.m_MaximumMotorForce =
        Repair(motor.m_MaximumMotorForce, 10000.0f, 0.0f, kMaximumValue, "HingeJoint2D", "m_MaximumMotorForce", id);
    return motor;
}

// Repairs each angle by itself and leaves their order alone, so the stored limits may have lower
// above upper.
JointAngleLimits2D RepairedLimits(JointAngleLimits2D limits, int32_t id)
{
    using namespace JointValues;
    limits.m_LowerAngle =
        Repair(limits.m_LowerAngle, 0.0f, -kMaximumValue, kMaximumValue, "HingeJoint2D", "m_LowerAngle", id);
    limits.m_UpperAngle =
        Repair(limits.m_UpperAngle, 359.0f, -kMaximumValue, kMaximumValue, "HingeJoint2D", "m_UpperAngle", id);
    return limits;
}

/// The limits in radians, lower first (the library requires the order).
std::pair<float, float> OrderedRadians(const JointAngleLimits2D& limits)
{
    // Limits of 90 and 0 degrees become 0 and about 1.571 radians.
    const float lower = std::min(limits.m_LowerAngle, limits.m_UpperAngle);
    const float upper = std::max(limits.m_LowerAngle, limits.m_UpperAngle);
    return {lower * JointValues::kDegreesToRadians, upper * JointValues::kDegreesToRadians};
}
} // namespace

HingeJoint2D::HingeJoint2D(MemoryLabel label, ObjectCreationMode mode) : AnchoredJoint2D(label, mode) {}

HingeJoint2D::~HingeJoint2D() = default;

void HingeJoint2D::Reset()
{
    AnchoredJoint2D::Reset();
    m_Motor = JointMotor2D();
    m_AngleLimits = JointAngleLimits2D();
    m_UseMotor = false;
    m_UseLimits = false;
}

void HingeJoint2D::CheckConsistency()
{
    AnchoredJoint2D::CheckConsistency();
    m_Motor = RepairedMotor(m_Motor, GetInstanceID());
    m_AngleLimits = RepairedLimits(m_AngleLimits, GetInstanceID());
}

template <class TransferFunction> void HingeJoint2D::Transfer(TransferFunction& transfer)
{
    AnchoredJoint2D::Transfer(transfer);
    // Each flag is followed by Align so that the floats after it start on an aligned position; the
    // call order is the serialized layout.
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    transfer.Align();
    transfer.Transfer(m_Motor, "m_Motor");
    transfer.Transfer(m_UseLimits, "m_UseLimits");
    transfer.Align();
    transfer.Transfer(m_AngleLimits, "m_AngleLimits");
}

QUARN_DEFINE_OBJECT_TRANSFERS(HingeJoint2D)

void HingeJoint2D::AwakeAfterLoad(int32_t mode)
{
    AnchoredJoint2D::AwakeAfterLoad(mode);
    if ((mode & 16) == 0)
        return;
    // SetMotor and SetLimits switch their feature on, both in the fields and in the live joint, so
    // the loaded flags are saved here and put back afterwards. Without this, a disabled motor
    // would start running after a load with bit 16.
    const bool useMotor = m_UseMotor, useLimits = m_UseLimits;
    SetMotor(m_Motor);
    SetLimits(m_AngleLimits);
    m_UseMotor = useMotor;
    m_UseLimits = useLimits;
    if (auto* joint = static_cast<b2RevoluteJoint*>(m_Joint))
    {
        joint->EnableMotor(useMotor);
        joint->EnableLimit(useLimits);
    }
}

void HingeJoint2D::SetMotor(const JointMotor2D& motor)
{
    m_Motor = RepairedMotor(motor, GetInstanceID());
    m_UseMotor = true;
    if (auto* joint = static_cast<b2RevoluteJoint*>(m_Joint))
    {
        joint->EnableMotor(true);
        // Only the speed is converted, 180 degrees per second becoming about 3.1416 radians per
        // second; the torque passes through as it is.
        joint->SetMotorSpeed(m_Motor.m_MotorSpeed * JointValues::kDegreesToRadians);
        joint->SetMaxMotorTorque(m_Motor.m_MaximumMotorForce);
    }
}

void HingeJoint2D::SetLimits(const JointAngleLimits2D& limits)
{
    m_AngleLimits = RepairedLimits(limits, GetInstanceID());
    m_UseLimits = true;
    if (auto* joint = static_cast<b2RevoluteJoint*>(m_Joint))
    {
        const auto [lower, upper] = OrderedRadians(m_AngleLimits);
        joint->EnableLimit(true);
        joint->SetLimits(lower, upper);
    }
}

// The angle must be read before the base call, which frees the joint. With bit 0 clear and no live
// joint, an earlier saved angle stays, so an unregister followed by a register still finds it.
void HingeJoint2D::DestroyJoint(int32_t mode)
{
    if ((mode & 1) != 0)
        m_ReferenceAngleSaved = false;
    else if (m_Joint != nullptr)
    {
        m_SavedReferenceAngle = static_cast<b2RevoluteJoint*>(m_Joint)->GetReferenceAngle();
        m_ReferenceAngleSaved = true;
    }
    AnchoredJoint2D::DestroyJoint(mode);
}

void HingeJoint2D::Create()
{
    if (!CanCreate())
        return;
    b2RevoluteJointDef definition;
    Vector2f localA, localB;
    ComputeLocalAnchors(localA, localB);
    definition.localAnchorA.Set(localA.x, localA.y);
    definition.localAnchorB.Set(localB.x, localB.y);
    // The reference angle is the difference between the bodies that counts as joint angle 0. If
    // the bodies started aligned and B has since turned 0.5 radians, measuring again would make
    // 0.5 the new zero and shift the limits by that much.
    if (m_ReferenceAngleSaved)
        definition.referenceAngle = m_SavedReferenceAngle;
    else
    {
        b2Body* a = GetOwnBody();
        b2Body* b = GetConnectedB2Body();
        // A missing body gives 0 here, and CreateJoint then declines to build the joint.
        definition.referenceAngle = a != nullptr && b != nullptr ? b->GetAngle() - a->GetAngle() : 0.0f;
    }
    const auto [lower, upper] = OrderedRadians(m_AngleLimits);
    definition.enableLimit = m_UseLimits;
    definition.lowerAngle = lower;
    definition.upperAngle = upper;
    definition.enableMotor = m_UseMotor;
    definition.motorSpeed = m_Motor.m_MotorSpeed * JointValues::kDegreesToRadians;
    definition.maxMotorTorque = m_Motor.m_MaximumMotorForce;
    CreateJoint(definition);
}

QUARN_REGISTER_CLASS(HingeJoint2D, HingeJoint2D, nullptr, nullptr, nullptr)
