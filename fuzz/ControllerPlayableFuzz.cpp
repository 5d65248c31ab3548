// The stored animator controller played: arbitrary bytes read as an AnimatorController (plain and byte-swapped
// readers), checked and given its clip binding set as a load does, given to a controller playable, and 30 frames evaluated, each after
// parameter calls of every kind on IDs from the input and the controller's own, with state queries of every
// layer index from -1 to one past the last. A read outside the constant shows as an out-of-bounds access.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Animation/Core/Controller/AnimatorControllerTransfer.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Serialize/Transfer/Cache/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/Transfer/Streams/StreamBinaryReader.h"
#include "Runtime/Serialize/Transfer/Streams/SwappedStreamBinaryReader.h"
#include "fuzz/FuzzCoreRuntime.h"

namespace
{
uint8_t ByteAt(const std::vector<uint8_t>& bytes, uint32_t index)
{
    return bytes[index % bytes.size()];
}

/// A parameter ID: one the controller has, or one made of the input.
uint32_t ParameterID(const gaitrix::ControllerConstant& constant, const std::vector<uint8_t>& bytes, uint32_t index)
{
    const uint8_t choice = ByteAt(bytes, index);
    const gaitrix::ValueArrayConstant* values = constant.m_Values.Get();
    if (values != nullptr && values->m_Count > 0 && choice % 4 != 0)
        return values->m_ValueArray[choice % values->m_Count].m_ID;
    return uint32_t(choice) * 2654435761u;
}

void Play(AnimatorController& controller, const std::vector<uint8_t>& bytes)
{
    // The load's check, then the clip binding set over the stored clip references.
    controller.AwakeAfterLoad(0);
    if (controller.GetControllerConstant() == nullptr)
        return;
    AnimatorControllerPlayable playable;
    playable.SetController(&controller);
    const gaitrix::ControllerConstant& constant = *controller.GetControllerConstant();
    FrameData frame;
    for (uint32_t step = 0; step < 30; ++step)
    {
        for (uint32_t call = 0; call < 4; ++call)
        {
            const uint32_t at = step * 31 + call * 7;
            const uint32_t id = ParameterID(constant, bytes, at);
            const float value = (float(ByteAt(bytes, at + 1)) - 64.0f) / 16.0f;
            float f = 0.0f;
            int32_t i = 0;
            bool b = false;
            switch (ByteAt(bytes, at + 2) % 8)
            {
            case 0: playable.SetFloat(id, value); break;
            case 1: playable.SetInteger(id, int32_t(value)); break;
            case 2: playable.SetBool(id, value > 0.0f); break;
            case 3: playable.SetTrigger(id); break;
            case 4: playable.ResetTrigger(id); break;
            case 5: playable.GetFloat(id, f); break;
            case 6: playable.GetInteger(id, i); break;
            default: playable.GetBool(id, b); break;
            }
        }
        frame.frameId = int32_t(step + 1);
        frame.previousTime = frame.time;
        frame.time += step % 11 == 10 ? double(ByteAt(bytes, step)) / 64.0 : 1.0 / 60.0;
        playable.PrepareFrame(frame);
        AnimatorStateInfo info;
        for (int32_t layer = -1; layer <= playable.GetLayerCount(); ++layer)
            for (int32_t which = 0; which < 3; ++which)
                playable.GetStateInfo(layer, which, info);
    }
}

template <class Reader> void ReadAndPlay(std::vector<uint8_t>& bytes)
{
    uint8_t* block = bytes.data();
    MemoryCacherReadBlocks source(&block, int32_t(bytes.size()), bytes.size());
    Reader reader(0, kMemTempAlloc);
    reader.InitRead(source, 0, bytes.size());
    AnimatorController controller(kMemTempAlloc, kCreateObjectDefault);
    if constexpr (Reader::kNeedsByteSwap)
        controller.TransferSwappedRead(reader);
    else
        controller.TransferRead(reader);
    reader.End();
    Play(controller, bytes);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartFuzzCoreRuntime(true);
    if (size == 0)
        return 0;
    std::vector<uint8_t> bytes(data, data + size);
    ReadAndPlay<StreamBinaryReader>(bytes);
    ReadAndPlay<SwappedStreamBinaryReader>(bytes);
    return 0;
}
