// Object-reference curves on script fields: a clip's curve on a behaviour's field of an engine class writes
// the managed objects of its keys' objects into the field as the animator plays, and binds again after the
// script classes were loaded anew; a curve on a field of script components binds to nothing; a script whose
// float fields the animator changed hears of it once per frame, however many of its fields changed, and one
// that deactivates its object on hearing it ends the write pass soundly.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Core/CurveBindings/AnimationBindingCache.h"
#include "Runtime/Animation/Core/Clip/AnimationClip.h"
#include "Runtime/Animation/Core/Controller/AnimatorController.h"
#include "Runtime/Animation/Director/DirectorGraph.h"
#include "Runtime/Animation/Director/DirectorManager.h"
#include "Runtime/Meshes/Sprites/Sprite.h"
#include "Runtime/Objects/Lifecycle/AddComponent.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Runtime/Scripting/Core/MonoManager.h"
#include "Runtime/Scripting/Core/MonoScript.h"
#include "ScriptingAPI/Tests/ObjectApiFixture.h"
#include "ScriptingAPI/Tests/ReferenceCurves/ReferenceCurveScripts.h"
#include "Tools/DataBuilder/Animation/CharacterClips.h"
#include "Tools/DataBuilder/Animation/CharacterController.h"
#include "Tools/DataBuilder/Animation/ClipCompiler.h"

using namespace EngineApiTests;

namespace
{
class ReferenceCurves : public ObjectApiFixture
{
protected:
    void SetUp() override
    {
        ObjectApiFixture::SetUp();
        ReferenceCurveScripts::GetReferenceCurveScriptsClasses();
        m_Manager->GetAssemblyNames().emplace_back("ReferenceCurveScripts.dll");
        m_Manager->LoadAssemblies();
        m_OwnsCache = GetAnimationBindingCache() == nullptr;
        CreateAnimationBindingCache();
        character = std::make_unique<CharacterClipObjects>();
        ASSERT_TRUE(character->IsValid());
    }
    void TearDown() override
    {
        for (Quarn::GameObject* go : objects)
            DestroyGameObjectImmediate(go);
        GetDirectorManager().EvaluatePhase(kDirectorPhaseAnimation);
        controller.reset();
        for (AnimationClip* clip : clips)
            DestroyObjectWithChecks(clip, true);
        character.reset();
        if (m_OwnsCache)
            DestroyAnimationBindingCache();
        ObjectApiFixture::TearDown();
    }

