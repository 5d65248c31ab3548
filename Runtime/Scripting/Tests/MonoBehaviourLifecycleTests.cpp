// The lifecycle of script components: Awake that destroys its game object, raises or disables its behaviour,
// a coroutine-form Start after a disable and an enable (run once, as a coroutine), an OnDestroy that destroys
// again; and calls of a method by name with one argument (converted, passed through the reflective call, or
// refused).
#include <string>
#include <vector>

#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/String.h"
#include "Runtime/Objects/Lifecycle/AddComponent.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Tests/Drivers/DelayedCallTestSupport.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Runtime/Scripting/Tests/LifecycleTestsClasses.h"
#include "Runtime/Scripting/Tests/ScriptedObjectsTestSupport.h"
#include "Runtime/Scripting/Tests/Support/CoroutineScripts.h"

namespace LifecycleTests
{
using Quarn::GameObject;

namespace
{
/// What Recorder's Awake and OnDestroy do besides counting.
enum class AwakeAction
{
    kNothing,
    kDestroyGameObject,
    kRaise,
    kDisable,
    kDestroyAgainInOnDestroy,
};
AwakeAction gAction = AwakeAction::kNothing;
/// The last Recorder whose Awake ran (its component may be gone by the time AddComponent returns).
Recorder* gLastAwake = nullptr;

::MonoBehaviour* NativeOf(::ManagedEngineObject* managed)
{
    return static_cast<::MonoBehaviour*>(static_cast<::Object*>(managed->cachedPtr));
}

class BehaviourLifecycle : public ScriptedObjectsTests::ScriptedObjectsFixture
{
protected:
    void SetUp() override
    {
        ScriptedObjectsFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(ObjectTests::InstallDelayedCallManagers(time, delayed));
        gAction = AwakeAction::kNothing;
    }
    void TearDown() override
    {
        gAction = AwakeAction::kNothing;
        ScriptedObjectsFixture::TearDown();
    }
    /// The delayed-call pass of mode 1 (the one that runs pending Start calls).
    void RunDelayedCalls() { delayed->Update(1); }

