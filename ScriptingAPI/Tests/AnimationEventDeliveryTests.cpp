// Animation events delivered to script behaviours: the method of the event's name on every behaviour, each
// argument kind it may take, the refused signatures with their error, the record a script receives, the
// refused immediate destruction inside a handler, a handler returning an enumerator, and a handler that
// empties the clip's event list while the clip walks it.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Platform/Tollan/String.h"
#include "Runtime/Animation/Core/Clip/AnimationClip.h"
#include "Runtime/Animation/Core/Events/AnimationEvent.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Lifecycle/AddComponent.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Classes/Drivers/Tests/ObjectModel/DelayedCallTestSupport.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Runtime/Scripting/Core/MonoManager.h"
#include "Runtime/Scripting/Core/ScriptingExceptionLog.h"
#include "ScriptingAPI/Tests/AnimationEvents/AnimationEventScriptHooks.h"
#include "ScriptingAPI/Tests/AnimationEvents/AnimationEventScripts.h"
#include "ScriptingAPI/Tests/ObjectApiFixture.h"

using namespace EngineApiTests;
namespace scripts = AnimationEventScripts;

namespace
{
// Fires hand-made animation events through the delivery function that the bindings install, then
// checks which script methods ran, what they received and what was logged. A receiver script
// records its calls and arguments in its own fields. The two log hooks are plain functions without
// a context argument, so they collect their entries in these file-level lists. SetUp empties the
// lists and installs the hooks, and TearDown removes them again.
std::vector<std::string> gEventLogErrors;
/// The context object of each script exception entry.
std::vector<int32_t> gExceptionContexts;

void CaptureEventException(const char*, const char*, const char*, int32_t, const char*, int32_t, int32_t mode,
                           int32_t instanceID, int64_t, int64_t)
{
    // Other log entries pass through here too; only script exceptions may count, since the test
    // compares the whole list.
    if (mode == kScriptingExceptionLogMode)
        gExceptionContexts.push_back(instanceID);
}

void CaptureEventLog(const char* message, std::string&, std::string&, int32_t, std::string&, int32_t&, int32_t mode,
                     int32_t)
{
    // The allocator's note on high addresses (sanitizer builds map memory there) is no event's doing.
    if ((mode & (kLogModeError | kLogModeScriptingError)) != 0 && message != nullptr && std::strstr(message, "Using memoryadresses") == nullptr)
        gEventLogErrors.push_back(message);
}

// Builds the complete message, because the tests compare it as a whole, including the line break
// and the names of the method and class.
std::string SignatureError(const char* method, const char* className)
{
    return std::string("Failed to call AnimationEvent ") + method + " of class " + className +
           ".\nThe function must have either 0 or 1 parameters and the parameter can only be: string, float, int, "
           "enum, Object and AnimationEvent.";
}

// Every field gets its own recognisable value, so an argument taken from the wrong field shows:
// 2.5 cut down to an integer would be 2, not the 3 of the integer field.
AnimationEvent EventNamed(const char* name)
{
    AnimationEvent event;
    event.time = 0.25f;
    event.functionName = name;
    event.data = "left foot";
    event.floatParameter = 2.5f;
    event.intParameter = 3;
    event.messageOptions = 1;
    return event;
}

// Gives each test the script classes, the time and delayed call managers and empty log lists, on
// top of the object fixture.
class AnimationEventDelivery : public ObjectApiFixture
{
protected:
    void SetUp() override
    {
        ObjectApiFixture::SetUp();
        // A fatal assertion inside a helper leaves only that helper; this wrapper ends SetUp as
        // well. The call also fills in the two manager pointers.
        ASSERT_NO_FATAL_FAILURE(ObjectTests::InstallDelayedCallManagers(m_Time, m_Delayed));
        scripts::GetAnimationEventScriptsClasses();
        m_Manager->GetAssemblyNames().emplace_back("AnimationEventScripts.dll");
        m_Manager->LoadAssemblies();
        // Emptied after the assemblies are loaded and before the hook goes in, so a test sees only
        // entries of its own.
        gEventLogErrors.clear();
        SetLogPreprocessHook(&CaptureEventLog);
        gExceptionContexts.clear();
        SetScriptingLogDispatch(&CaptureEventException);
        // Fire calls through this pointer without testing it, so a missing delivery has to end the
        // test here.
        ASSERT_NE(GetFireAnimationEventFunction(), nullptr) << "the core bindings install the delivery";
    }
    void TearDown() override
    {
        // The hooks go before the base fixture is torn down, so nothing logged by the clean-up
        // reaches the lists.
        SetLogPreprocessHook(nullptr);
        SetScriptingLogDispatch(nullptr);
        // Lets go of the event list that the last test lends to its script; the pointer must not
        // outlive that test.
        AnimationEventTests::HoldEvents(nullptr);
        ObjectApiFixture::TearDown();
    }

