// Clip binding sets: the merge of several clips' bindings into shared value slots, constant transform curves,
// the per-clip maps, the parameter map, missing and refused clips, the curve counts that stored muscle
// indices raise, and the layer masks of a controller's set.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "Runtime/Animation/Core/CurveBindings/AnimationBindingCache.h"
#include "Runtime/Animation/Core/CurveBindings/ClipBindingSet.h"
#include "Runtime/Animation/Gaitrix/Controller/ControllerConstant.h"
#include "Runtime/Animation/Core/Tests/ClipTestSupport.h"

using namespace AnimationClipTests;

namespace
{
constexpr uint32_t kEuler = 4;

GenericBinding TransformCurve(const char* path, uint32_t attribute, uint8_t customType = 0)
{
    GenericBinding binding;
    binding.path = AnimationNameHash(path);
    binding.attribute = attribute;
    binding.classID = kTransformBindingClassID;
    binding.customType = customType;
    return binding;
}

GenericBinding AnimatorFloat(const char* name)
{
    GenericBinding binding;
    binding.attribute = AnimationNameHash(name);
    binding.classID = kAnimatorBindingClassID;
    return binding;
}

class ClipBindingSetTest : public ClipFixture
{
protected:
    /// A clip of `denseCurves` animated curves followed by the constant curves `constants`, bound in curve order.
    AnimationClip* Clip(uint32_t denseCurves, const std::vector<float>& constants, const std::vector<GenericBinding>& bindings)
    {
        AnimationClip* clip = NewClip();
        gaitrix::ClipMuscleConstant& muscle = GiveConstantMuscleClip(*clip, constants);
        muscle.m_Clip->m_DenseClip.m_CurveCount = denseCurves;
        for (const GenericBinding& binding : bindings)
            clip->GetBindingConstant().genericBindings.push_back(binding);
        return clip;
    }

    gaitrix::memory::GaitrixAllocator m_Heap{kMemAnimation};
};
} // namespace

TEST_F(ClipBindingSetTest, ClipsShareSlotsAndOnlyCurvesConstantAtOneValueEverywhereStayConstant)
{
    // walk: Speed and a quaternion rotation of Body animated, Feet held at (0, 1, 0).
    AnimationClip* walk = Clip(5, {0, 1, 0},
                               {AnimatorFloat("Speed"), TransformCurve("Body", kBindRotation), TransformCurve("Feet", kBindPosition)});
    // turn: an Euler rotation of Body animated (order 4), Feet at (0, 1, 0), Hat at (2, 2, 2).
    AnimationClip* turn = Clip(3, {0, 1, 0, 2, 2, 2},
                               {TransformCurve("Body", kEuler, 14), TransformCurve("Feet", kBindPosition), TransformCurve("Hat", kBindPosition)});
    // jump: Feet animated, Hat at (2, 2, 2), another animator float.
    AnimationClip* jump = Clip(4, {2, 2, 2}, {TransformCurve("Feet", kBindPosition), AnimatorFloat("Lift"), TransformCurve("Hat", kBindPosition)});
    // A clip whose bindings the loader dropped for not covering its curves animates nothing.
    AnimationClip* refused = Clip(2, {}, {});

    gaitrix::memory::GaitrixAllocator& heap = m_Heap;
    gaitrix::ValueConstant parameterValues[2] = {{AnimationNameHash("Speed"), 0, 1, 0}, {AnimationNameHash("Jump"), 0, 4, 0}};
    gaitrix::ValueArrayConstant parameters;
    parameters.m_Count = 2;
    parameters.m_ValueArray.Set(parameterValues);

    ClipBindingSet* set = CreateClipBindingSet({walk, nullptr, turn, jump, refused}, 1, &parameters, heap);
    ASSERT_NE(set, nullptr);
    const gaitrix::AnimationSet& animationSet = *set->animationSet;
    ASSERT_EQ(animationSet.clipCount, 5u);

    // Feet is animated by jump; Hat is held at one value everywhere and its floats appear once.
    ASSERT_EQ(set->transformCount, 3u);
    EXPECT_EQ(set->animatedTransformCount, 2u);
    EXPECT_EQ(set->transformBindings[0].path, AnimationNameHash("Feet"));
    EXPECT_EQ(set->transformBindings[1].path, AnimationNameHash("Body"));
    EXPECT_EQ(set->transformBindings[2].path, AnimationNameHash("Hat"));
    ASSERT_EQ(set->constantValueCount, 3u);
    EXPECT_EQ(std::vector<float>(set->constantValues, set->constantValues + 3), (std::vector<float>{2, 2, 2}));
    EXPECT_EQ(set->floatCount, 2u);
    EXPECT_EQ(set->pptrCount, 0u);

    // Value layout: floats, then transforms (animated Feet, Body, then constant Hat).
    const gaitrix::ValueArrayConstant& values = *animationSet.valueConstant;
    ASSERT_EQ(values.m_Count, 5u);
    EXPECT_EQ(values.m_ValueArray[2].m_ID, AnimationNameHash("Feet"));
    EXPECT_EQ(values.m_ValueArray[2].m_Type, uint32_t(gaitrix::kPositionType));
    EXPECT_EQ(values.m_ValueArray[2].m_Index, 0u);
    EXPECT_EQ(values.m_ValueArray[3].m_Type, uint32_t(gaitrix::kQuaternionType));
    EXPECT_EQ(values.m_ValueArray[4].m_ID, AnimationNameHash("Hat"));
    EXPECT_EQ(values.m_ValueArray[4].m_Index, 1u);

    // Both rotation forms share one slot, each clip's map in its own array.
    const gaitrix::ClipValueIndexTable& walkMap = animationSet.clips[0].indexTable;
    const gaitrix::ClipValueIndexTable& turnMap = animationSet.clips[2].indexTable;
    EXPECT_EQ(walkMap.quaternionIndices[0], 1);
    EXPECT_EQ(walkMap.eulerIndices[0], -1);
    EXPECT_EQ(turnMap.quaternionIndices[0], -1);
    EXPECT_EQ(turnMap.eulerIndices[0], 0);
    EXPECT_EQ(turnMap.rotationOrders[0], 4);
    EXPECT_EQ(walkMap.positionIndices[0], 5);
    EXPECT_EQ(turnMap.positionIndices[1], 6);
    // walk samples through Feet (animated in the set), turn stops before its constant Hat.
    EXPECT_EQ(animationSet.clips[0].usedCurveCount, 8);
    EXPECT_EQ(animationSet.clips[2].usedCurveCount, 6);

    // The animator float named like a parameter drives it; the other gets a slot but no parameter.
    const int32_t speedSlot = walkMap.floatIndices[0] == 0 ? 0 : 1;
    EXPECT_EQ(animationSet.valueMap[0], speedSlot);
    EXPECT_EQ(animationSet.valueMap[1], -1);

    // The missing clip and the refused one are entries with no clip and no maps.
    for (uint32_t i : {1u, 4u})
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(animationSet.clips[i].clip, nullptr);
        EXPECT_EQ(animationSet.clips[i].muscleClip, nullptr);
        EXPECT_EQ(animationSet.clips[i].indexTable.positionIndices, nullptr);
        EXPECT_EQ(animationSet.clips[i].indexTable.floatIndices, nullptr);
    }
    EXPECT_EQ(animationSet.clips[3].clip, jump);
    EXPECT_EQ(animationSet.gravityWeightIndex, -1);
    EXPECT_FALSE(animationSet.hasRootCurves);
    ReleaseClipBindingSet(set, heap);
}

