/*
 * Creates, destroys and serializes the changing state of a running controller. Creation sizes each
 * array from the ControllerConstant, fills in the defaults and gives back either a complete object
 * or null. The destroy functions also serve as the clean-up of a half-built object, so counts and
 * pointers have to agree at every step. Writing repeats the memory layout field by field, which
 * ties its order to the members' declarations.
 */
#include "Runtime/Animation/Gaitrix/Controller/ControllerMemory.h"

#include <cstring>
#include <new>

#include "Runtime/Animation/Gaitrix/Blending/ValueArrayBlending.h"
#include "Runtime/Serialize/Transfer/Blobs/BlobWriter.h"

namespace gaitrix
{
namespace controllermemory
{
template <class T> T* AllocateZeroed(memory::Allocator& allocator, uint32_t count, uint64_t alignment)
{
    // An empty array is null without being a failure, so callers check the count as well before
    // they treat null as out of memory.
    if (count == 0)
        return nullptr;
    void* memory = allocator.Allocate(uint64_t(count) * sizeof(T), alignment);
    // Zero bytes give weights of 0 and, for arrays of OffsetPtr, null entries.
    // DestroyControllerMemory depends on the latter when creation stops early.
    if (memory != nullptr)
        std::memset(memory, 0, size_t(count) * sizeof(T));
    return static_cast<T*>(memory);
}

/// A count, the padding up to its 8-byte pointer slot, the slot and the elements as the slot's block.
template <class T> void WriteCountedArray(BlobWriter& writer, uint32_t count, const T* elements, uint64_t alignment)
{
    writer.TransferBasicData(count);
    // Four zero bytes after the 4-byte count bring the pointer slot to offset 8.
    writer.TransferBasicData(uint32_t(0));
    // An empty array still gets its slot, written as null, so the fields that follow keep their
    // places.
    const bool hasTarget = count != 0 && elements != nullptr;
    writer.WriteOffsetPtr(hasTarget, nullptr, alignment);
    if (!hasTarget)
        return;
    // Opens the block that the slot just written points to, so no other write may come between the
    // two. Pop returns to the parent record, where the next field continues.
    writer.Push(uint64_t(count) * sizeof(T), elements, alignment);
    for (uint32_t i = 0; i < count; ++i)
    {
        // A float4 is written as its four components in x, y, z, w order; the other element types
        // go out as one basic value.
        if constexpr (std::is_same_v<T, math::float4>)
        {
            writer.TransferBasicData(elements[i].x);
            writer.TransferBasicData(elements[i].y);
            writer.TransferBasicData(elements[i].z);
            writer.TransferBasicData(elements[i].w);
        }
        else
            writer.TransferBasicData(elements[i]);
    }
    writer.Pop();
}

void WriteValueArray(const ValueArray& values, BlobWriter& writer)
{
    // The six arrays follow in the order bool, int, float, position, quaternion, scale. Alignment
    // is 1 for single-byte bools, 4 for numbers and 16 for the vector types.
    writer.Push(sizeof(ValueArray), &values, 8);
    WriteCountedArray(writer, values.m_BoolCount, values.m_BoolValues.Get(), 1);
    WriteCountedArray(writer, values.m_IntCount, values.m_IntValues.Get(), 4);
    WriteCountedArray(writer, values.m_FloatCount, values.m_FloatValues.Get(), 4);
    WriteCountedArray(writer, values.m_PositionCount, values.m_PositionValues.Get(), 16);
    WriteCountedArray(writer, values.m_QuaternionCount, values.m_QuaternionValues.Get(), 16);
    WriteCountedArray(writer, values.m_ScaleCount, values.m_ScaleValues.Get(), 16);
    writer.Pop();
}
} // namespace controllermemory
using namespace controllermemory;

// Builds the memory of one machine, or returns null with nothing left allocated. The caller
// releases it with DestroyStateMachineMemory and the same allocator.
StateMachineMemory* CreateStateMachineMemory(const StateMachineConstant& machine, memory::Allocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(StateMachineMemory), 8);
    if (memory == nullptr)
        return nullptr;
    // The allocator returns raw memory; constructing in place gives all members their defaults
    // before single ones are set.
    StateMachineMemory* state = new (memory) StateMachineMemory();
    state->m_CurrentStateIndex = machine.m_DefaultState;
    float* weights = AllocateZeroed<float>(allocator, machine.m_MotionSetCount, 4);
    // Null counts as a failure only if weights were asked for; a machine with no motion sets is
    // valid. On failure the record allocated above is given back first.
    if (machine.m_MotionSetCount != 0 && weights == nullptr)
    {
        allocator.Deallocate(state);
        return nullptr;
    }
    state->m_MotionSetAutoWeightArray.Set(weights);
    state->m_MotionSetCount = machine.m_MotionSetCount;
    return state;
}