    // The null ends the list of component names. The transform takes index 0, so the first script
    // added is at index 1.
    Quarn::GameObject* NewGameObject(const char* name)
    {
        return CreateGameObjectWithComponents(name, "Transform", nullptr);
    }

    // Adds a native behaviour for the script class and returns its script instance, or null after
    // a recorded failure, which is why callers assert the result. The cast is unchecked: T has to
    // be the type that belongs to klass.
    template <class T> T* AddScript(Quarn::GameObject* go, tollan::Class* klass)
    {
        std::string error;
        auto* behaviour = dynamic_cast<::MonoBehaviour*>(AddComponent(go, ::MonoBehaviour::kClassID, klass, &error));
        EXPECT_NE(behaviour, nullptr) << error;
        return behaviour != nullptr ? static_cast<T*>(behaviour->GetInstance()) : nullptr;
    }

    // Returns the delivery's own answer, which is not a sign that a handler ran: a method refused
    // for its signature still gives true, an inactive game object gives false. Without the two
    // records the event counts as fired by no animator.
    static bool Fire(AnimationEvent& event, ::Object& component, AnimatorStateInfo* stateInfo = nullptr,
                     AnimatorClipInfo* clipInfo = nullptr)
    {
        return GetFireAnimationEventFunction()(event, component, nullptr, stateInfo, clipInfo);
    }

    // Set during SetUp; the coroutine test moves time forward through this manager and runs the
    // waiting calls through the other.
    TimeManager* m_Time = nullptr;
    DelayedCallManager* m_Delayed = nullptr;
};
} // namespace

