// Behaviours written on the script SDK, run by the engine: coroutines as functions stepped by the engine's
// coroutine steps, a walking, fading, message-taking behaviour whose deliberate null access is logged as
// the script's exception while its frame and the other behaviours go on, and particle collisions heard by the
// behaviours of both game objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Tollan/Collector.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/GCHandle.h"
#include "Platform/Tollan/String.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Lifecycle/AddComponent.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Particles/Modules/CollisionModule.h"
#include "Runtime/Particles/Modules/EmissionModule.h"
#include "Runtime/Particles/Modules/InitialModule.h"
#include "Runtime/Particles/Systems/ParticleSystem.h"
#include "Runtime/Particles/Systems/ParticleSystemSettings.h"
#include "Runtime/Player/Modules/ModuleInterfaces.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Classes/Drivers/Tests/ObjectModel/DelayedCallTestSupport.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Scripting/Core/Coroutines/Coroutine.h"
#include "Runtime/Scripting/Fields/TransferScriptFields.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Runtime/Scripting/Core/MonoManager.h"
#include "Runtime/Scripting/Core/ScriptingExceptionLog.h"
#include "ScriptingAPI/SDK/Script.h"
#include "ScriptingAPI/Tests/ObjectApiFixture.h"
#include "ScriptingAPI/Tests/SdkScripts/SdkScripts.h"
#include "ScriptingAPI/Tests/StoredEvents/StoredEventData.h"

using namespace EngineApiTests;
namespace api = QuarnEngine;
using QuarnEngine::operator""_ms;

