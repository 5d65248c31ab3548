/*
 * Allocates and frees the scratch memory, inputs and outputs that a controller's evaluation works
 * in, sized from its constant. A controller workspace owns one output and one workspace per state
 * machine; each of those owns its motion sets, and each motion set has a blend tree input, output
 * and workspace. Creation is all or nothing: a failed allocation leads to freeing what was built
 * and returning null. For that, counts are set to 0 when their arrays could not be made, so that
 * the destroy functions can take half-built records. Memory must be destroyed with the allocator
 * that made it.
 */
#include "Runtime/Animation/Gaitrix/Controller/ControllerWorkspace.h"

#include <new>

#include "Runtime/Animation/Gaitrix/Memory/AllocatorRecords.h"
#include "Runtime/Animation/Gaitrix/StateMachine/StateMachineRecord.h"

namespace gaitrix
{
using memory::Free;
using memory::NewRecord;
using memory::NewZeroed;

// Makes the input with one goto-state slot per layer, or returns null when memory runs out.
ControllerInput* CreateControllerInput(const ControllerConstant& constant, memory::Allocator& allocator)
{
    ControllerInput* input = NewRecord<ControllerInput>(allocator);
    if (input == nullptr)
        return nullptr;
    bool failed = false;
    input->gotoStates = NewZeroed<GotoStateInfo>(allocator, constant.m_LayerCount, failed);
    // The count never claims slots that were not allocated.
    input->gotoStateCount = failed ? 0 : constant.m_LayerCount;
    if (failed)
    {
        DestroyControllerInput(input, allocator);
        return nullptr;
    }
    return input;
}

void DestroyControllerInput(ControllerInput* input, memory::Allocator& allocator)
{
    if (input == nullptr)
        return;
    Free(allocator, input->gotoStates);
    allocator.Deallocate(input);
}

// Gives the node count that fits every tree the machine can reach through its states' motion sets:
// trees of 5, 12 and 3 nodes give 12. Missing states and slots without a tree are skipped, and a
// machine without trees gives 0.
uint32_t LargestBlendTreeNodeCount(const StateMachineConstant& machine)
{
    uint32_t largest = 0;
    for (uint32_t s = 0; s < machine.m_StateCount; ++s)
    {
        const StateConstant* state = machine.m_StateConstantArray[s].Get();
        if (state == nullptr)
            continue;
        for (uint32_t m = 0; m < state->m_BlendTreeIndexCount; ++m)
            if (const BlendTreeConstant* tree = GetStateBlendTree(*state, m))
                largest = tree->m_NodeCount > largest ? tree->m_NodeCount : largest;
    }
    return largest;
}

BlendTreeInput* CreateBlendTreeInput(memory::Allocator& allocator)
{
    return NewRecord<BlendTreeInput>(allocator);
}

void DestroyBlendTreeInput(BlendTreeInput* input, memory::Allocator& allocator)
{
    Free(allocator, input);
}

// Makes an output with room for clipCount clips. With 0 clips the record comes back without an
// array, so a null result still means only that memory ran out.
BlendTreeOutput* CreateBlendTreeOutput(uint32_t clipCount, memory::Allocator& allocator)
{
    BlendTreeOutput* output = NewRecord<BlendTreeOutput>(allocator);
    if (output == nullptr || clipCount == 0)
        return output;
    // The count is widened first so that the byte size is computed in 64 bits.
    void* memory = allocator.Allocate(uint64_t(clipCount) * sizeof(BlendTreeClipOutput), alignof(BlendTreeClipOutput));
    if (memory == nullptr)
    {
        allocator.Deallocate(output);
        return nullptr;
    }
    output->clips = static_cast<BlendTreeClipOutput*>(memory);
    // The allocation is raw memory, so each element is constructed in place to get its default
    // values.
    for (uint32_t i = 0; i < clipCount; ++i)
        new (output->clips + i) BlendTreeClipOutput();
    output->maxClips = clipCount;
    return output;
}

// Frees the clip array as plain memory without running element destructors, so the clip type must
// not come to own anything.
void DestroyBlendTreeOutput(BlendTreeOutput* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    Free(allocator, output->clips);
    allocator.Deallocate(output);
}

// Sizes every scratch array by the node count, so one workspace serves any tree with at most that
// many nodes.
BlendTreeWorkspace* CreateBlendTreeWorkspace(uint32_t nodeCount, memory::Allocator& allocator)
{
    BlendTreeWorkspace* workspace = NewRecord<BlendTreeWorkspace>(allocator);
    if (workspace == nullptr)
        return nullptr;
    // One flag gathers the result of all four allocations and is tested once, after the last of
    // them.
    bool failed = false;
    workspace->nodeWeights = NewZeroed<float>(allocator, nodeCount, failed);
    workspace->childWeights = NewZeroed<float>(allocator, nodeCount, failed);
    workspace->childNeighbour = NewZeroed<int32_t>(allocator, nodeCount, failed);
    // Two floats per entry: 12 nodes give 24.
    workspace->childDeltas = NewZeroed<float>(allocator, nodeCount * 2, failed);
    workspace->nodeCount = nodeCount;
    if (failed)
    {
        DestroyBlendTreeWorkspace(workspace, allocator);
        return nullptr;
    }
    return workspace;
}

void DestroyBlendTreeWorkspace(BlendTreeWorkspace* workspace, memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    Free(allocator, workspace->nodeWeights);
    Free(allocator, workspace->childWeights);
    Free(allocator, workspace->childNeighbour);
    Free(allocator, workspace->childDeltas);
    allocator.Deallocate(workspace);
}

// Builds `count` parallel slots, where index i in the three arrays belongs to the same motion set.
// nodeCount sizes the tree scratch memory and clipCount the clip outputs.
MotionSetWorkspace* CreateMotionSetWorkspace(uint32_t count, uint32_t nodeCount, uint32_t clipCount,
                                             memory::Allocator& allocator)
{
    MotionSetWorkspace* workspace = NewRecord<MotionSetWorkspace>(allocator);
    if (workspace == nullptr)
        return nullptr;
    bool failed = false;
    workspace->inputs = NewZeroed<BlendTreeInput*>(allocator, count, failed);
    workspace->outputs = NewZeroed<BlendTreeOutput*>(allocator, count, failed);
    workspace->workspaces = NewZeroed<BlendTreeWorkspace*>(allocator, count, failed);
    // When a pointer array is missing the count becomes 0, so neither the loop below nor the
    // destroy function indexes it.
    workspace->count = failed ? 0 : count;
    for (uint32_t i = 0; i < workspace->count; ++i)
    {
        workspace->inputs[i] = CreateBlendTreeInput(allocator);
        workspace->outputs[i] = CreateBlendTreeOutput(clipCount, allocator);
        workspace->workspaces[i] = CreateBlendTreeWorkspace(nodeCount, allocator);
        // The loop goes on after a failure, so every slot holds either an object or null by the
        // time the destroy function walks them.
        failed = failed || workspace->inputs[i] == nullptr || workspace->outputs[i] == nullptr ||
                 workspace->workspaces[i] == nullptr;
    }
    if (failed)
    {
        DestroyMotionSetWorkspace(workspace, allocator);
        return nullptr;
    }
    return workspace;
}

// The objects in the slots go first, because the arrays freed afterwards hold the only pointers to
// them.
void DestroyMotionSetWorkspace(MotionSetWorkspace* workspace, memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    for (uint32_t i = 0; i < workspace->count; ++i)
    {
        DestroyBlendTreeInput(workspace->inputs[i], allocator);
        DestroyBlendTreeOutput(workspace->outputs[i], allocator);
        DestroyBlendTreeWorkspace(workspace->workspaces[i], allocator);
    }
    Free(allocator, workspace->inputs);
    Free(allocator, workspace->outputs);
    Free(allocator, workspace->workspaces);
    allocator.Deallocate(workspace);
}

// Makes the motion sets but leaves `record` to CreateControllerWorkspace, which has the parameter
// list that it needs. nodeCount becomes the clip capacity of each output, while the tree scratch
// size is worked out from the machine again. If the largest tree has 12 nodes and the caller
// passes 12, each motion set gets scratch for 12 nodes and room for 12 clips.
StateMachineWorkspace* CreateStateMachineWorkspace(const StateMachineConstant& machine, uint32_t nodeCount,
                                                   memory::Allocator& allocator)
{
    StateMachineWorkspace* workspace = NewRecord<StateMachineWorkspace>(allocator);
    if (workspace == nullptr)
        return nullptr;
    // A tree never has more leaves than nodes, so node-count outputs never overflow.
    workspace->motionSets =
        CreateMotionSetWorkspace(machine.m_MotionSetCount, LargestBlendTreeNodeCount(machine), nodeCount, allocator);
    if (workspace->motionSets == nullptr)
    {
        // Nothing else is owned yet, so freeing the record alone is enough.
        allocator.Deallocate(workspace);
        return nullptr;
    }
    return workspace;
}

// Also frees the state machine record that CreateControllerWorkspace attached, so that record must
// not be destroyed separately.
void DestroyStateMachineWorkspace(StateMachineWorkspace* workspace, memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    DestroyMotionSetWorkspace(workspace->motionSets, allocator);
    DestroyStateMachineRecord(workspace->record, allocator);
    allocator.Deallocate(workspace);
}

StateMachineOutput* CreateStateMachineOutput(memory::Allocator& allocator)
{
    return NewRecord<StateMachineOutput>(allocator);
}

void DestroyStateMachineOutput(StateMachineOutput* output, memory::Allocator& allocator)
{
    Free(allocator, output);
}

// Builds the whole workspace or returns null. The state machine pointers are followed without a
// null test, so the constant must have passed ValidateControllerConstant or be known to have them
// all set.
ControllerWorkspace* CreateControllerWorkspace(const ControllerConstant& constant, memory::Allocator& allocator)
{
    ControllerWorkspace* workspace = NewRecord<ControllerWorkspace>(allocator);
    if (workspace == nullptr)
        return nullptr;
    bool failed = false;
    const uint32_t machines = constant.m_StateMachineCount;
    workspace->stateMachineWorkspaces = NewZeroed<StateMachineWorkspace*>(allocator, machines, failed);
    workspace->stateMachineOutputs = NewZeroed<StateMachineOutput*>(allocator, machines, failed);
    workspace->stateMachineCount = failed ? 0 : machines;

    // All machines share one weight buffer, so it is sized for the largest: machines with 1, 3 and
    // 2 motion sets give 3 floats. Its contents therefore cannot be kept for one machine while
    // another uses it.
    uint32_t largestMotionSets = 0;
    for (uint32_t i = 0; i < machines; ++i)
        if (constant.m_StateMachineArray[i]->m_MotionSetCount > largestMotionSets)
            largestMotionSets = constant.m_StateMachineArray[i]->m_MotionSetCount;
    workspace->motionSetWeights = NewZeroed<float>(allocator, largestMotionSets, failed);
    workspace->motionSetWeightCount = failed ? 0 : largestMotionSets;

    // Uses the stored count and not `machines`, since that count is 0 when the pointer arrays
    // could not be made.
    for (uint32_t i = 0; i < workspace->stateMachineCount; ++i)
    {
        const StateMachineConstant& machine = *constant.m_StateMachineArray[i];
        workspace->stateMachineOutputs[i] = CreateStateMachineOutput(allocator);
        workspace->stateMachineWorkspaces[i] =
            CreateStateMachineWorkspace(machine, LargestBlendTreeNodeCount(machine), allocator);
        // The record can be attached only if the workspace exists. Once attached it is freed along
        // with it, also on the failure path below.
        if (StateMachineWorkspace* machineWorkspace = workspace->stateMachineWorkspaces[i])
        {
            machineWorkspace->record = CreateStateMachineRecord(machine, constant.m_Values.Get(), allocator);
            failed = failed || machineWorkspace->record == nullptr;
        }
        failed = failed || workspace->stateMachineOutputs[i] == nullptr || workspace->stateMachineWorkspaces[i] == nullptr;
    }

    // Counts the bool and trigger parameters together, one reset flag for each: 2 floats, 3 bools
    // and 1 trigger give 4. Without a parameter list the count stays 0.
    uint32_t bools = 0;
    const ValueArrayConstant* values = constant.m_Values.Get();
    for (uint32_t i = 0; values != nullptr && i < values->m_Count; ++i)
        if (values->m_ValueArray[i].m_Type == kBoolType || values->m_ValueArray[i].m_Type == kTriggerType)
            ++bools;
    workspace->triggerResetFlags = NewZeroed<uint8_t>(allocator, bools, failed);
    workspace->triggerResetCount = workspace->triggerResetFlags != nullptr ? bools : 0;
    if (failed)
    {
        DestroyControllerWorkspace(workspace, allocator);
        return nullptr;
    }
    return workspace;
}

// Also the clean-up for a half-built workspace, whose slots may hold null. The per-machine objects
// must go before the two pointer arrays, which are read to find them.
void DestroyControllerWorkspace(ControllerWorkspace* workspace, memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    for (uint32_t i = 0; i < workspace->stateMachineCount; ++i)
    {
        DestroyStateMachineOutput(workspace->stateMachineOutputs[i], allocator);
        DestroyStateMachineWorkspace(workspace->stateMachineWorkspaces[i], allocator);
    }
    Free(allocator, workspace->motionSetWeights);
    Free(allocator, workspace->triggerResetFlags);
    Free(allocator, workspace->stateMachineWorkspaces);
    Free(allocator, workspace->stateMachineOutputs);
    allocator.Deallocate(workspace);
}
} // namespace gaitrix
