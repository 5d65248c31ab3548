// State machine behaviour messages: an animator makes its own copy of each behaviour its controller references,
// and the pending messages of a frame reach the copies of the state's behaviours by the asked mask: the
// three-parameter enter of the entered state once, nothing for a method of other parameter types, a move
// reported as run; a controller without behaviours sends nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/StateMachineBehaviourLookups.h"
#include "Runtime/Animation/Controller/AnimatorController.h"
#include "Runtime/Animation/Director/DirectorGraph.h"
#include "Runtime/Animation/Director/DirectorManager.h"
#include "Runtime/Animation/Gaitrix/Controller/ControllerMemory.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Objects/Lifecycle/AddComponent.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Scripting/MonoBehaviour.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/ScriptableObjects.h"
#include "ScriptingAPI/Tests/ObjectApiFixture.h"
#include "ScriptingAPI/Tests/StateMachine/StateMachineScripts.h"
#include "Tools/DataBuilder/Animation/CharacterClips.h"
#include "Tools/DataBuilder/Animation/CharacterController.h"

using namespace EngineApiTests;
namespace machinescripts = StateMachineScripts;

namespace
{
class StateMachineBehaviourMessages : public ObjectApiFixture
{
protected:
    void SetUp() override
    {
        ObjectApiFixture::SetUp();
        machinescripts::GetStateMachineScriptsClasses();
        m_Manager->GetAssemblyNames().emplace_back("StateMachineScripts.dll");
        m_Manager->LoadAssemblies();
        RegisterStateMachineBehaviourMethods();
        character = std::make_unique<CharacterClipObjects>();
        ASSERT_TRUE(character->IsValid());
        controller = std::make_unique<CharacterControllerObject>(character->GetClips());
        ASSERT_NE(controller->Get(), nullptr);
    }
    void TearDown() override
    {
        for (Quarn::GameObject* go : objects)
            DestroyGameObjectImmediate(go);
        GetDirectorManager().EvaluatePhase(kDirectorPhaseAnimation);
        controller.reset();
        character.reset();
        ObjectApiFixture::TearDown();
    }

    /// A behaviour asset of the class, attached to the idle state of the controller's layer 0.
    ::MonoBehaviour* AttachToIdle(ScriptingClassPtr klass)
    {
        auto* behaviour =
            static_cast<::MonoBehaviour*>(GetCachedPtrFromScriptingWrapper(CreateScriptableObjectFromClass(klass, true)));
        EXPECT_NE(behaviour, nullptr);
        AnimatorController& asset = *controller->Get();
        const uint32_t index = uint32_t(asset.GetBehaviours().size());
        asset.GetBehaviours().emplace_back(behaviour->GetInstanceID());
        StateMachineBehaviourVectorDescription& description = asset.GetBehaviourDescription();
        const StateKey idle{CharacterControllerPlan::NameID("Base Layer.Idle"), 0};
        if (description.m_StateMachineBehaviourRanges.empty())
            description.m_StateMachineBehaviourRanges.push_back({idle, {0, 0}});
        description.m_StateMachineBehaviourIndices.push_back(index);
        ++description.m_StateMachineBehaviourRanges[0].second.m_Count;
        return behaviour;
    }

    ::Animator* NewAnimator()
    {
        auto* go = static_cast<Quarn::GameObject*>(
            ::Object::Produce(Quarn::GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        objects.push_back(go);
        go->Reset();
        go->Activate();
        std::string error;
        EXPECT_NE(AddComponent(go, Quarn::Transform::kClassID, nullptr, &error), nullptr) << error;
        auto* animator = static_cast<::Animator*>(AddComponent(go, ::Animator::kClassID, nullptr, &error));
        EXPECT_NE(animator, nullptr) << error;
        animator->SetRuntimeAnimatorController(controller->Get());
        animator->EnsureBound();
        return animator;
    }

    static void Frame(::Animator& animator)
    {
        ASSERT_NE(animator.GetGraph(), nullptr);
        animator.GetGraph()->AdvanceTime(1.0f / 60.0f, 1.0f);
        GetDirectorManager().EvaluatePhase(kDirectorPhaseAnimation);
    }

    /// The managed copy the animator made of the behaviour at `index` of the controller's list.
    template <class T> static T* CopyOf(::Animator& animator, size_t index)
    {
        AnimatorControllerPlayable* playable = animator.GetControllerPlayable();
        if (playable == nullptr || index >= playable->GetStateMachineBehaviours().size())
            return nullptr;
        auto* copy = static_cast<::MonoBehaviour*>(::Object::IDToPointer(playable->GetStateMachineBehaviours()[index]));
        return copy != nullptr ? static_cast<T*>(copy->GetInstance()) : nullptr;
    }

    std::unique_ptr<CharacterClipObjects> character;
    std::unique_ptr<CharacterControllerObject> controller;
    std::vector<Quarn::GameObject*> objects;
};
} // namespace

TEST_F(StateMachineBehaviourMessages, TheEnteredStatesBehavioursGetTheirEnterOnce)
{
    ::MonoBehaviour* asset = AttachToIdle(machinescripts::GetStateMachineScriptsClasses().EnterOnly);
    AttachToIdle(machinescripts::GetStateMachineScriptsClasses().WrongTypes);
    AttachToIdle(machinescripts::GetStateMachineScriptsClasses().Mover);
    ::Animator* first = NewAnimator();
    ::Animator* second = NewAnimator();
    ASSERT_TRUE(first->IsBound());
    auto* enter = CopyOf<machinescripts::EnterOnly>(*first, 0);
    ASSERT_NE(enter, nullptr);
    EXPECT_NE(enter, static_cast<machinescripts::EnterOnly*>(asset->GetInstance())) << "each animator has its own copy";
    EXPECT_NE(enter, CopyOf<machinescripts::EnterOnly>(*second, 0));

    EXPECT_FALSE(first->SendStateMachineMessages(7)) << "nothing is pending before the first frame";
    Frame(*first);
    EXPECT_TRUE(first->SendStateMachineMessages(7));
    EXPECT_EQ(enter->calls, 1);
    EXPECT_TRUE(first->SendStateMachineMessages(8)) << "the entered state's move ran";
    EXPECT_EQ(enter->calls, 1) << "the move mask sends no enter";
    // The end of the animator's first update pass: its controller has started.
    first->GetControllerPlayable()->GetControllerMemory()->m_FirstEval = 2;
    Frame(*first);
    EXPECT_FALSE(first->SendStateMachineMessages(7)) << "an update, which no behaviour of the state takes";
    EXPECT_EQ(enter->calls, 1);
    EXPECT_EQ(CopyOf<machinescripts::EnterOnly>(*second, 0)->calls, 0);
    EXPECT_EQ(static_cast<machinescripts::EnterOnly*>(asset->GetInstance())->calls, 0);

    // Releasing the bindings destroys the copies; the next use makes new ones.
    const InstanceID copyID = first->GetControllerPlayable()->GetStateMachineBehaviours()[0];
    first->ReleaseBindings();
    EXPECT_EQ(::Object::IDToPointer(copyID), nullptr);
    EXPECT_TRUE(first->EnsureBound());
    EXPECT_NE(CopyOf<machinescripts::EnterOnly>(*first, 0), nullptr);
}

TEST_F(StateMachineBehaviourMessages, AControllerWithoutBehavioursSendsNothing)
{
    ::Animator* animator = NewAnimator();
    Frame(*animator);
    EXPECT_FALSE(animator->GetControllerPlayable()->HasStateMachineBehaviours());
    EXPECT_FALSE(animator->SendStateMachineMessages(31));
}
