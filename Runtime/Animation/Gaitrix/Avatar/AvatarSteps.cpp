/*
 * Turns evaluated motion into movement of the avatar and its root, while the pivot, retarget, IK
 * and skeleton steps do nothing but call RefuseHumanoid. AccumulateAvatarMotion folds a delta into
 * the avatar memory, and IntegrateRootMotion applies a delta to a root pose passed in. The
 * refusing steps share one flag in the output, so the first to meet a humanoid warns and later
 * ones stay silent.
 */
#include "Runtime/Animation/Gaitrix/Avatar/AvatarSteps.h"

#include "Runtime/Core/Logging/Log.h"

namespace gaitrix
{
namespace avatarsteps
{
/// The humanoid steps do nothing for a generic rig; a humanoid, which they do not evaluate yet, is reported
/// once per animator.
void RefuseHumanoid(const AvatarConstant& constant, AvatarOutput& output)
{
    if (!IsHumanoid(constant) || output.humanoidRefusalReported)
        return;
    output.humanoidRefusalReported = true;
    WarningString(kHumanoidNotSupportedMessage);
}
} // namespace avatarsteps

void UpdateAvatarPivot(const AvatarConstant& constant, const AvatarInput&, AvatarMemory&, AvatarOutput& output,
                       AvatarWorkspace&)
{
    avatarsteps::RefuseHumanoid(constant, output);
}

void AccumulateAvatarMotion(const AvatarConstant& constant, const AvatarInput&, AvatarWorkspace& workspace,
                            AvatarMemory& memory, AvatarOutput&)
{
    if (workspace.motionResult == nullptr)
        return;
    math::xform delta = DeltaXFromVelocities(*workspace.motionResult);
    if (IsHumanoid(constant))
        delta.t = delta.t * constant.m_Human->m_Scale;
    memory.m_AvatarX = math::XformMul(memory.m_AvatarX, delta);
}

void IntegrateRootMotion(const AvatarConstant* constant, const math::xform& delta, math::xform& root)
{
    const float humanScale = constant != nullptr && IsHumanoid(*constant) ? constant->m_Human->m_Scale : 1.0f;
    // The position moves first because it needs the rotation and scale from before this step;
    // updating q or s earlier would apply the step's own turn or scaling to its translation. With
    // a uniform root scale of 2 and a human scale of 0.5, a delta of 3 moves the root by 3.
    root.t = root.t + math::QuatRotate(root.q, delta.t * humanScale * root.s);
    root.q = math::QuatNormalize(math::QuatMul(root.q, delta.q));
    root.s = root.s * delta.s;
}

void RetargetAvatarPose(const AvatarConstant& constant, const AvatarInput&, AvatarWorkspace&, AvatarMemory&,
                        AvatarOutput& output, bool)
{
    avatarsteps::RefuseHumanoid(constant, output);
}

void SolveAvatarIK(const AvatarConstant& constant, const AvatarInput&, AvatarWorkspace&, AvatarMemory&,
                   AvatarOutput& output, bool)
{
    avatarsteps::RefuseHumanoid(constant, output);
}

void WriteAvatarSkeleton(const AvatarConstant& constant, const AvatarInput&, AvatarWorkspace&, AvatarMemory&,
                         AvatarOutput& output)
{
    avatarsteps::RefuseHumanoid(constant, output);
}
} // namespace gaitrix
