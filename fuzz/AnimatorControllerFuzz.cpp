// The stored animator controller: arbitrary bytes read as an AnimatorController with the plain, the
// byte-swapped and the tolerant reader (against the layout of the character's controller, in both byte
// orders), checked as a load does, its memory and workspace created, and every blend tree of every state
// evaluated 60 times with parameter values from the input, NaN included. A read outside the constant shows as
// an out-of-bounds access; a loop over hostile counts as a timeout.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Animation/Controller/AnimatorControllerTransfer.h"
#include "Runtime/Animation/Gaitrix/BlendTree/BlendTreeEvaluation.h"
#include "Runtime/Animation/Gaitrix/Controller/ControllerMemory.h"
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

void Exercise(AnimatorController& controller, const std::vector<uint8_t>& bytes)
{
    controller.CheckLoadedData();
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
