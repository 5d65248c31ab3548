// Animation playables: which inputs a mixer evaluates and how it blends them (frame after frame, across a
// change of layout), a layer mixer's blend of two layers without a block per evaluation, a clip's time advancing once per frame, the rebind flag of a plain connection, the
// preparation giving new nodes their memory, a tree torn down through its allocator, and the node pool that
// recycles a tree's blocks.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Animation/Core/Clip/AnimationClip.h"
#include "Runtime/Animation/Gaitrix/Blending/ValueArrayBlending.h"
#include "Runtime/Animation/Gaitrix/Records/AnimationSet.h"
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Animation/Playables/AnimationLayerMixerPlayable.h"
#include "Runtime/Animation/Playables/AnimationMixerPlayable.h"
#include "Runtime/Animation/Playables/AnimationNodePool.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Allocator/MemoryLabel.h"
#include "Runtime/Animation/Core/Tests/ClipTestSupport.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"

namespace
{
/// A leaf that writes one float value, a root-motion step along x and a gravity weight of that value, and
/// counts its evaluations.
class ConstantLeaf : public AnimationPlayable
{
public:
    explicit ConstantLeaf(float leafValue) : value(leafValue) {}
    void Evaluate(const AnimationEvaluationConstant&, const AnimationEvaluationInput&, AnimationOutput& output) override
    {
        ++evaluations;
        output.values->m_FloatValues[0] = value;
        output.written->m_FloatValues[0] = 1;
        output.rootMotion.blend.velocity = gaitrix::math::float4{value, 0, 0, 0};
        output.rootMotion.blend.verticalWeight = value;
    }
    float value;
    int evaluations = 0;
};

class AnimationPlayableTest : public ObjectTests::ObjectFixture
{
protected:
    void SetUp() override
    {
        ObjectFixture::SetUp();
        m_Constant = gaitrix::CreateValueArrayConstant(gaitrix::kFloatType, 1, m_Allocator);
        m_Defaults = gaitrix::CreateValueArray(m_Constant, m_Allocator);
        m_Defaults->m_FloatValues[0] = -1.0f;
        m_Evaluation.values = m_Constant;
        m_Evaluation.defaults = m_Defaults;
        m_Output = CreateAnimationOutput(m_Constant, m_Allocator);
    }

    void TearDown() override
    {
        DestroyAnimationOutput(m_Output, m_Allocator);
        gaitrix::DestroyValueArray(m_Defaults, m_Allocator);
        gaitrix::DestroyValueArrayConstant(m_Constant, m_Allocator);
        ObjectFixture::TearDown();
    }

    /// The mixer's output value, or NaN when it wrote nothing.
    float Mix(AnimationMixerPlayable& mixer)
    {
        mixer.Evaluate(m_Evaluation, AnimationEvaluationInput{}, m_Output);
        return m_Output.written->m_FloatValues[0] != 0 ? float(m_Output.values->m_FloatValues[0]) : -100.0f;
    }

    /// `node` evaluated into a layout of six floats: the first holds `expected`, the last stays unwritten.
    static void ExpectWideLayoutValue(AnimationPlayable& node, float expected)
    {
        gaitrix::memory::GaitrixAllocator allocator(kMemAnimation);
        gaitrix::ValueArrayConstant* wide = gaitrix::CreateValueArrayConstant(gaitrix::kFloatType, 6, allocator);
        gaitrix::ValueArray* defaults = gaitrix::CreateValueArray(wide, allocator);
        AnimationOutput output = CreateAnimationOutput(wide, allocator);
        AnimationEvaluationConstant evaluation;
        evaluation.values = wide;
        evaluation.defaults = defaults;
        node.Evaluate(evaluation, AnimationEvaluationInput{}, output);
        EXPECT_FLOAT_EQ(output.values->m_FloatValues[0], expected);
        EXPECT_EQ(output.written->m_FloatValues[5], 0);
        DestroyAnimationOutput(output, allocator);
        gaitrix::DestroyValueArray(defaults, allocator);
        gaitrix::DestroyValueArrayConstant(wide, allocator);
    }

    gaitrix::memory::GaitrixAllocator m_Allocator{kMemAnimation};
    gaitrix::ValueArrayConstant* m_Constant = nullptr;
    gaitrix::ValueArray* m_Defaults = nullptr;
    AnimationEvaluationConstant m_Evaluation;
    AnimationOutput m_Output;
};
} // namespace

