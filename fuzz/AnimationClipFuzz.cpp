// The stored animation clip: arbitrary bytes read as an AnimationClip with the plain, the byte-swapped and the
// tolerant reader (against the layouts of a plain and of a compressed clip), then loaded as the engine does
// (the key stream and bindings checked), merged into a clip binding set, sampled across [-1, 2] of its length
// forward and back, its curve slots and its event windows walked. A read past a compiled array or an event list
// shows as an out-of-bounds access; a range or sample that loops shows as a timeout.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Animation/Core/CurveBindings/ClipBindingSet.h"
#include "Runtime/Animation/Core/Clip/AnimationClipTransfer.h"
#include "Runtime/Animation/Gaitrix/CurveSlots/MuscleCurveSlots.h"
#include "Runtime/Animation/Gaitrix/Sampling/ClipSampling.h"
#include "Runtime/Serialize/Transfer/Streams/StreamBinaryReader.h"
#include "Runtime/Serialize/Transfer/Streams/SwappedStreamBinaryReader.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTree.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTreeBuilder.h"
#include "fuzz/RecordReaderFuzz.h"

namespace
{
void Exercise(AnimationClip& clip)
{
    clip.AwakeAfterLoad(0);
    const std::pair<float, float> range = clip.GetRange();
    (void)clip.IsHumanMotion();
    (void)clip.GetApparentSpeed();
    const gaitrix::ClipMuscleConstant* muscle = clip.GetMuscleClipConstant();
    if (muscle != nullptr && !muscle->m_Clip.IsNull())
    {
        const gaitrix::Clip& compiled = *muscle->m_Clip;
        gaitrix::memory::GaitrixAllocator allocator(kMemTempAlloc);
        gaitrix::ClipCurveCache* cache = gaitrix::CreateClipCurveCache(compiled, gaitrix::ClipCurveCount(compiled), allocator);
        gaitrix::ClipSampleBuffer* buffer = gaitrix::CreateClipSampleBuffer(compiled, allocator);
        if (cache != nullptr && buffer != nullptr)
        {
            const float length = muscle->m_StopTime - muscle->m_StartTime;
            for (int step = -20; step <= 40; ++step)
                gaitrix::SampleClipCurves(compiled, muscle->m_StartTime + length * float(step) / 20.0f, *cache, *buffer);
            for (int step = 40; step >= -20; step -= 7)
                gaitrix::SampleClipCurves(compiled, muscle->m_StartTime + length * float(step) / 20.0f, *cache, *buffer);
            const uint32_t curves = gaitrix::ClipCurveCount(compiled);
            for (uint32_t i = 0; i < curves && i < 64; ++i)
                (void)gaitrix::SampleClipCurve(compiled, 0.5f, *cache, i);
            (void)gaitrix::SampleRootX(*muscle, *cache, 0.25f);
            (void)gaitrix::SampleGoalX(*muscle, *cache, 2, 0.25f);
            gaitrix::HumanPose pose;
            gaitrix::HumanPoseFromClipValues(*muscle, buffer->values, buffer->valueCount, pose);
            gaitrix::HumanPoseFromReferenceValues(*muscle, pose);
            gaitrix::HumanPoseFromStartValues(*muscle, pose);
            (void)gaitrix::RootStartX(*muscle);
        }
        gaitrix::DestroyClipSampleBuffer(buffer, allocator);
        gaitrix::DestroyClipCurveCache(cache, allocator);
    }
    // The clip twice and a missing one merged into a binding set, as a controller's clips are after load.
    {
        gaitrix::memory::GaitrixAllocator allocator(kMemTempAlloc);
        ReleaseClipBindingSet(CreateClipBindingSet({&clip, nullptr, &clip}, 2, nullptr, allocator), allocator);
    }
    std::vector<AnimationEvent>& events = clip.GetEvents();
    size_t fired = 0;
    auto fire = [&](size_t index) {
        if (index >= events.size())
            __builtin_trap();
        ++fired;
    };
    for (bool reverse : {false, true})
    {
        WalkAnimationEventWindow(events, reverse, range.first, range.second, fire);
        WalkAnimationEventWindow(events, reverse, range.second, range.first, fire);
        WalkAnimationEventWindow(events, reverse, 0.5f, 0.25f, fire);
    }
}

template <class Reader> void ReadStreamed(std::vector<uint8_t>& bytes)
{
    AnimationClip clip(kMemTempAlloc, kCreateObjectDefault);
    ReadStreamedFuzzRecord<Reader>(bytes, [&](Reader& reader) {
        if constexpr (Reader::kNeedsByteSwap)
            clip.TransferSwappedRead(reader);
        else
            clip.TransferRead(reader);
    });
    Exercise(clip);
}

void ReadTolerant(std::vector<uint8_t>& bytes, bool swapped, bool compressedLayout)
{
    static TypeTree* trees[2] = {nullptr, nullptr};
    TypeTree*& tree = trees[compressedLayout ? 1 : 0];
    if (tree == nullptr)
    {
        tree = new TypeTree();
        AnimationClip layout(kMemTempAlloc, kCreateObjectDefault);
        layout.SetCompressed(compressedLayout);
        TypeTreeBuilder builder(*tree, 0);
        layout.TransferTypeTree(builder);
    }
    AnimationClip clip(kMemTempAlloc, kCreateObjectDefault);
    clip.SetCompressed(compressedLayout);
    ReadTolerantFuzzRecord(bytes, *tree, swapped,
                           [&](TolerantBinaryReader& reader) { clip.TransferTolerantRead(reader); });
    Exercise(clip);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes;
    if (!TakeRecordFuzzInput(data, size, bytes))
        return 0;
    ReadStreamed<StreamBinaryReader>(bytes);
    ReadStreamed<SwappedStreamBinaryReader>(bytes);
    for (bool compressed : {false, true})
    {
        ReadTolerant(bytes, false, compressed);
        ReadTolerant(bytes, true, compressed);
    }
    return 0;
}
