// The avatar constant: the read-only description of one rig (its skeleton with reference and default poses,
// an optional humanoid with hands, handles and colliders, the maps between the humanoid skeleton and the full
// one, and an optional root-motion bone with its own small skeleton), with its stored layout and upgrades.
#pragma once

#include <cstdint>

#include "Runtime/Core/Blobs/BlobAllocatorScope.h"
#include "Runtime/Animation/Gaitrix/Blobs/OffsetPtrArray.h"
#include "Runtime/Animation/Gaitrix/Blobs/StaticArrayTransfer.h"
#include "Runtime/Animation/Gaitrix/Skeleton/Skeleton.h"

namespace gaitrix
{
/// Body bones in their fixed order (the index of the humanoid's per-bone arrays).
enum BodyBone : uint32_t
{
    kHips,
    kLeftUpperLeg,
    kRightUpperLeg,
    kLeftLowerLeg,
    kRightLowerLeg,
    kLeftFoot,
    kRightFoot,
    kSpine,
    kChest,
    kNeck,
    kHead,
    kLeftShoulder,
    kRightShoulder,
    kLeftUpperArm,
    kRightUpperArm,
    kLeftLowerArm,
    kRightLowerArm,
    kLeftHand,
    kRightHand,
    kLeftToes,
    kRightToes,
    kLeftEye,
    kRightEye,
    kJaw,
    kBodyBoneCount
};

/// Finger bone index = finger × 3 + phalanx (Thumb, Index, Middle, Ring, Little; Proximal, Intermediate, Distal).
inline constexpr uint32_t kHandBoneCount = 15;

struct Hand
{
    static const char* GetTypeString() { return "Hand"; }
    Hand()
    {
        for (int32_t& index : m_HandBoneIndex)
            index = -1;
    }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferStaticArray(transfer, "m_HandBoneIndex", m_HandBoneIndex, kHandBoneCount);
    }

    int32_t m_HandBoneIndex[kHandBoneCount];
};

struct alignas(16) Handle
{
    static const char* GetTypeString() { return "Handle"; }
    static constexpr uint64_t kBlobMinStoredSize = 56;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_X, "m_X");
        transfer.Transfer(m_ParentHumanIndex, "m_ParentHumanIndex");
        transfer.Transfer(m_ID, "m_ID");
    }

    math::xform m_X;
    uint32_t m_ParentHumanIndex = 0xFFFFFFFFu;
    uint32_t m_ID = 0xFFFFFFFFu;
};

struct alignas(16) Collider
{
    static const char* GetTypeString() { return "Collider"; }
    static constexpr uint64_t kBlobMinStoredSize = 80;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_X, "m_X");
        transfer.Transfer(m_Type, "m_Type");
        transfer.Transfer(m_XMotionType, "m_XMotionType");
        transfer.Transfer(m_YMotionType, "m_YMotionType");
        transfer.Transfer(m_ZMotionType, "m_ZMotionType");
        transfer.Transfer(m_MinLimitX, "m_MinLimitX");
        transfer.Transfer(m_MaxLimitX, "m_MaxLimitX");
        transfer.Transfer(m_MaxLimitY, "m_MaxLimitY");
        transfer.Transfer(m_MaxLimitZ, "m_MaxLimitZ");
    }

    math::xform m_X;
    uint32_t m_Type = 1;
    uint32_t m_XMotionType = 0;
    uint32_t m_YMotionType = 0;
    uint32_t m_ZMotionType = 0;
    float m_MinLimitX = 0;
    float m_MaxLimitX = 0;
    float m_MaxLimitY = 0;
    float m_MaxLimitZ = 0;
};

struct alignas(16) Human
{
    static const char* GetTypeString() { return "Human"; }
    /// Masses of the body bones, normalised to a sum of 1.
    Human();
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_RootX, "m_RootX");
        transfer.Transfer(m_Skeleton, "m_Skeleton");
        transfer.Transfer(m_SkeletonPose, "m_SkeletonPose");
        transfer.Transfer(m_LeftHand, "m_LeftHand");
        transfer.Transfer(m_RightHand, "m_RightHand");
        TransferBlobArray(transfer, "m_Handles", m_HandleCount, m_Handles);
        TransferBlobArray(transfer, "m_ColliderArray", m_ColliderCount, m_ColliderArray);
        TransferStaticArray(transfer, "m_HumanBoneIndex", m_HumanBoneIndex, kBodyBoneCount);
        TransferStaticArray(transfer, "m_HumanBoneMass", m_HumanBoneMass, kBodyBoneCount);
        TransferStaticArray(transfer, "m_ColliderIndex", m_ColliderIndex, kBodyBoneCount);
        transfer.Transfer(m_Scale, "m_Scale");
        transfer.Transfer(m_ArmTwist, "m_ArmTwist");
        transfer.Transfer(m_ForeArmTwist, "m_ForeArmTwist");
        transfer.Transfer(m_UpperLegTwist, "m_UpperLegTwist");
        transfer.Transfer(m_LegTwist, "m_LegTwist");
        transfer.Transfer(m_ArmStretch, "m_ArmStretch");
        transfer.Transfer(m_LegStretch, "m_LegStretch");
        transfer.Transfer(m_FeetSpacing, "m_FeetSpacing");
        transfer.Transfer(m_HasLeftHand, "m_HasLeftHand");
        transfer.Transfer(m_HasRightHand, "m_HasRightHand");
        transfer.Transfer(m_HasTDoF, "m_HasTDoF");
        transfer.Align();
    }

    math::xform m_RootX;
    OffsetPtr<Skeleton> m_Skeleton;
    OffsetPtr<SkeletonPose> m_SkeletonPose;
    OffsetPtr<Hand> m_LeftHand;
    OffsetPtr<Hand> m_RightHand;
    uint32_t m_HandleCount = 0;
    OffsetPtr<Handle> m_Handles;
    uint32_t m_ColliderCount = 0;
    OffsetPtr<Collider> m_ColliderArray;
    int32_t m_HumanBoneIndex[kBodyBoneCount];
    float m_HumanBoneMass[kBodyBoneCount];
    int32_t m_ColliderIndex[kBodyBoneCount];
    float m_Scale = 1.0f;
    float m_ArmTwist = 0.5f;
    float m_ForeArmTwist = 0.5f;
    float m_UpperLegTwist = 0.5f;
    float m_LegTwist = 0.5f;
    float m_ArmStretch = 0.05f;
    float m_LegStretch = 0.05f;
    float m_FeetSpacing = 0;
    bool m_HasLeftHand = false;
    bool m_HasRightHand = false;
    bool m_HasTDoF = false;
};