TEST_F(AnimationPlayableTest, AMixerEvaluatesOnlyWeightedInputsAndBlendsThem)
{
    // The root-motion steps are summed by weight, not rescaled; the gravity weight is their weighted mean.
    struct Case
    {
        std::vector<float> weights;
        float expected;
        std::vector<int> evaluations;
        float step, gravity;
    };
    const Case cases[] = {
        {{0.0f, 1.0f, 0.0f}, 2.0f, {0, 1, 0}, 2.0f, 2.0f},
        {{0.5f, 0.0f, 0.5f}, 2.0f, {1, 0, 1}, 2.0f, 2.0f},
        // Half the weight is missing: the default (-1) fills it, and no step.
        {{0.25f, 0.0f, 0.25f}, 0.25f * 1.0f + 0.25f * 3.0f + 0.5f * -1.0f, {1, 0, 1}, 1.0f, 2.0f},
        {{0.0f, 0.0f, 0.0f}, -100.0f, {0, 0, 0}, 0.0f, 0.0f},
    };
    m_Evaluation.hasRootMotion = true;
    for (const Case& c : cases)
    {
        AnimationMixerPlayable mixer;
        ConstantLeaf leaves[] = {ConstantLeaf(1.0f), ConstantLeaf(2.0f), ConstantLeaf(3.0f)};
        for (size_t i = 0; i < 3; ++i)
        {
            ASSERT_TRUE(AnimationConnect(&leaves[i], &mixer, -1, -1));
            mixer.SetInputWeight(int32_t(i), c.weights[i]);
        }
        SCOPED_TRACE(c.expected);
        EXPECT_FLOAT_EQ(Mix(mixer), c.expected);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(leaves[i].evaluations, c.evaluations[i]) << i;
        EXPECT_FLOAT_EQ(m_Output.rootMotion.blend.velocity.x, c.step);
        EXPECT_FLOAT_EQ(m_Output.rootMotion.blend.verticalWeight, c.gravity);
    }
}

TEST_F(AnimationPlayableTest, AClipAdvancesOncePerFrameByItsSpeed)
{
    AnimationClipPlayable clip;
    clip.SetSpeed(2.0f);
    FrameData frame;
    frame.frameId = 1;
    frame.previousTime = 1.0;
    frame.time = 1.25;
    clip.PrepareFrame(frame);
    clip.PrepareFrame(frame);
    EXPECT_FLOAT_EQ(float(clip.GetTime()), 0.5f);
    frame.frameId = 2;
    frame.previousTime = 1.25;
    frame.time = 1.5;
    clip.PrepareFrame(frame);
    EXPECT_FLOAT_EQ(float(clip.GetTime()), 1.0f);
    EXPECT_FLOAT_EQ(clip.GetPreviousTime(), 0.5f);

    // A paused clip keeps its time; SetTime moves it and keeps the previous time.
    clip.SetPlayState(0);
    frame.frameId = 3;
    clip.PrepareFrame(frame);
    EXPECT_FLOAT_EQ(float(clip.GetTime()), 1.0f);
    clip.SetTime(4.0);
    EXPECT_FLOAT_EQ(float(clip.GetTime()), 4.0f);
    EXPECT_FLOAT_EQ(clip.GetPreviousTime(), 1.0f);

    // Without a clip the output is the defaults, or unwritten while unwritten values are kept.
    clip.Evaluate(m_Evaluation, AnimationEvaluationInput{}, m_Output);
    EXPECT_EQ(m_Output.written->m_FloatValues[0], 0);
    clip.SetKeepUnwritten(false);
    clip.Evaluate(m_Evaluation, AnimationEvaluationInput{}, m_Output);
    EXPECT_EQ(m_Output.written->m_FloatValues[0], 1);
    EXPECT_EQ(m_Output.values->m_FloatValues[0], -1.0f);
    EXPECT_EQ(clip.GetEventFlags(), 0x80);
    EXPECT_FALSE(clip.CanRunInJob());
}