namespace
{
// Both hooks below append this same record, so ordinary lines and script exceptions stand in one
// list in the order they arrived.
struct SdkBehaviourLogged
{
    std::string message;
    std::string stackTrace;
    // Tells the two kinds of entry apart: Exceptions() keeps those whose mode equals
    // kExceptionEntry.
    int32_t mode;
};
// The hooks are plain function pointers with no context argument, so what they capture has to live
// outside the fixture. SetUp empties it for each test.
std::vector<SdkBehaviourLogged> gSdkBehaviourLogged;

// Receives ordinary log lines. Several arguments are mutable references, but the hook only copies
// from them and leaves them as they came.
void SdkBehaviourCapture(const char* message, std::string& stackTrace, std::string&, int32_t, std::string&, int32_t&, int32_t mode,
             int32_t)
{
    // A std::string must not be built from a null pointer, so a null message is kept as empty
    // text.
    gSdkBehaviourLogged.push_back({message != nullptr ? message : "", stackTrace, mode});
}

/// A script's exception entry, as the engine hands it to the log.
void CaptureException(const char* message, const char* stackTrace, const char*, int32_t, const char*, int32_t,
                      int32_t mode, int32_t, int64_t, int64_t)
{
    gSdkBehaviourLogged.push_back({message != nullptr ? message : "", stackTrace != nullptr ? stackTrace : "", mode});
}

constexpr int32_t kExceptionEntry = kScriptingExceptionLogMode;

// Adds to the object fixture what running scripts need: time, delayed calls, input, the script
// assembly and a captured log. Tests add behaviours with AddScript, advance them with RunFrame and
// read the outcome from the script objects and Exceptions().
class SdkBehaviours : public ObjectApiFixture
{
protected:
    void SetUp() override
    {
        ObjectApiFixture::SetUp();
        // A fatal failure inside a helper returns only from the helper. The macro makes SetUp
        // return too, before the null managers could be used.
        ASSERT_NO_FATAL_FAILURE(ObjectTests::InstallDelayedCallManagers(m_Time, m_Delayed));
        // Registration and class initialisation come first because Produce, just below, asks for
        // the manager by its class ID.
        RegisterClassInfo<InputManager>();
        ::Object::InitializeAllClasses();
        m_Input = static_cast<InputManager*>(::Object::Produce(InputManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(m_Input, nullptr);
        m_Input->Reset();
        m_Input->AwakeAfterLoad(0);
        // The engine and m_Input now share one object, so a key set through m_Input is the key the
        // scripts read.
        SetManagerInSlot(kInputManagerSlot, m_Input);
        InstallScriptFieldTransfers();
        SdkScripts::GetSdkScriptsClasses();
        // The name has to be in the list before LoadAssemblies runs, or the test scripts' assembly
        // would not be among those loaded.
        m_Manager->GetAssemblyNames().emplace_back("SdkScripts.dll");
        m_Manager->LoadAssemblies();
        // The list is emptied and the hooks are installed last, so neither an earlier test's
        // entries nor lines logged during set-up are counted.
        gSdkBehaviourLogged.clear();
        SetLogPreprocessHook(&SdkBehaviourCapture);
        SetScriptingLogDispatch(&CaptureException);
    }
    void TearDown() override
    {
        // The hooks come off first, so nothing logged during the rest of the teardown is captured.
        SetLogPreprocessHook(nullptr);
        SetScriptingLogDispatch(nullptr);
        // What the finalizers of the managed Coroutine objects would do.
        for (api::Coroutine* handle : m_Handles)
            if (handle != nullptr)
                handle->Finalize();
        // Emptied before the base fixture tears down, so that nothing there can reach the input
        // manager through the slot.
        SetManagerInSlot(kInputManagerSlot, nullptr);
        ObjectApiFixture::TearDown();
    }

    ::MonoBehaviour* AddScript(const char* name, tollan::Class* klass)
    {
        // The null pointer ends the variable list of component names; without it the call would
        // read past its arguments.
        Quarn::GameObject* go = CreateGameObjectWithComponents(name, "Transform", nullptr);
        std::string error;
        // The cast gives null both for a failed add and for another type. ASSERT cannot be used in
        // a function that returns a value, so the failure is recorded and null is returned.
        auto* behaviour = dynamic_cast<::MonoBehaviour*>(AddComponent(go, ::MonoBehaviour::kClassID, klass, &error));
        EXPECT_NE(behaviour, nullptr) << error;
        return behaviour;
    }

    /// One frame as the player loop runs it: Update of each behaviour in order, then the delayed calls after
    /// Update (where coroutines resume).
    void RunFrame(const std::vector<::MonoBehaviour*>& behaviours)
    {
        // The count goes up before it is used, so the first frame is number 1 at 0.02 s and the
        // fifth is at 0.1 s. The time is set before Update so that behaviours and delayed calls
        // see the same frame.
        ++m_Frame;
        m_Time->SetFrameCount(m_Frame);
        m_Time->SetFrameTime(0.02 * m_Frame);
        for (::MonoBehaviour* behaviour : behaviours)
            behaviour->Update();
        m_Delayed->Update(kDelayedCallUpdate);
    }

    // The pointers lead into gSdkBehaviourLogged, and a further captured entry may move its
    // storage. Call this again after running more frames instead of keeping the result.
    std::vector<const SdkBehaviourLogged*> Exceptions() const
    {
        std::vector<const SdkBehaviourLogged*> found;
        for (const SdkBehaviourLogged& entry : gSdkBehaviourLogged)
            if (entry.mode == kExceptionEntry)
                found.push_back(&entry);
        return found;
    }

    TimeManager* m_Time = nullptr;
    DelayedCallManager* m_Delayed = nullptr;
    InputManager* m_Input = nullptr;
    int32_t m_Frame = 0;
    // Managed coroutine objects whose Finalize TearDown calls. A test adds one once its script has
    // started it; null entries are passed over.
    std::vector<api::Coroutine*> m_Handles;
};
} // namespace

// Steps the enumerator by hand, with no engine involved. Count(2) takes steps through 0, 1, 2 and
// then 102: one for each yield, and 100 more when the function runs to its end.
TEST_F(SdkBehaviours, ACoroutineFunctionStepsAsAnEnumerator)
{
    ::MonoBehaviour* native = AddScript("Stepper", SdkScripts::GetSdkScriptsClasses().Stepper);
    auto* stepper = static_cast<SdkScripts::Stepper*>(native->GetInstance());
    tollan::Object* enumerator = stepper->Count(2);
    ASSERT_TRUE(tollan::IsInstanceOf(enumerator, tollan::GetCoreClasses().iEnumerator));
    EXPECT_EQ(stepper->steps, 0) << "nothing runs before the first MoveNext";
    auto* steps = static_cast<api::FunctionEnumerator*>(static_cast<void*>(enumerator));
    EXPECT_TRUE(steps->MoveNext());
    // A yield that hands over no object shows as a null Current.
    EXPECT_EQ(steps->get_Current(), nullptr);
    EXPECT_TRUE(steps->MoveNext());
    EXPECT_EQ(stepper->steps, 2);
    EXPECT_FALSE(steps->MoveNext());
    EXPECT_EQ(stepper->steps, 102);
    EXPECT_EQ(steps->m_Frame, nullptr) << "the frame is freed when the function ends";
    // MoveNext stays callable after the end: with the frame gone it returns false again and runs
    // nothing.
    EXPECT_FALSE(steps->MoveNext());
    EXPECT_EQ(RaisedClass([&] { steps->Reset(); }), "System.NotSupportedException");

    // An enumerator dropped part way frees its frame when it is collected.
    tollan::Object* dropped = stepper->Count(5);
    static_cast<api::FunctionEnumerator*>(static_cast<void*>(dropped))->MoveNext();
    // Finalize is called directly, so the check does not depend on when, or whether, a collection
    // finds the object.
    static_cast<api::FunctionEnumerator*>(static_cast<void*>(dropped))->Finalize();
    EXPECT_EQ(static_cast<api::FunctionEnumerator*>(static_cast<void*>(dropped))->m_Frame, nullptr);
}

// The same functions, now resumed by the delayed calls in RunFrame instead of by hand.
TEST_F(SdkBehaviours, TheEnginesCoroutineStepsDriveCoroutineFunctions)
{
    ::MonoBehaviour* native = AddScript("Stepper", SdkScripts::GetSdkScriptsClasses().Stepper);
    auto* stepper = static_cast<SdkScripts::Stepper*>(native->GetInstance());
    // The first step runs at the start; the others once a frame after Update.
    ASSERT_NE(CreateCoroutine(*native, stepper->Count(3), nullptr), nullptr);
    EXPECT_EQ(stepper->steps, 1);
    // Count(3) made its first step at creation. Frames 1 and 2 give 2 and 3, frame 3 ends the
    // function with the extra 100, and frame 4 shows that an ended coroutine is not resumed.
    const int32_t expected[] = {2, 3, 103, 103};
    for (int32_t steps : expected)
    {
        RunFrame({native});
        EXPECT_EQ(stepper->steps, steps) << "frame " << m_Frame;
    }

    // Yielding a started coroutine waits for it to end.
    stepper->steps = 0;
    ASSERT_NE(CreateCoroutine(*native, stepper->CountThenWait(2), nullptr), nullptr);
    // The nested coroutine can be read already, because the outer function's first step ran inside
    // CreateCoroutine.
    m_Handles.push_back(stepper->nested.Get());
    for (int frame = 0; frame < 4; ++frame)
        RunFrame({native});
    // A finished Count(2) leaves 102. The other 1000 comes from the outer function, so it went on
    // after its wait.
    EXPECT_EQ(stepper->steps, 1102);
    EXPECT_TRUE(Exceptions().empty());
}

TEST_F(SdkBehaviours, AnExceptionInACoroutineFunctionIsLoggedAndEndsOnlyThatCoroutine)
{
    ::MonoBehaviour* native = AddScript("Stepper", SdkScripts::GetSdkScriptsClasses().Stepper);
    auto* stepper = static_cast<SdkScripts::Stepper*>(native->GetInstance());
    ASSERT_NE(CreateCoroutine(*native, stepper->FailAfter(1), nullptr), nullptr);
    ASSERT_NE(CreateCoroutine(*native, stepper->Count(3), nullptr), nullptr);
    // One step from each coroutine, both made at creation.
    EXPECT_EQ(stepper->steps, 2);
    for (int frame = 0; frame < 4; ++frame)
        RunFrame({native});
    // ASSERT, not EXPECT, because the next line indexes the first entry and an empty list would be
    // read out of bounds.
    ASSERT_EQ(Exceptions().size(), 1u);
    EXPECT_NE(Exceptions()[0]->message.find("NullReferenceException"), std::string::npos) << Exceptions()[0]->message;
    // The failing coroutine adds nothing after its first step. Count(3) comes to 103 in all, one
    // of which is in the 2 already, so 102 remain.
    EXPECT_EQ(stepper->steps, 2 + 102);
}

// One walker goes through the whole story in sequence, and later checks build on earlier frames:
// the key stays down, and the fade runs on beneath the walking, the message and the exception.
TEST_F(SdkBehaviours, AWalkerWalksFadesHearsAndSurvivesItsOwnNullAccess)
{
    ::MonoBehaviour* walkerNative = AddScript("Walker", SdkScripts::GetSdkScriptsClasses().Walker);
    ::MonoBehaviour* tickerNative = AddScript("Ticker", SdkScripts::GetSdkScriptsClasses().Ticker);
    auto* authored = static_cast<SdkScripts::Walker*>(walkerNative->GetInstance());

    // The walker's settings come from its stored fields, as a scene's behaviours get theirs.
    auto* source = static_cast<SdkScripts::Walker*>(static_cast<void*>(tollan::NewObject(SdkScripts::Walker::ManagedClass())));
    // This object only carries values: its fields are written out as bytes and read back into the
    // walker that runs.
    source->speed = 2.5f;
    source->direction = api::Vector3{1.0f, 0.5f, 0.0f};
    source->colour = api::Color{1.0f, 1.0f, 1.0f, 1.0f};
    source->fadedColour = api::Color{0.0f, 0.5f, 1.0f, 0.0f};
    source->fadeSteps = 2;
    source->stepSeconds = 0.05f;
    StoredEventTests::StoredFields stored;
    StoredEventTests::WriteStoredFields(source, SdkScripts::Walker::ManagedClass(), walkerNative->GetScriptCache(), stored);
    ASSERT_TRUE(StoredEventTests::TolerantReadStoredFields(authored, SdkScripts::Walker::ManagedClass(),
                                                           walkerNative->GetScriptCache(), stored.layout,
                                                           stored.bytes.data(), stored.bytes.size()));
    EXPECT_EQ(authored->speed, 2.5f);
    EXPECT_EQ(authored->fadeSteps, 2);

    // The walker stands before the ticker, so when its Update raises, the ticker's Update in the
    // same frame is still to come. The other order would not show that the frame goes on.
    const std::vector<::MonoBehaviour*> frame = {walkerNative, tickerNative};
    api::Transform* transform = authored->get_transform().Get();
    const api::Vector3 start = transform->get_position();

    // Standing still without the key; with it, one step of speed × deltaTime along the direction a frame.
    RunFrame(frame);
    m_Handles.push_back(authored->fading.Get());
    EXPECT_EQ(transform->get_position().x, start.x);
    // Nothing releases the key, so the walker also moves in every later frame.
    m_Input->SetKeyState(32, true);
    RunFrame(frame);
    const float delta = api::Time::get_deltaTime();
    // Computed with the same calls and grouping, speed times delta first, because the comparison
    // below is exact and another order could round differently. With a delta of 0.02 s the step is
    // about 0.05 in x and 0.025 in y.
    const api::Vector3 step = api::Vector3::Multiply(authored->direction, authored->speed * delta);
    const api::Vector3 walked = transform->get_position();
    EXPECT_EQ(walked.x, api::Vector3::Add(start, step).x);
    EXPECT_EQ(walked.y, api::Vector3::Add(start, step).y);

    // SendMessage reaches OnHit with its argument.
    int32_t strength = 3;
    authored->SendMessage("OnHit"_ms, tollan::Box(tollan::GetCoreClasses().int32, &strength),
                                api::SendMessageOptions::RequireReceiver);
    // A count of 3, not 1, shows that the boxed argument itself arrived.
    EXPECT_EQ(authored->hits, 3);

    // The member call through the null field raises in Update (the generated field is a checked reference):
    // logged as the script's exception with its stack trace, and the rest of the frame runs (the ticker, the
    // coroutines), as do the frames after it.
    authored->touchPartner = true;
    const int32_t ticksBefore = static_cast<SdkScripts::Ticker*>(tickerNative->GetInstance())->ticks;
    RunFrame(frame);
    ASSERT_EQ(Exceptions().size(), 1u);
    EXPECT_NE(Exceptions()[0]->message.find("NullReferenceException"), std::string::npos) << Exceptions()[0]->message;
    EXPECT_NE(Exceptions()[0]->stackTrace.find("Walker"), std::string::npos) << Exceptions()[0]->stackTrace;
    EXPECT_NE(Exceptions()[0]->stackTrace.find("Update"), std::string::npos) << Exceptions()[0]->stackTrace;
    // These bring the total to seven frames, ending at 0.14 s. A fade begun at 0.02 s with two
    // waits of 0.05 s can resume at 0.08 s and then at 0.14 s, so fewer frames could leave it
    // unfinished.
    for (int i = 0; i < 4; ++i)
        RunFrame(frame);
    // Five ticks: one for the frame in which the walker raised, and four for the frames after it.
    EXPECT_EQ(static_cast<SdkScripts::Ticker*>(tickerNative->GetInstance())->ticks, ticksBefore + 5);
    EXPECT_GT(transform->get_position().x, walked.x);

    // The fade waited 0.05 s per step: two steps to the faded colour, then its log line.
    const api::Color faded = authored->colour;
    EXPECT_EQ(faded.r, 0.0f);
    EXPECT_EQ(faded.g, 0.5f);
    EXPECT_EQ(faded.b, 1.0f);
    EXPECT_EQ(faded.a, 0.0f);
    bool fadedLine = false;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    for (const SdkBehaviourLogged& entry : gSdkBehaviourLogged)
        fadedLine = fadedLine || entry.message.rfind("faded to RGBA(", 0) == 0;
    EXPECT_TRUE(fadedLine);
    // Still one after four more frames: the null access was made in a single frame and the fade
    // raised nothing.
    EXPECT_EQ(Exceptions().size(), 1u);
}

namespace
{
/// A 3D world whose only collider, the given component's, fills y < 0.
class FloorRaycast : public IRaycast
{
public:
    // The object is the engine's raycast world for as long as it lives, so it has to stay in scope
    // while particles are updated.
    explicit FloorRaycast(int32_t collider) : m_Collider(collider) { SetIRaycast(this); }
    ~FloorRaycast() override { SetIRaycast(nullptr); }
    // Hits are packed at the front of the output and their number is returned. A ray counts only
    // if it crosses downwards: one that starts below the floor, or ends exactly at y = 0, gives no
    // hit.
    int32_t ParticleRaycasts(const CircleCastRequest2D* rays, int32_t rayCount, CircleCastResult2D* hits, uint32_t,
                             bool, int32_t, bool) override
    {
        int32_t written = 0;
        for (int32_t r = 0; r < rayCount; ++r)
            if (rays[r].start.y >= 0.0f && rays[r].end.y < 0.0f)
            {
                // The share of the ray that lies above the floor: from y = 0.3 to y = -0.1 it is
                // 0.3 / 0.4 = 0.75. The divisor cannot be zero, since the start is at least 0 and
                // the end is below it.
                const float f = rays[r].start.y / (rays[r].start.y - rays[r].end.y);
                // Rays that miss leave no gap, so a hit's index is not its ray's index; the copied
                // id links the two.
                hits[written++] = CircleCastResult2D{rays[r].id, rays[r].start + (rays[r].end - rays[r].start) * f,
                                                     Vector3f{0.0f, 1.0f, 0.0f}, m_Collider, m_Collider};
            }
        return written;
    }

private:
    int32_t m_Collider;
};
} // namespace

// The scripts are reached through the real message path: a simulated hit names the floor's
// transform, and each game object's behaviour is told of the other.
TEST_F(SdkBehaviours, ParticleCollisionsReachTheBehavioursOfBothGameObjectsEachWithTheOther)
{
    // The fixture's message table was built before the classes started: this one takes the behaviours'
    // forwarding of native messages to their scripts.
    DestroyMessageHandlerTable();
    // The order matters: the table must exist before the class callbacks add their handlers, and
    // registration is finished only after that.
    CreateMessageHandlerTable();
    ::Object::CallClassInitializeCallbacks();
    FinishMessageHandlerRegistration();
    // Handed over by address, so it must outlive the particle updates. They run on this clock and
    // not on the time RunFrame sets.
    const ParticleClock clock{0.02f, 0.02f, 0.0};
    ::ParticleSystem::SetClockOverride(&clock);

    Quarn::GameObject* floor = CreateGameObjectWithComponents("Floor", "Transform", nullptr);
    Quarn::GameObject* spray = CreateGameObjectWithComponents("Spray", "Transform", "ParticleSystem", nullptr);
    std::string error;
    auto* floorHits = dynamic_cast<::MonoBehaviour*>(
        AddComponent(floor, ::MonoBehaviour::kClassID, SdkScripts::GetSdkScriptsClasses().ParticleHits, &error));
    auto* sprayHits = dynamic_cast<::MonoBehaviour*>(
        AddComponent(spray, ::MonoBehaviour::kClassID, SdkScripts::GetSdkScriptsClasses().ParticleHits, &error));
    ASSERT_TRUE(floorHits != nullptr && sprayHits != nullptr) << error;
    // Hits carry the instance ID of the floor's transform, which is how a collision leads back to
    // the Floor object.
    FloorRaycast world(floor->FindTransform()->GetInstanceID());

    // Particles falling at 2 units a second from half a unit above the floor, in world space.
    auto* system = static_cast<::ParticleSystem*>(spray->FindComponentOfExactClass(::ParticleSystem::kClassID));
    auto* transform = static_cast<Quarn::Transform*>(spray->FindTransform());
    transform->SetPosition(Vector3f{0.0f, 0.5f, 0.0f});
    // A quarter turn about x, which points the local z axis straight down; with the shape module
    // off, the particles leave along it.
    transform->SetRotation(Quaternionf{0.70710678f, 0.0f, 0.0f, 0.70710678f});
    // Stopped and emptied before the modules are changed, so no particle made under the earlier
    // settings is left.
    system->Stop();
    system->Clear(false, false);
    system->GetShapeModule().SetEnabled(false);
    system->GetReadOnlyState().moveWithTransform = false;
    auto constant = [](MinMaxCurve& curve, float value)
    {
        curve.minMaxState = kMinMaxCurveConstant;
        curve.scalar = value;
        // Built after the state and the scalar are set, so that the result belongs to the new
        // constant and not to the old curve.
        curve.isOptimized = curve.BuildCurves(value);
    };
    constant(system->GetEmissionModule().rate, 20.0f);
    InitialModule& initial = system->GetInitialModule();
    constant(initial.startLifetime, 5.0f);
    constant(initial.startSpeed, 2.0f);
    // Without gravity the speed stays at 2, so the first particle needs 0.25 s for the half unit,
    // about 13 of the 40 frames. The lifetime of 5 s far outlasts the run.
    initial.gravityModifier = 0.0f;
    CollisionModule& collision = system->GetCollisionModule();
    collision.SetEnabled(true);
    collision.type = CollisionModule::kWorld;
    collision.collisionMode = 0;
    collision.collisionMessages = true;
    system->Play();
    for (int frame = 0; frame < 40; ++frame)
    {
        ::ParticleSystem::BeginUpdateAll();
        ::ParticleSystem::EndUpdateAll();
    }
    ::ParticleSystem::SetClockOverride(nullptr);

    const auto* sprayScript = static_cast<SdkScripts::ParticleHits*>(sprayHits->GetInstance());
    const auto* floorScript = static_cast<SdkScripts::ParticleHits*>(floorHits->GetInstance());
    EXPECT_GT(sprayScript->hits, 0) << "the particles reach the floor within 40 frames";
    // Equal counts, checked after the spray's was seen to be above zero, so two silent scripts
    // cannot pass.
    EXPECT_EQ(floorScript->hits, sprayScript->hits) << "one message each way per collision frame";
    EXPECT_EQ(tollan::StringToUTF8(sprayScript->lastOther), "Floor");
    EXPECT_EQ(tollan::StringToUTF8(floorScript->lastOther), "Spray");
    EXPECT_TRUE(Exceptions().empty());
}
