/*
 * Builds an animator controller in memory with two looping states, Idle and Run, that lead to each
 * other on the float parameter Speed. Create produces the object and has Fill lay out its constant
 * data, and Fill calls FillState once for each state. Allocation goes through one maker, whose
 * failed flag is tested before records are dereferenced and decides the result. Names are stored
 * as IDs, with their texts added to the controller afterwards. The size is set and the clips are
 * added before the final check, and a failure there or in Fill deletes the controller and returns
 * null.
 */
#include "bench/BenchTwoStateController.h"

#include <string>

#include "Runtime/Animation/Core/Controller/AnimatorController.h"
#include "Runtime/Core/Logging/Log.h"
#include "Tools/DataBuilder/Animation/ControllerMaker.h"

namespace benchtwostatecontroller
{
constexpr const char* kSpeed = "Speed";
constexpr const char* kStateNames[2] = {"Idle", "Run"};

uint32_t NameID(const char* name)
{
    return ControllerNameID(name);
}

using Maker = ControllerMaker;

/// The state plays clip `clip` through a one-leaf tree and leaves for `destination` on the speed.
void FillState(Maker& make, gaitrix::StateConstant& state, uint32_t index, uint32_t destination, uint32_t mode)
{
    // State 0 gets the path "Base Layer.Idle". Create builds the same strings for its text table,
    // so the prefix must match in both places.
    const std::string path = std::string("Base Layer.") + kStateNames[index];
    state.m_NameID = NameID(kStateNames[index]);
    state.m_PathID = NameID(path.c_str());
    state.m_FullPathID = state.m_PathID;
    state.m_Loop = true;
    auto* tree = make.Record<gaitrix::BlendTreeConstant>();
    if (tree == nullptr)
        return;
    make.Records(tree->m_NodeCount, tree->m_NodeArray, 1);
    if (tree->m_NodeCount == 1 && !tree->m_NodeArray[0].IsNull())
    {
        // The state's index doubles as its clip index: Idle plays clip 0 and Run clip 1, the order
        // in which Create adds them.
        tree->m_NodeArray[0]->m_ClipID = index;
        tree->m_NodeArray[0]->m_Duration = 1;
    }
    if (int32_t* indices = make.Array(state.m_BlendTreeIndexCount, state.m_BlendTreeConstantIndexArray, 1))
        indices[0] = 0;
    if (gaitrix::OffsetPtr<gaitrix::BlendTreeConstant>* trees =
            make.Array(state.m_BlendTreeCount, state.m_BlendTreeConstantArray, 1))
        trees[0].Set(tree);

    make.Records(state.m_TransitionCount, state.m_TransitionConstantArray, 1);
    if (make.failed)
        return;
    // Dereferenced without a null test, which relies on the failed check just above.
    gaitrix::TransitionConstant& transition = *state.m_TransitionConstantArray[0];
    transition.m_DestinationState = destination;
    transition.m_TransitionDuration = 0.1f;
    make.Records(transition.m_ConditionCount, transition.m_ConditionConstantArray, 1);
    if (transition.m_ConditionCount == 1 && !transition.m_ConditionConstantArray[0].IsNull())
    {
        gaitrix::ConditionConstant& condition = *transition.m_ConditionConstantArray[0];
        // State 0 passes greater and state 1 less, against the same threshold: a Speed of 0.5
        // meets Idle's condition to leave, and a Speed of 0 meets Run's.
        condition.m_ConditionMode = mode;
        condition.m_EventID = NameID(kSpeed);
        condition.m_EventThreshold = 0.01f;
    }
}

bool Fill(Maker& make, gaitrix::ControllerConstant& constant)
{
    auto* values = make.Record<gaitrix::ValueArrayConstant>();
    if (values == nullptr)
        return false;
    if (gaitrix::ValueConstant* entries = make.Array(values->m_Count, values->m_ValueArray, 1))
        entries[0] = {NameID(kSpeed), 0, gaitrix::kFloatType, 0};
    constant.m_Values.Set(values);
    // The defaults are created from the value list, so its entry has to be filled in first. A null
    // result is folded into the failed flag.
    gaitrix::ValueArray* defaults = gaitrix::CreateValueArray(values, make.allocator);
    make.failed = make.failed || defaults == nullptr;
    constant.m_DefaultValues.Set(defaults);

    make.Records(constant.m_LayerCount, constant.m_LayerArray, 1);
    make.Records(constant.m_StateMachineCount, constant.m_StateMachineArray, 1);
    if (make.failed)
        return false;
    constant.m_LayerArray[0]->m_DefaultWeight = 1.0f;
    constant.m_LayerArray[0]->m_BodyMask = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    gaitrix::StateMachineConstant& machine = *constant.m_StateMachineArray[0];
    machine.m_MotionSetCount = 1;
    // State 0 is Idle, so the machine starts there.
    machine.m_DefaultState = 0;
    make.Records(machine.m_StateCount, machine.m_StateConstantArray, 2);
    if (make.failed)
        return false;
    // Each state is given the other's index as its destination, 0 to 1 and 1 to 0, which closes
    // the loop.
    FillState(make, *machine.m_StateConstantArray[0], 0, 1, gaitrix::kConditionGreater);
    FillState(make, *machine.m_StateConstantArray[1], 1, 0, gaitrix::kConditionLess);
    return !make.failed;
}
} // namespace benchtwostatecontroller

// The same ID that the value entry and both conditions carry, so callers can set the parameter
// without its name.
uint32_t BenchTwoStateController::SpeedID()
{
    return benchtwostatecontroller::NameID(benchtwostatecontroller::kSpeed);
}

AnimatorController* BenchTwoStateController::Create(AnimationClip* idle, AnimationClip* run)
{
    using namespace benchtwostatecontroller;
    auto* controller = static_cast<AnimatorController*>(
        Object::Produce(AnimatorController::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (controller == nullptr)
        return nullptr;
    controller->SetName("bench two states");
    gaitrix::ControllerConstant* constant = controller->GetOrCreateController();
    // Records come from the controller's own blob allocator, the one whose blocks are summed
    // below.
    Maker make{controller->GetBlobAllocator()};
    if (constant == nullptr || !Fill(make, *constant))
    {
        ErrorString("AnimatorBench: the two-state controller could not be made");
        Object::DeleteObject(controller);
        return nullptr;
    }
    uint64_t size = 0;
    // Adds up the capacity of the blocks, not the bytes used in them. It must follow Fill, whose
    // allocations may add blocks.
    for (const auto* block = controller->GetBlobAllocator().GetFirstBlock(); block != nullptr; block = block->next)
        size += block->capacity;
    controller->SetControllerSize(uint32_t(size));
    AnimatorController::TOSMap& texts = controller->GetTOS();
    // Five texts in all: Speed, then the short name and full path of each state.
    texts.emplace(NameID(kSpeed), kSpeed);
    for (const char* state : kStateNames)
    {
        texts.emplace(NameID(state), state);
        const std::string path = std::string("Base Layer.") + state;
        texts.emplace(NameID(path.c_str()), path);
    }
    // The order matters: idle must be clip 0 and run clip 1 to match the clip IDs in the trees.
    controller->GetAnimationClips().push_back(PPtr<AnimationClip>(idle));
    controller->GetAnimationClips().push_back(PPtr<AnimationClip>(run));
    // A rejected constant shows up as a null GetControllerConstant, so that is tested right after
    // the check.
    controller->CheckLoadedData();
    if (controller->GetControllerConstant() == nullptr)
    {
        ErrorString("AnimatorBench: the two-state controller failed its check");
        Object::DeleteObject(controller);
        return nullptr;
    }
    return controller;
}
