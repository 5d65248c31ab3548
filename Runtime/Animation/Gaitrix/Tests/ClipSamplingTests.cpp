// Sampling compiled clips: clip time, forward reads of the key stream, backward replays, dense and constant
// curves, and the load-time check of the stream.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Animation/Gaitrix/Sampling/ClipSampling.h"
#include "Runtime/Animation/Gaitrix/Sampling/ClipValidation.h"
#include "Runtime/Animation/Gaitrix/Tests/ClipFixture.h"

using namespace GaitrixClipTests;

namespace
{
// Pairs a clip with the cache and buffer that sampling needs. It keeps only a reference, so the
// clip has to outlive it.
struct Sampler
{
    // A `total` of 0 means every curve of the clip. A smaller one limits the cache only; the
    // buffer is still sized from the clip.
    explicit Sampler(const gaitrix::Clip& c, uint32_t total = 0)
        : clip(c), heap(kMemTempAlloc),
          cache(gaitrix::CreateClipCurveCache(c, total == 0 ? gaitrix::ClipCurveCount(c) : total, heap)),
          buffer(gaitrix::CreateClipSampleBuffer(c, heap))
    {
    }
    ~Sampler()
    {
        gaitrix::DestroyClipCurveCache(cache, heap);
        gaitrix::DestroyClipSampleBuffer(buffer, heap);
    }
    // Returns a copy, so values from an earlier time can be compared after the buffer has been
    // overwritten.
    std::vector<float> At(float time)
    {
        gaitrix::SampleClipCurves(clip, time, *cache, *buffer);
        return std::vector<float>(buffer->values, buffer->values + buffer->valueCount);
    }
    const gaitrix::Clip& clip;
    // Has to stay declared before `cache` and `buffer`: members are initialized in this order, and
    // both are allocated from it.
    gaitrix::memory::GaitrixAllocator heap;
    gaitrix::ClipCurveCache* cache;
    gaitrix::ClipSampleBuffer* buffer;
};
} // namespace

TEST(ClipTime, LoopsWrapWithTheCycleOffsetAndClampedClipsClamp)
{
    struct TimeCase
    {
        bool loop;
        float cycleOffset, normalizedTime, speed;
        float expectedN;
    };
    // Clip from 1 to 3 seconds.
    const TimeCase cases[] = {
        {true, 0.0f, 2.25f, 1.0f, 0.25f},   {true, 0.0f, -0.25f, 1.0f, 0.75f},
        {true, 0.0f, 2.25f, -1.0f, 0.75f},  {true, 0.0f, -0.25f, -1.0f, 0.25f},
        {true, 0.5f, -0.25f, 1.0f, 1.25f},  {false, 0.5f, 1.7f, 1.0f, 1.0f},
        {false, 0.0f, -0.3f, 1.0f, 0.0f},   {true, 0.0f, 0.5f, -0.0f, 0.5f},
    };
    for (const TimeCase& test : cases)
    {
        SCOPED_TRACE(testing::Message() << "loop " << test.loop << " at " << test.normalizedTime << " offset "
                                        << test.cycleOffset << " speed " << test.speed);
        // Looping first wraps the time, so 2.25 becomes 0.25, and a negative speed mirrors it to
        // 0.75. A time of -0.25 wraps to 0.75. With an offset of 0.5 that time gives 1.25, so the
        // normalized result is not confined to 0 to 1.
        const gaitrix::ClipTime result = gaitrix::ComputeClipTime(
            test.loop, test.cycleOffset, test.normalizedTime, 1.0f, 3.0f, test.speed, test.normalizedTime < 0);
        EXPECT_FLOAT_EQ(result.normalizedTime, test.expectedN);
        // Maps the normalized time onto the clip's two seconds: 0.25 gives 1.5 seconds.
        EXPECT_FLOAT_EQ(result.clipTime, 1.0f + 2.0f * test.expectedN);
    }
    // The offset counts toward the cycle: 2.5 + 0.25 = 2.75, whose whole part is 2.
    EXPECT_EQ(gaitrix::ComputeClipTime(true, 0.25f, 2.5f, 0, 1, 1, false).cycle, 2.0f);
    // NaN stays NaN and never hangs.
    EXPECT_TRUE(std::isnan(gaitrix::ComputeClipTime(true, 0, std::nanf(""), 0, 1, 1, false).clipTime));
}

