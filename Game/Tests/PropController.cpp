/*
 * Builds an animator controller in memory, inside the controller's own blob allocator, down to one
 * state with a one-node blend tree. FillProp writes the constant through a ControllerMaker, whose
 * failed flag gathers failed allocations and is tested before the new records are dereferenced.
 * BuildPropController then adds what lies outside the constant: the size, the id-to-text table and
 * the clip, and last has the controller check the result. Both hash names with PropNameID, so a
 * parameter's id in the constant equals its key in the table.
 */
#include "Game/Tests/PropController.h"

#include <new>
#include <string>

#include "Runtime/Animation/Core/Controller/AnimatorController.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Utilities/Crc32.h"
#include "Tools/DataBuilder/Animation/ControllerMaker.h"

namespace propcontroller
{
using PropControllerPlan::ParameterType;

// Hashes the characters without the terminating zero. The name must not be null, since its length
// is read first.
uint32_t PropNameID(const char* name)
{
    return CRC32Finish(CRC32Update(CRC32Begin(), name, std::char_traits<char>::length(name)));
}

uint32_t TypeOf(ParameterType type)
{
    switch (type)
    {
    case ParameterType::kFloat:
        return gaitrix::kFloatType;
    case ParameterType::kBool:
        return gaitrix::kBoolType;
    case ParameterType::kTrigger:
        // Leaves the switch for the return below it, which also gives a value outside the enum the
        // trigger type.
        break;
    }
    return gaitrix::kTriggerType;
}

bool FillProp(ControllerMaker& make, gaitrix::ControllerConstant& constant, const char* stateName,
              const std::vector<PropControllerPlan::Parameter>& parameters)
{
    auto* values = make.Record<gaitrix::ValueArrayConstant>();
    if (values == nullptr)
        return false;
    gaitrix::ValueConstant* entries = make.Array(values->m_Count, values->m_ValueArray, uint32_t(parameters.size()));
    uint32_t bools = 0, floats = 0;
    for (uint32_t i = 0; entries != nullptr && i < values->m_Count; ++i)
    {
        const uint32_t type = TypeOf(parameters[i].type);
        // The last member is the index among values of the same storage: floats have their own
        // counter, while bools and triggers share the other. Float, bool, trigger, float gives 0,
        // 0, 1, 1.
        entries[i] = {PropNameID(parameters[i].name), 0, type, type == gaitrix::kFloatType ? floats++ : bools++};
    }
    constant.m_Values.Set(values);
    gaitrix::ValueArray* defaults = gaitrix::CreateValueArray(values, make.allocator);
    // This allocation does not go through the maker, so its failure is added to the flag by hand
    // for the test below.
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
    machine.m_DefaultState = 0;
    make.Records(machine.m_StateCount, machine.m_StateConstantArray, 1);
    auto* tree = make.Record<gaitrix::BlendTreeConstant>();
    if (make.failed || tree == nullptr)
        return false;
    make.Records(tree->m_NodeCount, tree->m_NodeArray, 1);
    if (make.failed)
        return false;
    tree->m_NodeArray[0]->m_ClipID = 0;
    tree->m_NodeArray[0]->m_Duration = 1;
    gaitrix::StateConstant& state = *machine.m_StateConstantArray[0];
    // With the state name "Play" the path is "Base Layer.Play"; m_NameID hashes the first and both
    // path ids the second.
    const std::string path = std::string("Base Layer.") + stateName;
    state.m_NameID = PropNameID(stateName);
    state.m_PathID = PropNameID(path.c_str());
    state.m_FullPathID = state.m_PathID;
    state.m_Loop = true;
    if (int32_t* indices = make.Array(state.m_BlendTreeIndexCount, state.m_BlendTreeConstantIndexArray, 1))
        indices[0] = 0;
    if (gaitrix::OffsetPtr<gaitrix::BlendTreeConstant>* trees =
            make.Array(state.m_BlendTreeCount, state.m_BlendTreeConstantArray, 1))
        trees[0].Set(tree);
    return !make.failed;
}
} // namespace propcontroller

bool BuildPropController(AnimatorController& controller, const char* name, AnimationClip* clip,
                         const std::vector<PropControllerPlan::Parameter>& parameters)
{
    using namespace propcontroller;
    // Tested before the controller is touched, so a missing clip leaves it without even the new
    // name.
    if (clip == nullptr)
    {
        ErrorString("Test scene: a prop's controller needs its clip");
        return false;
    }
    constexpr const char* kStateName = "Play";
    controller.SetName(name);
    gaitrix::ControllerConstant* constant = controller.GetOrCreateController();
    ControllerMaker make{controller.GetBlobAllocator()};
    if (constant == nullptr || !FillProp(make, *constant, kStateName, parameters))
    {
        ErrorString("Test scene: no memory for a prop's controller");
        return false;
    }
    // Adds up whole block capacities, not the bytes in use, and has to follow FillProp, which does
    // the allocating.
    uint64_t size = 0;
    for (const auto* block = controller.GetBlobAllocator().GetFirstBlock(); block != nullptr; block = block->next)
        size += block->capacity;
    controller.SetControllerSize(uint32_t(size));
    AnimatorController::TOSMap& texts = controller.GetTOS();
    for (const PropControllerPlan::Parameter& parameter : parameters)
        texts.emplace(PropNameID(parameter.name), parameter.name);
    texts.emplace(PropNameID(kStateName), kStateName);
    controller.GetAnimationClips().push_back(PPtr<AnimationClip>(clip));
    controller.CheckLoadedData();
    return controller.GetControllerConstant()->m_LayerCount == 1;
}
