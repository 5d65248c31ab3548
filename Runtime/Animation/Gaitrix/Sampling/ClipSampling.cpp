/*
 * Evaluates a clip's curves at a time and lays them out in one numbering: streamed first, then
 * dense, then constant. Streamed curves depend on a per-instance cache that walks the key stream
 * forward and keeps the latest cubic of each curve, so playing forward costs only the newly
 * reached frames while stepping back replays from the start. Dense curves blend two neighbouring
 * frames and constants are copied, neither needing stored state. Full and single-curve sampling
 * share the cache, so either one moves it for the other.
 */
#include "Runtime/Animation/Gaitrix/Sampling/ClipSampling.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace gaitrix
{
namespace clipsampling
{
// The polynomial runs on time since the key, not clip time: with c0..c3 = 1, 0, 2, 3 and d = 2 it
// gives ((1*2+0)*2+2)*2+3 = 15. A zeroed segment gives 0 at any finite time.
float Cubic(const CachedSegment& segment, float time)
{
    const float d = time - segment.time;
    return ((segment.c0 * d + segment.c1) * d + segment.c2) * d + segment.c3;
}

/// Dense frame pair and fraction for `time`; both frames stay inside [0, frameCount - 1] for any time.
void FindDenseFrames(const DenseClip& dense, float time, uint32_t& first, uint32_t& second, float& fraction)
{
    const float f = (time - dense.m_BeginTime) * dense.m_SampleRate;
    const float whole = std::trunc(f);
    fraction = f - whole;
    const int64_t last = int64_t(dense.m_FrameCount) - 1;
    // The range is tested in float before the cast, because converting a NaN or a huge value to
    // int64_t is undefined; NaN and anything at or below -1 keep i at -1.
    int64_t i = -1;
    if (whole >= float(dense.m_FrameCount))
        i = dense.m_FrameCount;
    else if (whole > -1.0f)
        i = int64_t(whole);
    // With 10 frames, f = 7.5 blends frames 7 and 8 by 0.5. From f = 9 on both indices are 9, and
    // at f = -1 or less both are 0, so the fraction no longer matters and the end frame is held.
    first = uint32_t(std::min(std::max<int64_t>(i, 0), last));
    second = uint32_t(std::min<int64_t>(i + 1 <= 0 ? 0 : i + 1, last));
}

/// Frames and samples agree: the reads of DenseValue stay inside the sample array.
bool DenseIsSound(const DenseClip& dense)
{
    // The positive frame count is tested first, so the cast never turns a negative count into a
    // huge one, and the 64-bit product cannot wrap.
    return dense.m_FrameCount > 0 && dense.m_SampleArray.Get() != nullptr &&
           uint64_t(dense.m_FrameCount) * dense.m_CurveCount <= dense.m_SampleCount;
}

float DenseValue(const DenseClip& dense, uint32_t first, uint32_t second, float fraction, uint32_t curve)
{
    const float* samples = dense.m_SampleArray.Get();
    // Samples are stored frame by frame: with 3 curves, curve 1 of frame 2 is at 2*3+1 = 7.
    const float a = samples[uint64_t(first) * dense.m_CurveCount + curve];
    const float b = samples[uint64_t(second) * dense.m_CurveCount + curve];
    return a + fraction * (b - a);
}
} // namespace clipsampling

ClipCurveCache* CreateClipCurveCache(const Clip& clip, uint32_t totalCurveCount, memory::Allocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(ClipCurveCache), 8);
    if (memory == nullptr)
        return nullptr;
    ClipCurveCache* cache = new (memory) ClipCurveCache();
    const uint64_t computed = uint64_t(clip.m_StreamedClip.curveCount) + clip.m_DenseClip.m_CurveCount;
    // A total of 10 with 4 streamed and 3 dense curves leaves 3 constants; a total below the
    // computed curves gives 0 instead of wrapping.
    cache->constantCount = totalCurveCount > computed ? uint32_t(totalCurveCount - computed) : 0u;
    const uint32_t count = clip.m_StreamedClip.curveCount;
    if (count != 0)
    {
        cache->segments = static_cast<CachedSegment*>(allocator.Allocate(uint64_t(count) * sizeof(CachedSegment), 4));
        if (cache->segments == nullptr)
        {
            allocator.Deallocate(cache);
            return nullptr;
        }
        cache->segmentCount = count;
    }
    // Needed even for a new cache: the segments are still raw memory, and the default time of 0
    // would make a first update at time 0 return without applying any frame.
    InitStreamedCache(*cache);
    return cache;
}