TEST_F(ClipBindingSetTest, AStoredMuscleIndexRaisesTheCurvesToSampleOnlyWithinTheClipsCurves)
{
    struct Case
    {
        int32_t index;
        int32_t used;
    };
    // Three animated curves, then three held at one value: without an index the sampling stops after three.
    const Case cases[] = {
        {-1, 3},
        {4, 5},
        {2, 3},
        // Indices past the clip's six curves (a damaged file) name nothing.
        {6, 3},
        {1000000, 3},
        {std::numeric_limits<int32_t>::max(), 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.index);
        AnimationClip* clip =
            Clip(3, {0, 1, 0}, {TransformCurve("Body", kBindPosition), TransformCurve("Feet", kBindPosition)});
        clip->GetOrCreateMuscleClip()->m_IndexArray[7] = c.index;
        gaitrix::ValueArrayConstant parameters;
        ClipBindingSet* set = CreateClipBindingSet({clip}, 1, &parameters, m_Heap);
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->animationSet->clips[0].usedCurveCount, c.used);
        ReleaseClipBindingSet(set, m_Heap);
    }
}

TEST_F(ClipBindingSetTest, AControllersSetResolvesItsClipsAndMasksLayersBySkeleton)
{
    AnimationClip* walk = Clip(7, {}, {AnimatorFloat("Speed"), TransformCurve("Feet", kBindPosition), TransformCurve("Body", kBindScale)});
    gaitrix::memory::ChainedAllocator blob(4096);
    auto* controller = NewBlobRecord<gaitrix::ControllerConstant>(blob);
    auto* open = NewBlobRecord<gaitrix::LayerConstant>(blob);
    auto* masked = NewBlobRecord<gaitrix::LayerConstant>(blob);
    auto* skeleton = NewBlobRecord<gaitrix::SkeletonMask>(blob);
    SetBlobArray(blob, skeleton->m_Count, skeleton->m_Data,
                 std::vector<gaitrix::SkeletonMaskElement>{{AnimationNameHash("Body"), 0.0f}, {AnimationNameHash("Feet"), 1.0f}});
    masked->m_SkeletonMask.Set(skeleton);
    std::vector<gaitrix::OffsetPtr<gaitrix::LayerConstant>> layers(2);
    layers[0].Set(open);
    layers[1].Set(masked);
    SetBlobArray(blob, controller->m_LayerCount, controller->m_LayerArray, layers);

    EXPECT_EQ(CreateControllerClipBindingSet(nullptr, {PPtr<AnimationClip>(walk)}, m_Heap), nullptr);
    ClipBindingSet* set =
        CreateControllerClipBindingSet(controller, {PPtr<AnimationClip>(walk), PPtr<AnimationClip>(InstanceID(987654))}, m_Heap);
    ASSERT_NE(set, nullptr);
    const gaitrix::AnimationSet& animationSet = *set->animationSet;
    EXPECT_EQ(animationSet.clips[0].clip, walk);
    EXPECT_EQ(animationSet.clips[1].clip, nullptr);
    ASSERT_EQ(animationSet.layerCount, 2u);
    const gaitrix::ValueArrayMask& all = *animationSet.layerMasks[0];
    const gaitrix::ValueArrayMask& feetOnly = *animationSet.layerMasks[1];
    EXPECT_EQ(all.m_FloatValues[0], 1);
    EXPECT_EQ(all.m_PositionValues[0], 1);
    EXPECT_EQ(all.m_ScaleValues[0], 1);
    // A weight of 0 does not enable Body; floats stay enabled.
    EXPECT_EQ(feetOnly.m_FloatValues[0], 1);
    EXPECT_EQ(feetOnly.m_PositionValues[0], 1);
    EXPECT_EQ(feetOnly.m_ScaleValues[0], 0);
    ReleaseClipBindingSet(set, m_Heap);
}