TEST(ClipSampling, ForwardSamplesReadOnlyTheNewFramesAndBackwardJumpsReplay)
{
    gaitrix::memory::ChainedAllocator chain(4096);
    const gaitrix::Clip* clip = BuildClip(chain);
    // Validation needs a mutable clip because it can zero curve counts. The cast is legal since
    // BuildClip returns a non-const record.
    ASSERT_TRUE(gaitrix::ValidateClip(*const_cast<gaitrix::Clip*>(clip), "walk"));
    Sampler sampler(*clip);

    std::vector<float> values = sampler.At(0.5f);
    EXPECT_EQ(sampler.cache->framesApplied, 1u);
    // A key holds polynomial coefficients in the time since its own frame. Curve 0 has c2 = 1, so
    // half a second gives 0.5; curve 1 has only c3 = 5.
    EXPECT_FLOAT_EQ(values[0], 0.5f);
    EXPECT_FLOAT_EQ(values[1], 5.0f);
    EXPECT_EQ(sampler.At(0.5f), values) << "the same time again";
    EXPECT_EQ(sampler.cache->framesApplied, 1u);

    values = sampler.At(1.0f); // exactly a frame's time applies it
    EXPECT_EQ(sampler.cache->framesApplied, 2u);
    EXPECT_FLOAT_EQ(values[0], 1.0f);
    sampler.At(1.75f);
    EXPECT_EQ(sampler.cache->framesApplied, 2u) << "no frame lies between 1 and 1.75";
    values = sampler.At(2.5f);
    EXPECT_EQ(sampler.cache->framesApplied, 3u);
    // Curve 0 runs from its key at 1: -1 * 1.5 + 1 = -0.5. Curve 1 runs from its key at 2, where
    // c1 multiplies the square: 0.5 * 0.5 + 5 = 5.25.
    EXPECT_FLOAT_EQ(values[0], -0.5f);
    EXPECT_FLOAT_EQ(values[1], 5.25f);

    const std::vector<float> back = sampler.At(1.0f);
    // The counter is a running total: three frames so far, plus those at 0 and 1 read again.
    EXPECT_EQ(sampler.cache->framesApplied, 5u) << "replayed from the first frame";
    Sampler fresh(*clip);
    // A replay must leave nothing behind from the frame at 2, so it has to equal a sampler that
    // never went past 1.
    EXPECT_EQ(back, fresh.At(1.0f));
    EXPECT_FLOAT_EQ(gaitrix::SampleClipCurve(*clip, 2.5f, *fresh.cache, 1), 5.25f);
    EXPECT_EQ(gaitrix::SampleClipCurve(*clip, 2.5f, *fresh.cache, 99), 0.0f) << "past every curve";
}

TEST(ClipSampling, DenseFramesAndConstantsFollowTheirRules)
{
    gaitrix::memory::ChainedAllocator chain(4096);
    const gaitrix::Clip* clip = BuildClip(chain);
    struct DenseCase
    {
        float time;
        float curve0, curve1;
    };
    // Frames (0, 10), (1, 20), (3, 40) at 10 per second.
    const DenseCase cases[] = {
        {0.0f, 0, 10}, {0.05f, 0.5f, 15}, {0.15f, 2, 30}, {0.2f, 3, 40}, {5.0f, 3, 40},
        {-0.05f, -0.5f, 5}, {-1.0f, 0, 10},
    };
    for (const DenseCase& test : cases)
    {
        SCOPED_TRACE(test.time);
        Sampler sampler(*clip);
        const std::vector<float> values = sampler.At(test.time);
        // Values are ordered by kind: two streamed curves, two dense ones, then the constants.
        EXPECT_NEAR(values[2], test.curve0, 1e-5f);
        EXPECT_NEAR(values[3], test.curve1, 1e-4f);
        EXPECT_EQ(values[4], 7.0f);
        EXPECT_EQ(values[5], -2.0f);
    }

    gaitrix::Clip single = *clip;
    // With one frame there is no segment to blend or extend, so -0.05 now gives 10 where three
    // frames gave 5.
    single.m_DenseClip.m_FrameCount = 1;
    Sampler one(single);
    EXPECT_EQ(one.At(3.0f)[2], 0.0f);
    EXPECT_EQ(one.At(-0.05f)[3], 10.0f);

    Sampler fewer(*clip, 5); // one constant short
    const std::vector<float> values = fewer.At(0.0f);
    EXPECT_EQ(values[4], 7.0f);
    EXPECT_EQ(values[5], 0.0f) << "the buffer's cleared value";
    EXPECT_EQ(values[1], 5.0f) << "streamed curves are still written";
}