void DestroyStateMachineMemory(StateMachineMemory* memory, memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    // The weights go first, because their address is stored in the record that is freed next.
    if (!memory->m_MotionSetAutoWeightArray.IsNull())
        allocator.Deallocate(memory->m_MotionSetAutoWeightArray.Get());
    allocator.Deallocate(memory);
}

// Builds the record in steps and notes failures in `complete` instead of returning at once, so a
// single exit at the end can clean up. Every layer and state machine entry of `constant` has to be
// set, as they are followed directly.
ControllerMemory* CreateControllerMemory(const ControllerConstant& constant, memory::Allocator& allocator)
{
    void* raw = allocator.Allocate(sizeof(ControllerMemory), 8);
    if (raw == nullptr)
        return nullptr;
    ControllerMemory* memory = new (raw) ControllerMemory();
    bool complete = true;
    if (constant.m_StateMachineCount != 0)
    {
        auto* machines = AllocateZeroed<OffsetPtr<StateMachineMemory>>(allocator, constant.m_StateMachineCount, 8);
        complete = machines != nullptr;
        memory->m_StateMachineMemory.Set(machines);
        // The count stays 0 when the array is missing, so the loops here and in
        // DestroyControllerMemory don't touch it.
        memory->m_StateMachineCount = machines != nullptr ? constant.m_StateMachineCount : 0;
    }
    if (constant.m_LayerCount != 0)
    {
        float* weights = AllocateZeroed<float>(allocator, constant.m_LayerCount, 4);
        complete = complete && weights != nullptr;
        memory->m_LayerWeights.Set(weights);
        memory->m_LayerCount = weights != nullptr ? constant.m_LayerCount : 0;
    }
    ValueArray* values = CreateValueArray(constant.m_Values.Get(), allocator);
    memory->m_Values.Set(values);
    complete = complete && values != nullptr;
    // Defaults are copied only into an array that exists; the copy gives this controller its own
    // values, separate from the shared constant.
    if (values != nullptr && !constant.m_DefaultValues.IsNull())
        CopyValueArray(*constant.m_DefaultValues, *values);
    for (uint32_t i = 0; i < memory->m_LayerCount; ++i)
        memory->m_LayerWeights[i] = constant.m_LayerArray[i]->m_DefaultWeight;
    for (uint32_t i = 0; i < memory->m_StateMachineCount; ++i)
    {
        StateMachineMemory* machine = CreateStateMachineMemory(*constant.m_StateMachineArray[i], allocator);
        complete = complete && machine != nullptr;
        // A failed machine is stored as null and the loop goes on. If the second of two fails,
        // slot 1 is null, `complete` is false, and the clean-up frees slot 0 and passes over slot
        // 1.
        memory->m_StateMachineMemory[i].Set(machine);
    }
    if (!complete)
    {
        DestroyControllerMemory(memory, allocator);
        return nullptr;
    }
    return memory;
}

void DestroyControllerMemory(ControllerMemory* memory, memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    // The machines must be freed before the array that holds their pointers. Null entries are
    // fine, since DestroyStateMachineMemory returns at once for them.
    for (uint32_t i = 0; i < memory->m_StateMachineCount; ++i)
        DestroyStateMachineMemory(memory->m_StateMachineMemory[i].Get(), allocator);
    DestroyValueArray(memory->m_Values.Get(), allocator);
    if (!memory->m_LayerWeights.IsNull())
        allocator.Deallocate(memory->m_LayerWeights.Get());
    if (!memory->m_StateMachineMemory.IsNull())
        allocator.Deallocate(memory->m_StateMachineMemory.Get());
    allocator.Deallocate(memory);
}

