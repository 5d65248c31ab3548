// A small controller for the controller tests: two float and bool parameters and a trigger, one layer, one
// state machine with an idle state, a run state playing a 1D blend tree over "speed" and a jump state.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Animation/Gaitrix/Controller/ControllerConstant.h"
#include "Runtime/Animation/Gaitrix/Tests/ClipFixture.h"

namespace GaitrixControllerTests
{
using GaitrixClipTests::NewArray;
using GaitrixClipTests::NewRecord;

// Conditions and blend nodes refer to parameters by these IDs, not by their place in the value
// array, so the three must differ.
constexpr uint32_t kSpeedID = 0x5101u;
constexpr uint32_t kGroundedID = 0x5102u;
constexpr uint32_t kJumpID = 0x5103u;

// Resizes the array through a view over the count and the data pointer, then gives every slot a
// record of its own. Returns the first record, which is handy for arrays of one, or null when none
// are wanted. The records belong to the allocator.
template <class T> T* NewPointerArray(gaitrix::memory::Allocator& allocator, uint32_t& count,
                                      gaitrix::OffsetPtr<gaitrix::OffsetPtr<T>>& data, uint32_t wanted)
{
    gaitrix::OffsetPtrArray<gaitrix::OffsetPtr<T>> array(data, count, &allocator);
    EXPECT_TRUE(array.Resize(wanted));
    for (uint32_t i = 0; i < wanted; ++i)
        array[i].Set(NewRecord<T>(allocator));
    return wanted == 0 ? nullptr : array[0].Get();
}

// Sizes the array to one entry and puts a new record there, so a second call on the same
// transition replaces its condition instead of adding another.
inline gaitrix::ConditionConstant* AddCondition(gaitrix::memory::Allocator& allocator,
                                               gaitrix::TransitionConstant& transition, uint32_t mode, uint32_t id,
                                               float threshold)
{
    NewPointerArray(allocator, transition.m_ConditionCount, transition.m_ConditionConstantArray, 1);
    gaitrix::ConditionConstant* condition = transition.m_ConditionConstantArray[0].Get();
    condition->m_ConditionMode = mode;
    condition->m_EventID = id;
    condition->m_EventThreshold = threshold;
    return condition;
}

/// Node 0 blends leaves 1 and 2 (clips `first`, `second`) at thresholds 0 and 0.1 over kSpeedID.
inline gaitrix::BlendTreeConstant* Build1DTree(gaitrix::memory::Allocator& allocator, uint32_t first, uint32_t second)
{
    auto* tree = NewRecord<gaitrix::BlendTreeConstant>(allocator);
    NewPointerArray(allocator, tree->m_NodeCount, tree->m_NodeArray, 3);
    gaitrix::BlendTreeNodeConstant* root = tree->m_NodeArray[0].Get();
    root->m_BlendType = gaitrix::kSimple1D;
    root->m_BlendEventID = kSpeedID;
    // Children are indices into the tree's own node array and must be larger than the index of
    // their parent, here 0.
    NewArray(allocator, root->m_ChildCount, root->m_ChildIndices, std::vector<uint32_t>{1, 2});
    auto* data = NewRecord<gaitrix::Blend1dDataConstant>(allocator);
    // One threshold per child in the same order: leaf 1 at 0 and leaf 2 at 0.1. Validation rejects
    // a count that differs from the number of children.
    NewArray(allocator, data->m_ChildThresholdCount, data->m_ChildThresholdArray, std::vector<float>{0.0f, 0.1f});
    root->m_Blend1dData.Set(data);
    // Stored as given, so a caller may pass clip indices or, for old data, clip IDs.
    tree->m_NodeArray[1]->m_ClipID = first;
    tree->m_NodeArray[2]->m_ClipID = second;
    // Leaf 1 keeps the default duration 0, so the two leaves differ.
    tree->m_NodeArray[2]->m_Duration = 2.0f;
    return tree;
}

// A single node with a clip, no children and no data records; the test of stored nodes relies on
// those records being null.
inline gaitrix::BlendTreeConstant* BuildLeafTree(gaitrix::memory::Allocator& allocator, uint32_t clip)
{
    auto* tree = NewRecord<gaitrix::BlendTreeConstant>(allocator);
    NewPointerArray(allocator, tree->m_NodeCount, tree->m_NodeArray, 1);
    tree->m_NodeArray[0]->m_ClipID = clip;
    return tree;
}

inline void SetStateTree(gaitrix::memory::Allocator& allocator, gaitrix::StateConstant& state,
                         gaitrix::BlendTreeConstant* tree)
{
    // One index per motion set, whose value picks a tree: motion set 0 plays tree 0. This matches
    // the motion set count of 1 in FillController.
    NewArray(allocator, state.m_BlendTreeIndexCount, state.m_BlendTreeConstantIndexArray, std::vector<int32_t>{0});
    gaitrix::OffsetPtrArray<gaitrix::OffsetPtr<gaitrix::BlendTreeConstant>> trees(state.m_BlendTreeConstantArray,
                                                                               state.m_BlendTreeCount, &allocator);
    EXPECT_TRUE(trees.Resize(1));
    trees[0].Set(tree);
}

/// States 0 Idle (clip 0), 1 Run (1D tree over clips 0 and 1), 2 Jump (clip 2); Idle -> Run when speed > 0.05,
/// Run -> Idle when speed < 0.05, any state -> Jump on the trigger, Jump -> Idle on exit time 0.75.
inline void FillController(gaitrix::memory::Allocator& allocator, gaitrix::ControllerConstant* controller)
{
    auto* values = NewRecord<gaitrix::ValueArrayConstant>(allocator);
    // The last number is the slot within the storage of the type. The float and the bool both
    // start at 0, while the trigger gets 1 because it shares the slots of the bools.
    NewArray(allocator, values->m_Count, values->m_ValueArray,
             std::vector<gaitrix::ValueConstant>{{kSpeedID, 0, gaitrix::kFloatType, 0},
                                                 {kGroundedID, 0, gaitrix::kBoolType, 0},
                                                 {kJumpID, 0, gaitrix::kTriggerType, 1}});
    controller->m_Values.Set(values);
    // The array is sized from the layout, so the layout must be filled first.
    gaitrix::ValueArray* defaults = gaitrix::CreateValueArray(values, allocator);
    // Slot 0 is kGroundedID; slot 1, the trigger, is left unset.
    defaults->m_BoolValues[0] = true;
    controller->m_DefaultValues.Set(defaults);

    gaitrix::LayerConstant* layer = NewPointerArray(allocator, controller->m_LayerCount, controller->m_LayerArray, 1);
    layer->m_DefaultWeight = 1.0f;
    // Three different words, so that words swapped or dropped in a round trip would be noticed.
    layer->m_BodyMask = {0xFFFFFFFFu, 0x1234u, 7u};
    gaitrix::StateMachineConstant* machine =
        NewPointerArray(allocator, controller->m_StateMachineCount, controller->m_StateMachineArray, 1);
    machine->m_MotionSetCount = 1;
    NewPointerArray(allocator, machine->m_StateCount, machine->m_StateConstantArray, 3);
    const uint32_t names[3] = {0x1D1Eu, 0x0A11u, 0x0B22u};
    for (uint32_t i = 0; i < 3; ++i)
    {
        gaitrix::StateConstant& state = *machine->m_StateConstantArray[i];
        state.m_NameID = names[i];
        // Differs from the name ID, so a mix-up of the two fields would show.
        state.m_FullPathID = names[i] + 1;
        state.m_Loop = i != 2;
        // The three states use clips 0 to 2 between them, which is why the tests validate with a
        // clip count of 3.
        SetStateTree(allocator, state, i == 1 ? Build1DTree(allocator, 0, 1) : BuildLeafTree(allocator, i == 0 ? 0 : 2));
    }
    machine->m_StateConstantArray[1]->m_Speed = 1.5f;

    gaitrix::StateConstant& idle = *machine->m_StateConstantArray[0];
    NewPointerArray(allocator, idle.m_TransitionCount, idle.m_TransitionConstantArray, 1);
    idle.m_TransitionConstantArray[0]->m_DestinationState = 1;
    idle.m_TransitionConstantArray[0]->m_TransitionDuration = 0.25f;
    // Idle leaves above 0.05 and Run returns below it, so a speed of exactly 0.05 meets neither
    // condition and the state stays as it is.
    AddCondition(allocator, *idle.m_TransitionConstantArray[0], gaitrix::kConditionGreater, kSpeedID, 0.05f);

    gaitrix::StateConstant& run = *machine->m_StateConstantArray[1];
    NewPointerArray(allocator, run.m_TransitionCount, run.m_TransitionConstantArray, 1);
    run.m_TransitionConstantArray[0]->m_DestinationState = 0;
    run.m_TransitionConstantArray[0]->m_TransitionDuration = 0.25f;
    AddCondition(allocator, *run.m_TransitionConstantArray[0], gaitrix::kConditionLess, kSpeedID, 0.05f);

    gaitrix::StateConstant& jump = *machine->m_StateConstantArray[2];
    NewPointerArray(allocator, jump.m_TransitionCount, jump.m_TransitionConstantArray, 1);
    jump.m_TransitionConstantArray[0]->m_DestinationState = 0;
    // The flag is off by default and this transition has no condition, so the exit time is what
    // lets Jump end.
    jump.m_TransitionConstantArray[0]->m_HasExitTime = true;
    jump.m_TransitionConstantArray[0]->m_ExitTime = 0.75f;
    jump.m_TransitionConstantArray[0]->m_InterruptionSource = gaitrix::kInterruptionSource;

    NewPointerArray(allocator, machine->m_AnyStateTransitionCount, machine->m_AnyStateTransitionConstantArray, 1);
    machine->m_AnyStateTransitionConstantArray[0]->m_DestinationState = 2;
    machine->m_AnyStateTransitionConstantArray[0]->m_HasFixedDuration = true;
    // The trigger condition compares nothing, so its threshold is 0.
    AddCondition(allocator, *machine->m_AnyStateTransitionConstantArray[0], gaitrix::kConditionIf, kJumpID, 0);

    // The only selector, so 30000 is the one selector destination that validation accepts. Its
    // single transition leads to state 0, Idle.
    gaitrix::SelectorStateConstant* entry =
        NewPointerArray(allocator, machine->m_SelectorStateCount, machine->m_SelectorStateConstantArray, 1);
    entry->m_IsEntry = true;
    entry->m_FullPathID = 0xE0E0u;
    gaitrix::SelectorTransitionConstant* toIdle =
        NewPointerArray(allocator, entry->m_TransitionCount, entry->m_TransitionConstantArray, 1);
    toIdle->m_Destination = 0;
}

// Everything is allocated from the given allocator and nothing is freed here, so the controller is
// usable as long as that allocator lives.
inline gaitrix::ControllerConstant* BuildController(gaitrix::memory::Allocator& allocator)
{
    auto* controller = NewRecord<gaitrix::ControllerConstant>(allocator);
    FillController(allocator, controller);
    return controller;
}
} // namespace GaitrixControllerTests
