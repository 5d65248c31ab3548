// The avatar steps an animator runs after its controller or graph: the feet pivot correction, root-motion
// accumulation, retargeting, IK and the write of the skeleton pose. Generic rigs use root-motion accumulation
// alone; the humanoid steps are not evaluated yet and report a humanoid avatar once per animator instead.
#pragma once

#include "Runtime/Animation/Gaitrix/Avatar/AvatarConstant.h"
#include "Runtime/Animation/Gaitrix/Records/AvatarRecords.h"

namespace gaitrix
{
/// The text the humanoid steps report, once per animator (its output).
inline constexpr const char* kHumanoidNotSupportedMessage =
    "Animator: humanoid avatars are not supported yet; the avatar's pose is not evaluated.";

void UpdateAvatarPivot(const AvatarConstant& constant, const AvatarInput& input, AvatarMemory& memory,
                       AvatarOutput& output, AvatarWorkspace& workspace);
/// `m_AvatarX` moves by the motion of the workspace's result (its translation scaled by the humanoid scale for
/// a humanoid); nothing without a result.
void AccumulateAvatarMotion(const AvatarConstant& constant, const AvatarInput& input, AvatarWorkspace& workspace,
                            AvatarMemory& memory, AvatarOutput& output);
/// The root pose moved by an evaluation's root motion: the step's translation, times the human scale for a
/// humanoid and the root's scale and turned by the root's rotation, added to the root's position; the root's
/// rotation composed with the step's and normalized; the root's scale times the step's. Without a constant the
/// human scale is 1.
void IntegrateRootMotion(const AvatarConstant* constant, const math::xform& delta, math::xform& root);
void RetargetAvatarPose(const AvatarConstant& constant, const AvatarInput& input, AvatarWorkspace& workspace,
                        AvatarMemory& memory, AvatarOutput& output, bool singlePose);
void SolveAvatarIK(const AvatarConstant& constant, const AvatarInput& input, AvatarWorkspace& workspace,
                   AvatarMemory& memory, AvatarOutput& output, bool hintsFromPose);
void WriteAvatarSkeleton(const AvatarConstant& constant, const AvatarInput& input, AvatarWorkspace& workspace,
                         AvatarMemory& memory, AvatarOutput& output);
} // namespace gaitrix
