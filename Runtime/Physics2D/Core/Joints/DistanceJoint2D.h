// DistanceJoint2D: keeps the two anchors `m_Distance` apart, or with `m_MaxDistanceOnly` at most that far
// apart (a rope), the distance measured from the anchors at the first creation when auto-configured.
#pragma once

#include "Runtime/Physics2D/Core/Joints/AnchoredJoint2D.h"

class DistanceJoint2D : public AnchoredJoint2D
{
    QUARN_DECLARE_CLASS(DistanceJoint2D, AnchoredJoint2D)

public:
    DistanceJoint2D(MemoryLabel label, ObjectCreationMode mode);
    ~DistanceJoint2D() override;

    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    QUARN_DECLARE_OBJECT_TRANSFERS

    void Reset() override;
    /// The distance in [0.005, 1e6]; one that is not a number becomes 1 (logged).
    void CheckConsistency() override;
    /// Bit 16 pushes the repaired distance into a live joint.
    void AwakeAfterLoad(int32_t mode) override;
    void Create() override;

    float GetDistance() const { return m_Distance; }
    void SetDistance(float distance) { m_Distance = distance; }
    bool GetMaxDistanceOnly() const { return m_MaxDistanceOnly; }
    void SetMaxDistanceOnly(bool value) { m_MaxDistanceOnly = value; }
    bool GetAutoConfigureDistance() const { return m_AutoConfigureDistance; }
    void SetAutoConfigureDistance(bool value) { m_AutoConfigureDistance = value; }

private:
    float m_Distance = 1.0f;
    bool m_MaxDistanceOnly = false;
    bool m_AutoConfigureDistance = true;
    /// Whether the live joint was made as a rope.
    bool m_LiveIsRope = false;
};