// Frees both arrays and then the record. Either array may be missing, but all three have to come
// from `allocator`.
void DestroyRelocatableArrayPair(RelocatableArrayPair* record, memory::Allocator& allocator)
{
    if (record == nullptr)
        return;
    if (!record->m_First.IsNull())
        allocator.Deallocate(record->m_First.Get());
    if (!record->m_Second.IsNull())
        allocator.Deallocate(record->m_Second.Get());
    allocator.Deallocate(record);
}

// Writes the record as one block of its in-memory size. The groups below must follow the member
// order: the counted weights, six 4-byte integers, twelve floats and finally five flags.
void StateMachineMemory::TransferBlobWrite(const StateMachineMemory& memory, BlobWriter& writer)
{
    writer.Push(sizeof(StateMachineMemory), &memory, 8);
    WriteCountedArray(writer, memory.m_MotionSetCount, memory.m_MotionSetAutoWeightArray.Get(), 4);
    // The two signed indices are cast to unsigned, which keeps their bits: a -1 is written as
    // 0xFFFFFFFF and reads back as -1.
    const uint32_t words[6] = {memory.m_CurrentStateIndex,         memory.m_NextStateIndex,
                               memory.m_ExitStateIndex,            uint32_t(memory.m_TransitionIndex),
                               uint32_t(memory.m_TransitionSourceStateIndex), memory.m_TransitionType};
    for (uint32_t word : words)
        writer.TransferBasicData(word);
    const float times[12] = {memory.m_CurrentStatePreviousTime,  memory.m_NextStatePreviousTime,
                             memory.m_CurrentStateDuration,      memory.m_NextStateDuration,
                             memory.m_ExitStateDuration,         memory.m_CurrentStateSpeedModifier,
                             memory.m_NextStateSpeedModifier,    memory.m_ExitStateSpeedModifier,
                             memory.m_TransitionStartTime,       memory.m_TransitionTime,
                             memory.m_TransitionDuration,        memory.m_TransitionOffset};
    for (float time : times)
        writer.TransferBasicData(time);
    writer.TransferBasicData(memory.m_InInterruptedTransition);
    writer.TransferBasicData(memory.m_InTransition);
    writer.TransferBasicData(memory.m_InDynamicTransition);
    writer.TransferBasicData(memory.m_ActiveGotoState);
    writer.TransferBasicData(memory.m_FixedTransition);
    writer.Pop();
}

// Writes the whole tree of memory, each child as a block nested in its parent. As in the other
// writers, the calls have to follow the member order.
void ControllerMemory::TransferBlobWrite(const ControllerMemory& memory, BlobWriter& writer)
{
    writer.Push(sizeof(ControllerMemory), &memory, 8);
    writer.TransferBasicData(memory.m_StateMachineCount);
    writer.TransferBasicData(uint32_t(0));
    const bool hasMachines = memory.m_StateMachineCount != 0 && !memory.m_StateMachineMemory.IsNull();
    writer.WriteOffsetPtr(hasMachines, nullptr, 8);
    if (hasMachines)
    {
        // The block has one 8-byte pointer slot per machine. Each machine's own block is opened
        // and closed inside the loop, so writing returns to the next slot here.
        writer.Push(uint64_t(memory.m_StateMachineCount) * 8, memory.m_StateMachineMemory.Get(), 8);
        for (uint32_t i = 0; i < memory.m_StateMachineCount; ++i)
        {
            const StateMachineMemory* machine = memory.m_StateMachineMemory[i].Get();
            // A missing machine still takes up a slot, written as null, which keeps the later
            // machines at their indices.
            writer.WriteOffsetPtr(machine != nullptr, nullptr, 8);
            if (machine != nullptr)
                StateMachineMemory::TransferBlobWrite(*machine, writer);
        }
        writer.Pop();
    }
    WriteCountedArray(writer, memory.m_LayerCount, memory.m_LayerWeights.Get(), 4);
    // The slot is written in either case; the values follow as its block only if there are any.
    writer.WriteOffsetPtr(!memory.m_Values.IsNull(), nullptr, 8);
    if (!memory.m_Values.IsNull())
        WriteValueArray(*memory.m_Values, writer);
    writer.TransferBasicData(memory.m_FirstEval);
    writer.TransferBasicData(memory.m_InPlayback);
    writer.Pop();
}
} // namespace gaitrix