TEST_F(AnimationPlayableTest, APlainConnectionNeedsARebindUntilTheNextPreparation)
{
    gaitrix::memory::GaitrixAllocator allocator(kMemAnimation);
    AnimationMixerPlayable* root = CreateAnimationPlayable<AnimationMixerPlayable>(allocator);
    AnimationMixerPlayable* mixer = CreateAnimationPlayable<AnimationMixerPlayable>(allocator);
    ConstantLeaf* leaf = CreateAnimationPlayable<ConstantLeaf>(allocator, 1.0f);
    ASSERT_TRUE(AnimationConnect(mixer, root, -1, -1));
    EXPECT_FALSE(root->NeedsRebind());
    ASSERT_TRUE(Playable::Connect(leaf, mixer, -1, -1));
    EXPECT_TRUE(mixer->GetBindingsDirty());
    EXPECT_TRUE(root->NeedsRebind());
    root->PrepareEvaluation(m_Evaluation, &m_Output);
    EXPECT_FALSE(root->NeedsRebind());

    AllocateMemoryTree(root, m_Evaluation);
    EXPECT_TRUE(leaf->IsMemoryAllocated());
    ReleaseTree(root);
    EXPECT_FALSE(leaf->IsMemoryAllocated());
    std::vector<const AnimationClip*> clips;
    root->CollectClips(clips);
    EXPECT_TRUE(clips.empty());
    // Post-order through the allocator: nothing is left (the leak check holds it).
    root->DestroyTree(allocator);
}