void DestroyClipCurveCache(ClipCurveCache* cache, memory::Allocator& allocator)
{
    if (cache == nullptr)
        return;
    allocator.Deallocate(cache->segments);
    allocator.Deallocate(cache);
}

void InitStreamedCache(ClipCurveCache& cache)
{
    if (cache.segmentCount != 0)
        std::memset(static_cast<void*>(cache.segments), 0, size_t(cache.segmentCount) * sizeof(CachedSegment));
    cache.time = -std::numeric_limits<float>::infinity();
    cache.streamOffset = 0;
}

ClipSampleBuffer* CreateClipSampleBuffer(const Clip& clip, memory::Allocator& allocator)
{
    return CreateClipSampleBuffer(ClipCurveCount(clip), allocator);
}

ClipSampleBuffer* CreateClipSampleBuffer(uint32_t valueCount, memory::Allocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(ClipSampleBuffer), 8);
    if (memory == nullptr)
        return nullptr;
    ClipSampleBuffer* buffer = new (memory) ClipSampleBuffer();
    if (valueCount != 0)
    {
        buffer->values = static_cast<float*>(allocator.Allocate(uint64_t(valueCount) * sizeof(float), 4));
        if (buffer->values == nullptr)
        {
            allocator.Deallocate(buffer);
            return nullptr;
        }
        std::memset(buffer->values, 0, size_t(valueCount) * sizeof(float));
        buffer->valueCount = valueCount;
    }
    return buffer;
}

void DestroyClipSampleBuffer(ClipSampleBuffer* buffer, memory::Allocator& allocator)
{
    if (buffer == nullptr)
        return;
    allocator.Deallocate(buffer->values);
    allocator.Deallocate(buffer);
}

void UpdateStreamedCache(const Clip& clip, ClipCurveCache& cache, float time)
{
    if (cache.time == time)
        return;
    if (cache.time > time)
    {
        // Frames can only be applied forwards, so an earlier time restarts at the first word, even
        // when no frame lies between the two times.
        cache.time = -std::numeric_limits<float>::infinity();
        cache.streamOffset = 0;
    }
    const uint32_t* words = clip.m_StreamedClip.data.Get();
    const uint32_t wordCount = words == nullptr ? 0u : clip.m_StreamedClip.dataCount;
    uint32_t offset = cache.streamOffset;
    // The stream is checked when its clip loads; the bounds here only keep any other data inside the arrays.
    while (wordCount >= 2 && offset <= wordCount - 2)
    {
        const float frameTime = std::bit_cast<float>(words[offset]);
        // Written as a negation so that a NaN frame time stops the walk too. A final frame at
        // +infinity is not reached by any finite time.
        if (!(frameTime <= time))
            break;
        const uint32_t keyCount = words[offset + 1];
        // Dividing the remaining words avoids the overflow that 5 * keyCount could have; the loop
        // condition keeps the subtraction from wrapping.
        if (keyCount > (wordCount - offset - 2) / 5)
            break;
        const uint32_t* key = words + offset + 2;
        for (uint32_t k = 0; k < keyCount; ++k, key += 5)
        {
            if (key[0] >= cache.segmentCount)
                continue;
            CachedSegment& segment = cache.segments[key[0]];
            segment.time = frameTime;
            segment.c0 = std::bit_cast<float>(key[1]);
            segment.c1 = std::bit_cast<float>(key[2]);
            segment.c2 = std::bit_cast<float>(key[3]);
            segment.c3 = std::bit_cast<float>(key[4]);
        }
        offset += 2 + 5 * keyCount;
        ++cache.framesApplied;
    }
    // The requested time is kept, not the last frame's, so sampling again at the same time returns
    // at once.
    cache.time = time;
    cache.streamOffset = offset;
}

