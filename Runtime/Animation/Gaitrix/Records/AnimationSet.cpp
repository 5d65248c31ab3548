/*
 * Creates, copies and destroys the records behind clip playback: the animation set, its
 * per-instance memory and the playable outputs. Each create function builds its record in steps
 * and, when an allocation fails, passes the partial record to the matching destroy function and
 * returns null. That works because counts and pointers describe just what was really made. A
 * record must be destroyed with the allocator that created it.
 */
#include "Runtime/Animation/Gaitrix/Records/AnimationSet.h"

#include <cstring>
#include <new>

#include "Runtime/Animation/Gaitrix/Records/AvatarRecords.h"

namespace gaitrix
{
namespace animationset
{
/// `count` zero bytes of `size` each (null for 0); false when memory runs out.
template <class T> bool NewZeroed(memory::Allocator& allocator, uint32_t count, uint64_t alignment, T*& out)
{
    // Success with a null pointer is a valid outcome for count 0, so callers must test the return
    // value, not the pointer. The byte size is computed in 64 bits, where a 32-bit product could
    // wrap. No constructor runs, so T must be valid as all zero bytes.
    out = nullptr;
    if (count == 0)
        return true;
    void* memory = allocator.Allocate(uint64_t(count) * sizeof(T), alignment);
    if (memory == nullptr)
        return false;
    std::memset(memory, 0, size_t(count) * sizeof(T));
    out = static_cast<T*>(memory);
    return true;
}

// Copies the common prefix: 5 values into room for 3 copies 3, and 3 into 5 leaves the last two as
// they were. Slots are matched by index alone, so both sides need the same layout.
template <class T> void CopyCounted(const OffsetPtr<T>& from, uint32_t fromCount, OffsetPtr<T>& to, uint32_t toCount)
{
    const uint32_t count = fromCount < toCount ? fromCount : toCount;
    for (uint32_t i = 0; i < count; ++i)
        to[i] = from[i];
}
} // namespace animationset

AnimationSet* CreateAnimationSet(uint32_t clipCount, uint32_t layerCount, uint32_t valueCount,
                                 memory::Allocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(AnimationSet), 8);
    if (memory == nullptr)
        return nullptr;
    AnimationSet* set = new (memory) AnimationSet();
    const bool made = animationset::NewZeroed(allocator, clipCount, 8, set->clips) &&
                      animationset::NewZeroed(allocator, valueCount, 4, set->valueMap) &&
                      animationset::NewZeroed(allocator, layerCount, 8, set->layerMasks);
    // Must come before the failure branch. The chain above stops at the first failed allocation,
    // and a zero count keeps DestroyAnimationSet from walking an array that does not exist.
    set->clipCount = set->clips == nullptr ? 0 : clipCount;
    set->valueCount = set->valueMap == nullptr ? 0 : valueCount;
    set->layerCount = set->layerMasks == nullptr ? 0 : layerCount;
    if (!made)
    {
        DestroyAnimationSet(set, allocator);
        return nullptr;
    }
    for (uint32_t i = 0; i < valueCount; ++i)
        set->valueMap[i] = -1;
    return set;
}

void DestroyAnimationSet(AnimationSet* set, memory::Allocator& allocator)
{
    if (set == nullptr)
        return;
    // Masks and index tables are reached through the arrays, so they go before the arrays
    // themselves. The muscle clips the entries point to are not freed here; their lifetime is the
    // caller's concern.
    for (uint32_t i = 0; i < set->layerCount; ++i)
        DestroyValueArrayMask(set->layerMasks[i], allocator);
    for (uint32_t i = 0; i < set->clipCount; ++i)
    {
        ClipValueIndexTable& table = set->clips[i].indexTable;
        for (int16_t* indices : {table.positionIndices, table.quaternionIndices, table.eulerIndices, table.rotationOrders,
                                 table.scaleIndices, table.floatIndices, table.intIndices})
            allocator.Deallocate(indices);
    }
    // Each of these is null when its count was 0, so the allocator must accept null.
    allocator.Deallocate(set->clips);
    allocator.Deallocate(set->valueMap);
    allocator.Deallocate(set->layerMasks);
    if (set->valueConstant != nullptr)
    {
        // The value array is reached through the constant, so it has to be released first.
        allocator.Deallocate(set->valueConstant->m_ValueArray.Get());
        allocator.Deallocate(set->valueConstant);
    }
    allocator.Deallocate(set);
}

