// Controller memory and workspace: what creation sets up from a constant, the empty forms, paired destroys, and
// a memory compacted by the blob writer and used at another address.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Animation/Gaitrix/Controller/ControllerMemory.h"
#include "Runtime/Animation/Gaitrix/Controller/ControllerWorkspace.h"
#include "Runtime/Animation/Gaitrix/Tests/ControllerFixture.h"
#include "Runtime/Serialize/Transfer/Blobs/BlobWriter.h"

using namespace GaitrixControllerTests;

namespace
{
/// The engine heap with a count of what is outstanding.
class TallyAllocator : public gaitrix::memory::Allocator
{
public:
    // Counts the call before forwarding it, so the tally holds requests made, whatever the heap
    // returns.
    void* Allocate(uint64_t size, uint64_t alignment) override
    {
        ++allocations;
        return heap.Allocate(size, alignment);
    }
    void Deallocate(void* address) override
    {
        // Null is left out of the count because it matches no allocation. A destroy may hand over
        // null for an array that was never created, and the totals must still balance.
        if (address != nullptr)
            ++deallocations;
        heap.Deallocate(address);
    }
    gaitrix::memory::GaitrixAllocator heap{kMemAnimation};
    int allocations = 0;
    int deallocations = 0;
};
} // namespace

TEST(ControllerMemory, CreationFollowsTheConstant)
{
    // The constant comes from the chain and not from the tally, so the tally sees only what the
    // three create calls and their destroys do.
    gaitrix::memory::ChainedAllocator chain(16384);
    gaitrix::ControllerConstant* constant = BuildController(chain);
    // Has to be set before the memory is created, since creation reads it. The value 2 differs
    // from a plain zero, so the check on the current state index shows that the default state was
    // really used.
    constant->m_StateMachineArray[0]->m_DefaultState = 2;
    TallyAllocator allocator;
    gaitrix::ControllerMemory* memory = gaitrix::CreateControllerMemory(*constant, allocator);
    gaitrix::ControllerWorkspace* workspace = gaitrix::CreateControllerWorkspace(*constant, allocator);
    gaitrix::ControllerInput* input = gaitrix::CreateControllerInput(*constant, allocator);
    ASSERT_NE(memory, nullptr);
    ASSERT_NE(workspace, nullptr);
    ASSERT_NE(input, nullptr);

    EXPECT_EQ(memory->m_LayerCount, 1u);
    EXPECT_EQ(memory->m_LayerWeights[0], 1.0f);
    EXPECT_EQ(memory->m_FirstEval, 0u);
    ASSERT_EQ(memory->m_StateMachineCount, 1u);
    const gaitrix::StateMachineMemory& machine = *memory->m_StateMachineMemory[0];
    EXPECT_EQ(machine.m_CurrentStateIndex, 2u);
    // In a fresh machine -1 stands for no transition and no source state. State index 0 is a valid
    // state and could not carry that meaning.
    EXPECT_EQ(machine.m_TransitionIndex, -1);
    EXPECT_EQ(machine.m_TransitionSourceStateIndex, -1);
    EXPECT_EQ(machine.m_TransitionType, 1u);
    ASSERT_EQ(machine.m_MotionSetCount, 1u);
    // The motion set's auto weight starts at 0, while the layer weight above starts at 1.
    EXPECT_EQ(machine.m_MotionSetAutoWeightArray[0], 0.0f);
    // An ASSERT rather than an EXPECT, because the next line reads element 0 and must not run on
    // an empty array.
    ASSERT_EQ(memory->m_Values->m_BoolCount, 2u);
    EXPECT_TRUE(memory->m_Values->m_BoolValues[0]) << "defaults copied";
    EXPECT_EQ(memory->m_Values->m_FloatCount, 1u);

    EXPECT_EQ(workspace->stateMachineCount, 1u);
    EXPECT_EQ(workspace->triggerResetCount, 2u);
    EXPECT_EQ(workspace->motionSetWeightCount, 1u);
    const gaitrix::MotionSetWorkspace& sets = *workspace->stateMachineWorkspaces[0]->motionSets;
    ASSERT_EQ(sets.count, 1u);
    EXPECT_EQ(sets.workspaces[0]->nodeCount, 3u) << "the run state's tree";
    // Room for three clips makes index 2 the last one, so the speed check below shows that the
    // default of 1 reaches the end of the array.
    EXPECT_EQ(sets.outputs[0]->maxClips, 3u);
    EXPECT_EQ(sets.outputs[0]->clips[2].speed, 1.0f);
    EXPECT_EQ(workspace->stateMachineOutputs[0]->currentStateMessages, 128u);
    EXPECT_EQ(input->speed, 1.0f);
    EXPECT_EQ(input->gotoStateCount, 1u);
    EXPECT_EQ(input->gotoStates[0].stateID, 0u);

    // Each object goes back to the allocator that created it. The order differs from creation, as
    // none of the three needs another to be destroyed.
    gaitrix::DestroyControllerInput(input, allocator);
    gaitrix::DestroyControllerMemory(memory, allocator);
    gaitrix::DestroyControllerWorkspace(workspace, allocator);
    EXPECT_EQ(allocator.deallocations, allocator.allocations);
}

