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
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/IMGUI/Interface/IMGUIModule.h"
#include "Classes/Drivers/Tests/ObjectModel/DelayedCallTestSupport.h"
#include "Runtime/Scripting/Core/ScriptingClassLookup.h"
#include "Runtime/Scripting/Core/ScriptingDestroy.h"
#include "Runtime/Scripting/Core/ScriptingExceptions.h"
#include "Runtime/Scripting/Core/ScriptingObjects.h"
#include "Runtime/Scripting/Core/Tests/LifecycleNatives.h"
#include "Runtime/Scripting/Core/Tests/LifecycleTestsClasses.h"
#include "Runtime/Scripting/Core/Tests/ScriptedObjectsTestSupport.h"
#include "Runtime/Scripting/Core/Tests/Support/CoroutineScripts.h"

namespace LifecycleTests
{
using Quarn::GameObject;

namespace
{
/// An immediate-mode GUI module that runs no GUI, only counts the calls it is asked to make.
class CountingGUI : public IIMGUI
{
public:
    int32_t GetGUITargetDisplays(ScriptingClassPtr) override { return 0; }
    void RegisterGUIBehaviour(UpdateListNode&) override {}
    ScriptingClassPtr GetGUIStyleScriptingClass() override { return nullptr; }
    // It adds to the same counter as StartDestroyer::OnGUI, so a GUI call is noticed whether it
    // stops at this module or reaches the script method.
    bool CallBehaviourOnGUI(int32_t, ControlIDList&, int32_t, int32_t, ScriptingMethodPtr, InstanceID) override
    {
        ++LifecycleRecords::gStartDestroyerGUIs;
        return true;
    }
};

// Adds a time manager and a delayed-call manager to the scripted objects fixture, so that a test
// decides itself when pending Start calls and coroutine steps run. It also resets gAction around
// each test, because that global steers every Recorder.
class BehaviourLifecycle : public ScriptedObjectsTests::ScriptedObjectsFixture
{
protected:
    void SetUp() override
    {
        ScriptedObjectsFixture::SetUp();
        // A fatal failure inside a helper leaves only the helper; the macro makes SetUp stop as
        // well, before a test could use null managers.
        ASSERT_NO_FATAL_FAILURE(ObjectTests::InstallDelayedCallManagers(time, delayed));
        LifecycleRecords::gAction = LifecycleRecords::AwakeAction::kNothing;
    }
    void TearDown() override
    {
        // The reset comes before the base TearDown, because an action left set would still take
        // effect in any OnDestroy that runs there.
        LifecycleRecords::gAction = LifecycleRecords::AwakeAction::kNothing;
        ScriptedObjectsFixture::TearDown();
    }
    /// The delayed-call pass of mode 1 (the one that runs pending Start calls).
    void RunDelayedCalls() { delayed->Update(1); }