void SampleClipCurves(const Clip& clip, float time, ClipCurveCache& cache, ClipSampleBuffer& buffer)
{
    float* out = buffer.values;
    uint32_t room = buffer.valueCount;
    const uint32_t streamed = std::min(clip.m_StreamedClip.curveCount, cache.segmentCount);
    if (clip.m_StreamedClip.curveCount != 0)
    {
        UpdateStreamedCache(clip, cache, time);
        const uint32_t count = std::min(streamed, room);
        const CachedSegment* segments = cache.segments;
        uint32_t i = 0;
        for (; i + 4 <= count; i += 4)
        {
            out[i] = clipsampling::Cubic(segments[i], time);
            out[i + 1] = clipsampling::Cubic(segments[i + 1], time);
            out[i + 2] = clipsampling::Cubic(segments[i + 2], time);
            out[i + 3] = clipsampling::Cubic(segments[i + 3], time);
        }
        for (; i < count; ++i)
            out[i] = clipsampling::Cubic(segments[i], time);
    }
    // Curves are numbered by the clip's own counts, whatever the cache holds.
    const uint32_t streamedEnd = std::min(clip.m_StreamedClip.curveCount, room);
    out += streamedEnd;
    room -= streamedEnd;

    const DenseClip& dense = clip.m_DenseClip;
    // Dense data that fails the check leaves its slots as they were, but the output still moves
    // past them below, so the constants keep their places.
    if (dense.m_CurveCount != 0 && clipsampling::DenseIsSound(dense))
    {
        uint32_t first = 0, second = 0;
        float fraction = 0;
        clipsampling::FindDenseFrames(dense, time, first, second, fraction);
        const uint32_t count = std::min(dense.m_CurveCount, room);
        for (uint32_t i = 0; i < count; ++i)
            out[i] = clipsampling::DenseValue(dense, first, second, fraction, i);
    }
    const uint32_t denseEnd = std::min(dense.m_CurveCount, room);
    out += denseEnd;
    room -= denseEnd;

    // The smallest of three limits bounds the copy; slots beyond it keep their earlier contents.
    const uint32_t constants = std::min({cache.constantCount, clip.m_ConstantClip.dataCount, room});
    if (constants != 0)
        std::memcpy(out, clip.m_ConstantClip.data.Get(), size_t(constants) * sizeof(float));
}

float SampleClipCurve(const Clip& clip, float time, ClipCurveCache& cache, uint32_t curveIndex)
{
    const uint32_t streamed = clip.m_StreamedClip.curveCount;
    if (curveIndex < streamed)
    {
        if (curveIndex >= cache.segmentCount)
            return 0.0f;
        UpdateStreamedCache(clip, cache, time);
        return clipsampling::Cubic(cache.segments[curveIndex], time);
    }
    // The index is rebased section by section: with 4 streamed and 3 dense curves, curve 8 becomes
    // 4 and then constant 1. Constants are bounded by the clip's data here, not by the cache's
    // constantCount.
    uint64_t index = uint64_t(curveIndex) - streamed;
    const DenseClip& dense = clip.m_DenseClip;
    if (index < dense.m_CurveCount)
    {
        if (!clipsampling::DenseIsSound(dense))
            return 0.0f;
        uint32_t first = 0, second = 0;
        float fraction = 0;
        clipsampling::FindDenseFrames(dense, time, first, second, fraction);
        return clipsampling::DenseValue(dense, first, second, fraction, uint32_t(index));
    }
    index -= dense.m_CurveCount;
    return index < clip.m_ConstantClip.dataCount ? clip.m_ConstantClip.data[index] : 0.0f;
}

ClipTime ComputeClipTime(bool loop, float cycleOffset, float normalizedTime, float startTime, float stopTime,
                         float speed, bool timeIsNegative)
{
    // Looping at 2.5 with offset 0.25 gives 2.75, so cycle 2 and fraction 0.75; a range of 1 to 3
    // then samples 2.5. A clamped clip ignores the offset for its position, though the returned
    // cycle still includes it.
    const float shifted = normalizedTime + cycleOffset;
    const float whole = std::trunc(shifted);
    const float fraction = shifted - whole;
    float n = std::clamp(normalizedTime, 0.0f, 1.0f);
    if (loop)
    {
        n = fraction;
        // std::trunc rounds towards zero, so -0.25 leaves a fraction of -0.25, which this lifts to
        // 0.75.
        if (timeIsNegative)
            n += 1.0f;
    }
    // Mirrored after wrapping, so 0.75 becomes 0.25. The sign bit test makes a speed of -0.0 count
    // as reverse.
    if (std::signbit(speed))
        n = 1.0f - n;
    return {startTime + (stopTime - startTime) * n, n, whole};
}
} // namespace gaitrix
