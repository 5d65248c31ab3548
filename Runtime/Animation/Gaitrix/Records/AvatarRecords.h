// The runtime records an animator keeps beside its avatar constant: per-frame input, the state carried from
// frame to frame, one evaluation's scratch buffers and the avatar steps' outputs, with their creators and
// destroyers. Each destroyer takes the allocator of the creation and ignores null.
#pragma once

#include <cstdint>

#include "Runtime/Animation/Gaitrix/Avatar/AvatarConstant.h"
#include "Runtime/Animation/Gaitrix/Clip/HumanPose.h"
#include "Runtime/Animation/Gaitrix/Motion/ClipRootMotion.h"
#include "Runtime/Animation/Gaitrix/Skeleton/Skeleton.h"
#include "Runtime/Animation/Gaitrix/Values/ValueArray.h"

class BlobWriter;

namespace gaitrix
{
struct AvatarInput
{
    float deltaTime = 0;
    /// Body part whose transform at `targetTime` the clips report.
    int32_t targetIndex = -1;
    float targetTime = 1.0f;
    float pivotFactor = 1.0f;
    bool stabilizeFeet = false;
    bool singlePose = false;
    bool animatorFlag = false;
    bool feetStep = false;
};

/// Flat, without pointers: a recording restores it by copying its blob image over it.
struct alignas(16) AvatarMemory
{
    /// The blob image: the record's own bytes, every float byte-swapped when the writer swaps.
    static void TransferBlobWrite(const AvatarMemory& memory, BlobWriter& writer);
    static constexpr uint64_t kBlobSize = 176;

    math::xform m_AvatarX;
    math::xform m_LeftFootX;
    math::xform m_RightFootX;
    math::float4 m_Pivot;
    float m_PivotWeight = 0.5f;
    bool m_FirstEval = true;
    bool m_SkeletonPoseOutputReady = false;
};

struct AvatarWorkspace
{
    ValueArray* values = nullptr;
    ValueArrayMask* valueMask = nullptr;
    SkeletonPose* skeletonPose = nullptr;
    SkeletonMatrixPose* matrixPose = nullptr;
    ClipMotionResult* motionResult = nullptr;
    HumanPose* secondPose = nullptr;
    HumanPose* pose = nullptr;
};

struct alignas(16) AvatarOutput
{
    SkeletonPose* humanoidLocalPose = nullptr;
    SkeletonPose* humanoidGlobalPose = nullptr;
    SkeletonPose* humanoidWorkPose = nullptr;
    math::xform avatarX;
    bool hintsFromPose = false;
    bool ikPass = false;
    bool writeBack = false;
    /// Set once the avatar steps have reported that they do not evaluate this humanoid avatar.
    bool humanoidRefusalReported = false;
};

/// An empty avatar constant (no skeleton, no human, no root-motion node, identity poses), for an animator
/// without an avatar; null when memory runs out.
AvatarConstant* CreateDefaultAvatarConstant(memory::Allocator& allocator);
void DestroyDefaultAvatarConstant(AvatarConstant* constant, memory::Allocator& allocator);
AvatarInput* CreateAvatarInput(const AvatarConstant* constant, memory::Allocator& allocator);
void DestroyAvatarInput(AvatarInput* input, memory::Allocator& allocator);
AvatarMemory* CreateAvatarMemory(const AvatarConstant* constant, memory::Allocator& allocator);
void DestroyAvatarMemory(AvatarMemory* memory, memory::Allocator& allocator);
/// Buffers per the constant: poses of the full skeleton (transforms or matrices), a motion result when the
/// constant has a humanoid pointer or a root-motion bone or `rootMotion` asks for one, and both human poses
/// when it has a humanoid pointer. Null when memory runs out.
AvatarWorkspace* CreateAvatarWorkspace(const AvatarConstant& constant, bool transformPoses, bool rootMotion,
                                       memory::Allocator& allocator);
/// Frees the values, the mask, the poses, the motion result and the human poses, then the record.
void DestroyAvatarWorkspace(AvatarWorkspace* workspace, memory::Allocator& allocator);
/// Three poses of the humanoid skeleton for a humanoid constant with a full skeleton, else none.
AvatarOutput* CreateAvatarOutput(const AvatarConstant& constant, memory::Allocator& allocator);
void DestroyAvatarOutput(AvatarOutput* output, memory::Allocator& allocator);

/// A motion result as the records make it: delta time, velocities, weights and foot speeds 0, transforms identity.
ClipMotionResult* CreateClipMotionResult(memory::Allocator& allocator);
/// A reset human pose (identity root, zero goals and values).
HumanPose* CreateHumanPose(memory::Allocator& allocator);
} // namespace gaitrix
