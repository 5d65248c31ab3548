// The manager's breakable joints: membership, and the test after each world step that breaks a joint whose
// reaction exceeds its threshold, tells its game object and destroys it.
#include <cmath>
#include <limits>

#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Messages/NativeMessages.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Physics2D/Core/Joints/Joint2D.h"
#include "Runtime/Physics2D/Core/World/Physics2DManager.h"

namespace
{
// An infinite threshold skips its reaction query altogether in OverThreshold.
constexpr float kNeverBreaks = std::numeric_limits<float>::infinity();

// Either threshold is enough to break the joint. The comparison is strict: a reaction force of (3,
// 4) has length 5, which breaks a threshold of 4.9 but not one of 5.
bool OverThreshold(const Joint2D& joint, float step)
{
    if (joint.GetBreakForce() != kNeverBreaks)
    {
        const Vector2f force = joint.GetReactionForce(step);
        if (std::hypot(force.x, force.y) > joint.GetBreakForce())
            return true;
    }
    return joint.GetBreakTorque() != kNeverBreaks && joint.GetReactionTorque(step) > joint.GetBreakTorque();
}
} // namespace

void Physics2DManager::AddBreakableJoint(Joint2D& joint)
{
    m_BreakableJoints.PushBack(joint.GetBreakableNode());
}

void Physics2DManager::RemoveBreakableJoint(Joint2D& joint)
{
    joint.GetBreakableNode().Unlink();
}

bool Physics2DManager::IsBreakableJoint(Joint2D& joint) const
{
    return joint.GetBreakableNode().IsLinked();
}

void Physics2DManager::BreakJoints(float step)
{
    for (auto* node = m_BreakableJoints.First(); node != nullptr;)
    {
        // Taken before the joint can be destroyed, because its node goes with it and could no
        // longer lead on.
        auto* next = m_BreakableJoints.Next(node);
        Joint2D& joint = *node->GetOwner();
        node = next;
        if (!OverThreshold(joint, step))
            continue;
        const InstanceID id = joint.GetInstanceID();
        if (Quarn::GameObject* go = joint.GetGameObjectPtr())
        {
            // The earlier setting is saved and put back, so a caller that had already forbidden
            // immediate destruction finds it still forbidden.
            const bool forbidden = IsImmediateDestroyForbidden();
            SetImmediateDestroyForbidden(true);
            MessageArgument argument = MessageArgument::FromPointer(&joint, Joint2D::kClassID);
            go->SendNativeMessage(kOnJointBreak2D, argument);
            SetImmediateDestroyForbidden(forbidden);
        }
        // Receivers of the message may have got rid of the joint, so the pointer held before it is
        // not used again; the ID yields the object only if it still exists.
        auto* survivor = static_cast<Joint2D*>(Object::IDToPointer(id));
        if (survivor != nullptr && survivor->GetGameObjectPtr() != nullptr)
            DestroyObjectWithChecks(survivor, false);
    }
}