// Each row names a handler, the object reference to send and a check of the field that handler
// fills.
TEST_F(AnimationEventDelivery, EachArgumentKindReceivesItsEventField)
{
    Quarn::GameObject* go = NewGameObject("Animated");
    Quarn::GameObject* other = NewGameObject("Other");
    auto* receiver = AddScript<scripts::Receiver>(go, scripts::GetAnimationEventScriptsClasses().Receiver);
    ASSERT_NE(receiver, nullptr);
    auto* transform = Handle<tollan::Object>(go->FindTransform());
    auto* otherObject = Handle<tollan::Object>(other);
    struct Case
    {
        const char* method;
        ::Object* reference;
        // Runs after the event has been fired and reads the receiver's fields at that moment.
        std::function<void()> check;
    };
    const std::vector<Case> cases = {
        {"Step", nullptr, [] {}},
        {"TakeFloat", nullptr, [&] { EXPECT_EQ(receiver->receivedFloat, 2.5f); }},
        {"TakeInt", nullptr, [&] { EXPECT_EQ(receiver->receivedInt, 3); }},
        {"TakeString", nullptr,
         [&] { EXPECT_EQ(tollan::StringToUTF8(receiver->receivedString), "left foot"); }},
        {"TakeMood", nullptr, [&] { EXPECT_EQ(receiver->receivedMood, scripts::Mood::Angry); }},
        {"TakeObject", other, [&] { EXPECT_EQ(receiver->receivedObject, otherObject); }},
        {"TakeTransform", go->FindTransform(), [&] { EXPECT_EQ(receiver->receivedObject, transform); }},
        {"TakeTransform", nullptr, [&] { EXPECT_EQ(receiver->receivedObject, nullptr); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.method);
        receiver->calls = 0;
        // Starts from another object, so the case with a null reference passes only if the handler
        // really stored the null.
        receiver->receivedObject = reinterpret_cast<QuarnEngine::Object*>(otherObject);
        AnimationEvent event = EventNamed(c.method);
        event.objectReferenceParameter = PPtr<::Object>(c.reference);
        // The event is fired at the transform; the receiver is found because it sits on the same
        // game object.
        EXPECT_TRUE(Fire(event, *go->FindTransform()));
        EXPECT_EQ(receiver->calls, 1);
        c.check();
    }
    // The message is evaluated only when the check fails, and then the list has a first entry.
    EXPECT_TRUE(gEventLogErrors.empty()) << gEventLogErrors.front();
}

// A method that exists but cannot take the event gives exactly one error and no call.
TEST_F(AnimationEventDelivery, UnusableSignaturesAreLoggedAndNotCalled)
{
    Quarn::GameObject* go = NewGameObject("Animated");
    Quarn::GameObject* other = NewGameObject("Other");
    auto* receiver = AddScript<scripts::Receiver>(go, scripts::GetAnimationEventScriptsClasses().Receiver);
    ASSERT_NE(receiver, nullptr);
    struct Case
    {
        const char* method;
        ::Object* reference;
    };
    // Two parameters, a parameter type no event field fills, and an object of another class than the parameter's.
    for (const Case& c : {Case{"Pair", nullptr}, Case{"TakeBool", nullptr}, Case{"TakeTransform", other}})
    {
        SCOPED_TRACE(c.method);
        // Emptied for each case, so that the count of one below belongs to this method alone.
        gEventLogErrors.clear();
        AnimationEvent event = EventNamed(c.method);
        event.objectReferenceParameter = PPtr<::Object>(c.reference);
        // Still true, although nothing was called: the method was found and refused.
        EXPECT_TRUE(Fire(event, *go->FindTransform()));
        EXPECT_EQ(receiver->calls, 0);
        ASSERT_EQ(gEventLogErrors.size(), 1u);
        EXPECT_EQ(gEventLogErrors[0], SignatureError(c.method, "Receiver"));
    }
}

TEST_F(AnimationEventDelivery, EveryBehaviourWithTheMethodIsCalledPastOneThatCannotBe)
{
    Quarn::GameObject* go = NewGameObject("Animated");
    auto* first = AddScript<scripts::Receiver>(go, scripts::GetAnimationEventScriptsClasses().Receiver);
    // Placed between two usable receivers, so the test shows both that the walk goes on after the
    // refusal and that the first call was not undone by it.
    auto* pair = AddScript<scripts::PairStep>(go, scripts::GetAnimationEventScriptsClasses().PairStep);
    auto* last = AddScript<scripts::Receiver>(go, scripts::GetAnimationEventScriptsClasses().Receiver);
    ASSERT_TRUE(first != nullptr && pair != nullptr && last != nullptr);
    AnimationEvent event = EventNamed("Step");
    EXPECT_TRUE(Fire(event, *go->FindTransform()));
    EXPECT_EQ(first->calls, 1);
    EXPECT_EQ(pair->calls, 0);
    EXPECT_EQ(last->calls, 1);
    ASSERT_EQ(gEventLogErrors.size(), 1u);
    EXPECT_EQ(gEventLogErrors[0], SignatureError("Step", "PairStep"));

    // An inactive game object hears nothing.
    go->SetActive(false);
    // The same event that was delivered before now gives false, and the call count stays at 1.
    EXPECT_FALSE(Fire(event, *go->FindTransform()));
    EXPECT_EQ(first->calls, 1);
}

TEST_F(AnimationEventDelivery, AHandlersExceptionIsLoggedWithItsBehaviourAndTheNextIsStillCalled)
{
    Quarn::GameObject* go = NewGameObject("Animated");
    auto* first = AddScript<scripts::Receiver>(go, scripts::GetAnimationEventScriptsClasses().Receiver);
    auto* second = AddScript<scripts::Receiver>(go, scripts::GetAnimationEventScriptsClasses().Receiver);
    ASSERT_TRUE(first != nullptr && second != nullptr);
    AnimationEvent event = EventNamed("Fail");
    EXPECT_TRUE(Fire(event, *go->FindTransform()));
    EXPECT_EQ(first->calls, 1);
    EXPECT_EQ(second->calls, 1);
    // The two scripts are at 1 and 2 behind the transform. Comparing whole lists also checks the
    // order: the first behaviour's exception is logged first.
    const std::vector<int32_t> contexts = {int32_t(go->GetComponentAtIndex(1).GetInstanceID()),
                                           int32_t(go->GetComponentAtIndex(2).GetInstanceID())};
    EXPECT_EQ(gExceptionContexts, contexts);
}

// Checks the record twice: for an event without an animator, where reading a sender logs an error,
// and for one that carries state and clip records.
TEST_F(AnimationEventDelivery, TheRecordCarriesTheEventAndTheAnimatorsRecords)
{
    Quarn::GameObject* go = NewGameObject("Animated");
    Quarn::GameObject* other = NewGameObject("Other");
    auto* receiver = AddScript<scripts::Receiver>(go, scripts::GetAnimationEventScriptsClasses().Receiver);
    ASSERT_NE(receiver, nullptr);
    AnimationEvent event = EventNamed("TakeEvent");
    event.objectReferenceParameter = PPtr<::Object>(other);

    EXPECT_TRUE(Fire(event, *go->FindTransform()));
    // The receiver keeps the record, so it can still be read after the delivery has returned.
    QuarnEngine::AnimationEvent* record = receiver->receivedEvent.Get();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->get_time(), 0.25f);
    EXPECT_EQ(tollan::StringToUTF8(record->get_functionName()), "TakeEvent");
    EXPECT_EQ(tollan::StringToUTF8(record->get_stringParameter()), "left foot");
    EXPECT_EQ(record->get_objectReferenceParameter(), Handle<QuarnEngine::Object>(other));
    EXPECT_EQ(record->get_floatParameter(), 2.5f);
    EXPECT_EQ(record->get_intParameter(), 3);
    EXPECT_EQ(record->get_messageOptions(), 1);
    EXPECT_FALSE(record->get_firedByAnimator());
    EXPECT_FALSE(record->get_firedByAnimationComponent());
    // The senders of an event of no animator read as stored, each with an error.
    gEventLogErrors.clear();
    EXPECT_EQ(record->get_senderStateInfo().get_fullPathHash(), 0);
    EXPECT_EQ(record->get_senderClipInfo().get_clipInstanceID(), 0);
    EXPECT_EQ(record->get_senderState(), nullptr);
    // The errors must stand in the order of the three reads above, one for each getter.
    EXPECT_EQ(gEventLogErrors,
              (std::vector<std::string>{
                  "AnimationEvent.senderStateInfo is only set on an event fired by an Animator.",
                  "AnimationEvent.senderClipInfo is only set on an event fired by an Animator.",
                  "AnimationEvent.senderState is only set on an event fired by an Animation component."}));

    // From an animator: the state record as its nine words, the clip's ID only while the clip exists.
    int32_t stateWords[9] = {11, 12, 13, 0, 0, 0, 0, 17, 1};
    const float played = 0.5f;
    // Copies the bits of the float into word 3; a plain assignment would convert 0.5 to the
    // integer 0. Read back, word 0 is the name hash 11, word 2 the path hash 13, word 7 the tag
    // hash 17 and word 8 the loop flag.
    std::memcpy(&stateWords[3], &played, sizeof(played));
    // Stands in for the native clip record through a cast, so the order and size of its two
    // members must match that type.
    struct
    {
        int32_t clipInstanceID;
        float weight;
    } clipRecords[2] = {{other->GetInstanceID(), 0.75f}, {987654, 0.25f}};
    // The first ID belongs to an existing object and is returned as it is; 987654 belongs to none
    // and reads as 0, while its weight is still delivered.
    const int32_t expectedIDs[2] = {other->GetInstanceID(), 0};
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_TRUE(Fire(event, *go->FindTransform(), reinterpret_cast<AnimatorStateInfo*>(stateWords),
                         reinterpret_cast<AnimatorClipInfo*>(&clipRecords[i])));
        record = receiver->receivedEvent.Get();
        EXPECT_TRUE(record->get_firedByAnimator());
        QuarnEngine::AnimatorStateInfo state = record->get_senderStateInfo();
        EXPECT_EQ(state.get_stateNameHash(), 11);
        EXPECT_EQ(state.get_fullPathHash(), 13);
        EXPECT_EQ(state.get_normalizedPlayTime(), 0.5f);
        EXPECT_EQ(state.get_tagNameHash(), 17);
        EXPECT_TRUE(state.get_isLooping());
        QuarnEngine::AnimatorClipInfo clip = record->get_senderClipInfo();
        EXPECT_EQ(clip.get_clipInstanceID(), expectedIDs[i]);
        EXPECT_EQ(clip.get_weight(), clipRecords[i].weight);
        // Emptied again, so the single error counted below comes from the legacy state getter.
        gEventLogErrors.clear();
        EXPECT_EQ(record->get_senderState(), nullptr);
        EXPECT_EQ(gEventLogErrors.size(), 1u) << "an animator's event has no legacy state";
    }
    // The same event is fired several times with different records; none of them may remain in it
    // afterwards.
    EXPECT_EQ(event.stateInfo, nullptr) << "the caller's event keeps no sender";
}

