// The Behaviour, MonoBehaviour and Coroutine bindings reached by their full text, as the managed wrappers
// reach them: each binding's checks, messages and results for live, null, destroyed and wrong-class
// receivers; delayed invocation through them; and the release of a coroutine's record by its managed object.
#include <cmath>
#include <functional>
#include <thread>

#include "Platform/Tollan/Collector.h"
#include "Platform/Tollan/Threads.h"
#include "Runtime/Core/Statics/MainThreadCallQueue.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Player/Loop/PlayerLoopServices.h"
#include "Runtime/Scripting/Bindings/Tests/BindingTestSupport.h"
#include "Runtime/Scripting/Core/InternalCalls.h"
#include "Runtime/Scripting/Core/ScriptingObjectBridge.h"
#include "Runtime/Scripting/Core/ScriptingStrings.h"
#include "Runtime/Scripting/Core/Tests/CoroutineTestFixture.h"
#include "Runtime/Scripting/Core/Tests/Support/ScriptingTestImage.h"

namespace CoroutineTests
{
using BindingTests::Binding;
using BindingTests::kNullReceiver;
using BindingTests::Raised;
using BindingTests::RaisedBy;

namespace
{
using Self = ScriptingObjectPtr;
using Text = ScriptingStringPtr;

const Raised kNothing{};
const Raised kNullArgument{"System.NullReferenceException", "(null)"};
const Raised kRateRefused{"QuarnEngine.QuarnException", "Invoke repeat rate has to be larger than 0.00001F)"};
const Raised kStartRefused{"System.ArgumentException", "Coroutines can only be started from a MonoBehaviour"};
const Raised kStopRefused{"System.ArgumentException", "Coroutines can only be stopped on a MonoBehaviour"};

// The bindings by full text with their parameter lists; a managed bool is one byte (ScriptingBool).
auto* GetEnabled() { return Binding<uint8_t(Self)>("QuarnEngine.Behaviour::get_enabled()"); }
auto* SetEnabled() { return Binding<void(Self, uint8_t)>("QuarnEngine.Behaviour::set_enabled(System.Boolean)"); }
auto* IsActiveAndEnabled() { return Binding<uint8_t(Self)>("QuarnEngine.Behaviour::get_isActiveAndEnabled()"); }
auto* Invoke() { return Binding<void(Self, Text, float)>("QuarnEngine.MonoBehaviour::Invoke(System.String,System.Single)"); }
auto* InvokeRepeating()
{
    return Binding<void(Self, Text, float, float)>(
        "QuarnEngine.MonoBehaviour::InvokeRepeating(System.String,System.Single,System.Single)");
}
auto* CancelInvoke() { return Binding<void(Self, Text)>("QuarnEngine.MonoBehaviour::CancelInvoke(System.String)"); }
auto* CancelInvokeAll() { return Binding<void(Self)>("QuarnEngine.MonoBehaviour::Internal_CancelInvokeAll()"); }
auto* IsInvoking() { return Binding<uint8_t(Self, Text)>("QuarnEngine.MonoBehaviour::IsInvoking(System.String)"); }
auto* IsInvokingAll() { return Binding<uint8_t(Self)>("QuarnEngine.MonoBehaviour::Internal_IsInvokingAll()"); }
auto* StartAuto()
{
    return Binding<Self(Self, Self)>("QuarnEngine.MonoBehaviour::StartCoroutine_Auto(System.Collections.IEnumerator)");
}
auto* StartByName()
{
    return Binding<Self(Self, Text, Self)>("QuarnEngine.MonoBehaviour::StartCoroutine(System.String,System.Object)");
}
auto* StopByName() { return Binding<void(Self, Text)>("QuarnEngine.MonoBehaviour::StopCoroutine(System.String)"); }
auto* StopByEnumerator()
{
    return Binding<void(Self, Self)>(
        "QuarnEngine.MonoBehaviour::StopCoroutineViaEnumerator_Auto(System.Collections.IEnumerator)");
}
auto* StopByObject()
{
    return Binding<void(Self, Self)>("QuarnEngine.MonoBehaviour::StopCoroutine_Auto(QuarnEngine.Coroutine)");
}
auto* StopAll() { return Binding<void(Self)>("QuarnEngine.MonoBehaviour::StopAllCoroutines()"); }
auto* GetUseGUILayout() { return Binding<uint8_t(Self)>("QuarnEngine.MonoBehaviour::get_useGUILayout()"); }
auto* SetUseGUILayout() { return Binding<void(Self, uint8_t)>("QuarnEngine.MonoBehaviour::set_useGUILayout(System.Boolean)"); }
auto* ReleaseCoroutine() { return Binding<void(Self)>("QuarnEngine.Coroutine::ReleaseCoroutine()"); }

class BehaviourBindings : public CoroutineFixture
{
protected:
    void SetUp() override
    {
        CoroutineFixture::SetUp();
        RegisterAllInternalCalls();
        self = runner->GetInstance();
        // The managed twin of a native object that is no behaviour.
        transformTwin = GetOrCreateScriptingWrapper(go->FindTransform());
        MonoBehaviour* doomed = AddScript(NewGameObject("doomed"), GetCoroutineScriptsClasses().Runner);
        destroyed = doomed->GetInstance();
        DestroyObjectWithChecks(&doomed->GetGameObject(), false);
        ScriptingTests::ClearLoggedEntries();
    }
    static Text Str(const char* text) { return CreateScriptingString(text); }
    Runner& Script() const { return *reinterpret_cast<Runner*>(self); }

