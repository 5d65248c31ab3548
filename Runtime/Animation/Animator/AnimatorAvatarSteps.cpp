// The animator's avatar records and the runtime core's avatar steps over them: made when the animator binds
// with an avatar, the steps run in the update pass (after the tree's evaluation) and in the write pass (the
// humanoids' pose preparation, IK solve and skeleton write). The core does not evaluate humanoid avatars
// yet: its steps report one once per animator and leave the pose alone.
#include <algorithm>

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Gaitrix/Avatar/AvatarConstant.h"
#include "Runtime/Animation/Gaitrix/Avatar/AvatarSteps.h"
#include "Runtime/Animation/Gaitrix/Controller/ControllerConstant.h"
#include "Runtime/Animation/Gaitrix/Records/AvatarRecords.h"
#include "Runtime/Animation/Gaitrix/Skeleton/SkeletonPoseOps.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"

namespace animatoravatarsteps
{
/// The allocator of the skinning poses made on request, freed by their caller.
gaitrix::memory::Allocator& TemporaryPoses()
{
    // Built on the first call and shared by later ones, so FreeSkinningPose returns a pose to the
    // allocator it came from.
    static gaitrix::memory::GaitrixAllocator allocator(kMemTempAlloc);
    return allocator;
}
} // namespace animatoravatarsteps

// Leaves all four records or none: the evaluate, prepare, solve and write steps test only
// m_AvatarOutput before they dereference the others. A null constant makes a default avatar, which
// the animator owns through m_DefaultAvatar.
void Animator::CreateAvatarRecords(const gaitrix::AvatarConstant* constant)
{
    DestroyAvatarRecords();
    if (constant == nullptr && (constant = m_DefaultAvatar = gaitrix::CreateDefaultAvatarConstant(m_Allocator)) == nullptr)
        return;
    const gaitrix::AvatarConstant& avatar = *constant;
    m_AvatarInput = gaitrix::CreateAvatarInput(&avatar, m_Allocator);
    m_AvatarMemory = gaitrix::CreateAvatarMemory(&avatar, m_Allocator);
    m_AvatarWorkspace = gaitrix::CreateAvatarWorkspace(avatar, m_HasTransformHierarchy, m_ApplyRootMotion, m_Allocator);
    m_AvatarOutput = gaitrix::CreateAvatarOutput(avatar, m_Allocator);
    if (m_AvatarInput == nullptr || m_AvatarMemory == nullptr || m_AvatarWorkspace == nullptr || m_AvatarOutput == nullptr)
    {
        DestroyAvatarRecords();
        return;
    }
    // The new output starts from the saved flag, so rebinding does not repeat a report already
    // made.
    m_AvatarOutput->humanoidRefusalReported = m_HumanoidReported;
}

void Animator::DestroyAvatarRecords()
{
    // The flag lives in the output, so it is saved before the output goes. The OR keeps an earlier
    // report: saved true with an output of false stays true.
    if (m_AvatarOutput != nullptr)
        m_HumanoidReported = m_HumanoidReported || m_AvatarOutput->humanoidRefusalReported;
    gaitrix::DestroyAvatarOutput(m_AvatarOutput, m_Allocator);
    gaitrix::DestroyAvatarWorkspace(m_AvatarWorkspace, m_Allocator);
    gaitrix::DestroyAvatarMemory(m_AvatarMemory, m_Allocator);
    gaitrix::DestroyAvatarInput(m_AvatarInput, m_Allocator);
    // Goes after the records, because they were created from it.
    gaitrix::DestroyDefaultAvatarConstant(m_DefaultAvatar, m_Allocator);
    m_DefaultAvatar = nullptr;
    m_AvatarOutput = nullptr;
    m_AvatarWorkspace = nullptr;
    m_AvatarMemory = nullptr;
    m_AvatarInput = nullptr;
    // No skeleton write has reached the next workspace yet; without this reset GetSkinningPose
    // would return its matrices as a written pose.
    m_PoseWritten = false;
}

const gaitrix::AvatarConstant* Animator::GetRecordsAvatarConstant() const
{
    if (m_AvatarInput == nullptr)
        return nullptr;
    // The default avatar wins while one exists, since the records were then built from it.
    return m_DefaultAvatar != nullptr ? m_DefaultAvatar : UsableAvatarConstant();
}

