// Animation playables: which inputs a mixer evaluates and how it blends them, a clip's time advancing once per
// frame, the rebind flag of a plain connection, and a tree torn down through its allocator.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Animation/Clip/AnimationClip.h"
#include "Runtime/Animation/Gaitrix/Blending/ValueArrayBlending.h"
#include "Runtime/Animation/Gaitrix/Records/AnimationSet.h"
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Animation/Playables/AnimationMixerPlayable.h"
#include "Runtime/Core/Allocator/MemoryLabel.h"
#include "Runtime/Animation/Tests/ClipTestSupport.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"

namespace
{
/// A leaf that writes one float value and counts its evaluations.
class ConstantLeaf : public AnimationPlayable
{
public:
    explicit ConstantLeaf(float leafValue) : value(leafValue) {}
    void Evaluate(const AnimationEvaluationConstant&, const AnimationEvaluationInput&, AnimationOutput& output) override
    {
        ++evaluations;
        output.values->m_FloatValues[0] = value;
        output.written->m_FloatValues[0] = 1;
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

    gaitrix::memory::GaitrixAllocator m_Allocator{kMemAnimation};
    gaitrix::ValueArrayConstant* m_Constant = nullptr;
    gaitrix::ValueArray* m_Defaults = nullptr;
    AnimationEvaluationConstant m_Evaluation;
    AnimationOutput m_Output;
};
} // namespace

TEST_F(AnimationPlayableTest, AMixerEvaluatesOnlyWeightedInputsAndBlendsThem)
{
    struct Case
    {
        std::vector<float> weights;
        float expected;
        std::vector<int> evaluations;
    };
    const Case cases[] = {
        {{0.0f, 1.0f, 0.0f}, 2.0f, {0, 1, 0}},
        {{0.5f, 0.0f, 0.5f}, 2.0f, {1, 0, 1}},
        // Half the weight is missing: the default (-1) fills it.
        {{0.25f, 0.0f, 0.25f}, 0.25f * 1.0f + 0.25f * 3.0f + 0.5f * -1.0f, {1, 0, 1}},
        {{0.0f, 0.0f, 0.0f}, -100.0f, {0, 0, 0}},
    };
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