TEST(ControllerMemory, EmptyConstantsGiveNullArrays)
{
    TallyAllocator allocator;
    gaitrix::ControllerConstant empty;
    gaitrix::ControllerMemory* memory = gaitrix::CreateControllerMemory(empty, allocator);
    gaitrix::ControllerWorkspace* workspace = gaitrix::CreateControllerWorkspace(empty, allocator);
    ASSERT_NE(memory, nullptr);
    ASSERT_NE(workspace, nullptr);
    // The memory's arrays are asked through IsNull(), while the workspace holds plain pointers
    // that compare with nullptr. Both must be null for a count of 0, not zero-length allocations.
    EXPECT_TRUE(memory->m_StateMachineMemory.IsNull());
    EXPECT_TRUE(memory->m_LayerWeights.IsNull());
    EXPECT_EQ(workspace->stateMachineCount, 0u);
    EXPECT_EQ(workspace->stateMachineWorkspaces, nullptr);
    EXPECT_EQ(workspace->triggerResetFlags, nullptr);
    EXPECT_EQ(workspace->motionSetWeights, nullptr);

    gaitrix::StateMachineConstant noSets;
    gaitrix::StateMachineMemory* machine = gaitrix::CreateStateMachineMemory(noSets, allocator);
    gaitrix::StateMachineWorkspace* machineWorkspace = gaitrix::CreateStateMachineWorkspace(noSets, 0, allocator);
    EXPECT_TRUE(machine->m_MotionSetAutoWeightArray.IsNull());
    // The motion set workspace itself exists even for a machine without sets; only its count is 0
    // and its arrays are null. Code may therefore follow motionSets without a null check and rely
    // on the count.
    EXPECT_EQ(machineWorkspace->motionSets->count, 0u);
    EXPECT_EQ(machineWorkspace->motionSets->inputs, nullptr);

    gaitrix::DestroyStateMachineMemory(machine, allocator);
    gaitrix::DestroyStateMachineWorkspace(machineWorkspace, allocator);
    gaitrix::DestroyControllerMemory(memory, allocator);
    gaitrix::DestroyControllerWorkspace(workspace, allocator);
    // Destroying null is allowed and must leave both counts as they are, or the comparison below
    // would fail.
    gaitrix::DestroyControllerMemory(nullptr, allocator);
    gaitrix::DestroyControllerWorkspace(nullptr, allocator);
    EXPECT_EQ(allocator.deallocations, allocator.allocations);
}

TEST(ControllerMemory, ABlobWrittenMemoryReadsTheSameAtAnotherAddress)
{
    gaitrix::memory::ChainedAllocator chain(16384);
    gaitrix::ControllerConstant* constant = BuildController(chain);
    // Memory and constant share the chain here, so there are no matching destroy calls at the end
    // of the test.
    gaitrix::ControllerMemory* memory = gaitrix::CreateControllerMemory(*constant, chain);
    gaitrix::StateMachineMemory& machine = *memory->m_StateMachineMemory[0];
    // The values differ from those of a fresh memory, so a field that the writer dropped could not
    // pass by reading its default. The source state index is left alone on purpose of the later
    // check that -1 survives.
    machine.m_CurrentStateIndex = 1;
    machine.m_NextStateIndex = 2;
    machine.m_TransitionIndex = 0;
    machine.m_CurrentStatePreviousTime = 0.625f;
    machine.m_TransitionDuration = 0.25f;
    machine.m_InTransition = true;
    machine.promoteMixers = true;
    machine.m_MotionSetAutoWeightArray[0] = 0.5f;
    memory->m_LayerWeights[0] = 0.75f;
    memory->m_Values->m_FloatValues[0] = 3.5f;
    memory->m_Values->m_BoolValues[1] = true;
    memory->m_FirstEval = 2;

    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    {
        // The scope ends the writer's life before its bytes are copied and read.
        BlobWriter writer(bytes, 0, kBlobRunningPlatform);
        gaitrix::ControllerMemory::TransferBlobWrite(*memory, writer);
        ASSERT_FALSE(writer.HasFailed());
    }
    // Rounds up to whole 8-byte words: 17 bytes would need (17 + 7) / 8 = 3 words. Elements of
    // uint64_t give the copy the alignment that the record's wider fields need, which a plain byte
    // buffer would not promise.
    std::vector<uint64_t> moved((bytes.size() + 7) / 8);
    std::memcpy(moved.data(), bytes.data(), bytes.size());
    // The copied bytes are used in place, with no pass that adjusts links in between. The array
    // reads below work only if the written links hold at the new address.
    const auto* copy = reinterpret_cast<const gaitrix::ControllerMemory*>(moved.data());
    ASSERT_EQ(copy->m_StateMachineCount, 1u);
    const gaitrix::StateMachineMemory& copied = *copy->m_StateMachineMemory[0];
    EXPECT_EQ(copied.m_CurrentStateIndex, 1u);
    EXPECT_EQ(copied.m_NextStateIndex, 2u);
    EXPECT_EQ(copied.m_TransitionIndex, 0);
    EXPECT_EQ(copied.m_TransitionSourceStateIndex, -1);
    EXPECT_EQ(copied.m_CurrentStatePreviousTime, 0.625f);
    EXPECT_EQ(copied.m_TransitionDuration, 0.25f);
    EXPECT_TRUE(copied.m_InTransition);
    // The source had this flag set to true, so reading false shows that the blob does not carry
    // it.
    EXPECT_FALSE(copied.promoteMixers) << "runtime only";
    EXPECT_EQ(copied.m_MotionSetAutoWeightArray[0], 0.5f);
    EXPECT_EQ(copy->m_LayerWeights[0], 0.75f);
    EXPECT_EQ(copy->m_Values->m_FloatValues[0], 3.5f);
    // This test never sets element 0; its true comes from the constant's defaults and was written
    // along with element 1, which is set above.
    EXPECT_TRUE(copy->m_Values->m_BoolValues[0]);
    EXPECT_TRUE(copy->m_Values->m_BoolValues[1]);
    EXPECT_EQ(copy->m_FirstEval, 2u);
    EXPECT_FALSE(copy->m_InPlayback);
}
