// The stored animator controller: arbitrary bytes read as an AnimatorController with the plain, the
// byte-swapped and the tolerant reader (against the layout of the character's controller, in both byte
// orders), checked as a load does, its memory and workspace created, every blend tree of every state
// evaluated 60 times with parameter values from the input, NaN included, and then its state machines run for
// 60 updates with parameter values and go-to requests from the input. A read outside the constant shows as an
// out-of-bounds access; a loop over hostile counts as a timeout.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Animation/Core/Controller/AnimatorControllerTransfer.h"
#include "Runtime/Animation/Gaitrix/BlendTree/BlendTreeEvaluation.h"
#include "Runtime/Animation/Gaitrix/Controller/ControllerMemory.h"
#include "Runtime/Animation/Gaitrix/Tests/StateMachineTestGraph.h"
#include "Runtime/Serialize/Transfer/Streams/StreamBinaryReader.h"
#include "Runtime/Serialize/Transfer/Streams/SwappedStreamBinaryReader.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTree.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTreeBuilder.h"
#include "fuzz/RecordReaderFuzz.h"

namespace
{
/// Parameter values drawn from the input's bytes, a NaN among them.
float ParameterValue(const std::vector<uint8_t>& bytes, uint32_t step, uint32_t slot)
{
    if ((step + slot) % 17 == 0)
        return NAN;
    const uint8_t byte = bytes[(step * 7 + slot * 13) % bytes.size()];
    return (float(byte) - 64.0f) / 32.0f;
}

/// 60 updates of every state machine: each update sets every parameter from the input, and some ask a layer to
/// go to a state (one the machine has, or any ID).
void RunStateMachines(const gaitrix::ControllerConstant& constant, const std::vector<uint8_t>& bytes)
{
    gaitrix::memory::GaitrixAllocator allocator(kMemTempAlloc);
    static const gaitrix::ClipMuscleConstant clip;
    const gaitrix::ClipMuscleConstant* clips[8] = {&clip, &clip, &clip, nullptr, &clip, nullptr, &clip, &clip};
    GaitrixStateMachineTests::ControllerRun run(constant, clips, 8, allocator);
    if (!run.IsValid() || run.memory->m_Values.IsNull())
        return;
    gaitrix::ValueArray& values = run.Values();
    for (uint32_t step = 0; step < 60; ++step)
    {
        for (uint32_t i = 0; i < values.m_FloatCount; ++i)
            values.m_FloatValues[i] = ParameterValue(bytes, step, i);
        for (uint32_t i = 0; i < values.m_IntCount; ++i)
            values.m_IntValues[i] = int32_t(ParameterValue(bytes, step, i + 3) * 4.0f);
        for (uint32_t i = 0; i < values.m_BoolCount; ++i)
            values.m_BoolValues[i] = ParameterValue(bytes, step, i + 5) > 0;
        const uint8_t choice = bytes[(step * 11) % bytes.size()];
        if (choice % 7 == 0 && constant.m_LayerCount > 0)
        {
            const uint32_t layer = choice % constant.m_LayerCount;
            const gaitrix::StateMachineConstant& machine =
                *constant.m_StateMachineArray[constant.m_LayerArray[layer]->m_StateMachineIndex];
            const uint32_t state = machine.m_StateCount > 0 ? choice % machine.m_StateCount : 0;
            const uint32_t id = machine.m_StateCount > 0 && choice % 2 == 0
                                    ? machine.m_StateConstantArray[state]->m_NameID
                                    : uint32_t(choice) * 2654435761u;
            run.Goto(layer, id, ParameterValue(bytes, step, 1), ParameterValue(bytes, step, 2));
        }
        const float deltaTime = step % 13 == 12 ? ParameterValue(bytes, step, 0) : 1.0f / 60.0f;
        if (!run.Step(deltaTime))
            break;
    }
}

void Exercise(AnimatorController& controller, const std::vector<uint8_t>& bytes)
{
    controller.CheckLoadedData();
    if (controller.GetControllerConstant() == nullptr)
        return;
    const gaitrix::ControllerConstant& constant = *controller.GetControllerConstant();
    (void)controller.FindTOSText(0);
    gaitrix::memory::GaitrixAllocator allocator(kMemTempAlloc);
    gaitrix::ControllerMemory* memory = gaitrix::CreateControllerMemory(constant, allocator);
    gaitrix::ControllerWorkspace* workspace = gaitrix::CreateControllerWorkspace(constant, allocator);
    gaitrix::ControllerInput* input = gaitrix::CreateControllerInput(constant, allocator);
    if (memory != nullptr && workspace != nullptr && input != nullptr && !memory->m_Values.IsNull())
    {
        gaitrix::ValueArray& values = *memory->m_Values;
        const gaitrix::BlendTreeClipList clips;
        for (uint32_t step = 0; step < 60; ++step)
        {
            for (uint32_t i = 0; i < values.m_FloatCount; ++i)
                values.m_FloatValues[i] = ParameterValue(bytes, step, i);
            for (uint32_t m = 0; m < workspace->stateMachineCount; ++m)
            {
                const gaitrix::StateMachineConstant& machine = *constant.m_StateMachineArray[m];
                gaitrix::MotionSetWorkspace& sets = *workspace->stateMachineWorkspaces[m]->motionSets;
                for (uint32_t s = 0; s < machine.m_StateCount; ++s)
                    for (uint32_t set = 0; set < sets.count; ++set)
                        if (const gaitrix::BlendTreeConstant* tree =
                                gaitrix::GetStateBlendTree(*machine.m_StateConstantArray[s], set))
                        {
                            gaitrix::BlendTreeInput& treeInput = *sets.inputs[set];
                            treeInput.values = constant.m_Values.Get();
                            treeInput.valueArray = &values;
                            gaitrix::EvaluateBlendTree(*tree, treeInput, *sets.outputs[set], *sets.workspaces[set], clips);
                        }
            }
        }
    }
    gaitrix::DestroyControllerInput(input, allocator);
    gaitrix::DestroyControllerMemory(memory, allocator);
    gaitrix::DestroyControllerWorkspace(workspace, allocator);
    RunStateMachines(constant, bytes);
}

template <class Reader> void ReadStreamed(std::vector<uint8_t>& bytes)
{
    AnimatorController controller(kMemTempAlloc, kCreateObjectDefault);
    ReadStreamedFuzzRecord<Reader>(bytes, [&](Reader& reader) {
        if constexpr (Reader::kNeedsByteSwap)
            controller.TransferSwappedRead(reader);
        else
            controller.TransferRead(reader);
    });
    Exercise(controller, bytes);
}

void ReadTolerant(std::vector<uint8_t>& bytes, bool swapped)
{
    static TypeTree* tree = nullptr;
    if (tree == nullptr)
    {
        tree = new TypeTree();
        AnimatorController layout(kMemTempAlloc, kCreateObjectDefault);
        TypeTreeBuilder builder(*tree, 0);
        layout.TransferTypeTree(builder);
    }
    AnimatorController controller(kMemTempAlloc, kCreateObjectDefault);
    ReadTolerantFuzzRecord(bytes, *tree, swapped,
                           [&](TolerantBinaryReader& reader) { controller.TransferTolerantRead(reader); });
    Exercise(controller, bytes);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes;
    if (!TakeRecordFuzzInput(data, size, bytes))
        return 0;
    ReadStreamed<StreamBinaryReader>(bytes);
    ReadStreamed<SwappedStreamBinaryReader>(bytes);
    ReadTolerant(bytes, false);
    ReadTolerant(bytes, true);
    return 0;
}