void Animator::EvaluateAvatar()
{
    const gaitrix::AvatarConstant* avatar = GetRecordsAvatarConstant();
    if (avatar == nullptr || m_AvatarOutput == nullptr)
        return;
    // The pivot update gets its time through the input record, so the delta is stored before the
    // call.
    m_AvatarInput->deltaTime = m_InputDelta;
    gaitrix::UpdateAvatarPivot(*avatar, *m_AvatarInput, *m_AvatarMemory, *m_AvatarOutput, *m_AvatarWorkspace);
}

void Animator::PrepareHumanPose()
{
    const gaitrix::AvatarConstant* avatar = UsableAvatarConstant();
    if (avatar == nullptr || m_AvatarOutput == nullptr)
        return;
    const gaitrix::ControllerConstant* constant =
        m_Controller.GetInstanceID() != kInstanceIDNone && m_ControllerPlayable != nullptr ? m_ControllerPlayable->GetConstant()
                                                                                          : nullptr;
    // No controller constant counts as a single pose, as does a controller with one layer; two
    // layers give false.
    const bool singlePose = constant == nullptr || constant->m_LayerCount == 1;
    gaitrix::RetargetAvatarPose(*avatar, *m_AvatarInput, *m_AvatarWorkspace, *m_AvatarMemory, *m_AvatarOutput, singlePose);
}

void Animator::SolveHumanIK()
{
    const gaitrix::AvatarConstant* avatar = UsableAvatarConstant();
    if (!m_NeedsIKSolve || avatar == nullptr || m_AvatarOutput == nullptr)
        return;
    gaitrix::SolveAvatarIK(*avatar, *m_AvatarInput, *m_AvatarWorkspace, *m_AvatarMemory, *m_AvatarOutput, m_IKPass);
}

void Animator::WriteHumanPose()
{
    const gaitrix::AvatarConstant* avatar = UsableAvatarConstant();
    if (avatar == nullptr || m_AvatarOutput == nullptr || !gaitrix::IsHumanoid(*avatar))
        return;
    gaitrix::WriteAvatarSkeleton(*avatar, *m_AvatarInput, *m_AvatarWorkspace, *m_AvatarMemory, *m_AvatarOutput);
}

// Returns the workspace's own pose with `temporary` null, or a new pose that `temporary` also
// points to and the caller must hand to FreeSkinningPose. Null means no matrix pose, no usable
// avatar skeleton or no memory.
const gaitrix::SkeletonMatrixPose* Animator::GetSkinningPose(gaitrix::SkeletonMatrixPose*& temporary) const
{
    temporary = nullptr;
    const gaitrix::SkeletonMatrixPose* pose = m_AvatarWorkspace != nullptr ? m_AvatarWorkspace->matrixPose : nullptr;
    if (pose == nullptr)
        return nullptr;
    if (m_PoseWritten)
        return pose;
    // Not written this frame: the avatar's default pose, node by node from the root.
    const gaitrix::AvatarConstant* avatar = UsableAvatarConstant();
    if (avatar == nullptr || avatar->m_AvatarSkeleton.IsNull() || avatar->m_AvatarSkeletonPose.IsNull())
        return nullptr;
    const gaitrix::Skeleton& skeleton = *avatar->m_AvatarSkeleton;
    const gaitrix::SkeletonPose& defaults = *avatar->m_AvatarSkeletonPose;
    // The three arrays may differ in length: with 60 nodes, 58 default transforms and 60 matrices
    // the loop stops at 58.
    const uint32_t count = std::min({skeleton.m_NodeCount, defaults.m_Count, pose->m_Count});
    temporary = gaitrix::CreateSkeletonMatrixPose(pose->m_Count, animatoravatarsteps::TemporaryPoses());
    if (temporary == nullptr)
        return nullptr;
    gaitrix::AffineX* global = temporary->m_X.Get();
    for (uint32_t n = 0; n < count; ++n)
    {
        const gaitrix::AffineX local = gaitrix::XformToMatrix(defaults.m_X[n]);
        const int32_t parent = skeleton.m_Node[n].m_ParentId;
        // A parent has to come before its children, so that its global matrix is finished when
        // read. Node 3 with parent 1 gets global[1] times its local matrix; a parent of -1, or one
        // not before the node, makes the node a root.
        global[n] = parent >= 0 && uint32_t(parent) < n ? gaitrix::MatrixMul(global[size_t(parent)], local) : local;
    }
    return temporary;
}

// Expects the pointer GetSkinningPose put in `temporary`, not its return value, which may be the
// workspace's own pose.
void Animator::FreeSkinningPose(gaitrix::SkeletonMatrixPose* temporary)
{
    gaitrix::DestroySkeletonMatrixPose(temporary, animatoravatarsteps::TemporaryPoses());
}