TEST_F(AnimationEventDelivery, AHandlerCannotDestroyImmediatelyButCanOutsideEvents)
{
    Quarn::GameObject* go = NewGameObject("Animated");
    auto* receiver = AddScript<scripts::Receiver>(go, scripts::GetAnimationEventScriptsClasses().Receiver);
    ASSERT_NE(receiver, nullptr);
    // Taken while the object exists. Afterwards the ID can be looked up without touching a pointer
    // that may be gone.
    const InstanceID id = go->GetInstanceID();
    AnimationEvent event = EventNamed("DestroyOwner");
    EXPECT_TRUE(Fire(event, *go->FindTransform()));
    EXPECT_EQ(receiver->calls, 1);
    ASSERT_EQ(gEventLogErrors.size(), 1u);
    EXPECT_NE(gEventLogErrors[0].find("immediately is not permitted"), std::string::npos) << gEventLogErrors[0];
    ASSERT_NE(::Object::IDToPointer(id), nullptr);
    // The ban must end with the event, or the direct call below would be refused as well.
    EXPECT_FALSE(IsImmediateDestroyForbidden());

    // The same method that was refused inside the event now destroys the object at once, so
    // neither the object nor the receiver may be used after this line.
    receiver->DestroyOwner();
    EXPECT_EQ(::Object::IDToPointer(id), nullptr);
}