TEST(ClipSampling, AStreamThatWouldReadPastItsDataIsRefusedAtLoad)
{
    struct StreamCase
    {
        const char* name;
        std::vector<uint32_t> words;
        uint32_t curveCount;
        bool sound;
        uint32_t curveCountAfter;
    };
    // A frame is a time, a key count and five words per key. The full stream has 9 words; 6
    // remain, so the key lacks its last word.
    std::vector<uint32_t> cut = StreamWords({{0.0f, {{0, 1, 2, 3, 4}}}});
    cut.resize(cut.size() - 3);
    std::vector<uint32_t> manyKeys = StreamWords({{0.0f, {{0, 1, 2, 3, 4}}}});
    // Word 1 is the first frame's key count. At 20 bytes a key this many keys take 5 * 2^32 bytes,
    // which wraps to 0 in 32 bits, so the size must not be computed that way.
    manyKeys[1] = 0x40000000u;
    const StreamCase cases[] = {
        {"sound", StreamWords({{0.0f, {{0, 0, 0, 0, 1}}}, {1.0f, {{1, 0, 0, 0, 2}}}}), 2, true, 2},
        {"no final frame", StreamWords({{0.0f, {{0, 0, 0, 0, 1}}}}, false), 2, false, 2},
        {"final frame at a finite time", StreamWords({{0.0f, {{0, 0, 0, 0, 1}}}, {5.0f, {}}}, false), 2, false, 2},
        {"a key past the curve count", StreamWords({{0.0f, {{2, 0, 0, 0, 1}}}}), 2, false, 2},
        {"a frame cut short", cut, 1, false, 1},
        {"more keys than words", manyKeys, 1, false, 1},
        {"descending times", StreamWords({{1.0f, {{0, 0, 0, 0, 1}}}, {0.5f, {}}}), 1, false, 1},
        {"NaN time", StreamWords({{std::nanf(""), {{0, 0, 0, 0, 1}}}}), 1, false, 1},
        {"a curve count beyond the stream", StreamWords({{0.0f, {}}}), 0x7FFFFFFFu, false, 0},
    };
    for (const StreamCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        gaitrix::memory::ChainedAllocator chain(4096);
        gaitrix::Clip* clip = NewRecord<gaitrix::Clip>(chain);
        NewArray(chain, clip->m_StreamedClip.dataCount, clip->m_StreamedClip.data, test.words);
        clip->m_StreamedClip.curveCount = test.curveCount;
        NewArray(chain, clip->m_ConstantClip.dataCount, clip->m_ConstantClip.data, std::vector<float>{3});
        EXPECT_EQ(gaitrix::ValidateClip(*clip, "stream"), test.sound);
        EXPECT_EQ(clip->m_StreamedClip.curveCount, test.curveCountAfter);
        // Created only after validation, because its sizes come from the curve counts that
        // validation may have changed.
        Sampler sampler(*clip);
        const std::vector<float> values = sampler.At(100.0f);
        // A refused stream usually keeps its curve count, which leaves the constant at its usual
        // index. Only the count beyond the stream drops to 0, and the constant then becomes value
        // 0.
        ASSERT_EQ(values.size(), test.curveCountAfter + 1);
        EXPECT_EQ(values.back(), 3.0f) << "constants are still sampled";
        if (!test.sound)
        {
            // Curves of a refused stream read as zero, even where its first frame looked usable.
            for (uint32_t i = 0; i < test.curveCountAfter; ++i)
                EXPECT_EQ(values[i], 0.0f);
        }
    }

    gaitrix::memory::ChainedAllocator chain(4096);
    gaitrix::Clip* dense = BuildClip(chain);
    // Four frames of two curves need 8 samples and the array has 6.
    dense->m_DenseClip.m_FrameCount = 4; // one frame more than the samples hold
    EXPECT_FALSE(gaitrix::ValidateClip(*dense, "dense"));
    // Here the curves themselves are dropped, which moves the constants down from index 4 to index
    // 2.
    EXPECT_EQ(dense->m_DenseClip.m_CurveCount, 0u);
    EXPECT_EQ(dense->m_StreamedClip.curveCount, 2u) << "the sound stream is kept";
}