    // Both are null until SetUp has filled them in.
    TimeManager* time = nullptr;
    DelayedCallManager* delayed = nullptr;
};
} // namespace

TEST_F(BehaviourLifecycle, AwakeThatDestroysRaisesOrDisablesStopsTheSequence)
{
    const struct
    {
        const char* name;
        LifecycleRecords::AwakeAction action;
        // How often the Recorder must have counted each call once AddComponent and two
        // delayed-call passes are over.
        int enables, disables, starts;
        bool alive, enabled;
    } cases[] = {
        {"plain", LifecycleRecords::AwakeAction::kNothing, 1, 0, 1, true, true},
        // The game object is gone: no OnEnable, no Start; leaving the managers on the way out gives OnDisable.
        {"destroys its game object", LifecycleRecords::AwakeAction::kDestroyGameObject, 0, 1, 0, false, false},
        // An exception disables the behaviour at once: it leaves the managers and gets OnDisable.
        {"raises", LifecycleRecords::AwakeAction::kRaise, 0, 1, 0, true, false},
        {"disables itself", LifecycleRecords::AwakeAction::kDisable, 0, 1, 0, true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The action has to be set before AddComponent, because Awake runs inside that call and
        // reads it there.
        LifecycleRecords::gAction = c.action;
        GameObject* go = NewGameObject("go");
        // The ID is kept because go may dangle after AddComponent; looking the ID up is how the
        // test asks whether the object still exists.
        const InstanceID goID = go->GetInstanceID();
        // Without this reset, an Awake that did not run would leave the Recorder of the previous
        // case here and the null check below would pass.
        LifecycleRecords::gLastAwake = nullptr;
        // A behaviour whose Awake destroyed its game object is not handed back.
        auto* behaviour = dynamic_cast<::MonoBehaviour*>(
            AddComponent(go, ::MonoBehaviour::kClassID, GetLifecycleTestsClasses().Recorder, nullptr));
        EXPECT_EQ(behaviour != nullptr, c.alive);
        // The Recorder comes from the global because behaviour is null in the case that destroys
        // its game object.
        Recorder* recorder = LifecycleRecords::gLastAwake;
        ASSERT_NE(recorder, nullptr);
        RunDelayedCalls();
        // The second pass would show a Start that stays queued: the plain case would then count 2
        // starts instead of 1.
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
        if (c.action == LifecycleRecords::AwakeAction::kRaise)
        {
            EXPECT_EQ(ScriptingTests::CountLogged("awake failed"), 1);
        }
        ScriptingTests::ClearLoggedEntries();
    }
}

TEST_F(BehaviourLifecycle, CoroutineStartAfterDisableAndEnableRunsOnce)
{
    // The recorded steps are global, so they are cleared before the test and again at its end.
    CoroutineScripts::ResetCoroutineScripts();
    GameObject* go = NewGameObject("go");
    ::MonoBehaviour* behaviour = AddScript(go, GetLifecycleTestsClasses().CoroutineStarter);
    auto* starter = reinterpret_cast<CoroutineStarter*>(behaviour->GetInstance());
    // Start is still pending here. Disabling and enabling must neither run it at once nor queue it
    // twice, so starts is 0 before the first pass and 1 after both passes.
    behaviour->SetEnabled(false);
    behaviour->SetEnabled(true);
    EXPECT_EQ(starter->starts, 0);
    RunDelayedCalls();
    RunDelayedCalls();
    EXPECT_EQ(starter->starts, 1);
    // Start's enumerator runs as a coroutine: its first step at once, the next one in the next frame.
    EXPECT_EQ(CoroutineScripts::Steps(), std::vector<std::string>{"start1 call"});
    EXPECT_FALSE(behaviour->GetCoroutineList().IsEmpty());
    // This time the switch happens after Start ran, while its coroutine waits. Start must not run
    // again, and the coroutine must survive, since its second step is still expected below.
    behaviour->SetEnabled(false);
    behaviour->SetEnabled(true);
    RunDelayedCalls();
    EXPECT_EQ(starter->starts, 1);
    // The coroutine waits for the next frame, so the frame count has to move on before the pass of
    // mode 2 takes its next step. The mode 1 passes above left it waiting.
    time->SetFrameCount(time->GetFrameCount() + 1);
    delayed->Update(2);
    // The enumerator yields once, so its second step finds the end and the coroutine leaves the
    // behaviour's list.
    EXPECT_EQ(CoroutineScripts::Steps(), (std::vector<std::string>{"start1 call", "start2 call"}));
    EXPECT_TRUE(behaviour->GetCoroutineList().IsEmpty());
    CoroutineScripts::ResetCoroutineScripts();
}

TEST_F(BehaviourLifecycle, DestroyingAgainFromOnDestroyIsReportedOnce)
{
    LifecycleRecords::gAction = LifecycleRecords::AwakeAction::kDestroyAgainInOnDestroy;
    GameObject* go = NewGameObject("go");
    ::MonoBehaviour* behaviour = AddScript(go, GetLifecycleTestsClasses().Recorder);
    // The managed object is fetched first, because behaviour can't be used once it is destroyed.
    auto* recorder = reinterpret_cast<Recorder*>(behaviour->GetInstance());
    // The behaviour's OnDestroy counts itself and then asks to destroy the game object, which
    // would destroy this behaviour a second time. That inner call is answered with the message, so
    // destroys stays at 1.
    DestroyObjectWithChecks(behaviour, false);
    EXPECT_EQ(recorder->destroys, 1);
    EXPECT_EQ(ScriptingTests::CountLogged(
                  "DestroyImmediate should not be called on the same game object when destroying a MonoBehaviour"),
              1);
}

TEST_F(BehaviourLifecycle, CallsThatRunStartFirstStopWhenStartDestroysTheBehaviour)
{
    CountingGUI gui;
    // The module in use is kept and put back after the loop, because gui is a local that ends with
    // the test.
    IIMGUI* previousGUI = GetIIMGUI();
    SetIIMGUI(&gui);
    const struct
    {
        const char* name;
        // The lambdas capture nothing, so they convert to this plain function pointer.
        void (*call)(::MonoBehaviour& behaviour);
    } cases[] = {
        {"the image filter", [](::MonoBehaviour& b) { ::MonoBehaviour::RenderImageFilter(&b, nullptr, nullptr); }},
        {"the GUI pass", [](::MonoBehaviour& b) { b.RunOnGUI(0, 0, 0); }},
        {"the update", [](::MonoBehaviour& b) { b.Update(); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        LifecycleRecords::gStartDestroyerStarts = 0;
        LifecycleRecords::gStartDestroyerRenders = 0;
        LifecycleRecords::gStartDestroyerGUIs = 0;
        GameObject* go = NewGameObject("go");
        ::MonoBehaviour* behaviour = AddScript(go, GetLifecycleTestsClasses().StartDestroyer);
        ASSERT_NE(behaviour, nullptr);
        // The ID is read now because the call below deletes the behaviour, and only the ID can be
        // looked up afterwards.
        const InstanceID id = behaviour->GetInstanceID();
        // No delayed-call pass has run, so Start is still pending and each of these calls runs it
        // first. StartDestroyer's Start destroys the behaviour, and the call must notice this and
        // stop: one start, no render and no GUI call.
        c.call(*behaviour);
        EXPECT_EQ(LifecycleRecords::gStartDestroyerStarts, 1);
        EXPECT_EQ(Object::FindInstanceIDInMap(id), nullptr);
        EXPECT_EQ(LifecycleRecords::gStartDestroyerRenders, 0);
        EXPECT_EQ(LifecycleRecords::gStartDestroyerGUIs, 0);
        // Start destroyed only the behaviour, so its game object is still there to be removed.
        DestroyObjectWithChecks(go, false);
    }
    SetIIMGUI(previousGUI);

    // A coroutine-form Start that destroys its behaviour starts no coroutine.
    CoroutineScripts::ResetCoroutineScripts();
    LifecycleRecords::gCoroutineStartDestroys = true;
    GameObject* go = NewGameObject("coroutine");
    ::MonoBehaviour* behaviour = AddScript(go, GetLifecycleTestsClasses().CoroutineStarter);
    const InstanceID id = behaviour->GetInstanceID();
    RunDelayedCalls();
    // The flag is global and would make every later CoroutineStarter destroy itself in Start.
    LifecycleRecords::gCoroutineStartDestroys = false;
    EXPECT_EQ(Object::FindInstanceIDInMap(id), nullptr);
    // Start still returns its enumerator after destroying the behaviour, so an empty step list
    // shows that the enumerator was dropped without being advanced.
    EXPECT_TRUE(CoroutineScripts::Steps().empty());
    CoroutineScripts::ResetCoroutineScripts();
}

TEST_F(BehaviourLifecycle, DestroyWithoutDelaySurvivesAnOnDisableThatDestroysAtOnce)
{
    // root -> first, second. Destroy(x, 0) disables x's behaviours (and its children's); the OnDisable of one of
    // them destroys something with DestroyImmediate, which deletes it before the call returns.
    enum Node
    {
        kRoot,
        kFirst,
        kSecond,
    };
    const struct
    {
        const char* name;
        // The object given to Destroy. With behaviourOnly it is the node's Recorder behaviour that
        // is passed, not its game object. The node in disabling owns the Recorder whose OnDisable
        // acts, and target is the game object it deletes. In the sibling case, destroying root
        // disables first, whose OnDisable deletes second before the walk gets there.
        Node destroyed;
        bool behaviourOnly;
        Node disabling;
        Node target;
    } cases[] = {
        {"its own game object", kRoot, false, kRoot, kRoot},
        {"the game object of the destroyed behaviour", kFirst, true, kFirst, kFirst},
        {"the parent of a child being walked", kRoot, false, kFirst, kRoot},
        {"a sibling not walked yet", kRoot, false, kFirst, kSecond},
        {"the parent of the destroyed object", kFirst, false, kFirst, kRoot},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject* nodes[3] = {NewGameObject("root"), NewGameObject("first"), NewGameObject("second")};
        auto* rootTransform = static_cast<Quarn::Transform*>(nodes[kRoot]->FindTransform());
        for (Node child : {kFirst, kSecond})
            ASSERT_TRUE(static_cast<Quarn::Transform*>(nodes[child]->FindTransform())->SetParent(rootTransform));
        InstanceID ids[3];
        ::MonoBehaviour* behaviours[3];
        for (int i = 0; i < 3; ++i)
        {
            // Everything after the destroy call works with these IDs, because any of the three
            // objects may be gone by then.
            ids[i] = nodes[i]->GetInstanceID();
            behaviours[i] = AddScript(nodes[i], GetLifecycleTestsClasses().Recorder);
        }
        // This arms one Recorder for a single use: its OnDisable clears the pointer before it
        // destroys the target, so a nested OnDisable of the same Recorder does not start over.
        LifecycleRecords::gDestroyingOnDisable = reinterpret_cast<Recorder*>(behaviours[c.disabling]->GetInstance());
        LifecycleRecords::gOnDisableTarget = ids[c.target];

        // A delay of 0 still disables the behaviours within this call, which is why the next two
        // checks come before any delayed-call pass. An object that outlives the call is removed
        // only by the pass after them.
        ScriptingDestroyObject(c.behaviourOnly ? behaviours[c.destroyed]->GetInstanceID() : ids[c.destroyed], 0.0f);
        EXPECT_EQ(LifecycleRecords::gDestroyingOnDisable, nullptr) << "the destroying OnDisable ran";
        EXPECT_EQ(Object::FindInstanceIDInMap(ids[c.target]), nullptr);
        // What is left is destroyed by the scheduled call.
        RunDelayedCalls();
        EXPECT_EQ(Object::FindInstanceIDInMap(ids[c.destroyed]), nullptr);
        // Each ID is looked up just before use, because destroying one object can take others of
        // the hierarchy with it.
        for (InstanceID id : ids)
            if (Object* left = Object::FindInstanceIDInMap(id))
                DestroyObjectWithChecks(left, false);
        // If the armed OnDisable did not run, the pointer would otherwise carry over into the next
        // case.
        LifecycleRecords::gDestroyingOnDisable = nullptr;
        ScriptingTests::ClearLoggedEntries();
    }
}

TEST_F(BehaviourLifecycle, MethodCallsByNameConvertOrRefuseTheirArgument)
{
    GameObject* go = NewGameObject("go");
    ::MonoBehaviour* behaviour = AddScript(go, GetLifecycleTestsClasses().Receiver);
    auto* receiver = reinterpret_cast<Receiver*>(behaviour->GetInstance());
    const int32_t seven = 7;
    // The argument is a boxed managed int of value 7; the calls below use the same box with
    // different parameter types.
    ScriptingObjectPtr boxedInt = BoxScriptingValue(tollan::GetCoreClasses().int32, &seven);
    auto method = [&](const char* name) { return behaviour->FindMethod(name); };
    ScriptingExceptionPtr exception = nullptr;

    // An int to a float parameter is converted.
    behaviour->CallMethodWithArgument(method("TakeFloat"), boxedInt, exception);
    EXPECT_EQ(receiver->calls, 1);
    EXPECT_EQ(receiver->lastFloat, 7.0f);

    // To a string parameter it goes through the reflective call.
    std::string invoked;
    // The counter of reflective calls is not reset here, so the test compares it with its value
    // before the call.
    const int32_t before = ScriptingTests::GetInvokeMemberCalls();
    behaviour->CallMethodWithArgument(method("TakeText"), boxedInt, exception);
    EXPECT_EQ(ScriptingTests::GetInvokeMemberCalls(&invoked), before + 1);
    EXPECT_EQ(invoked, "TakeText");
    // The reflective call is only counted and its method name noted; TakeText itself does not run,
    // so calls is still 1 from TakeFloat.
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
    // TakeFloat and TakeTwo both add to calls, so the unchanged 1 shows that neither refused call
    // reached its method.
    EXPECT_EQ(receiver->calls, 1);
}
} // namespace LifecycleTests
