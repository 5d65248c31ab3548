// The character's controller and its clip binding set: stored with the layer blending mode under its own field
// name, the set built once after load with one sprite slot that the clips share, the names behind its hashes,
// and a parameter that a clip curve drives refusing script writes.
#include <cstring>
#include <vector>

#include "Runtime/Animation/Core/CurveBindings/ClipBindingSet.h"
#include "Runtime/Animation/Core/Controller/AnimatorController.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Loading/Tests/LoadingTestSupport.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTreeBuilder.h"
#include "Tools/DataBuilder/Animation/CharacterClips.h"
#include "Tools/DataBuilder/Animation/CharacterController.h"
#include "Tools/DataBuilder/Animation/ClipCompiler.h"

namespace
{
using ControllerBindingSetTest = LoadingTests::LoadingFixture;
} // namespace

TEST_F(ControllerBindingSetTest, TheCharactersControllerBuildsItsSetOnceWithOneSpriteSlotForAllClips)
{
    const CharacterClipObjects character;
    ASSERT_TRUE(character.IsValid());
    const CharacterControllerObject object(character.GetClips());
    AnimatorController* controller = object.Get();
    ASSERT_NE(controller, nullptr);

    TypeTree tree;
    {
        TypeTreeBuilder builder(tree, 0);
        controller->TransferTypeTree(builder);
    }
    int blendingModes = 0;
    for (int32_t i = 0; i < tree.GetNodeCount(); ++i)
        blendingModes += std::strcmp(TypeTreeCursor(&tree, i).Name(), "(int&)m_LayerBlendingMode") == 0 ? 1 : 0;
    EXPECT_EQ(blendingModes, 1);

    // A controller filled in place has no set until it is awake; the test object is awake, as loaded.
    auto* fresh = static_cast<AnimatorController*>(
        Object::Produce(AnimatorController::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_TRUE(BuildCharacterController(*fresh, character.GetClips()));
    EXPECT_EQ(fresh->GetClipBindingSet(), nullptr) << "built after load";
    fresh->AwakeAfterLoad(0);
    EXPECT_NE(fresh->GetClipBindingSet(), nullptr);
    Object::DeleteObject(fresh);
    const ClipBindingSet* set = controller->GetClipBindingSet();
    ASSERT_NE(set, nullptr);
    controller->AwakeAfterLoad(0);
    EXPECT_EQ(controller->GetClipBindingSet(), set);
    ASSERT_EQ(set->animationSet->clipCount, 6u);
    // Every clip flips the same renderer's sprite: one object-reference binding, one integer slot.
    ASSERT_EQ(set->pptrCount, 1u);
    EXPECT_EQ(set->animationSet->valueConstant->m_Count, 1u);
    for (uint32_t i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(set->animationSet->clips[i].clip, character.GetClips()[i]);
        ASSERT_NE(set->animationSet->clips[i].indexTable.intIndices, nullptr);
        EXPECT_EQ(set->animationSet->clips[i].indexTable.intIndices[0], 0);
    }

    EXPECT_EQ(controller->GetNameOfHash(CharacterControllerPlan::NameID("Speed")), "Speed");
    EXPECT_EQ(controller->GetNameOfHash(CharacterControllerPlan::NameID("NoSuchName")), "");
}

TEST_F(ControllerBindingSetTest, AParameterThatAClipCurveDrivesRefusesScriptWrites)
{
    const CharacterClipObjects character;
    ASSERT_TRUE(character.IsValid());
    std::vector<AnimationClip*> clips = character.GetClips();
    // The landing clip also drives the animator's "Speed" parameter.
    AnimationClip* landing = clips[4];
    FloatCurve speed;
    speed.attribute = "Speed";
    speed.classID = ClassIDOf("Animator");
    speed.curve.GetKeys().push_back(KeyframeTpl<float>(0.0f, 0.0f));
    speed.curve.GetKeys().push_back(KeyframeTpl<float>(0.5f, 1.0f));
    landing->GetFloatCurves().push_back(speed);
    landing->ReleaseMuscleClip();
    ASSERT_TRUE(CompileClip(*landing, ClipCompileSettings{false}));

    auto* controller = static_cast<AnimatorController*>(
        Object::Produce(AnimatorController::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_TRUE(BuildCharacterController(*controller, clips));
    controller->AwakeAfterLoad(0);
    AnimatorControllerPlayable playable;
    playable.SetController(controller);
    namespace plan = CharacterControllerPlan;
    EXPECT_EQ(playable.SetFloat(plan::NameID(plan::kSpeed), 0.5f), kParameterControlledByCurve);
    float value = 7.0f;
    EXPECT_EQ(playable.GetFloat(plan::NameID(plan::kSpeed), value), kParameterOK);
    EXPECT_EQ(value, 0.0f) << "the write was refused";
    EXPECT_EQ(playable.SetFloat(plan::NameID("VerticalSpeed"), 0.5f), kParameterOK);
    // Status bits before the curve test still come first.
    EXPECT_EQ(playable.SetFloat(plan::NameID("NoSuchParameter"), 0.5f), kParameterNotFound);
    playable.SetController(nullptr);
}
