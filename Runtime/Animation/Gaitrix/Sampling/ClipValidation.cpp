/*
 * Walks a clip's key stream and checks the size of its dense samples, then cuts back whatever
 * fails so that the samplers can still run on the clip. The two parts are judged separately, so a
 * bad stream does not cost the clip its dense curves. It changes the counts from which
 * CreateClipCurveCache sizes a cache, so it has to run before caches are made for the clip.
 */
#include "Runtime/Animation/Gaitrix/Sampling/ClipValidation.h"

#include <bit>
#include <cinttypes>
#include <cmath>
#include <limits>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"

namespace gaitrix
{
namespace clipvalidation
{
/// Null when the stream is sound, else what is wrong with it.
const char* StreamFault(const StreamedClip& stream)
{
    const uint32_t* words = stream.data.Get();
    const uint32_t wordCount = words == nullptr ? 0u : stream.dataCount;
    // Null data counts as zero words, so streamed curves without data fail here, while no curves
    // and no words pass as an empty stream.
    if (stream.curveCount > wordCount)
        return "more curves than the stream has words";
    if (wordCount == 0)
        return nullptr;
    uint32_t offset = 0;
    float previous = -std::numeric_limits<float>::infinity();
    while (offset < wordCount)
    {
        if (wordCount - offset < 2)
            return "a frame is cut short";
        const float time = std::bit_cast<float>(words[offset]);
        // NaN needs its own test because it compares false with everything; equal times are
        // accepted.
        if (std::isnan(time) || time < previous)
            return "frame times are not in ascending order";
        const uint32_t keyCount = words[offset + 1];
        if (keyCount > (wordCount - offset - 2) / 5)
            return "a frame holds more keys than the stream";
        for (uint32_t k = 0; k < keyCount; ++k)
            if (words[offset + 2 + 5 * k] >= stream.curveCount)
                return "a key names a curve past the curve count";
        previous = time;
        offset += 2 + 5 * keyCount;
    }
    // This frame is what halts the sampler's walk at any finite time before the data ends.
    if (previous != std::numeric_limits<float>::infinity())
        return "the stream has no final frame beyond every time";
    return nullptr;
}
} // namespace clipvalidation

bool ValidateClip(Clip& clip, const char* clipName)
{
    bool sound = true;
    StreamedClip& stream = clip.m_StreamedClip;
    if (const char* fault = clipvalidation::StreamFault(stream))
    {
        ErrorString(FormatString("Animation clip \"%s\": its key stream of %" PRIu32
                                 " words is not sampled (%s); its streamed curves read 0.",
                                 clipName, stream.dataCount, fault));
        // Must precede the clearing of dataCount, or any nonzero count would be dropped. A count
        // that is kept preserves the numbering: 4 curves over a faulty 100-word stream still
        // occupy slots 0 to 3, and dense curves still start at 4.
        if (stream.curveCount > stream.dataCount)
            stream.curveCount = 0;
        stream.dataCount = 0;
        stream.data.Set(nullptr);
        sound = false;
    }
    DenseClip& dense = clip.m_DenseClip;
    if (dense.m_CurveCount != 0 &&
        (dense.m_FrameCount <= 0 || dense.m_SampleArray.Get() == nullptr ||
         uint64_t(dense.m_FrameCount) * dense.m_CurveCount > dense.m_SampleCount))
    {
        ErrorString(FormatString("Animation clip \"%s\": its %" PRIu32 " dense curves of %" PRId32
                                 " frames do not fit its %" PRIu32 " samples and are dropped.",
                                 clipName, dense.m_CurveCount, dense.m_FrameCount, dense.m_SampleCount));
        // With a curve count of zero, both samplers pass over the dense section.
        dense.m_CurveCount = 0;
        dense.m_FrameCount = 0;
        sound = false;
    }
    return sound;
}
} // namespace gaitrix
