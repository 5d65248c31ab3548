// Rigs the animator tests share: the two-node "Rig" avatar and a clip that moves the root along x.
#pragma once

#include <gtest/gtest.h>

#include <new>
#include <string>

#include "Runtime/Animation/Animator/Avatar.h"
#include "Runtime/Animation/Core/CurveBindings/AnimationBindingCache.h"
#include "Runtime/Animation/Core/CurveBindings/ClipBindings.h"
#include "Runtime/Animation/Core/Clip/AnimationClip.h"
#include "Runtime/Animation/Gaitrix/Avatar/AvatarConstant.h"
#include "Runtime/Animation/Gaitrix/Skeleton/SkeletonPoseOps.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Tools/DataBuilder/Animation/ClipCompiler.h"

namespace animationtestrigs
{
/// Fills `avatar` as "Rig": a root and one child node "Hand" (node IDs their path hashes, name IDs their
/// names' hashes), the hand's skeleton pose `handY` above the root; a humanoid one has one human bone, the
/// hand. The avatar is checked and woken.
inline void FillRigAvatar(Avatar& avatar, bool humanoid, float handY = 0.0f)
{
    avatar.SetName("Rig");
    gaitrix::memory::ChainedAllocator& allocator = avatar.GetBlobAllocator();
    gaitrix::AvatarConstant* constant = avatar.GetOrCreateAvatarConstant();
    gaitrix::Skeleton* skeleton = gaitrix::CreateSkeleton(2, 0, allocator);
    const uint32_t ids[2] = {0, AnimationNameHash("Hand")};
    for (uint32_t i = 0; i < 2; ++i)
    {
        skeleton->m_Node[i].m_ParentId = int32_t(i) - 1;
        skeleton->m_Node[i].m_AxesId = -1;
        skeleton->m_ID[i] = ids[i];
    }
    constant->m_AvatarSkeleton.Set(skeleton);
    gaitrix::SkeletonPose* pose = gaitrix::CreateSkeletonPose(*skeleton, allocator);
    if (handY != 0.0f)
        pose->m_X[1].t = gaitrix::math::float4{0.0f, handY, 0.0f, 0.0f};
    constant->m_AvatarSkeletonPose.Set(pose);
    constant->m_DefaultPose.Set(gaitrix::CreateSkeletonPose(*skeleton, allocator));
    auto* names = static_cast<uint32_t*>(allocator.Allocate(2 * sizeof(uint32_t), 4));
    names[0] = AnimationNameHash("Root");
    names[1] = AnimationNameHash("Hand");
    constant->m_SkeletonNameIDArray.Set(names);
    constant->m_SkeletonNameIDCount = 2;
    auto* reverse = static_cast<int32_t*>(allocator.Allocate(2 * sizeof(int32_t), 4));
    reverse[0] = -1;
    reverse[1] = humanoid ? 0 : -1;
    constant->m_HumanSkeletonReverseIndexArray.Set(reverse);
    constant->m_HumanSkeletonReverseIndexCount = 2;
    if (humanoid)
    {
        auto* human = new (allocator.Allocate(sizeof(gaitrix::Human), 16)) gaitrix::Human();
        gaitrix::Skeleton* humanSkeleton = gaitrix::CreateSkeleton(1, 0, allocator);
        humanSkeleton->m_Node[0].m_ParentId = -1;
        humanSkeleton->m_Node[0].m_AxesId = -1;
        humanSkeleton->m_ID[0] = AnimationNameHash("Hand");
        human->m_Skeleton.Set(humanSkeleton);
        human->m_SkeletonPose.Set(gaitrix::CreateSkeletonPose(*humanSkeleton, allocator));
        constant->m_Human.Set(human);
        auto* bones = static_cast<int32_t*>(allocator.Allocate(sizeof(int32_t), 4));
        bones[0] = 1;
        constant->m_HumanSkeletonIndexArray.Set(bones);
        constant->m_HumanSkeletonIndexCount = 1;
    }
    avatar.SetAvatarSize(2048);
    avatar.CheckConsistency();
    avatar.AwakeAfterLoad(0);
}

/// Compiles into `clip` a looping motion of the root along its parent's x, one unit a second over two
/// seconds, as one position binding.
inline void FillRootMovingClip(AnimationClip& clip)
{
    clip.SetSampleRate(60.0f);
    for (int axis = 0; axis < 3; ++axis)
    {
        FloatCurve curve;
        curve.attribute = std::string("m_LocalPosition.") + "xyz"[axis];
        curve.classID = Quarn::Transform::kClassID;
        Keyframe from(0.0f, 0.0f), to(2.0f, axis == 0 ? 2.0f : 0.0f);
        from.outSlope = to.inSlope = axis == 0 ? 1.0f : 0.0f;
        curve.curve.AddKey(from);
        curve.curve.AddKey(to);
        clip.GetFloatCurves().push_back(curve);
    }
    EXPECT_TRUE(CompileClip(clip, ClipCompileSettings{true}));
    // The three curves are one position binding.
    auto& bindings = clip.GetBindingConstant().genericBindings;
    GenericBinding position = bindings[0];
    position.attribute = kBindPosition;
    bindings.clear();
    bindings.push_back(position);
}
} // namespace animationtestrigs