TEST_F(AnimationEventDelivery, AnEnumeratorHandlerRunsAsACoroutine)
{
    Quarn::GameObject* go = NewGameObject("Animated");
    auto* receiver = AddScript<scripts::Receiver>(go, scripts::GetAnimationEventScriptsClasses().Receiver);
    ASSERT_NE(receiver, nullptr);
    AnimationEvent event = EventNamed("Walk");
    EXPECT_TRUE(Fire(event, *go->FindTransform()));
    // The first step runs during the delivery itself, before any frame has passed.
    EXPECT_EQ(receiver->coroutineSteps, 1);
    for (int frame = 1; frame <= 2; ++frame)
    {
        // Frame count and time are both moved on before the update: frame 1 is at 0.02 s, frame 2
        // at 0.04 s.
        m_Time->SetFrameCount(frame);
        m_Time->SetFrameTime(0.02 * frame);
        m_Delayed->Update(kDelayedCallUpdate);
    }
    // Two updates add only one step, so the total stays at 2.
    EXPECT_EQ(receiver->coroutineSteps, 2);
}

// The list being walked is emptied by the first handler, and the walk must notice this instead of
// going on to the second event.
TEST_F(AnimationEventDelivery, AHandlerThatEmptiesTheClipsEventsEndsItsWalk)
{
    Quarn::GameObject* go = NewGameObject("Animated");
    auto* receiver = AddScript<scripts::Receiver>(go, scripts::GetAnimationEventScriptsClasses().Receiver);
    ASSERT_NE(receiver, nullptr);
    auto* clip = static_cast<AnimationClip*>(::Object::Produce(AnimationClip::kClassID, 0, kMemBaseObject,
                                                               kCreateObjectDefault));
    ASSERT_NE(clip, nullptr);
    for (float time : {0.1f, 0.2f, 0.3f})
    {
        AnimationEvent event = EventNamed("Shrink");
        event.time = time;
        clip->GetEvents().push_back(event);
    }
    // Hands the script the very list the clip walks, so the handler changes it in the middle of
    // the walk.
    AnimationEventTests::HoldEvents(&clip->GetEvents());
    // The range from 0 to 1 covers 0.1, 0.2 and 0.3, so all three events would fire if the list
    // were left alone; the count of 1 shows that the walk ended early.
    clip->FireAnimationEvents(*go->FindTransform(), nullptr, nullptr, false, 0.0f, 1.0f);
    EXPECT_EQ(receiver->calls, 1);
    EXPECT_TRUE(clip->GetEvents().empty());
}
