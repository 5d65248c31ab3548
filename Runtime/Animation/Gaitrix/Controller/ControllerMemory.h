// The per-instance state of a controller that lives from frame to frame (where each state machine stands,
// layer weights, parameter values), as one relocatable record family that the blob writer can compact.
#pragma once

#include <cstdint>

#include "Runtime/Animation/Gaitrix/Controller/ControllerConstant.h"
#include "Runtime/Animation/Gaitrix/Values/ValueArray.h"

class BlobWriter;

namespace gaitrix
{
struct StateMachineMemory
{
    uint32_t m_MotionSetCount = 0;
    OffsetPtr<float> m_MotionSetAutoWeightArray;
    uint32_t m_CurrentStateIndex = 0;
    uint32_t m_NextStateIndex = 0;
    uint32_t m_ExitStateIndex = 0;
    int32_t m_TransitionIndex = -1;
    int32_t m_TransitionSourceStateIndex = -1;
    uint32_t m_TransitionType = 1;
    float m_CurrentStatePreviousTime = 0;
    float m_NextStatePreviousTime = 0;
    float m_CurrentStateDuration = 0;
    float m_NextStateDuration = 0;
    float m_ExitStateDuration = 0;
    float m_CurrentStateSpeedModifier = 0;
    float m_NextStateSpeedModifier = 0;
    float m_ExitStateSpeedModifier = 0;
    float m_TransitionStartTime = 0;
    float m_TransitionTime = 0;
    float m_TransitionDuration = 0;
    float m_TransitionOffset = 0;
    bool m_InInterruptedTransition = false;
    bool m_InTransition = false;
    bool m_InDynamicTransition = false;
    bool m_ActiveGotoState = false;
    bool m_FixedTransition = false;
    bool promoteMixers = false; ///< runtime only; a written blob holds 0

    /// One record and its auto-weight array through the blob writer.
    static void TransferBlobWrite(const StateMachineMemory& memory, BlobWriter& writer);
    static uint64_t TransferBlobSize() { return 96; }
};
static_assert(sizeof(StateMachineMemory) == 96);

struct ControllerMemory
{
    uint32_t m_StateMachineCount = 0;
    OffsetPtr<OffsetPtr<StateMachineMemory>> m_StateMachineMemory;
    uint32_t m_LayerCount = 0;
    OffsetPtr<float> m_LayerWeights;
    OffsetPtr<ValueArray> m_Values;
    uint32_t m_FirstEval = 0;
    bool m_InPlayback = false;

    /// The record and everything under it as one blob, each record its own block.
    static void TransferBlobWrite(const ControllerMemory& memory, BlobWriter& writer);
    /// The top-level record only: 45 bytes before its final alignment to 8.
    static uint64_t TransferBlobSize() { return 48; }
};
static_assert(sizeof(ControllerMemory) == 48);

/// A memory for `constant`: default parameter values and layer weights, every state machine in its default
/// state; null when memory runs out.
ControllerMemory* CreateControllerMemory(const ControllerConstant& constant, memory::Allocator& allocator);
void DestroyControllerMemory(ControllerMemory* memory, memory::Allocator& allocator);
StateMachineMemory* CreateStateMachineMemory(const StateMachineConstant& machine, memory::Allocator& allocator);
void DestroyStateMachineMemory(StateMachineMemory* memory, memory::Allocator& allocator);

/// Frees both arrays of a record of two counted arrays (count at 0, pointer at 8; count at 16, pointer at 24),
/// then the record.
struct RelocatableArrayPair
{
    uint32_t m_FirstCount = 0;
    OffsetPtr<uint8_t> m_First;
    uint32_t m_SecondCount = 0;
    OffsetPtr<uint8_t> m_Second;
};
void DestroyRelocatableArrayPair(RelocatableArrayPair* record, memory::Allocator& allocator);
} // namespace gaitrix