AnimationSetMemory* CreateAnimationSetMemory(const AnimationSet& set, bool useStoredCounts, memory::Allocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(AnimationSetMemory), 8);
    if (memory == nullptr)
        return nullptr;
    AnimationSetMemory* setMemory = new (memory) AnimationSetMemory();
    bool made = animationset::NewZeroed(allocator, set.clipCount, 8, setMemory->caches);
    // Set before the loop so that a failure halfway can be undone: caches not yet made are still
    // null from NewZeroed.
    setMemory->clipCount = setMemory->caches == nullptr ? 0 : set.clipCount;
    uint32_t largest = 0;
    for (uint32_t i = 0; made && i < setMemory->clipCount; ++i)
    {
        const AnimationSetClip& entry = set.clips[i];
        // A skipped entry keeps a null cache, so cache i still belongs to clip i of the set. Code
        // that reads the caches has to expect the gaps.
        if (entry.muscleClip == nullptr || entry.muscleClipSize == 0 || entry.muscleClip->m_Clip.IsNull())
            continue;
        // A negative stored count is taken as 0; converted directly to unsigned it would become a
        // huge size.
        const uint32_t count = useStoredCounts ? uint32_t(entry.usedCurveCount < 0 ? 0 : entry.usedCurveCount)
                                               : ClipCurveCount(*entry.muscleClip);
        setMemory->caches[i] = CreateClipCurveCache(*entry.muscleClip->m_Clip, count, allocator);
        made = setMemory->caches[i] != nullptr;
        largest = count > largest ? count : largest;
    }
    // One buffer serves the whole set and is sized for the largest clip: with 12, 40 and 7 curves
    // it holds 40. Samples of one clip are therefore overwritten by the next. It is made even when
    // no entry has a clip, with size 0.
    if (made)
        made = (setMemory->sampleBuffer = CreateClipSampleBuffer(largest, allocator)) != nullptr;
    if (!made)
    {
        DestroyAnimationSetMemory(setMemory, allocator);
        return nullptr;
    }
    return setMemory;
}

void DestroyAnimationSetMemory(AnimationSetMemory* memory, memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    // Receives null caches for skipped entries, and after an early failure a null sample buffer as
    // well.
    for (uint32_t i = 0; i < memory->clipCount; ++i)
        DestroyClipCurveCache(memory->caches[i], allocator);
    allocator.Deallocate(memory->caches);
    DestroyClipSampleBuffer(memory->sampleBuffer, allocator);
    allocator.Deallocate(memory);
}

AnimationPlayableOutput* CreateAnimationPlayableOutput(const ValueArrayConstant* values, uint32_t motionFlags,
                                                       bool humanoid, uint32_t poseFlags, memory::Allocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(AnimationPlayableOutput), 8);
    if (memory == nullptr)
        return nullptr;
    AnimationPlayableOutput* output = new (memory) AnimationPlayableOutput();
    bool made = (output->values = CreateValueArray(values, allocator)) != nullptr &&
                (output->valueMask = CreateValueArrayMask(values, allocator)) != nullptr;
    // A humanoid output gets a motion result even with motion bit 0 clear, since it also carries
    // the root and foot transforms. Humanoid with poseFlags 1 gives one pose, with 0 two; parts
    // not asked for stay null, and the copy below tests for that.
    if (made && ((motionFlags & 1u) != 0 || humanoid))
        made = (output->motionResult = CreateClipMotionResult(allocator)) != nullptr;
    if (made && humanoid)
    {
        made = (output->pose = CreateHumanPose(allocator)) != nullptr;
        if (made && (poseFlags & 1u) == 0)
            made = (output->secondPose = CreateHumanPose(allocator)) != nullptr;
    }
    if (!made)
    {
        DestroyAnimationPlayableOutput(output, allocator);
        return nullptr;
    }
    return output;
}

