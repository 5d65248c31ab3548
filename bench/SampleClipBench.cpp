// Sampling a compiled clip of 64 float curves of 60 keys each forward at 60 frames per second (one
// SampleClipCurves per frame), beside a plain loop evaluating the same cubic segments from a flat key array
// with a forward cursor per curve; and the dense and constant forms of the same curve count.
#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "Runtime/Animation/Gaitrix/Memory/ChainedAllocator.h"
#include "Runtime/Animation/Gaitrix/Sampling/ClipSampling.h"

namespace
{
// Measures the per-frame cost of evaluating 64 curves held in different forms. Each clip benchmark
// builds its clip in a chained allocator, creates a curve cache and a sample buffer for it on a
// second heap, samples once per iteration and gives both back at the end. MakeKey feeds the
// streamed clip and the plain loop alike, so those two evaluate the same segments. Time steps
// through 60 frames and wraps to 0, except in the constant form, where it keeps growing.
constexpr uint32_t kCurves = 64;
constexpr uint32_t kKeys = 60;
constexpr float kFrame = 1.0f / 60.0f;

// One cubic segment, its coefficients ordered from the highest power down to c3, which is the
// value at the key itself.
struct Key
{
    float time, c0, c1, c2, c3;
};

// For curve 2 and key 3, v is 3.02, so the key at 0.05 s gets the coefficients 0.755, -1.51,
// 0.3775 and 3.02.
Key MakeKey(uint32_t curve, uint32_t k)
{
    const float v = float(curve) * 0.01f + float(k);
    return {float(k) / float(kKeys), 0.25f * v, -0.5f * v, 0.125f * v, v};
}

// Copies the values into the allocator's memory, because the source vector does not live as long
// as the clip. The array is built on the clip's own count and data fields, and Resize has to run
// before elements are written.
template <class T>
void Fill(gaitrix::memory::Allocator& allocator, uint32_t& count, gaitrix::OffsetPtr<T>& data, const std::vector<T>& values)
{
    gaitrix::OffsetPtrArray<T> array(data, count, &allocator);
    array.Resize(uint32_t(values.size()));
    for (size_t i = 0; i < values.size(); ++i)
        array[i] = values[i];
}

// Writes the keys as one stream of 32-bit words, floats stored by their bits: for each key time a
// header of time and key count, then five words per curve. That is 2 + 64 * 5 = 322 words per key
// time and 60 * 322 + 2 = 19322 in total. The clip lives in the allocator's memory, so the
// allocator must outlive it.
gaitrix::Clip* StreamedClip(gaitrix::memory::Allocator& allocator)
{
    auto* clip = new (allocator.Allocate(sizeof(gaitrix::Clip), 8)) gaitrix::Clip();
    std::vector<uint32_t> words;
    for (uint32_t k = 0; k < kKeys; ++k)
    {
        words.push_back(std::bit_cast<uint32_t>(float(k) / float(kKeys)));
        words.push_back(kCurves);
        for (uint32_t c = 0; c < kCurves; ++c)
        {
            const Key key = MakeKey(c, k);
            for (uint32_t w : {c, std::bit_cast<uint32_t>(key.c0), std::bit_cast<uint32_t>(key.c1),
                               std::bit_cast<uint32_t>(key.c2), std::bit_cast<uint32_t>(key.c3)})
                words.push_back(w);
        }
    }
    // A closing header with infinite time and no keys: no finite sample time reaches it, so it
    // bounds a forward walk through the stream.
    words.push_back(std::bit_cast<uint32_t>(std::numeric_limits<float>::infinity()));
    words.push_back(0);
    Fill(allocator, clip->m_StreamedClip.dataCount, clip->m_StreamedClip.data, words);
    clip->m_StreamedClip.curveCount = kCurves;
    return clip;
}

void BM_SampleClipStreamed(benchmark::State& state)
{
    gaitrix::memory::ChainedAllocator chain(1 << 20);
    const gaitrix::Clip* clip = StreamedClip(chain);
    gaitrix::memory::GaitrixAllocator heap(kMemTempAlloc);
    gaitrix::ClipCurveCache* cache = gaitrix::CreateClipCurveCache(*clip, kCurves, heap);
    gaitrix::ClipSampleBuffer* buffer = gaitrix::CreateClipSampleBuffer(*clip, heap);
    uint32_t frame = 0;
    for (auto _ : state)
    {
        // One second of playback, then the loop starts again (the replay from the first frame included).
        const float time = float(frame) * kFrame;
        frame = frame + 1 == 60 ? 0 : frame + 1;
        gaitrix::SampleClipCurves(*clip, time, *cache, *buffer);
        benchmark::DoNotOptimize(buffer->values[kCurves - 1]);
    }
    // Buffer and cache go back to the heap that made them, while the heap and the clip's chain are
    // still alive.
    gaitrix::DestroyClipSampleBuffer(buffer, heap);
    gaitrix::DestroyClipCurveCache(cache, heap);
}
BENCHMARK(BM_SampleClipStreamed);

void BM_PlainHermiteLoop(benchmark::State& state)
{
    std::vector<Key> keys(size_t(kCurves) * kKeys);
    for (uint32_t c = 0; c < kCurves; ++c)
        for (uint32_t k = 0; k < kKeys; ++k)
            keys[size_t(c) * kKeys + k] = MakeKey(c, k);
    std::vector<uint32_t> cursor(kCurves, 0);
    std::vector<float> out(kCurves);
    uint32_t frame = 0;
    for (auto _ : state)
    {
        const float time = float(frame) * kFrame;
        // The cursors only move forward, so they are set back when time returns to 0. Otherwise
        // the curves would still stand on a late key and d would be negative.
        if (frame == 0)
            std::fill(cursor.begin(), cursor.end(), 0u);
        frame = frame + 1 == 60 ? 0 : frame + 1;
        for (uint32_t c = 0; c < kCurves; ++c)
        {
            const Key* curve = &keys[size_t(c) * kKeys];
            uint32_t k = cursor[c];
            // The bound is tested first, so curve[k + 1] is not read past the curve's 60 keys and
            // the cursor can rest on the last one.
            while (k + 1 < kKeys && curve[k + 1].time <= time)
                ++k;
            cursor[c] = k;
            const Key& key = curve[k];
            const float d = time - key.time;
            // Horner's form of the cubic. For curve 0 at key 2 the coefficients are 0.5, -1, 0.25
            // and 2, and d = 0.01 gives about 2.0024.
            out[c] = ((key.c0 * d + key.c1) * d + key.c2) * d + key.c3;
        }
        benchmark::DoNotOptimize(out[kCurves - 1]);
    }
}
BENCHMARK(BM_PlainHermiteLoop);

void BM_SampleClipDense(benchmark::State& state)
{
    gaitrix::memory::ChainedAllocator chain(1 << 20);
    auto* clip = new (chain.Allocate(sizeof(gaitrix::Clip), 8)) gaitrix::Clip();
    std::vector<float> samples(size_t(kCurves) * kKeys);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = float(i) * 0.5f;
    Fill(chain, clip->m_DenseClip.m_SampleCount, clip->m_DenseClip.m_SampleArray, samples);
    clip->m_DenseClip.m_FrameCount = int32_t(kKeys);
    clip->m_DenseClip.m_CurveCount = kCurves;
    clip->m_DenseClip.m_SampleRate = float(kKeys);
    gaitrix::memory::GaitrixAllocator heap(kMemTempAlloc);
    gaitrix::ClipCurveCache* cache = gaitrix::CreateClipCurveCache(*clip, kCurves, heap);
    gaitrix::ClipSampleBuffer* buffer = gaitrix::CreateClipSampleBuffer(*clip, heap);
    uint32_t frame = 0;
    for (auto _ : state)
    {
        // The extra 0.003 s moves the time off the samples: at 60 samples per second it is 0.18 of
        // an interval, so frame 10 asks for position 10.18.
        const float time = float(frame) * kFrame + 0.003f;
        frame = frame + 1 == 60 ? 0 : frame + 1;
        gaitrix::SampleClipCurves(*clip, time, *cache, *buffer);
        benchmark::DoNotOptimize(buffer->values[kCurves - 1]);
    }
    gaitrix::DestroyClipSampleBuffer(buffer, heap);
    gaitrix::DestroyClipCurveCache(cache, heap);
}
BENCHMARK(BM_SampleClipDense);

void BM_SampleClipConstant(benchmark::State& state)
{
    gaitrix::memory::ChainedAllocator chain(1 << 16);
    auto* clip = new (chain.Allocate(sizeof(gaitrix::Clip), 8)) gaitrix::Clip();
    // One value per curve and no times; the temporary vector lives until Fill has copied it.
    Fill(chain, clip->m_ConstantClip.dataCount, clip->m_ConstantClip.data, std::vector<float>(kCurves, 2.0f));
    gaitrix::memory::GaitrixAllocator heap(kMemTempAlloc);
    gaitrix::ClipCurveCache* cache = gaitrix::CreateClipCurveCache(*clip, kCurves, heap);
    gaitrix::ClipSampleBuffer* buffer = gaitrix::CreateClipSampleBuffer(*clip, heap);
    float time = 0;
    for (auto _ : state)
    {
        time += kFrame;
        gaitrix::SampleClipCurves(*clip, time, *cache, *buffer);
        benchmark::DoNotOptimize(buffer->values[kCurves - 1]);
    }
    gaitrix::DestroyClipSampleBuffer(buffer, heap);
    gaitrix::DestroyClipCurveCache(cache, heap);
}
BENCHMARK(BM_SampleClipConstant);
} // namespace

BENCHMARK_MAIN();
