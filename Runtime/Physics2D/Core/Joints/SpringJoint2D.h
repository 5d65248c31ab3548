// SpringJoint2D: a spring between the two anchors with its rest length, frequency and damping ratio; a
// frequency of 0 holds the anchors rigidly at the rest length.
#pragma once

#include "Runtime/Physics2D/Core/Joints/AnchoredJoint2D.h"

class SpringJoint2D : public AnchoredJoint2D
{
    QUARN_DECLARE_CLASS(SpringJoint2D, AnchoredJoint2D)

public:
    SpringJoint2D(MemoryLabel label, ObjectCreationMode mode);
    ~SpringJoint2D() override;

    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    QUARN_DECLARE_OBJECT_TRANSFERS

    void Reset() override;
    /// Distance in [0.005, 1e6], damping ratio in [0, 1], frequency in [0, 1e6]; a value that is not a number
    /// takes its default (logged).
    void CheckConsistency() override;
    /// Bit 16 pushes the repaired values into a live joint.
    void AwakeAfterLoad(int32_t mode) override;
    void Create() override;

    float GetDistance() const { return m_Distance; }
    void SetDistance(float distance) { m_Distance = distance; }
    float GetDampingRatio() const { return m_DampingRatio; }
    void SetDampingRatio(float ratio) { m_DampingRatio = ratio; }
    float GetFrequency() const { return m_Frequency; }
    void SetFrequency(float frequency) { m_Frequency = frequency; }
    bool GetAutoConfigureDistance() const { return m_AutoConfigureDistance; }
    void SetAutoConfigureDistance(bool value) { m_AutoConfigureDistance = value; }

private:
    void RepairValues();

    float m_Distance = 1.0f;
    float m_DampingRatio = 0.0f;
    float m_Frequency = 1.0f;
    bool m_AutoConfigureDistance = true;
};