void DestroyAnimationPlayableOutput(AnimationPlayableOutput* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    DestroyValueArray(output->values, allocator);
    DestroyValueArrayMask(output->valueMask, allocator);
    // These records are released as raw memory without a destructor call, so they must not come to
    // own anything that needs one.
    for (void* record : {static_cast<void*>(output->motionResult), static_cast<void*>(output->pose),
                         static_cast<void*>(output->secondPose)})
        allocator.Deallocate(record);
    allocator.Deallocate(output);
}

void CopyAnimationPlayableOutput(const AnimationPlayableOutput& source, AnimationPlayableOutput& destination,
                                 uint32_t motionFlags, bool humanoid, const HumanPoseMask& mask)
{
    using animationset::CopyCounted;
    // Parts missing on either side are skipped without notice, so outputs created with different
    // flags can be copied, and the destination keeps its own content there.
    if (source.values != nullptr && destination.values != nullptr)
    {
        const ValueArray& from = *source.values;
        ValueArray& to = *destination.values;
        CopyCounted(from.m_BoolValues, from.m_BoolCount, to.m_BoolValues, to.m_BoolCount);
        CopyCounted(from.m_IntValues, from.m_IntCount, to.m_IntValues, to.m_IntCount);
        CopyCounted(from.m_FloatValues, from.m_FloatCount, to.m_FloatValues, to.m_FloatCount);
        CopyCounted(from.m_PositionValues, from.m_PositionCount, to.m_PositionValues, to.m_PositionCount);
        CopyCounted(from.m_QuaternionValues, from.m_QuaternionCount, to.m_QuaternionValues, to.m_QuaternionCount);
        CopyCounted(from.m_ScaleValues, from.m_ScaleCount, to.m_ScaleValues, to.m_ScaleCount);
    }
    if (source.valueMask != nullptr && destination.valueMask != nullptr)
    {
        const ValueArrayMask& from = *source.valueMask;
        ValueArrayMask& to = *destination.valueMask;
        CopyCounted(from.m_IntValues, from.m_IntCount, to.m_IntValues, to.m_IntCount);
        CopyCounted(from.m_FloatValues, from.m_FloatCount, to.m_FloatValues, to.m_FloatCount);
        CopyCounted(from.m_PositionValues, from.m_PositionCount, to.m_PositionValues, to.m_PositionCount);
        CopyCounted(from.m_QuaternionValues, from.m_QuaternionCount, to.m_QuaternionValues, to.m_QuaternionCount);
        CopyCounted(from.m_ScaleValues, from.m_ScaleCount, to.m_ScaleValues, to.m_ScaleCount);
    }
    // CopyMasked leaves out the delta time and the previous motion transform, so the destination
    // keeps its own. The mask acts on this part alone.
    if (source.motionResult != nullptr && destination.motionResult != nullptr)
        ClipMotionResult::CopyMasked(*destination.motionResult, *source.motionResult, (motionFlags & 1u) != 0, humanoid,
                                     mask);
    // Humanoid poses are copied whole: their masked copy comes with the human pose arithmetic.
    if (humanoid && source.pose != nullptr && destination.pose != nullptr)
    {
        *destination.pose = *source.pose;
        // A source without a second pose leaves the destination's second pose at its earlier
        // content.
        if (source.secondPose != nullptr && destination.secondPose != nullptr)
            *destination.secondPose = *source.secondPose;
    }
}
} // namespace gaitrix
