/*
 * Turns the component's distance, frequency and damping ratio into a Box2D distance joint. Create
 * measures the rest length where allowed and passes a definition to the base class's CreateJoint;
 * ApplySpring then sets the final values on the joint that results. AwakeAfterLoad with bit 16
 * repairs the values and takes the same last step on a live joint, so edited values arrive without
 * recreating it.
 */
#include "Runtime/Physics2D/Core/Joints/SpringJoint2D.h"

#include <box2d/box2d.h>

#include <cfloat>

#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Physics2D/Core/Joints/Joint2DTransfer.h"
#include "Runtime/Physics2D/Core/Joints/JointValues.h"

namespace
{
/// The live spring's length, bounds, stiffness and damping for the component's values.
void ApplySpring(b2DistanceJoint& joint, float distance, float frequency, float dampingRatio)
{
    joint.SetLength(distance);
    // Lifts the old upper bound first, since Box2D caps a new minimum at the current maximum. When
    // a rod of length 2 becomes 5, the minimum would otherwise stop at 2 and leave a range of 2 to
    // 5.
    joint.SetMaxLength(FLT_MAX);
    if (frequency > 0.0f)
    {
        joint.SetMinLength(0.0f);
        float stiffness = 0.0f, damping = 0.0f;
        // Uses the masses of both bodies, so it needs the joint to exist. Two bodies of mass 1
        // count as 0.5; at frequency 1 the stiffness is 0.5 * (2 * pi)^2, about 19.7.
        b2LinearStiffness(stiffness, damping, frequency, dampingRatio, joint.GetBodyA(), joint.GetBodyB());
        joint.SetStiffness(stiffness);
        joint.SetDamping(damping);
        return;
    }
    joint.SetMinLength(distance);
    joint.SetMaxLength(distance);
    joint.SetStiffness(0.0f);
    joint.SetDamping(0.0f);
}
} // namespace

SpringJoint2D::SpringJoint2D(MemoryLabel label, ObjectCreationMode mode) : AnchoredJoint2D(label, mode) {}

SpringJoint2D::~SpringJoint2D() = default;

void SpringJoint2D::Reset()
{
    AnchoredJoint2D::Reset();
    // Set after the base class's Reset so that this value wins.
    m_AutoConfigureConnectedAnchor = false;
    m_Distance = 1.0f;
    m_DampingRatio = 0.0f;
    m_Frequency = 1.0f;
    m_AutoConfigureDistance = true;
}

// Infinity is a number here and is clamped, so an infinite distance becomes 1e6, while one that is
// not a number becomes 1.
void SpringJoint2D::RepairValues()
{
    using namespace JointValues;
    const int32_t id = GetInstanceID();
    m_Distance = Repair(m_Distance, 1.0f, kMinimumDistance, kMaximumValue, "SpringJoint2D", "m_Distance", id);
    m_DampingRatio = Repair(m_DampingRatio, 0.0f, 0.0f, 1.0f, "SpringJoint2D", "m_DampingRatio", id);
    m_Frequency = Repair(m_Frequency, 1.0f, 0.0f, kMaximumValue, "SpringJoint2D", "m_Frequency", id);
}

void SpringJoint2D::CheckConsistency()
{
    AnchoredJoint2D::CheckConsistency();
    RepairValues();
}

template <class TransferFunction> void SpringJoint2D::Transfer(TransferFunction& transfer)
{
    AnchoredJoint2D::Transfer(transfer);
    transfer.Transfer(m_AutoConfigureDistance, "m_AutoConfigureDistance");
    transfer.Align();
    transfer.Transfer(m_Distance, "m_Distance");
    transfer.Transfer(m_DampingRatio, "m_DampingRatio");
    transfer.Transfer(m_Frequency, "m_Frequency");
    if constexpr (TransferFunction::kIsReading)
    {
        // Tests the version that Joint2D::Transfer set; for such data the stored distance is kept
        // instead of being measured in Create.
        if (transfer.IsVersionAtMost(3))
            m_AutoConfigureDistance = false;
    }
}

QUARN_DEFINE_OBJECT_TRANSFERS(SpringJoint2D)

void SpringJoint2D::AwakeAfterLoad(int32_t mode)
{
    AnchoredJoint2D::AwakeAfterLoad(mode);
    if ((mode & 16) == 0)
        return;
    RepairValues();
    if (m_Joint != nullptr)
        ApplySpring(*static_cast<b2DistanceJoint*>(m_Joint), m_Distance, m_Frequency, m_DampingRatio);
}

void SpringJoint2D::Create()
{
    if (!CanCreate())
        return;
    b2DistanceJointDef definition;
    Vector2f localA, localB;
    ComputeLocalAnchors(localA, localB);
    definition.localAnchorA.Set(localA.x, localA.y);
    definition.localAnchorB.Set(localB.x, localB.y);
    // Measures only until m_CreatedOnce is set; a joint recreated later keeps its distance even if
    // the bodies have moved. Anchors 3 apart give 3, coinciding anchors give the minimum of 0.005.
    if (m_AutoConfigureDistance && !m_CreatedOnce)
    {
        const float measured = GetAnchorDistance(localA, localB);
        if (!std::isnan(measured))
            m_Distance = JointValues::Clamp(measured, JointValues::kMinimumDistance, JointValues::kMaximumValue);
    }
    definition.length = m_Distance;
    // Stiffness comes from the bodies' masses once they are known; a frequency of 0 is a rigid rod.
    definition.minLength = m_Frequency > 0.0f ? 0.0f : m_Distance;
    definition.maxLength = m_Frequency > 0.0f ? FLT_MAX : m_Distance;
    CreateJoint(definition);
    // CreateJoint can leave no joint behind, hence the test.
    if (m_Joint != nullptr)
        ApplySpring(*static_cast<b2DistanceJoint*>(m_Joint), m_Distance, m_Frequency, m_DampingRatio);
}

QUARN_REGISTER_CLASS(SpringJoint2D, SpringJoint2D, nullptr, nullptr, nullptr)