    TimeManager* time = nullptr;
    DelayedCallManager* delayed = nullptr;
};
} // namespace

void Recorder::Awake()
{
    ++awakes;
    gLastAwake = this;
    switch (gAction)
    {
    case AwakeAction::kDestroyGameObject:
        DestroyObjectWithChecks(&NativeOf(this)->GetGameObject(), false);
        break;
    case AwakeAction::kRaise:
        RaiseInvalidOperationException("awake failed");
    case AwakeAction::kDisable:
        NativeOf(this)->SetEnabled(false);
        break;
    default:
        break;
    }
}
void Recorder::OnEnable() { ++enables; }
void Recorder::OnDisable() { ++disables; }
void Recorder::Start() { ++starts; }
void Recorder::OnDestroy()
{
    ++destroys;
    // Destroying the game object destroys this behaviour again.
    if (gAction == AwakeAction::kDestroyAgainInOnDestroy)
        DestroyObjectWithChecks(&NativeOf(this)->GetGameObject(), false);
}
tollan::Object* CoroutineStarter::Start()
{
    ++starts;
    // The coroutine form: a coroutine that yields once and then ends.
    return CoroutineScripts::NewScriptedEnumerator("start", {nullptr});
}
void Receiver::TakeFloat(float value)
{
    ++calls;
    lastFloat = value;
}
void Receiver::TakeText(tollan::String* text)
{
    ++calls;
    lastText = text;
}
void Receiver::TakeTwo(int32_t, int32_t) { ++calls; }

TEST_F(BehaviourLifecycle, AwakeThatDestroysRaisesOrDisablesStopsTheSequence)
{
    const struct
    {
        const char* name;
        AwakeAction action;
        int enables, disables, starts;
        bool alive, enabled;
    } cases[] = {
        {"plain", AwakeAction::kNothing, 1, 0, 1, true, true},
        // The game object is gone: no OnEnable, no Start; leaving the managers on the way out gives OnDisable.
        {"destroys its game object", AwakeAction::kDestroyGameObject, 0, 1, 0, false, false},
        // An exception disables the behaviour at once: it leaves the managers and gets OnDisable.
        {"raises", AwakeAction::kRaise, 0, 1, 0, true, false},
        {"disables itself", AwakeAction::kDisable, 0, 1, 0, true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        gAction = c.action;
        GameObject* go = NewGameObject("go");
        const InstanceID goID = go->GetInstanceID();
        gLastAwake = nullptr;
        // A behaviour whose Awake destroyed its game object is not handed back.
        auto* behaviour = dynamic_cast<::MonoBehaviour*>(
            AddComponent(go, ::MonoBehaviour::kClassID, GetLifecycleTestsClasses().Recorder, nullptr));
        EXPECT_EQ(behaviour != nullptr, c.alive);
        Recorder* recorder = gLastAwake;
        ASSERT_NE(recorder, nullptr);
        RunDelayedCalls();
        RunDelayedCalls();
        EXPECT_EQ(recorder->awakes, 1);
        EXPECT_EQ(recorder->enables, c.enables);
        EXPECT_EQ(recorder->disables, c.disables);
        EXPECT_EQ(recorder->starts, c.starts);
        EXPECT_EQ(Object::IDToPointer(goID) != nullptr, c.alive);
        if (c.alive && behaviour != nullptr)
        {
            EXPECT_EQ(behaviour->GetEnabled(), c.enabled);
        }
        if (c.action == AwakeAction::kRaise)
        {
            EXPECT_EQ(ScriptingTests::CountLogged("awake failed"), 1);
        }
        ScriptingTests::ClearLoggedEntries();
    }
}

TEST_F(BehaviourLifecycle, CoroutineStartAfterDisableAndEnableRunsOnce)
{
    CoroutineScripts::ResetCoroutineScripts();
    GameObject* go = NewGameObject("go");
    ::MonoBehaviour* behaviour = AddScript(go, GetLifecycleTestsClasses().CoroutineStarter);
    auto* starter = reinterpret_cast<CoroutineStarter*>(behaviour->GetInstance());
    behaviour->SetEnabled(false);
    behaviour->SetEnabled(true);
    EXPECT_EQ(starter->starts, 0);
    RunDelayedCalls();
    RunDelayedCalls();
    EXPECT_EQ(starter->starts, 1);
    // Start's enumerator runs as a coroutine: its first step at once, the next one in the next frame.
    EXPECT_EQ(CoroutineScripts::Steps(), std::vector<std::string>{"start1 call"});
    EXPECT_FALSE(behaviour->GetCoroutineList().IsEmpty());
    behaviour->SetEnabled(false);
    behaviour->SetEnabled(true);
    RunDelayedCalls();
    EXPECT_EQ(starter->starts, 1);
    time->SetFrameCount(time->GetFrameCount() + 1);
    delayed->Update(2);
    EXPECT_EQ(CoroutineScripts::Steps(), (std::vector<std::string>{"start1 call", "start2 call"}));
    EXPECT_TRUE(behaviour->GetCoroutineList().IsEmpty());
    CoroutineScripts::ResetCoroutineScripts();
}

TEST_F(BehaviourLifecycle, DestroyingAgainFromOnDestroyIsReportedOnce)
{
    gAction = AwakeAction::kDestroyAgainInOnDestroy;
    GameObject* go = NewGameObject("go");
    ::MonoBehaviour* behaviour = AddScript(go, GetLifecycleTestsClasses().Recorder);
    auto* recorder = reinterpret_cast<Recorder*>(behaviour->GetInstance());
    DestroyObjectWithChecks(behaviour, false);
    EXPECT_EQ(recorder->destroys, 1);
    EXPECT_EQ(ScriptingTests::CountLogged(
                  "DestroyImmediate should not be called on the same game object when destroying a MonoBehaviour"),
              1);
}

TEST_F(BehaviourLifecycle, MethodCallsByNameConvertOrRefuseTheirArgument)
{
    GameObject* go = NewGameObject("go");
    ::MonoBehaviour* behaviour = AddScript(go, GetLifecycleTestsClasses().Receiver);
    auto* receiver = reinterpret_cast<Receiver*>(behaviour->GetInstance());
    const int32_t seven = 7;
    ScriptingObjectPtr boxedInt = BoxScriptingValue(tollan::GetCoreClasses().int32, &seven);
    auto method = [&](const char* name) { return behaviour->FindMethod(name); };
    ScriptingExceptionPtr exception = nullptr;

    // An int to a float parameter is converted.
    behaviour->CallMethodWithArgument(method("TakeFloat"), boxedInt, exception);
    EXPECT_EQ(receiver->calls, 1);
    EXPECT_EQ(receiver->lastFloat, 7.0f);

    // To a string parameter it goes through the reflective call.
    std::string invoked;
    const int32_t before = ScriptingTests::GetInvokeMemberCalls();
    behaviour->CallMethodWithArgument(method("TakeText"), boxedInt, exception);
    EXPECT_EQ(ScriptingTests::GetInvokeMemberCalls(&invoked), before + 1);
    EXPECT_EQ(invoked, "TakeText");
    EXPECT_EQ(receiver->calls, 1);

    // No argument for a parameter, and one argument for two: logged, not called.
    behaviour->CallMethodWithArgument(method("TakeFloat"), nullptr, exception);
    EXPECT_EQ(ScriptingTests::CountLogged("Failed to call function TakeFloat of class Receiver\nCalling function "
                                          "TakeFloat with no parameters but the function requires 1."),
              1);
    behaviour->CallMethodWithArgument(method("TakeTwo"), boxedInt, exception);
    EXPECT_EQ(ScriptingTests::CountLogged("Failed to call function TakeTwo of class Receiver\nCalling function "
                                          "TakeTwo with 1 parameter but the function requires 2."),
              1);
    EXPECT_EQ(receiver->calls, 1);
}
} // namespace LifecycleTests
