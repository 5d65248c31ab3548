// The animator's root motion of one evaluation: the clips' blended motion, in the root's own space in the
// output; once the output is finished, the step and its velocities in world space through the root pose's
// rotation and scale (and a humanoid's human scale), and the root pose moved on by the step.
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Core/CurveBindings/ClipBindingSet.h"
#include "Runtime/Animation/Gaitrix/Avatar/AvatarConstant.h"
#include "Runtime/Animation/Gaitrix/Avatar/AvatarSteps.h"
#include "Runtime/Animation/Gaitrix/Controller/ControllerWorkspace.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Objects/Scene/Transform.h"

namespace animatorrootmotion
{
Vector3f ScaledBy(const Vector3f& v, const Vector3f& s)
{
    return {v.x * s.x, v.y * s.y, v.z * s.z};
}

Quaternionf NormalizedOrIdentity(const Quaternionf& q)
{
    const float length = Magnitude(q);
    return length > 1e-6f ? q / length : Quaternionf();
}

gaitrix::math::float4 ToFloat4(const Vector3f& v)
{
    return {v.x, v.y, v.z, 0.0f};
}

gaitrix::math::float4 ToFloat4(const Quaternionf& q)
{
    return {q.x, q.y, q.z, q.w};
}
} // namespace animatorrootmotion

bool Animator::ControllerOutputFlags() const
{
    if (m_Controller.GetInstanceID() == kInstanceIDNone || m_ControllerPlayable == nullptr)
        return false;
    const gaitrix::ControllerWorkspace* workspace = m_ControllerPlayable->GetWorkspace();
    return workspace != nullptr && workspace->ikOnFeet;
}

void Animator::ComputeWorldRootMotion()
{
    using namespace animatorrootmotion;
    const gaitrix::AvatarConstant* avatar = m_Evaluation.avatar;
    if (!m_Evaluation.isHumanoid && !m_Evaluation.hasRootMotion)
        return;
    const AnimationRootMotion& motion = m_Output.rootMotion;
    const float humanScale = m_Evaluation.isHumanoid && avatar != nullptr ? avatar->m_Human->m_Scale : 1.0f;
    const Quaternionf q = m_Bound ? NormalizedOrIdentity(m_RootRotation) : Quaternionf();
    m_DeltaPosition = RotateVectorByQuat(q, ScaledBy(motion.deltaPosition, m_RootScale) * humanScale);
    m_Velocity = RotateVectorByQuat(q, ScaledBy(motion.velocity, m_RootScale) * humanScale);
    m_AngularVelocity = RotateVectorByQuat(q, motion.angularVelocity);

    gaitrix::math::xform root;
    root.t = ToFloat4(m_RootPosition);
    root.q = ToFloat4(q);
    root.s = ToFloat4(m_RootScale);
    gaitrix::math::xform delta;
    delta.t = ToFloat4(motion.deltaPosition);
    delta.q = ToFloat4(motion.deltaRotation);
    gaitrix::IntegrateRootMotion(avatar, delta, root);
    m_RootPosition = Vector3f{root.t.x, root.t.y, root.t.z};
    m_RootRotation = Quaternionf{root.q.x, root.q.y, root.q.z, root.q.w};
    m_RootScale = Vector3f{root.s.x, root.s.y, root.s.z};
}