    Self self = nullptr;
    Self transformTwin = nullptr;
    Self destroyed = nullptr;
};
} // namespace

TEST_F(BehaviourBindings, EachBindingChecksItsReceiverAndArguments)
{
    ScriptingObjectPtr walk = NewScriptedEnumerator("e", {Null()});
    // A managed Coroutine whose record is gone.
    ScriptingObjectPtr emptyHandle = NewScriptingObject(ScriptingTests::GetQuarnEngineClasses().Coroutine);
    const struct
    {
        const char* name;
        std::function<void(Self)> call;
        /// What reaches the script for a live MonoBehaviour, a Transform's twin, null and a destroyed one.
        Raised live, otherClass, null, gone;
    } rows[] = {
        {"get_enabled", [](Self s) { GetEnabled()(s); }, kNothing, kNullReceiver, kNullReceiver, kNullReceiver},
        {"set_enabled", [](Self s) { SetEnabled()(s, 1); }, kNothing, kNullReceiver, kNullReceiver, kNullReceiver},
        {"get_isActiveAndEnabled", [](Self s) { IsActiveAndEnabled()(s); }, kNothing, kNullReceiver, kNullReceiver,
         kNullReceiver},
        {"Invoke, null name", [](Self s) { Invoke()(s, nullptr, 5.0f); }, kNothing, kNullReceiver, kNullReceiver,
         kNullReceiver},
        {"InvokeRepeating rate 0", [](Self s) { InvokeRepeating()(s, Str("Ping"), 5.0f, 0.0f); }, kNothing,
         kNullReceiver, kNullReceiver, kNullReceiver},
        {"InvokeRepeating rate 0.0000101", [](Self s) { InvokeRepeating()(s, Str("Ping"), 5.0f, 0.0000101f); },
         kNothing, kNullReceiver, kNullReceiver, kNullReceiver},
        {"InvokeRepeating rate 0.00001", [](Self s) { InvokeRepeating()(s, Str("Ping"), 5.0f, 0.00001f); },
         kRateRefused, kNullReceiver, kNullReceiver, kNullReceiver},
        {"InvokeRepeating rate 0.000001", [](Self s) { InvokeRepeating()(s, Str("Ping"), 5.0f, 0.000001f); },
         kRateRefused, kNullReceiver, kNullReceiver, kNullReceiver},
        {"InvokeRepeating rate -1", [](Self s) { InvokeRepeating()(s, Str("Ping"), 5.0f, -1.0f); }, kRateRefused,
         kNullReceiver, kNullReceiver, kNullReceiver},
        {"InvokeRepeating rate NaN", [](Self s) { InvokeRepeating()(s, Str("Ping"), 5.0f, std::nanf("")); },
         kRateRefused, kNullReceiver, kNullReceiver, kNullReceiver},
        {"CancelInvoke, null name", [](Self s) { CancelInvoke()(s, nullptr); }, kNothing, kNullReceiver, kNullReceiver,
         kNullReceiver},
        {"Internal_CancelInvokeAll", [](Self s) { CancelInvokeAll()(s); }, kNothing, kNullReceiver, kNullReceiver,
         kNullReceiver},
        {"IsInvoking, null name", [](Self s) { IsInvoking()(s, nullptr); }, kNothing, kNullReceiver, kNullReceiver,
         kNullReceiver},
        {"Internal_IsInvokingAll", [](Self s) { IsInvokingAll()(s); }, kNothing, kNullReceiver, kNullReceiver,
         kNullReceiver},
        {"StartCoroutine_Auto", [walk](Self s) { ReleaseCoroutine()(StartAuto()(s, walk)); }, kNothing, kStartRefused, kNullReceiver,
         kNullReceiver},
        // The argument is checked before the receiver is looked at.
        {"StartCoroutine_Auto, null enumerator", [](Self s) { StartAuto()(s, nullptr); }, kNullArgument, kNullArgument,
         kNullArgument, kNullArgument},
        {"StartCoroutine", [](Self s) { StartByName()(s, Str("Walk"), nullptr); }, kNothing, kStartRefused,
         kNullReceiver, kNullReceiver},
        {"StartCoroutine, null name", [](Self s) { StartByName()(s, nullptr, nullptr); }, kNullArgument, kNullArgument,
         kNullArgument, kNullArgument},
        // No receiver check beyond the typed one; a name no coroutine has does nothing.
        {"StopCoroutine, unknown or null name",
         [](Self s) {
             StopByName()(s, Str("Unknown"));
             StopByName()(s, nullptr);
         },
         kNothing, kNullReceiver, kNullReceiver, kNullReceiver},
        {"StopCoroutineViaEnumerator_Auto", [walk](Self s) { StopByEnumerator()(s, walk); }, kNothing, kStopRefused,
         kNullReceiver, kNullReceiver},
        {"StopCoroutineViaEnumerator_Auto, null", [](Self s) { StopByEnumerator()(s, nullptr); }, kNullArgument,
         kNullArgument, kNullArgument, kNullArgument},
        {"StopCoroutine_Auto, null", [](Self s) { StopByObject()(s, nullptr); }, kNullArgument, kNullArgument,
         kNullArgument, kNullArgument},
        {"StopCoroutine_Auto, a handle without record", [emptyHandle](Self s) { StopByObject()(s, emptyHandle); },
         kNullArgument, kNullArgument, kNullArgument, kNullArgument},
        {"StopAllCoroutines", [](Self s) { StopAll()(s); }, kNothing, kNullReceiver, kNullReceiver, kNullReceiver},
        {"get_useGUILayout", [](Self s) { GetUseGUILayout()(s); }, kNothing, kNullReceiver, kNullReceiver,
         kNullReceiver},
        {"set_useGUILayout", [](Self s) { SetUseGUILayout()(s, 1); }, kNothing, kNullReceiver, kNullReceiver,
         kNullReceiver},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(RaisedBy([&] { row.call(self); }), row.live);
        EXPECT_EQ(RaisedBy([&] { row.call(transformTwin); }), row.otherClass);
        EXPECT_EQ(RaisedBy([&] { row.call(nullptr); }), row.null);
        EXPECT_EQ(RaisedBy([&] { row.call(destroyed); }), row.gone);
    }
    // The release of a null or emptied handle does nothing.
    EXPECT_EQ(RaisedBy([&] { ReleaseCoroutine()(nullptr); }), kNothing);
    EXPECT_EQ(RaisedBy([&] { ReleaseCoroutine()(emptyHandle); }), kNothing);
    StopAll()(self);
    CancelInvokeAll()(self);
}

TEST_F(BehaviourBindings, ResultsAndDefaults)
{
    EXPECT_EQ(GetUseGUILayout()(self), 1);
    SetUseGUILayout()(self, 0);
    EXPECT_EQ(GetUseGUILayout()(self), 0);
    // Any non-zero value is true; results are 0 or 1.
    SetUseGUILayout()(self, 7);
    EXPECT_EQ(GetUseGUILayout()(self), 1);

    EXPECT_EQ(GetEnabled()(self), 1);
    EXPECT_EQ(IsActiveAndEnabled()(self), 1);
    SetEnabled()(self, 0);
    EXPECT_EQ(GetEnabled()(self), 0);
    EXPECT_EQ(IsActiveAndEnabled()(self), 0);
    SetEnabled()(self, 1);
    // Enabled on an inactive game object: not active and enabled.
    go->SetActive(false);
    EXPECT_EQ(GetEnabled()(self), 1);
    EXPECT_EQ(IsActiveAndEnabled()(self), 0);
    // Starting on it is refused with the inactive text; the result is null.
    EXPECT_EQ(StartByName()(self, Str("Walk"), nullptr), nullptr);
    EXPECT_EQ(ScriptingTests::CountLogged(
                  "Coroutine 'Walk' couldn't be started because the the game object 'runner' is inactive!", kLogModeError),
              1);
    go->SetActive(true);

    // A running coroutine comes back as a managed Coroutine whose record the stop by object ends.
    SetWalkYields({Null(), Null()});
    ScriptingObjectPtr coroutine = StartByName()(self, Str("Walk"), nullptr);
    ASSERT_NE(coroutine, nullptr);
    EXPECT_EQ(GetScriptingObjectClass(coroutine), ScriptingTests::GetQuarnEngineClasses().Coroutine);
    StopByObject()(self, coroutine);
    RunFrames(2);
    EXPECT_EQ(Steps(), (std::vector<std::string>{"walk1 call"}));
    ReleaseCoroutine()(coroutine);
    EXPECT_EQ(LiveRecords(), 0u);
    // A coroutine that ends in its first step gives null.
    EXPECT_EQ(StartAuto()(self, NewScriptedEnumerator("e", {})), nullptr);
}

TEST_F(BehaviourBindings, InvokeCallsByNameOnceOrRepeatedlyAndCancelsByExactName)
{
    // Rate 0 calls once, after the delay.
    InvokeRepeating()(self, Str("Ping"), 0.05f, 0.0f);
    EXPECT_EQ(IsInvoking()(self, Str("Ping")), 1);
    RunFrames(2);
    EXPECT_EQ(Script().pings, 0);
    RunFrames(3);
    EXPECT_EQ(Script().pings, 1);
    EXPECT_EQ(IsInvoking()(self, Str("Ping")), 0);
    EXPECT_EQ(IsInvokingAll()(self), 0);

    // Invoke is the same with rate 0.
    Invoke()(self, Str("Pong"), 0.0f);
    RunFrame();
    EXPECT_EQ(Script().pongs, 1);

    // 0.0000101 schedules a repeating call, which runs in each pass of its clocks.
    InvokeRepeating()(self, Str("Ping"), 0.0f, 0.0000101f);
    Invoke()(self, Str("Pong"), 10.0f);
    RunFrames(2);
    EXPECT_GE(Script().pings, 3);
    EXPECT_EQ(IsInvoking()(self, Str("Ping")), 1);
    // Cancelling is case-sensitive.
    CancelInvoke()(self, Str("ping"));
    EXPECT_EQ(IsInvoking()(self, Str("Ping")), 1);
    CancelInvoke()(self, Str("Ping"));
    EXPECT_EQ(IsInvoking()(self, Str("Ping")), 0);
    // Without a name: any request of the behaviour, until all are cancelled.
    EXPECT_EQ(IsInvoking()(self, Str("Pong")), 1);
    EXPECT_EQ(IsInvokingAll()(self), 1);
    CancelInvokeAll()(self);
    EXPECT_EQ(IsInvokingAll()(self), 0);
    const int32_t pings = Script().pings;
    RunFrames(2);
    EXPECT_EQ(Script().pings, pings);

    // A refused rate schedules nothing.
    EXPECT_EQ(RaisedBy([&] { InvokeRepeating()(self, Str("Ping"), 0.0f, 0.00001f); }), kRateRefused);
    EXPECT_EQ(IsInvokingAll()(self), 0);
}

namespace
{
/// Managed Coroutines of finished records, referenced from nowhere once this returns.
__attribute__((noinline)) void DropFinishedCoroutines(Self self, int count)
{
    for (int i = 0; i < count; ++i)
        ASSERT_NE(StartAuto()(self, NewScriptedEnumerator("g", {Null()})), nullptr);
}

__attribute__((noinline)) void ClobberStack()
{
    volatile char buffer[16384];
    for (size_t i = 0; i < sizeof(buffer); ++i)
        buffer[i] = 0;
}
} // namespace

TEST_F(BehaviourBindings, ManagedReleaseRunsOnlyOnTheMainThread)
{
    // The finalizers of collected Coroutines run in the player's frame, on the main thread.
    constexpr int kCount = 40;
    DropFinishedCoroutines(self, kCount);
    RunFrame();
    EXPECT_EQ(LiveRecords(), size_t(kCount));
    ClobberStack();
    tollan::CollectGarbage();
    EXPECT_EQ(LiveRecords(), size_t(kCount)) << "finalizers ran outside the player's pass";
    const PlayerLoopServices& services = GetPlayerLoopServices();
    ASSERT_NE(services.runPendingFinalizers, nullptr);
    services.runPendingFinalizers();
    // A conservative collector may keep a few that a stale word still points at, but not most of them.
    EXPECT_LE(LiveRecords(), size_t(kCount / 4));

    // Reached from another thread, the release waits for the main thread.
    ScriptingObjectPtr coroutine = StartAuto()(self, NewScriptedEnumerator("t", {Null()}));
    ASSERT_NE(coroutine, nullptr);
    RunFrame();
    const size_t before = LiveRecords();
    std::thread other([coroutine] { ReleaseCoroutine()(coroutine); });
    other.join();
    EXPECT_EQ(LiveRecords(), before);
    DrainMainThreadCalls();
    EXPECT_EQ(LiveRecords(), before - 1);
    // A second release of the same object finds nothing left to release.
    ReleaseCoroutine()(coroutine);
    EXPECT_EQ(LiveRecords(), before - 1);
}
} // namespace CoroutineTests
