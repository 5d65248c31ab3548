/*
 * Builds, upgrades, validates and frees the constant that ties one full skeleton to an optional
 * humanoid and an optional root-motion skeleton. The link between them is a set of int32 node maps
 * in which -1 means "no counterpart". A constant comes either from CreateAvatarConstant, which
 * allocates the record and its maps, or from a tolerant read, whose Transfer ends in
 * UpgradeAvatarConstant to fill in what older versions did not store. CheckAvatarConstant then
 * compares the maps, poses and bone indices with the node counts of the skeletons they refer to.
 * The reverse map is derived from the forward humanoid map, so the forward one has to be filled
 * first.
 */
#include "Runtime/Animation/Gaitrix/Avatar/AvatarConstant.h"

#include <cinttypes>
#include <cstring>
#include <new>
#include <string>

#include "Runtime/Animation/Gaitrix/Skeleton/SkeletonPoseOps.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Serialize/Transfer/Tolerant/RenamedFieldRegistry.h"

namespace gaitrix
{
namespace avatarconstant
{
// Indexed by BodyBone, so the order must follow that enum: hips 12, upper legs 10 each, chest 24,
// eyes and jaw 0. The values add up to 82.5 and are scaled in the Human constructor.
constexpr float kRelativeMasses[kBodyBoneCount] = {12, 10, 10, 4, 4, 0.8f, 0.8f, 2.5f, 24, 1, 4, 0.5f,
                                                   0.5f, 2, 2, 1.5f, 1.5f, 0.5f, 0.5f, 0.2f, 0.2f, 0, 0, 0};

/// A zero-filled int32 array of `count` entries (null for 0) stored into the pointer; false when memory runs out.
bool NewIndexArray(memory::Allocator& allocator, uint32_t count, uint32_t& storedCount, OffsetPtr<int32_t>& data)
{
    // Count and pointer are reset before anything can fail, so a failed allocation leaves a
    // consistent empty array rather than a count without data.
    storedCount = 0;
    data.Set(nullptr);
    if (count == 0)
        return true;
    // The product is taken in 64 bits: 1073741824 entries of 4 bytes would wrap to 0 in 32 bits
    // and give a block far too small.
    void* memory = allocator.Allocate(uint64_t(count) * sizeof(int32_t), 4);
    if (memory == nullptr)
        return false;
    std::memset(memory, 0, size_t(count) * sizeof(int32_t));
    data.Set(static_cast<int32_t*>(memory));
    storedCount = count;
    return true;
}

// Inverts the humanoid-to-full map. With four full nodes and the forward map {2, 0}, the result is
// {1, -1, 0, -1}. The caller must make sure m_Human is set, since it is dereferenced unchecked.
// Failure is not returned: it shows as a reverse count of 0 although the full skeleton has nodes.
void BuildReverseIndexArray(AvatarConstant& constant, memory::Allocator& allocator)
{
    const Skeleton* full = constant.m_AvatarSkeleton.Get();
    const uint32_t humanCount = NodeCountOf(constant.m_Human->m_Skeleton);
    // A null full skeleton asks for 0 entries, which succeeds, so the second null test is still
    // needed before the node count is read below.
    if (!NewIndexArray(allocator, full == nullptr ? 0 : full->m_NodeCount, constant.m_HumanSkeletonReverseIndexCount,
                       constant.m_HumanSkeletonReverseIndexArray) || full == nullptr)
        return;
    int32_t* reverse = constant.m_HumanSkeletonReverseIndexArray.Get();
    // The array arrives zero-filled, and 0 would name humanoid node 0, so unmapped nodes have to
    // be marked explicitly.
    for (uint32_t j = 0; j < full->m_NodeCount; ++j)
        reverse[j] = -1;
    // Entries of the stored map that do not name a node of the full skeleton map nothing.
    const uint32_t count = humanCount < constant.m_HumanSkeletonIndexCount ? humanCount : constant.m_HumanSkeletonIndexCount;
    // Taking the smaller count keeps reads inside the stored map and keeps written values below
    // the humanoid node count. If two humanoid nodes name the same full node, the later one wins.
    for (uint32_t i = 0; i < count; ++i)
    {
        const int32_t j = constant.m_HumanSkeletonIndexArray[i];
        if (j >= 0 && uint32_t(j) < full->m_NodeCount)
            reverse[j] = int32_t(i);
    }
}

// Returns false in every case so that a check can log and leave in one statement. The text in
// `what` is already formatted and goes in as an argument, so a percent sign in it is not
// interpreted again.
bool Fail(const char* avatarName, const std::string& what)
{
    ErrorString(FormatString("The avatar \"%s\" %s; it is used as an empty avatar.", avatarName, what.c_str()));
    return false;
}

// A missing skeleton passes, since each skeleton is optional; the other checks then treat it as
// having 0 nodes.
bool CheckSkeleton(const Skeleton* skeleton, const char* which, const char* avatarName)
{
    if (skeleton == nullptr)
        return true;
    if (skeleton->m_IDCount != skeleton->m_NodeCount)
        return Fail(avatarName, FormatString("has a %s skeleton of %" PRIu32 " nodes and %" PRIu32 " identifiers",
                                             which, skeleton->m_NodeCount, skeleton->m_IDCount));
    for (uint32_t i = 0; i < skeleton->m_NodeCount; ++i)
    {
        const Node& node = skeleton->m_Node[i];
        // Requiring the parent index to be below the node's own rules out cycles and lets one
        // forward pass reach every parent before its children. Node 3 may have parent -1, 0, 1 or
        // 2; 3 itself or 5 is refused.
        if (node.m_ParentId != -1 && (node.m_ParentId < 0 || uint32_t(node.m_ParentId) >= i))
            return Fail(avatarName, FormatString("has a %s skeleton whose node %" PRIu32
                                                 " names the parent %" PRId32 ", which does not precede it",
                                                 which, i, node.m_ParentId));
        // -1 stands for a node without axes. When the skeleton has no axes at all, -1 is the one
        // value accepted.
        if (node.m_AxesId != -1 && (node.m_AxesId < 0 || uint32_t(node.m_AxesId) >= skeleton->m_AxesCount))
            return Fail(avatarName, FormatString("has a %s skeleton whose node %" PRIu32 " names the axes %" PRId32
                                                 " of %" PRIu32, which, i, node.m_AxesId, skeleton->m_AxesCount));
    }
    return true;
}

// A null pose passes, but a pose that exists must match the skeleton exactly; without a skeleton
// that means 0 transforms.
bool CheckPose(const SkeletonPose* pose, const Skeleton* skeleton, const char* which, const char* avatarName)
{
    const uint32_t nodes = skeleton == nullptr ? 0 : skeleton->m_NodeCount;
    if (pose != nullptr && pose->m_Count != nodes)
        return Fail(avatarName, FormatString("has a %s pose of %" PRIu32 " transforms for a skeleton of %" PRIu32 " nodes",
                                             which, pose->m_Count, nodes));
    return true;
}

/// Every entry -1 or below `limit`.
bool CheckIndices(const int32_t* indices, uint32_t count, uint32_t limit, const char* which, const char* avatarName)
{
    // The sign is tested before the cast, so -2 is refused as negative and never compared as a
    // huge unsigned number. With a count of 0 the pointer is not touched, so an empty array may be
    // null.
    for (uint32_t i = 0; i < count; ++i)
        if (indices[i] != -1 && (indices[i] < 0 || uint32_t(indices[i]) >= limit))
            return Fail(avatarName, FormatString("has the index %" PRId32 " at %" PRIu32 " of its %s, outside its %" PRIu32
                                                 " entries", indices[i], i, which, limit));
    return true;
}

// A map may be shorter than the node count but not longer.
bool CheckCount(uint32_t count, uint32_t limit, const char* which, const char* avatarName)
{
    if (count <= limit)
        return true;
    return Fail(avatarName, FormatString("has %" PRIu32 " entries in its %s for %" PRIu32 " nodes", count, which, limit));
}
} // namespace avatarconstant

// Bone and collider slots start at -1, which CheckIndices accepts as "none", so a default Human
// passes with an empty skeleton. Each mass is divided by the total: hips become 12 / 82.5, about
// 0.145, and the chest 24 / 82.5, about 0.291.
Human::Human()
{
    float sum = 0;
    for (float mass : avatarconstant::kRelativeMasses)
        sum += mass;
    for (uint32_t i = 0; i < kBodyBoneCount; ++i)
    {
        m_HumanBoneIndex[i] = -1;
        m_ColliderIndex[i] = -1;
        m_HumanBoneMass[i] = avatarconstant::kRelativeMasses[i] / sum;
    }
}

bool IsHumanoid(const AvatarConstant& constant)
{
    return !constant.m_Human.IsNull() && NodeCountOf(constant.m_Human->m_Skeleton) != 0;
}

// The two flags overlap: version 1 data sets both and goes through both steps, version 2 data only
// the second. Without an allocator nothing can be built, and the constant stays as it was read.
void UpgradeAvatarConstant(AvatarConstant& constant, bool storedVersionAtMost1, bool storedVersionAtMost2,
                           memory::Allocator* allocator)
{
    if (allocator == nullptr)
        return;
    const Skeleton* full = constant.m_AvatarSkeleton.Get();
    if (storedVersionAtMost1 && constant.m_RootMotionBoneIndex != -1 && full != nullptr &&
        full->m_IDCount == full->m_NodeCount)
    {
        // Old data computed root motion on the full skeleton itself.
        Skeleton* skeleton = CreateSkeleton(full->m_NodeCount, full->m_AxesCount, *allocator);
        // Nothing is attached to the constant until both the skeleton and its pose exist, so
        // running out of memory here leaves the root-motion skeleton and pose fields as they were
        // read.
        SkeletonPose* pose = skeleton == nullptr ? nullptr : CreateSkeletonPose(*skeleton, *allocator);
        if (pose != nullptr)
        {
            CopySkeleton(*full, *skeleton);
            if (!constant.m_AvatarSkeletonPose.IsNull())
                SkeletonPoseCopy(*constant.m_AvatarSkeletonPose, *pose);
            constant.m_RootMotionSkeleton.Set(skeleton);
            constant.m_RootMotionSkeletonPose.Set(pose);
            // The root-motion skeleton is a copy of the full one, so its map is the identity: node
            // i maps to node i. If this allocation fails the count stays 0, and
            // CheckAvatarConstant later refuses the constant.
            if (avatarconstant::NewIndexArray(*allocator, full->m_NodeCount, constant.m_RootMotionSkeletonIndexCount,
                                              constant.m_RootMotionSkeletonIndexArray))
                for (uint32_t i = 0; i < full->m_NodeCount; ++i)
                    constant.m_RootMotionSkeletonIndexArray[i] = int32_t(i);
        }
    }
    // IsHumanoid guarantees the non-null m_Human that the reverse build dereferences. The map is
    // derived from m_HumanSkeletonIndexArray, which the read has already filled by this point.
    if (storedVersionAtMost2 && IsHumanoid(constant))
        avatarconstant::BuildReverseIndexArray(constant, *allocator);
}

AvatarConstant* CreateAvatarConstant(Skeleton* skeleton, SkeletonPose* skeletonPose, SkeletonPose* defaultPose,
                                     Human* human, Skeleton* rootMotionSkeleton, int32_t rootMotionBoneIndex,
                                     const math::xform& rootMotionBoneX, memory::Allocator& allocator)
{
    // Refused before anything is allocated, so there is nothing to undo. It also guarantees that
    // both skeletons are non-null wherever a root-motion bone is used further down.
    if (rootMotionBoneIndex != -1 &&
        (rootMotionSkeleton == nullptr || skeleton == nullptr || rootMotionBoneIndex < 0 ||
         uint32_t(rootMotionBoneIndex) >= skeleton->m_NodeCount))
    {
        ErrorString(FormatString("An avatar cannot carry root motion on the bone %" PRId32
                                 " without a root-motion skeleton holding it.", rootMotionBoneIndex));
        return nullptr;
    }
    // The alignment of 16 matches the alignas(16) on AvatarConstant, which the placement new below
    // relies on.
    void* memory = allocator.Allocate(sizeof(AvatarConstant), 16);
    if (memory == nullptr)
        return nullptr;
    // The constructor sets counts to 0 and leaves the maps empty, so DestroyAvatarConstant can be
    // called on a constant that is only partly built.
    AvatarConstant* constant = new (memory) AvatarConstant();
    constant->m_AvatarSkeleton.Set(skeleton);
    constant->m_AvatarSkeletonPose.Set(skeletonPose);
    constant->m_DefaultPose.Set(defaultPose);
    constant->m_Human.Set(human);
    constant->m_RootMotionSkeleton.Set(rootMotionSkeleton);
    constant->m_RootMotionBoneIndex = rootMotionBoneIndex;
    constant->m_RootMotionBoneX = rootMotionBoneX;
    bool built = true;
    if (human != nullptr)
    {
        const Skeleton* humanSkeleton = human->m_Skeleton.Get();
        built = avatarconstant::NewIndexArray(allocator, humanSkeleton == nullptr ? 0 : humanSkeleton->m_NodeCount,
                                              constant->m_HumanSkeletonIndexCount, constant->m_HumanSkeletonIndexArray);
        if (built && humanSkeleton != nullptr && humanSkeleton->m_NodeCount != 0)
        {
            // Without a full skeleton there is nothing to map to. The -1 entries must be written
            // out, because the zero fill would otherwise map every humanoid node to node 0.
            if (skeleton != nullptr)
                SkeletonBuildIndexArray(constant->m_HumanSkeletonIndexArray.Get(), *humanSkeleton, *skeleton);
            else
                for (uint32_t i = 0; i < humanSkeleton->m_NodeCount; ++i)
                    constant->m_HumanSkeletonIndexArray[i] = -1;
        }
        if (built)
        {
            avatarconstant::BuildReverseIndexArray(*constant, allocator);
            // BuildReverseIndexArray returns nothing, so its success is read from the count. For a
            // null full skeleton both sides are 0, which counts as built.
            built = constant->m_HumanSkeletonReverseIndexCount == NodeCountOf(constant->m_AvatarSkeleton);
        }
    }
    else if (rootMotionBoneIndex != -1)
    {
        built = avatarconstant::NewIndexArray(allocator, rootMotionSkeleton->m_NodeCount,
                                              constant->m_RootMotionSkeletonIndexCount,
                                              constant->m_RootMotionSkeletonIndexArray);
        if (built && rootMotionSkeleton->m_NodeCount != 0)
            SkeletonBuildIndexArray(constant->m_RootMotionSkeletonIndexArray.Get(), *rootMotionSkeleton, *skeleton);
    }
    if (!built)
    {
        DestroyAvatarConstant(constant, allocator);
        return nullptr;
    }
    return constant;
}

// The skeletons, poses and Human passed to CreateAvatarConstant are not freed here and remain with
// their owner, also when creation fails halfway. The array pointers are read from the record, so
// they must be released before it is.
void DestroyAvatarConstant(AvatarConstant* constant, memory::Allocator& allocator)
{
    if (constant == nullptr)
        return;
    allocator.Deallocate(constant->m_HumanSkeletonIndexArray.Get());
    allocator.Deallocate(constant->m_HumanSkeletonReverseIndexArray.Get());
    allocator.Deallocate(constant->m_RootMotionSkeletonIndexArray.Get());
    constant->~AvatarConstant();
    allocator.Deallocate(constant);
}

// The checks stop at the first fault, so one message is logged per call. Skeletons come first,
// because the later checks take their node counts as limits.
bool CheckAvatarConstant(const AvatarConstant& constant, const char* avatarName)
{
    using namespace avatarconstant;
    const Skeleton* full = constant.m_AvatarSkeleton.Get();
    const Skeleton* rootMotion = constant.m_RootMotionSkeleton.Get();
    const Human* human = constant.m_Human.Get();
    const Skeleton* humanSkeleton = human == nullptr ? nullptr : human->m_Skeleton.Get();
    const uint32_t fullCount = full == nullptr ? 0 : full->m_NodeCount;
    const uint32_t humanCount = humanSkeleton == nullptr ? 0 : humanSkeleton->m_NodeCount;
    const uint32_t rootMotionCount = rootMotion == nullptr ? 0 : rootMotion->m_NodeCount;
    if (!CheckSkeleton(full, "full", avatarName) || !CheckSkeleton(humanSkeleton, "humanoid", avatarName) ||
        !CheckSkeleton(rootMotion, "root-motion", avatarName))
        return false;
    if (!CheckPose(constant.m_AvatarSkeletonPose.Get(), full, "reference", avatarName) ||
        !CheckPose(constant.m_DefaultPose.Get(), full, "default", avatarName) ||
        !CheckPose(constant.m_RootMotionSkeletonPose.Get(), rootMotion, "root-motion", avatarName) ||
        (human != nullptr && !CheckPose(human->m_SkeletonPose.Get(), humanSkeleton, "humanoid", avatarName)))
        return false;
    // Each map's limit is the node count of the skeleton it points into, while its length is
    // bounded by the skeleton it is indexed by: the humanoid map has at most humanCount entries
    // with values below fullCount, and the reverse map the opposite.
    if (!CheckCount(constant.m_HumanSkeletonIndexCount, humanCount, "humanoid node map", avatarName) ||
        !CheckIndices(constant.m_HumanSkeletonIndexArray.Get(), constant.m_HumanSkeletonIndexCount, fullCount,
                      "humanoid node map", avatarName) ||
        !CheckCount(constant.m_HumanSkeletonReverseIndexCount, fullCount, "reverse node map", avatarName) ||
        !CheckIndices(constant.m_HumanSkeletonReverseIndexArray.Get(), constant.m_HumanSkeletonReverseIndexCount,
                      humanCount, "reverse node map", avatarName) ||
        !CheckCount(constant.m_RootMotionSkeletonIndexCount, rootMotionCount, "root-motion node map", avatarName) ||
        !CheckIndices(constant.m_RootMotionSkeletonIndexArray.Get(), constant.m_RootMotionSkeletonIndexCount,
                      fullCount, "root-motion node map", avatarName))
        return false;
    if (constant.m_RootMotionBoneIndex != -1)
    {
        if (constant.m_RootMotionBoneIndex < 0 || uint32_t(constant.m_RootMotionBoneIndex) >= fullCount)
            return Fail(avatarName, FormatString("carries root motion on the bone %" PRId32 " of a skeleton of %" PRIu32
                                                 " nodes", constant.m_RootMotionBoneIndex, fullCount));
        // Stricter than the CheckCount above, which lets a map be short: with a root-motion bone
        // set, every root-motion node needs an entry, though that entry may be -1.
        if (rootMotion == nullptr || constant.m_RootMotionSkeletonIndexCount != rootMotionCount)
            return Fail(avatarName, "carries root motion without a root-motion skeleton mapped node by node");
    }
    if (human != nullptr)
    {
        // Body bones index the humanoid skeleton, not the full one, whereas collider indices are
        // bounded by the Human's own collider count.
        if (!CheckIndices(human->m_HumanBoneIndex, kBodyBoneCount, humanCount, "body bones", avatarName) ||
            !CheckIndices(human->m_ColliderIndex, kBodyBoneCount, human->m_ColliderCount, "bone colliders", avatarName))
            return false;
        for (const Hand* hand : {human->m_LeftHand.Get(), human->m_RightHand.Get()})
            if (hand != nullptr && !CheckIndices(hand->m_HandBoneIndex, kHandBoneCount, humanCount, "finger bones", avatarName))
                return false;
    }
    return true;
}

void RegisterAvatarRenamedFields()
{
    // Each entry gives the type, the former name and the current name. Human still uses m_Skeleton
    // and m_SkeletonPose as its current field names, so the entries are made under the
    // AvatarConstant type string.
    RegisterRenamedField(AvatarConstant::GetTypeString(), "m_Skeleton", "m_AvatarSkeleton");
    RegisterRenamedField(AvatarConstant::GetTypeString(), "m_SkeletonPose", "m_AvatarSkeletonPose");
}
} // namespace gaitrix
