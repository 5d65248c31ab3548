/*
 * Builds a looping one-state animator controller inside the controller's own blob allocator.
 * BuildLoopController allocates the records through ControllerMaker, whose `failed` flag stays set
 * after a refusal, so it is tested after a group of allocations and before their records are read.
 * It then stores the size, the texts behind the hashed IDs and the clip, and has the controller
 * check itself as loaded.
 */
#include "Tools/DataBuilder/Animation/ControllerMaker.h"

#include <string>

#include "Runtime/Animation/Core/Clip/AnimationClip.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Utilities/Crc32.h"

uint32_t ControllerNameID(const char* name)
{
    return CRC32Finish(CRC32Update(CRC32Begin(), name, std::char_traits<char>::length(name)));
}

void SetStoredControllerSize(AnimatorController& controller)
{
    // Adds up block capacities, not bytes used: blocks of 1024 and 512 store 1536. No blocks give
    // 0.
    uint64_t size = 0;
    for (const auto* block = controller.GetBlobAllocator().GetFirstBlock(); block != nullptr; block = block->next)
        size += block->capacity;
    controller.SetControllerSize(uint32_t(size));
}

bool BuildLoopController(AnimatorController& controller, const char* name, const char* state, AnimationClip& clip)
{
    controller.SetName(name);
    gaitrix::ControllerConstant* constant = controller.GetOrCreateController();
    ControllerMaker make{controller.GetBlobAllocator()};
    const std::string path = std::string("Base Layer.") + state;
    if (constant != nullptr)
    {
        auto* values = make.Record<gaitrix::ValueArrayConstant>();
        constant->m_Values.Set(values);
        gaitrix::ValueArray* defaults = values != nullptr ? gaitrix::CreateValueArray(values, make.allocator) : nullptr;
        // Null `values` leads to null `defaults`, so this line covers both as well as a refusal by
        // CreateValueArray.
        make.failed = make.failed || defaults == nullptr;
        constant->m_DefaultValues.Set(defaults);
        make.Records(constant->m_LayerCount, constant->m_LayerArray, 1);
        make.Records(constant->m_StateMachineCount, constant->m_StateMachineArray, 1);
    }
    if (constant == nullptr || make.failed)
    {
        ErrorString(std::string("Data builder: no memory for the controller ") + name);
        return false;
    }
    constant->m_LayerArray[0]->m_DefaultWeight = 1.0f;
    constant->m_LayerArray[0]->m_BodyMask = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    gaitrix::StateMachineConstant& machine = *constant->m_StateMachineArray[0];
    machine.m_MotionSetCount = 1;
    machine.m_DefaultState = 0;
    make.Records(machine.m_StateCount, machine.m_StateConstantArray, 1);
    if (!make.failed)
    {
        gaitrix::StateConstant& only = *machine.m_StateConstantArray[0];
        // For a state "Spin" this hashes "Spin" and the path ID hashes "Base Layer.Spin"; the
        // texts stored below use the same two strings.
        only.m_NameID = ControllerNameID(state);
        only.m_PathID = ControllerNameID(path.c_str());
        only.m_FullPathID = only.m_PathID;
        only.m_Loop = true;
        // Clip 0 is the clip pushed onto the list below, which relies on the list starting empty.
        // A refused leaf arrives as null and is caught by the next check.
        make.PlayTree(only, make.Leaf(0));
    }
    if (make.failed)
    {
        ErrorString(std::string("Data builder: no memory for the controller ") + name);
        return false;
    }
    SetStoredControllerSize(controller);
    AnimatorController::TOSMap& texts = controller.GetTOS();
    texts.emplace(ControllerNameID(state), state);
    texts.emplace(ControllerNameID(path.c_str()), path);
    controller.GetAnimationClips().push_back(PPtr<AnimationClip>(&clip));
    controller.CheckLoadedData();
    return controller.GetControllerConstant() != nullptr && controller.GetControllerConstant()->m_LayerCount == 1;
}
