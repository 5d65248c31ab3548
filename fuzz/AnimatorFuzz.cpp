// The stored animator: arbitrary bytes read as an Animator (plain and byte-swapped readers), then the script
// calls an unbound animator answers: parameter calls of every kind on IDs from the input, state queries of
// layers from the input (the extremes included) and playback speeds from the input's bits. Nothing may read
// past the stored fields or keep a speed that is negative or not a number.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/AnimatorTransfer.h"
#include "Runtime/Serialize/Transfer/Cache/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/Transfer/Streams/StreamBinaryReader.h"
#include "Runtime/Serialize/Transfer/Streams/SwappedStreamBinaryReader.h"
#include "fuzz/FuzzCoreRuntime.h"

namespace
{
uint32_t WordAt(const std::vector<uint8_t>& bytes, uint32_t index)
{
    uint32_t word = 0;
    for (uint32_t i = 0; i < 4; ++i)
        word |= uint32_t(bytes[(index + i) % bytes.size()]) << (8 * i);
    return word;
}

void Call(Animator& animator, const std::vector<uint8_t>& bytes)
{
    const int32_t layers[] = {std::numeric_limits<int32_t>::min(), -1, 0, 1, std::numeric_limits<int32_t>::max()};
    for (uint32_t call = 0; call < 30; ++call)
    {
        const uint32_t word = WordAt(bytes, call * 5);
        float value;
        std::memcpy(&value, &word, sizeof value);
        float f = 0.0f;
        AnimatorStateInfo info;
        switch (bytes[(call * 5 + 4) % bytes.size()] % 8)
        {
        case 0: animator.SetFloat(word, value); break;
        case 1: animator.SetInteger(word, int32_t(word)); break;
        case 2: animator.SetBool(word, (word & 1) != 0); break;
        case 3: animator.SetTrigger(word); break;
        case 4: animator.ResetTrigger(word); break;
        case 5: animator.GetFloat(word, f); break;
        case 6: animator.GetAnimatorStateInfo(layers[word % 5], int32_t(word >> 8) % 3, info); break;
        default:
            animator.SetSpeed(value);
            if (!(animator.GetSpeed() >= 0.0f))
                std::abort();
            break;
        }
    }
}

template <class Reader> void ReadAndCall(std::vector<uint8_t>& bytes)
{
    uint8_t* block = bytes.data();
    MemoryCacherReadBlocks source(&block, int32_t(bytes.size()), bytes.size());
    Reader reader(0, kMemTempAlloc);
    reader.InitRead(source, 0, bytes.size());
    Animator animator(kMemTempAlloc, kCreateObjectDefault);
    if constexpr (Reader::kNeedsByteSwap)
        animator.TransferSwappedRead(reader);
    else
        animator.TransferRead(reader);
    reader.End();
    Call(animator, bytes);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartFuzzCoreRuntime(true);
    if (size == 0)
        return 0;
    std::vector<uint8_t> bytes(data, data + size);
    ReadAndCall<StreamBinaryReader>(bytes);
    ReadAndCall<SwappedStreamBinaryReader>(bytes);
    return 0;
}
