// A generic rig of 30 nodes for the avatar, pose, record and path tests: its names and parents, the loaded form
// of its avatar constant (a default humanoid with no nodes, optionally a root-motion bone), and an allocator that
// counts what is live and checks alignments.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>

#include "Runtime/Animation/Gaitrix/Avatar/AvatarConstant.h"
#include "Runtime/Animation/Gaitrix/Memory/ChainedAllocator.h"
#include "Runtime/Animation/Gaitrix/Skeleton/SkeletonPoseOps.h"
#include "Runtime/Animation/Gaitrix/Values/ValueArray.h"
#include "Runtime/Core/Utilities/Crc32.h"

namespace GaitrixAvatarTests
{
inline constexpr uint32_t kRigNodeCount = 30;

/// Node 0 is the rig's root transform itself; node 1 "Hips" is its child.
inline constexpr int32_t kRigParents[kRigNodeCount] = {-1, 0,  1,  2,  3,  4,  3,  6,  7,  3,  9,  10, 1,  12, 13,
                                                       1,  15, 16, 1,  18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28};

inline std::string RigNodeName(uint32_t node)
{
    switch (node)
    {
    case 0: return "Rig";
    case 1: return "Hips";
    case 2: return "Spine";
    case 3: return "Chest";
    default: return "Bone" + std::to_string(node);
    }
}

/// The names from below the root down to the node, joined with "/"; empty for the root.
inline std::string RigPath(uint32_t node)
{
    if (node == 0)
        return "";
    const std::string parent = RigPath(uint32_t(kRigParents[node]));
    return parent.empty() ? RigNodeName(node) : parent + "/" + RigNodeName(node);
}

inline uint32_t PathHash(const std::string& path)
{
    return CRC32Finish(CRC32Update(CRC32Begin(), path.data(), path.size()));
}

inline gaitrix::math::xform RigLocalX(uint32_t node, float twist)
{
    gaitrix::math::xform x;
    x.t = {0.01f * float(node), 0.1f + 0.02f * float(node), -0.03f * float(node % 5), 0};
    const float half = 0.05f * float(node % 7) + twist;
    x.q = gaitrix::math::QuatNormalize({0, half, 0.5f * half, 1});
    x.s = {1, 1, 1, 1};
    return x;
}

inline gaitrix::Skeleton* BuildRigSkeleton(gaitrix::memory::Allocator& allocator)
{
    gaitrix::Skeleton* skeleton = gaitrix::CreateSkeleton(kRigNodeCount, 2, allocator);
    for (uint32_t i = 0; i < kRigNodeCount; ++i)
    {
        skeleton->m_Node[i].m_ParentId = kRigParents[i];
        skeleton->m_Node[i].m_AxesId = i % 10 == 0 ? 1 : -1;
        skeleton->m_ID[i] = i == 0 ? 0 : PathHash(RigPath(i));
    }
    return skeleton;
}

inline gaitrix::SkeletonPose* BuildRigPose(gaitrix::memory::Allocator& allocator, float twist)
{
    gaitrix::SkeletonPose* pose = gaitrix::CreateSkeletonPose(kRigNodeCount, allocator);
    for (uint32_t i = 0; i < kRigNodeCount; ++i)
        pose->m_X[i] = RigLocalX(i, twist);
    return pose;
}

/// The constant as a load leaves a generic rig: every pointer set, the humanoid a default one without nodes,
/// and with `rootMotionBone` other than -1 a root-motion skeleton copied from the full one.
inline gaitrix::AvatarConstant* BuildGenericRig(gaitrix::memory::Allocator& allocator, int32_t rootMotionBone = -1)
{
    auto* constant = new (allocator.Allocate(sizeof(gaitrix::AvatarConstant), 16)) gaitrix::AvatarConstant();
    gaitrix::Skeleton* skeleton = BuildRigSkeleton(allocator);
    constant->m_AvatarSkeleton.Set(skeleton);
    constant->m_AvatarSkeletonPose.Set(BuildRigPose(allocator, 0));
    constant->m_DefaultPose.Set(BuildRigPose(allocator, 0.1f));
    gaitrix::OffsetPtrArray<uint32_t> names(constant->m_SkeletonNameIDArray, constant->m_SkeletonNameIDCount, &allocator);
    names.Resize(kRigNodeCount);
    for (uint32_t i = 0; i < kRigNodeCount; ++i)
        names[i] = PathHash(RigNodeName(i));
    gaitrix::Human* human = new (allocator.Allocate(sizeof(gaitrix::Human), 16)) gaitrix::Human();
    human->m_Skeleton.Set(gaitrix::CreateSkeleton(0, 0, allocator));
    human->m_SkeletonPose.Set(gaitrix::CreateSkeletonPose(0u, allocator));
    human->m_LeftHand.Set(new (allocator.Allocate(sizeof(gaitrix::Hand), 8)) gaitrix::Hand());
    human->m_RightHand.Set(new (allocator.Allocate(sizeof(gaitrix::Hand), 8)) gaitrix::Hand());
    constant->m_Human.Set(human);
    constant->m_RootMotionBoneIndex = rootMotionBone;
    gaitrix::Skeleton* rootMotion = gaitrix::CreateSkeleton(rootMotionBone == -1 ? 0 : kRigNodeCount, 2, allocator);
    gaitrix::SkeletonPose* rootMotionPose = gaitrix::CreateSkeletonPose(*rootMotion, allocator);
    if (rootMotionBone != -1)
    {
        gaitrix::CopySkeleton(*skeleton, *rootMotion);
        gaitrix::SkeletonPoseCopy(*constant->m_AvatarSkeletonPose, *rootMotionPose);
        gaitrix::OffsetPtrArray<int32_t> map(constant->m_RootMotionSkeletonIndexArray,
                                             constant->m_RootMotionSkeletonIndexCount, &allocator);
        map.Resize(kRigNodeCount);
        for (uint32_t i = 0; i < kRigNodeCount; ++i)
            map[i] = int32_t(i);
    }
    constant->m_RootMotionSkeleton.Set(rootMotion);
    constant->m_RootMotionSkeletonPose.Set(rootMotionPose);
    return constant;
}

/// A value description of one value per entry of `types`, IDs 100 on, each its type's next index.
inline gaitrix::ValueArrayConstant* MakeValueConstant(gaitrix::memory::Allocator& allocator,
                                                      std::initializer_list<uint32_t> types)
{
    auto* constant = new (allocator.Allocate(sizeof(gaitrix::ValueArrayConstant), 8)) gaitrix::ValueArrayConstant();
    gaitrix::OffsetPtrArray<gaitrix::ValueConstant> entries(constant->m_ValueArray, constant->m_Count, &allocator);
    entries.Resize(uint32_t(types.size()));
    uint32_t i = 0, perType[16] = {};
    for (uint32_t type : types)
    {
        entries[i] = {100 + i, 0, type, perType[type]++};
        ++i;
    }
    return constant;
}

/// The engine heap under "Animation", counting live blocks and checking that each record's alignment is kept.
class CountingAllocator : public gaitrix::memory::Allocator
{
public:
    void* Allocate(uint64_t size, uint64_t alignment) override
    {
        void* address = m_Heap.Allocate(size, alignment);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(address) % alignment, 0u);
        m_Live[address] = alignment;
        ++m_Allocations;
        return address;
    }
    void Deallocate(void* address) override
    {
        if (address == nullptr)
            return;
        EXPECT_EQ(m_Live.erase(address), 1u) << "freed a block that is not live";
        m_Heap.Deallocate(address);
        m_LastFreed = address;
    }
    /// The address most recently freed: a record freed after its children is the last of its destroyer.
    const void* LastFreed() const { return m_LastFreed; }
    size_t Live() const { return m_Live.size(); }
    uint64_t AlignmentOf(const void* address) const
    {
        auto found = m_Live.find(const_cast<void*>(address));
        return found == m_Live.end() ? 0 : found->second;
    }
    uint32_t Allocations() const { return m_Allocations; }

private:
    gaitrix::memory::GaitrixAllocator m_Heap{kMemAnimation};
    std::map<void*, uint64_t> m_Live;
    uint32_t m_Allocations = 0;
    const void* m_LastFreed = nullptr;
};
} // namespace GaitrixAvatarTests