TEST_F(AnimationPlayableTest, AClipSamplesThroughItsEntryOfTheBoundClips)
{
    auto* clip = static_cast<AnimationClip*>(Object::Produce(AnimationClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    AnimationClipTests::GiveConstantMuscleClip(*clip, {7.0f, 9.0f});
    auto* other = static_cast<AnimationClip*>(Object::Produce(AnimationClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    AnimationClipTests::GiveConstantMuscleClip(*other, {5.0f});

    // The layout's float 0 is driven by the clip's second curve; the other clip is not bound.
    int16_t floatCurves[] = {1};
    gaitrix::AnimationSetClip entries[1] = {};
    entries[0].clip = clip;
    entries[0].muscleClip = clip->GetMuscleClipConstant();
    entries[0].usedCurveCount = 2;
    entries[0].indexTable.floatIndices = floatCurves;
    m_Evaluation.clips = entries;
    m_Evaluation.clipCount = 1;

    AnimationClipPlayable bound(clip);
    bound.AllocateMemory(m_Evaluation);
    bound.Evaluate(m_Evaluation, AnimationEvaluationInput{}, m_Output);
    EXPECT_EQ(m_Output.written->m_FloatValues[0], 1);
    EXPECT_EQ(m_Output.values->m_FloatValues[0], 9.0f);

    AnimationClipPlayable unbound(other);
    unbound.AllocateMemory(m_Evaluation);
    EXPECT_TRUE(unbound.IsMemoryAllocated());
    unbound.SetKeepUnwritten(false);
    unbound.Evaluate(m_Evaluation, AnimationEvaluationInput{}, m_Output);
    EXPECT_EQ(m_Output.values->m_FloatValues[0], -1.0f);

    std::vector<const AnimationClip*> clips;
    bound.CollectClips(clips);
    EXPECT_EQ(clips, (std::vector<const AnimationClip*>{clip}));
    bound.DeallocateMemory();
    unbound.DeallocateMemory();
    DestroyObjectWithChecks(clip, true);
    DestroyObjectWithChecks(other, true);
}

TEST_F(AnimationPlayableTest, AMixerBlendsAlikeFrameAfterFrameAndAcrossALayoutChange)
{
    AnimationMixerPlayable mixer;
    ConstantLeaf leaves[] = {ConstantLeaf(1.0f), ConstantLeaf(3.0f)};
    for (int32_t i = 0; i < 2; ++i)
    {
        ASSERT_TRUE(AnimationConnect(&leaves[i], &mixer, -1, -1));
        mixer.SetInputWeight(i, 0.5f);
    }
    // The kept weights start again from nothing at each blend.
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_FLOAT_EQ(Mix(mixer), 2.0f) << frame;

    // A wider layout (the animator rebound) gets scratch of its own size.
    ExpectWideLayoutValue(mixer, 2.0f);
    mixer.DeallocateMemory();
    EXPECT_FLOAT_EQ(Mix(mixer), 2.0f);
}

TEST_F(AnimationPlayableTest, ALayerMixerBlendsItsLayersWithoutABlockPerEvaluation)
{
    // The second layer overrides the first at half weight; its scratch is made once per layout.
    AnimationLayerMixerPlayable mixer;
    ConstantLeaf leaves[] = {ConstantLeaf(1.0f), ConstantLeaf(3.0f)};
    for (int32_t i = 0; i < 2; ++i)
        ASSERT_TRUE(AnimationConnect(&leaves[i], &mixer, -1, -1));
    mixer.SetInputWeight(0, 1.0f);
    mixer.SetInputWeight(1, 0.5f);
    auto blend = [this, &mixer] {
        mixer.Evaluate(m_Evaluation, AnimationEvaluationInput{}, m_Output);
        return m_Output.written->m_FloatValues[0] != 0 ? float(m_Output.values->m_FloatValues[0]) : -100.0f;
    };
    EXPECT_FLOAT_EQ(blend(), 2.0f);
    const uint64_t before = GetThreadAllocationCount();
    for (int frame = 0; frame < 100; ++frame)
        ASSERT_FLOAT_EQ(blend(), 2.0f) << frame;
    EXPECT_EQ(GetThreadAllocationCount() - before, 0u);

    // A wider layout (the animator rebound) gets scratch of its own size; released, it is made again.
    ExpectWideLayoutValue(mixer, 2.0f);
    mixer.DeallocateMemory();
    EXPECT_FLOAT_EQ(blend(), 2.0f);
}

TEST_F(AnimationPlayableTest, APreparationGivesANodeMadeSinceTheLastItsMemory)
{
    AnimationNodePool pool(kMemAnimation);
    AnimationMixerPlayable* root = CreateAnimationPlayable<AnimationMixerPlayable>(pool);
    root->PrepareEvaluation(m_Evaluation, nullptr);
    EXPECT_TRUE(root->IsMemoryAllocated());
    // A node a state machine connects later is prepared, and given its memory, by the next preparation alone.
    ConstantLeaf* leaf = CreateAnimationPlayable<ConstantLeaf>(pool, 4.0f);
    ASSERT_TRUE(Playable::Connect(leaf, root, -1, -1));
    EXPECT_FALSE(leaf->IsMemoryAllocated());
    root->PrepareEvaluation(m_Evaluation, nullptr);
    EXPECT_TRUE(leaf->IsMemoryAllocated());
    EXPECT_FALSE(root->NeedsRebind());
    EXPECT_EQ(&leaf->GetBufferAllocator(), &pool);
    ReleaseTree(root);
    root->DestroyTree(pool);
    EXPECT_EQ(pool.GetCachedCount(), 2u);
}

TEST_F(AnimationPlayableTest, ANodePoolServesAFreedBlockAgainAndHandsLargeOnesToTheHeap)
{
    struct Case
    {
        uint64_t size;
        uint64_t alignment;
        bool recycled;
    };
    const Case cases[] = {
        {1, 4, true}, {48, 16, true}, {49, 16, true}, {1000, 8, true}, {8176, 16, true},
        // Past the largest class, or aligned above the header: a plain heap block each time.
        {8177, 16, false}, {64, 64, false}, {256, 128, false},
    };
    AnimationNodePool pool(kMemAnimation);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.size);
        auto* first = static_cast<uint8_t*>(pool.Allocate(c.size, c.alignment));
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % c.alignment, 0u);
        // The whole block is the caller's (the address checker sees any overrun).
        std::memset(first, 0xA5, c.size);
        const size_t heap = pool.GetHeapAllocationCount();
        pool.Deallocate(first);
        auto* second = static_cast<uint8_t*>(pool.Allocate(c.size, c.alignment));
        if (c.recycled)
        {
            EXPECT_EQ(second, first);
        }
        EXPECT_EQ(pool.GetHeapAllocationCount() == heap, c.recycled);
        std::memset(second, 0x5A, c.size);
        pool.Deallocate(second);
    }
    pool.Deallocate(nullptr);
    // Blocks of one class come back in turn; the pool keeps only as many as were out at once.
    void* a = pool.Allocate(100, 16);
    void* b = pool.Allocate(100, 16);
    const size_t cached = pool.GetCachedCount();
    pool.Deallocate(a);
    pool.Deallocate(b);
    EXPECT_EQ(pool.GetCachedCount(), cached + 2);
    // 90 to 112 bytes share a class.
    void* c = pool.Allocate(112, 16);
    void* d = pool.Allocate(90, 16);
    EXPECT_EQ(c, b);
    EXPECT_EQ(d, a);
    pool.Deallocate(c);
    pool.Deallocate(d);
}