    /// A looping clip whose curve on `field` of the script shows the character's first two sprites in turn,
    /// each for 1/12 s.
    AnimationClip* SpriteFieldClip(MonoScript* script, const char* field)
    {
        auto* clip = static_cast<AnimationClip*>(
            ::Object::Produce(AnimationClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        clips.push_back(clip);
        clip->SetSampleRate(12.0f);
        PPtrCurve curve;
        curve.attribute = field;
        curve.classID = ::MonoBehaviour::kClassID;
        curve.script.SetInstanceID(script->GetInstanceID());
        for (int i = 0; i < 2; ++i)
            curve.curve.push_back({float(i) / 12.0f, PPtr<Object>(character->GetSprites()[size_t(i)])});
        clip->GetPPtrCurves().push_back(curve);
        EXPECT_TRUE(CompileClip(*clip, ClipCompileSettings{true}));
        return clip;
    }

    /// A looping clip of two seconds whose curves on the script's fields go from each one's `from` to its `to`.
    AnimationClip* FloatFieldClip(MonoScript* script, const std::vector<std::tuple<const char*, float, float>>& fields)
    {
        auto* clip = static_cast<AnimationClip*>(
            ::Object::Produce(AnimationClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        clips.push_back(clip);
        clip->SetSampleRate(60.0f);
        for (const auto& [field, from, to] : fields)
        {
            FloatCurve curve;
            curve.attribute = field;
            curve.classID = ::MonoBehaviour::kClassID;
            curve.script.SetInstanceID(script->GetInstanceID());
            Keyframe first(0.0f, from), last(2.0f, to);
            first.outSlope = last.inSlope = (to - from) / 2.0f;
            curve.curve.AddKey(first);
            curve.curve.AddKey(last);
            clip->GetFloatCurves().push_back(curve);
        }
        EXPECT_TRUE(CompileClip(*clip, ClipCompileSettings{true}));
        return clip;
    }

    /// An animator playing a controller whose idle state plays `idle`, beside a holder of the script.
    template <class Script> ::Animator* NewAnimator(AnimationClip* idle, Script*& holder)
    {
        std::vector<AnimationClip*> states = character->GetClips();
        states[0] = idle;
        controller = std::make_unique<CharacterControllerObject>(states);
        auto* go = static_cast<Quarn::GameObject*>(
            ::Object::Produce(Quarn::GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        objects.push_back(go);
        go->Reset();
        go->Activate();
        std::string error;
        EXPECT_NE(AddComponent(go, Quarn::Transform::kClassID, nullptr, &error), nullptr) << error;
        auto* behaviour = dynamic_cast<::MonoBehaviour*>(
            AddComponent(go, ::MonoBehaviour::kClassID, Script::ManagedClass(), &error));
        EXPECT_NE(behaviour, nullptr) << error;
        holder = behaviour != nullptr ? static_cast<Script*>(behaviour->GetInstance()) : nullptr;
        auto* animator = static_cast<::Animator*>(AddComponent(go, ::Animator::kClassID, nullptr, &error));
        EXPECT_NE(animator, nullptr) << error;
        animator->SetRuntimeAnimatorController(controller->Get());
        animator->EnsureBound();
        return animator;
    }

    /// The reference curves bound to a script's field (the other states' clips drive the sprite renderer's
    /// sprite, which the test's object has none of).
    static int ScriptFieldBindings(const ::Animator& animator)
    {
        int count = 0;
        for (const AnimatorBoundProperty& bound : animator.GetCurveBindings().GetReferenceBindings())
            count += bound.property.kind == kBoundScriptObjectReference ? 1 : 0;
        return count;
    }

    static void Frame(::Animator& animator)
    {
        if (animator.GetGraph() != nullptr)
            animator.GetGraph()->AdvanceTime(1.0f / 60.0f, 1.0f);
        GetDirectorManager().EvaluatePhase(kDirectorPhaseAnimation);
        GetDirectorManager().EvaluatePhase(kDirectorPhaseAfterAnimation);
    }

    std::unique_ptr<CharacterClipObjects> character;
    std::unique_ptr<CharacterControllerObject> controller;
    std::vector<AnimationClip*> clips;
    std::vector<Quarn::GameObject*> objects;
    bool m_OwnsCache = false;
};
} // namespace

TEST_F(ReferenceCurves, AClipCurveOnAScriptsSpriteFieldWritesTheSpritesManagedObjects)
{
    MonoScript* script = CreateMonoScriptForClass(ReferenceCurveScripts::IconHolder::ManagedClass());
    ASSERT_NE(script, nullptr);
    ReferenceCurveScripts::IconHolder* holder = nullptr;
    ::Animator* animator = NewAnimator(SpriteFieldClip(script, "icon"), holder);
    ASSERT_NE(holder, nullptr);
    ASSERT_TRUE(animator->IsBound());
    EXPECT_EQ(ScriptFieldBindings(*animator), 1);

    // The field holds the sprites' own managed objects in turn, the second after 1/12 s, the first again after
    // 2/12 s.
    const std::vector<Sprite*>& sprites = character->GetSprites();
    std::vector<int> shown;
    for (int frame = 1; frame <= 15; ++frame)
    {
        Frame(*animator);
        if (frame % 5 != 3)
            continue; // away from the 1/12 s boundaries
        const auto* icon = reinterpret_cast<ScriptingObjectPtr>(holder->icon.Get());
        shown.push_back(icon == GetOrCreateScriptingWrapper(sprites[0]) ? 0 : icon == GetOrCreateScriptingWrapper(sprites[1]) ? 1 : -1);
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 0}));

    // Loading the assemblies again lets go of the script field tables and of the animator's bindings; its next
    // frame binds again and drives the field on.
    EXPECT_EQ(GetAnimationBindingCache()->GetScriptTableCount(), 1);
    m_Manager->LoadAssemblies();
    EXPECT_EQ(GetAnimationBindingCache()->GetScriptTableCount(), 0);
    EXPECT_FALSE(animator->IsBound());
    holder->icon = nullptr;
    Frame(*animator);
    EXPECT_TRUE(animator->IsBound());
    EXPECT_EQ(GetAnimationBindingCache()->GetScriptTableCount(), 1);
    EXPECT_NE(holder->icon, nullptr);
}

TEST_F(ReferenceCurves, ACurveOnAFieldOfScriptComponentsBindsToNothing)
{
    MonoScript* script = CreateMonoScriptForClass(ReferenceCurveScripts::IconHolder::ManagedClass());
    ReferenceCurveScripts::IconHolder* holder = nullptr;
    ::Animator* animator = NewAnimator(SpriteFieldClip(script, "buddy"), holder);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(ScriptFieldBindings(*animator), 0);
    for (int frame = 0; frame < 10; ++frame)
        Frame(*animator);
    EXPECT_EQ(holder->buddy, nullptr);
}

TEST_F(ReferenceCurves, AScriptWhoseFieldsChangedHearsOfItOncePerWritePass)
{
    MonoScript* script = CreateMonoScriptForClass(ReferenceCurveScripts::Gauge::ManagedClass());
    ASSERT_NE(script, nullptr);
    const struct
    {
        const char* name;
        std::vector<std::tuple<const char*, float, float>> fields;
        int notices; ///< over 10 frames
    } cases[] = {
        {"two moving fields, one notice a frame", {{"level", 0.0f, 2.0f}, {"fill", 1.0f, 3.0f}}, 10},
        {"one moving field", {{"level", 0.0f, 2.0f}, {"fill", 0.0f, 0.0f}}, 10},
        {"fields held at their values: no change, no notice", {{"level", 0.0f, 0.0f}, {"fill", 0.0f, 0.0f}}, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ReferenceCurveScripts::Gauge* gauge = nullptr;
        ::Animator* animator = NewAnimator(FloatFieldClip(script, c.fields), gauge);
        ASSERT_NE(gauge, nullptr);
        ASSERT_TRUE(animator->IsBound());
        int bound = 0;
        for (const AnimatorBoundProperty& property : animator->GetCurveBindings().GetFloatBindings())
            bound += property.property.kind == kBoundFloatField ? 1 : 0;
        EXPECT_EQ(bound, 2) << "both fields";
        for (int frame = 0; frame < 10; ++frame)
            Frame(*animator);
        EXPECT_EQ(gauge->notices, c.notices);
        EXPECT_EQ(gauge->level != 0.0f, c.notices != 0) << "the level moved";
        DestroyGameObjectImmediate(objects.back());
        objects.pop_back();
    }
}

TEST_F(ReferenceCurves, ANoticeThatDeactivatesItsObjectEndsTheWritePassSoundly)
{
    MonoScript* script = CreateMonoScriptForClass(ReferenceCurveScripts::Gauge::ManagedClass());
    ASSERT_NE(script, nullptr);
    ReferenceCurveScripts::Gauge* gauge = nullptr;
    ::Animator* animator = NewAnimator(FloatFieldClip(script, {{"level", 0.0f, 2.0f}, {"fill", 1.0f, 3.0f}}), gauge);
    ASSERT_NE(gauge, nullptr);
    ASSERT_TRUE(animator->IsBound());
    gauge->hideOnNotice = true;
    // The notice releases the animator's bindings under the write pass, which stops there.
    Frame(*animator);
    EXPECT_EQ(gauge->notices, 1);
    EXPECT_FALSE(animator->IsBound());
    const float level = gauge->level;
    EXPECT_NE(level, 0.0f);
    for (int frame = 0; frame < 3; ++frame)
        Frame(*animator);
    EXPECT_EQ(gauge->notices, 1);
    EXPECT_EQ(gauge->level, level) << "an inactive animator writes nothing";
}
