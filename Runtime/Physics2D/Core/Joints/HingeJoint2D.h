// HingeJoint2D: the two bodies turn about the shared anchor, optionally within angle limits and driven by a
// motor; the rest angle between them is kept across re-creations that keep the connection.
#pragma once

#include "Runtime/Physics2D/Core/Joints/AnchoredJoint2D.h"

/// A hinge motor: speed in degrees per second, the most torque it may apply.
struct JointMotor2D
{
    static const char* GetTypeString() { return "JointMotor2D"; }
    float m_MotorSpeed = 0.0f;
    float m_MaximumMotorForce = 10000.0f;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_MotorSpeed, "m_MotorSpeed");
        transfer.Transfer(m_MaximumMotorForce, "m_MaximumMotorForce");
    }
};

/// Hinge angle limits in degrees, in either order.
struct JointAngleLimits2D
{
    static const char* GetTypeString() { return "JointAngleLimits2D"; }
    float m_LowerAngle = 0.0f;
    float m_UpperAngle = 359.0f;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_LowerAngle, "m_LowerAngle");
        transfer.Transfer(m_UpperAngle, "m_UpperAngle");
    }
};

class HingeJoint2D : public AnchoredJoint2D
{
    QUARN_DECLARE_CLASS(HingeJoint2D, AnchoredJoint2D)

public:
    HingeJoint2D(MemoryLabel label, ObjectCreationMode mode);
    ~HingeJoint2D() override;

    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    QUARN_DECLARE_OBJECT_TRANSFERS

    void Reset() override;
    /// Speed in [-1e6, 1e6], force in [0, 1e6], limits in [-1e6, 1e6]; a value that is not a number takes its
    /// default (logged).
    void CheckConsistency() override;
    /// Bit 16 pushes the repaired motor and limits into a live joint, keeping both switches.
    void AwakeAfterLoad(int32_t mode) override;
    void Create() override;
    /// Keeps the live joint's rest angle for the next creation, or forgets it when bit 0 of `mode` is set.
    void DestroyJoint(int32_t mode) override;

    /// Stores the repaired motor and switches it on.
    void SetMotor(const JointMotor2D& motor);
    /// Stores the repaired limits and switches them on.
    void SetLimits(const JointAngleLimits2D& limits);

    const JointMotor2D& GetMotor() const { return m_Motor; }
    const JointAngleLimits2D& GetLimits() const { return m_AngleLimits; }
    bool GetUseMotor() const { return m_UseMotor; }
    void SetUseMotor(bool value) { m_UseMotor = value; }
    bool GetUseLimits() const { return m_UseLimits; }
    void SetUseLimits(bool value) { m_UseLimits = value; }

private:
    JointMotor2D m_Motor;
    JointAngleLimits2D m_AngleLimits;
    bool m_UseMotor = false;
    bool m_UseLimits = false;
    float m_SavedReferenceAngle = 0.0f;
    bool m_ReferenceAngleSaved = false;
};