struct AvatarConstant;
/// The upgrades of old stored versions, run by the tolerant read after every field.
void UpgradeAvatarConstant(AvatarConstant& constant, bool storedVersionAtMost1, bool storedVersionAtMost2,
                           memory::Allocator* allocator);

struct alignas(16) AvatarConstant
{
    static constexpr int32_t kVersion = 3;
    static const char* GetTypeString() { return "AvatarConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(kVersion);
        transfer.Transfer(m_AvatarSkeleton, "m_AvatarSkeleton");
        transfer.Transfer(m_AvatarSkeletonPose, "m_AvatarSkeletonPose");
        transfer.Transfer(m_DefaultPose, "m_DefaultPose");
        TransferBlobArray(transfer, "m_SkeletonNameIDArray", m_SkeletonNameIDCount, m_SkeletonNameIDArray);
        transfer.Transfer(m_Human, "m_Human");
        TransferBlobArray(transfer, "m_HumanSkeletonIndexArray", m_HumanSkeletonIndexCount, m_HumanSkeletonIndexArray);
        TransferBlobArray(transfer, "m_HumanSkeletonReverseIndexArray", m_HumanSkeletonReverseIndexCount,
                          m_HumanSkeletonReverseIndexArray);
        transfer.Transfer(m_RootMotionBoneIndex, "m_RootMotionBoneIndex");
        transfer.Transfer(m_RootMotionBoneX, "m_RootMotionBoneX");
        transfer.Transfer(m_RootMotionSkeleton, "m_RootMotionSkeleton");
        transfer.Transfer(m_RootMotionSkeletonPose, "m_RootMotionSkeletonPose");
        TransferBlobArray(transfer, "m_RootMotionSkeletonIndexArray", m_RootMotionSkeletonIndexCount,
                          m_RootMotionSkeletonIndexArray);
        transfer.Align();
        if constexpr (TransferFunction::kIsTolerantReading)
            UpgradeAvatarConstant(*this, transfer.IsVersionAtMost(1), transfer.IsVersionAtMost(2),
                                  GetBlobAllocator(&transfer));
    }

    OffsetPtr<Skeleton> m_AvatarSkeleton;
    OffsetPtr<SkeletonPose> m_AvatarSkeletonPose;
    OffsetPtr<SkeletonPose> m_DefaultPose;
    uint32_t m_SkeletonNameIDCount = 0;
    OffsetPtr<uint32_t> m_SkeletonNameIDArray;
    OffsetPtr<Human> m_Human;
    uint32_t m_HumanSkeletonIndexCount = 0;
    OffsetPtr<int32_t> m_HumanSkeletonIndexArray;
    uint32_t m_HumanSkeletonReverseIndexCount = 0;
    OffsetPtr<int32_t> m_HumanSkeletonReverseIndexArray;
    int32_t m_RootMotionBoneIndex = -1;
    math::xform m_RootMotionBoneX;
    OffsetPtr<Skeleton> m_RootMotionSkeleton;
    OffsetPtr<SkeletonPose> m_RootMotionSkeletonPose;
    uint32_t m_RootMotionSkeletonIndexCount = 0;
    OffsetPtr<int32_t> m_RootMotionSkeletonIndexArray;
};

/// `m_Human` is set and its skeleton has at least one node.
bool IsHumanoid(const AvatarConstant& constant);
/// Node count of a skeleton pointer, 0 for null.
inline uint32_t NodeCountOf(const OffsetPtr<Skeleton>& skeleton)
{
    return skeleton.IsNull() ? 0u : skeleton->m_NodeCount;
}

/// A new constant referring to the given records (each may be null) with its index maps built; `m_SkeletonNameIDArray`
/// stays empty and `m_RootMotionSkeletonPose` null. A root-motion bone index other than -1 without a root-motion
/// skeleton, or an index outside the skeleton, is refused (logged, null); so is a failed allocation.
AvatarConstant* CreateAvatarConstant(Skeleton* skeleton, SkeletonPose* skeletonPose, SkeletonPose* defaultPose,
                                     Human* human, Skeleton* rootMotionSkeleton, int32_t rootMotionBoneIndex,
                                     const math::xform& rootMotionBoneX, memory::Allocator& allocator);
/// Frees what CreateAvatarConstant allocated: its three index arrays, then the record; null does nothing.
void DestroyAvatarConstant(AvatarConstant* constant, memory::Allocator& allocator);

/// Whether a loaded constant can be evaluated: its counts agree, parents precede their children and every
/// index lies inside the skeleton it names. A fault is logged with the avatar's name and false returned: the
/// caller then uses an empty constant instead.
bool CheckAvatarConstant(const AvatarConstant& constant, const char* avatarName);

/// Enters the former field names that tolerant reading of avatar data accepts.
void RegisterAvatarRenamedFields();
} // namespace gaitrix
