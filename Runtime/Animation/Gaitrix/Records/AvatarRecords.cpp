/*
 * Allocates, fills and releases the records an animator evaluates with, through two small
 * templates that pair raw allocation with construction and destruction. Creators return null when
 * memory runs out, and those that own further buffers first pass the half-built record to its own
 * destroyer, so a caller gets a complete record or nothing. That relies on pointer members
 * starting null. The state record is also written as a blob image, which ties its member order and
 * size to the transfer code.
 */
#include "Runtime/Animation/Gaitrix/Records/AvatarRecords.h"

#include <new>

#include "Runtime/Animation/Gaitrix/Skeleton/SkeletonPoseOps.h"
#include "Runtime/Serialize/Transfer/Blobs/BlobWriter.h"

namespace gaitrix
{
namespace avatarrecords
{
// T() value-initialises, so members without an initialiser start zeroed unless the type provides
// its own constructor. The alignment passed must be at least that of T, hence 16 for the
// alignas(16) records.
template <class T> T* New(memory::Allocator& allocator, uint64_t alignment)
{
    void* memory = allocator.Allocate(sizeof(T), alignment);
    return memory == nullptr ? nullptr : new (memory) T();
}

template <class T> void Delete(T* record, memory::Allocator& allocator)
{
    if (record == nullptr)
        return;
    record->~T();
    allocator.Deallocate(record);
}
} // namespace avatarrecords

AvatarConstant* CreateDefaultAvatarConstant(memory::Allocator& allocator)
{
    return avatarrecords::New<AvatarConstant>(allocator, 16);
}

void DestroyDefaultAvatarConstant(AvatarConstant* constant, memory::Allocator& allocator)
{
    avatarrecords::Delete(constant, allocator);
}

ClipMotionResult* CreateClipMotionResult(memory::Allocator& allocator)
{
    ClipMotionResult* result = avatarrecords::New<ClipMotionResult>(allocator, 16);
    if (result != nullptr)
    {
        result->verticalWeight = 0;
        result->footPivotFactor = 0;
    }
    return result;
}

HumanPose* CreateHumanPose(memory::Allocator& allocator)
{
    return avatarrecords::New<HumanPose>(allocator, 16);
}

static_assert(sizeof(AvatarMemory) == AvatarMemory::kBlobSize);

// Members go out in declaration order: 3 transforms of 3 vectors of 4 floats make 144 bytes, the
// pivot 16, the weight 4 and the flags 2. These 166 bytes round up to 176 under the 16-byte
// alignment, so a new or moved member needs a matching change here and perhaps in kBlobSize.
void AvatarMemory::TransferBlobWrite(const AvatarMemory& memory, BlobWriter& writer)
{
    writer.Push(sizeof(AvatarMemory), &memory, 16);
    for (const math::xform* x : {&memory.m_AvatarX, &memory.m_LeftFootX, &memory.m_RightFootX})
        for (const math::float4* v : {&x->t, &x->q, &x->s})
            for (float f : {v->x, v->y, v->z, v->w})
                writer.TransferBasicData(f);
    for (float f : {memory.m_Pivot.x, memory.m_Pivot.y, memory.m_Pivot.z, memory.m_Pivot.w})
        writer.TransferBasicData(f);
    writer.TransferBasicData(memory.m_PivotWeight);
    writer.TransferBasicData(memory.m_FirstEval);
    writer.TransferBasicData(memory.m_SkeletonPoseOutputReady);
    writer.Pop();
}

AvatarInput* CreateAvatarInput(const AvatarConstant*, memory::Allocator& allocator)
{
    return avatarrecords::New<AvatarInput>(allocator, 4);
}

void DestroyAvatarInput(AvatarInput* input, memory::Allocator& allocator)
{
    avatarrecords::Delete(input, allocator);
}

AvatarMemory* CreateAvatarMemory(const AvatarConstant*, memory::Allocator& allocator)
{
    return avatarrecords::New<AvatarMemory>(allocator, 16);
}

void DestroyAvatarMemory(AvatarMemory* memory, memory::Allocator& allocator)
{
    avatarrecords::Delete(memory, allocator);
}

AvatarWorkspace* CreateAvatarWorkspace(const AvatarConstant& constant, bool transformPoses, bool rootMotion,
                                       memory::Allocator& allocator)
{
    AvatarWorkspace* workspace = avatarrecords::New<AvatarWorkspace>(allocator, 8);
    if (workspace == nullptr)
        return nullptr;
    const uint32_t nodes = NodeCountOf(constant.m_AvatarSkeleton);
    const bool hasHuman = !constant.m_Human.IsNull();
    // A failed allocation only clears this flag and the rest are still tried; one check at the end
    // then releases whatever was obtained.
    bool complete = true;
    if (transformPoses)
    {
        // With transform poses asked for but no humanoid pointer, neither kind of pose is made and
        // both pointers stay null.
        if (hasHuman && nodes != 0)
            complete &= (workspace->skeletonPose = CreateSkeletonPose(nodes, allocator)) != nullptr;
    }
    else if (nodes != 0)
        complete &= (workspace->matrixPose = CreateSkeletonMatrixPose(nodes, allocator)) != nullptr;
    if (hasHuman || constant.m_RootMotionBoneIndex != -1 || rootMotion)
        complete &= (workspace->motionResult = CreateClipMotionResult(allocator)) != nullptr;
    if (hasHuman)
    {
        complete &= (workspace->pose = CreateHumanPose(allocator)) != nullptr;
        complete &= (workspace->secondPose = CreateHumanPose(allocator)) != nullptr;
    }
    if (!complete)
    {
        DestroyAvatarWorkspace(workspace, allocator);
        return nullptr;
    }
    return workspace;
}

// The creator leaves values and valueMask null, yet both are freed here, so whatever is stored in
// them must come from this allocator. The record holds only pointers and needs no destructor call.
void DestroyAvatarWorkspace(AvatarWorkspace* workspace, memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    DestroyValueArray(workspace->values, allocator);
    DestroyValueArrayMask(workspace->valueMask, allocator);
    DestroySkeletonPose(workspace->skeletonPose, allocator);
    DestroySkeletonMatrixPose(workspace->matrixPose, allocator);
    avatarrecords::Delete(workspace->motionResult, allocator);
    avatarrecords::Delete(workspace->pose, allocator);
    avatarrecords::Delete(workspace->secondPose, allocator);
    allocator.Deallocate(workspace);
}

AvatarOutput* CreateAvatarOutput(const AvatarConstant& constant, memory::Allocator& allocator)
{
    AvatarOutput* output = avatarrecords::New<AvatarOutput>(allocator, 16);
    // Two cases leave here: a failed allocation returns null, while a constant that needs no poses
    // gets a usable output whose pose pointers are null.
    if (output == nullptr || !IsHumanoid(constant) || NodeCountOf(constant.m_AvatarSkeleton) == 0)
        return output;
    const Skeleton& human = *constant.m_Human->m_Skeleton;
    output->humanoidLocalPose = CreateSkeletonPose(human, allocator);
    output->humanoidGlobalPose = CreateSkeletonPose(human, allocator);
    output->humanoidWorkPose = CreateSkeletonPose(human, allocator);
    if (output->humanoidLocalPose == nullptr || output->humanoidGlobalPose == nullptr || output->humanoidWorkPose == nullptr)
    {
        DestroyAvatarOutput(output, allocator);
        return nullptr;
    }
    return output;
}

void DestroyAvatarOutput(AvatarOutput* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    DestroySkeletonPose(output->humanoidLocalPose, allocator);
    DestroySkeletonPose(output->humanoidGlobalPose, allocator);
    DestroySkeletonPose(output->humanoidWorkPose, allocator);
    allocator.Deallocate(output);
}
} // namespace gaitrix
