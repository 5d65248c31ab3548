// Sampling a compiled clip: per-instance key caches over the key stream, dense and constant curves, the
// sample buffer, and the mapping of normalized playback time to clip time.
#pragma once

#include <cstdint>

#include "Runtime/Animation/Gaitrix/Clip/ClipMuscleConstant.h"
#include "Runtime/Core/Blobs/BlobAllocator.h"

namespace gaitrix
{
/// The last key applied to one streamed curve: its frame time and cubic coefficients.
struct CachedSegment
{
    float time;
    float c0, c1, c2, c3;
};

struct ClipCurveCache
{
    CachedSegment* segments = nullptr;
    uint32_t segmentCount = 0;
    /// Time of the last stream update; negative infinity when nothing was applied.
    float time = 0;
    /// Word index in the stream of the first frame not applied yet.
    uint32_t streamOffset = 0;
    /// Constants a full sample copies.
    uint32_t constantCount = 0;
    /// Stream frames applied since creation.
    uint32_t framesApplied = 0;
};

struct ClipSampleBuffer
{
    float* values = nullptr;
    uint32_t valueCount = 0;
};

/// A cache for `clip` whose full samples copy `totalCurveCount` less the streamed and dense counts of
/// constants; null when memory runs out.
ClipCurveCache* CreateClipCurveCache(const Clip& clip, uint32_t totalCurveCount, memory::Allocator& allocator);
void DestroyClipCurveCache(ClipCurveCache* cache, memory::Allocator& allocator);
/// Empties the cache: every segment zero, time negative infinity, offset 0.
void InitStreamedCache(ClipCurveCache& cache);

/// A zeroed buffer of ClipCurveCount(clip) values, or of `valueCount`; null when memory runs out.
ClipSampleBuffer* CreateClipSampleBuffer(const Clip& clip, memory::Allocator& allocator);
ClipSampleBuffer* CreateClipSampleBuffer(uint32_t valueCount, memory::Allocator& allocator);
void DestroyClipSampleBuffer(ClipSampleBuffer* buffer, memory::Allocator& allocator);

/// Applies the frames up to `time`, replaying from the first frame when `time` is earlier than the cache.
void UpdateStreamedCache(const Clip& clip, ClipCurveCache& cache, float time);

/// Every curve at `time` into `buffer`: streamed, dense, then the cache's count of constants. Never writes
/// past the buffer's value count.
void SampleClipCurves(const Clip& clip, float time, ClipCurveCache& cache, ClipSampleBuffer& buffer);
/// One curve at `time` in the clip's curve numbering; 0 for an index past every curve.
float SampleClipCurve(const Clip& clip, float time, ClipCurveCache& cache, uint32_t curveIndex);

struct ClipTime
{
    float clipTime;
    /// The wrapped (or clamped) normalized time that was sampled.
    float normalizedTime;
    /// Integer part of normalized time plus cycle offset, as a whole float.
    float cycle;
};

/// Clip time for a normalized time: looping clips wrap with the cycle offset (raised by one cycle when the
/// caller's time is negative), clamped ones clamp to [0, 1]; a speed with the sign bit set plays in reverse.
ClipTime ComputeClipTime(bool loop, float cycleOffset, float normalizedTime, float startTime, float stopTime,
                         float speed, bool timeIsNegative);
} // namespace gaitrix
