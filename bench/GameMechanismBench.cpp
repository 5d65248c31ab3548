// The game's lifts and levers per frame: 100 lever-called lifts riding (the snap test and the eased step of
// their platforms) and 100 levers turning their handles (the angle interpolation and the three input
// sources), each Update run through its native behaviour as the player loop runs it. Beside them, a C++ loop
// that applies the same Lerp, step and angle interpolation to the same transforms through the engine's
// native transform calls.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Game/Game.h"
#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/Type.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Objects/Behaviours/DelayedCallManager.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Managers/TagManager.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/HierarchyQueries.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Scripting/Core/CommonScriptingClasses.h"
#include "Runtime/Scripting/Core/CoreScriptingClasses.h"
#include "Runtime/Scripting/Fields/TransferScriptFields.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Runtime/Scripting/Core/MonoManager.h"
#include "Runtime/Scripting/Core/ScriptingObjectBridge.h"
#include "Runtime/Scripting/Core/ScriptingThreads.h"
#include "ScriptingAPI/SDK/Script.h"
#include "ScriptingAPI/Tests/EngineApiTestSupport.h"
#include "bench/ObjectBenchRuntime.h"

// The mechanisms make no keyboard, notification or attached-body call.
void EngineApiTests::RegisterKeyboardStandIns() {}
void EngineApiTests::RegisterNotificationStandIns() {}
void EngineApiTests::RegisterPhysics2DStandIns() {}

namespace
{
namespace QE = QuarnEngine;

// Also the offset of the first lever in `behaviours`, which holds the lifts before the levers.
constexpr int kLifts = 100;
constexpr int kLevers = 100;
constexpr float kFrame = 0.02f;

// The vectors run in parallel: `platforms` with `liftTargets` by lift, `handles` with `leverOn` by
// lever, while lever i's behaviour is at kLifts + i. Both benchmarks work on this one scene, so
// positions, angles and time carry over from one run to the next.
struct Mechanisms
{
    std::vector<::MonoBehaviour*> behaviours;
    std::vector<Quarn::Transform*> platforms;
    std::vector<Quarn::Transform*> handles;
    std::vector<Vector2f> liftTargets;
    std::vector<bool> leverOn;
    TimeManager* time = nullptr;
    double now = 0.0;
};

QE::GameObject* MakeObject(const char* name, float x, float y)
{
    Quarn::GameObject* go = CreateGameObjectWithComponents(name, "Transform", nullptr);
    static_cast<Quarn::Transform*>(go->FindTransform())->SetLocalPosition(Vector3f{x, y, 0.0f});
    return static_cast<QE::GameObject*>(GetOrCreateScriptingWrapper(go));
}

// Goes from T's managed class to its type object and adds that component. The cast through void*
// checks nothing, so T must be the class that was added.
template <class T>
T* AddScript(QE::GameObject* owner)
{
    return static_cast<T*>(static_cast<void*>(owner->AddComponent(tollan::GetTypeObject(tollan::GetClassType(T::ManagedClass()))).Get()));
}

::MonoBehaviour* NativeOf(QE::Object* behaviour)
{
    // The instance ID is the link between the script's object and the engine's own one.
    return static_cast<::MonoBehaviour*>(::Object::IDToPointer(behaviour->GetInstanceID()));
}

Quarn::Transform* NativeTransform(QE::Component* component)
{
    return static_cast<Quarn::Transform*>(::Object::IDToPointer(component->get_transform()->GetInstanceID()));
}

void StartRuntime()
{
    StartObjectBenchRuntime();
    EngineApiTests::StartEngineApi();
    Game::GetGameClasses();
    if (ScriptingDomainPtr domain = GetScriptingDomain())
        AttachScriptingThread(domain);
    EngineApiTests::LoadScriptingManager({"Game.dll"});
    // The tag manager has to be in its slot before Made tags the camera.
    auto* tags = static_cast<TagManager*>(::Object::Produce(TagManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    tags->Reset();
    SetManagerInSlot(kTagManagerSlot, tags);
}

Mechanisms& Made()
{
    // Built on the first call and never freed; whichever benchmark runs first sets up the runtime
    // outside its timed loop.
    static Mechanisms* made = [] {
        StartRuntime();
        auto* m = new Mechanisms;
        m->time = static_cast<TimeManager*>(::Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m->time->Reset();
        auto* delayed = static_cast<DelayedCallManager*>(
            ::Object::Produce(DelayedCallManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // The managers are in their slots before the clock source is installed and before any
        // script is added.
        SetManagerInSlot(kTimeManagerSlot, m->time);
        SetManagerInSlot(kDelayedCallManagerSlot, delayed);
        InstallTimeManagerClockSource();
        // The levers look up the main camera's shake at start.
        Quarn::GameObject* camera = CreateGameObjectWithComponents("Main Camera", "Transform", "Camera", nullptr);
        camera->SetTag(Quarn::kMainCameraTag);
        for (int i = 0; i < kLifts; ++i)
        {
            auto* lift = AddScript<Game::CallLift>(MakeObject("Lift", 0.0f, float(i)));
            lift->markerA = MakeObject("Marker A", 0.0f, float(i))->get_transform();
            lift->markerB = MakeObject("Marker B", 1000.0f, float(i))->get_transform();
            lift->returnDelay = 1e6f;
            // The factor per frame is 0.01 × 0.02 = 0.0002, so the first step over 1000 units is
            // 0.2, and the steps shrink from there.
            lift->speed = 0.01f; // rides for the whole run: never within the snap
            lift->goRequest = true;
            m->behaviours.push_back(NativeOf(lift));
            m->platforms.push_back(NativeTransform(lift));
            // The same point as marker B, kept so that the native loop needs no scripting call to
            // find it.
            m->liftTargets.push_back(Vector2f{1000.0f, float(i)});
        }
        for (int i = 0; i < kLevers; ++i)
        {
            auto* lever = AddScript<Game::Lever>(MakeObject("Lever", 2.0f, float(i)));
            QE::GameObject* handle = MakeObject("Handle", 2.0f, float(i));
            lever->handle = handle;
            lever->usable = true;
            lever->inputPlayer = QE::Ref(Game::InputKit::Players())->PlayerById(0);
            // These angles and the 60 below are repeated as constants in NativeFrame; the two must
            // change together.
            lever->offAngles = QE::Vector3{0.0f, 0.0f, -30.0f};
            lever->onAngles = QE::Vector3{0.0f, 0.0f, 60.0f};
            m->behaviours.push_back(NativeOf(lever));
            // It is the handle that turns, so its transform is kept and not the lever's.
            m->handles.push_back(NativeTransform(handle->get_transform().Get()));
            m->leverOn.push_back(false);
        }
        return m;
    }();
    return *made;
}

// Time only grows, across both benchmarks, and both clocks get the same value, one step of kFrame
// on from the last.
void NextFrame(Mechanisms& m)
{
    m.now += kFrame;
    m.time->SetFrameTime(m.now);
    m.time->SetFixedTime(m.now);
}

/// Flips every lever (and the loop's own state) each 50 frames, so the handles keep turning.
void FlipLevers(Mechanisms& m, int64_t frame, bool scripts)
{
    // Callers count from 1, so the first flip comes on frame 50, one second of game time in. A
    // frame of 0 would flip too.
    if (frame % 50 != 0)
        return;
    for (size_t i = 0; i < m.handles.size(); ++i)
    {
        m.leverOn[i] = !m.leverOn[i];
        if (scripts)
        {
            // Lever 3 is behaviour 103. The native run flips only `leverOn`; the script's field is
            // assigned from it, not toggled, so the two agree again at the next scripted flip.
            auto* lever = static_cast<Game::Lever*>(static_cast<void*>(m.behaviours[kLifts + i]->GetInstance()));
            lever->on = m.leverOn[i];
        }
    }
}

void ScriptedFrame(benchmark::State& state)
{
    Mechanisms& m = Made();
    int64_t frame = 0;
    for (auto _ : state)
    {
        NextFrame(m);
        FlipLevers(m, ++frame, true);
        for (::MonoBehaviour* behaviour : m.behaviours)
            behaviour->Update();
    }
    // An inverted rate is time over value: 1000 iterations in 0.05 s give 0.05 / 0.001 = 50
    // microseconds a frame.
    state.counters["us_per_frame"] =
        benchmark::Counter(double(state.iterations()) * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(ScriptedFrame)->Unit(benchmark::kMicrosecond);

/// The difference b − a brought into (−180, 180], then a + difference × t.
float InterpolateAngle(float a, float b, float t)
{
    // fmod keeps the sign of b − a, so both ends need folding. From 330 to 60 the raw difference
    // is −270, which becomes 90, and with t = 0.1 the result is 339.
    float difference = std::fmod(b - a, 360.0f);
    if (difference > 180.0f)
        difference -= 360.0f;
    else if (difference <= -180.0f)
        difference += 360.0f;
    // The result is not wrapped and may pass 360; NativeFrame brings the angle back into range
    // when it reads the rotation next.
    return a + difference * std::clamp(t, 0.0f, 1.0f);
}

void NativeFrame(benchmark::State& state)
{
    Mechanisms& m = Made();
    int64_t frame = 0;
    constexpr float kDegrees = 57.29578f;
    for (auto _ : state)
    {
        NextFrame(m);
        FlipLevers(m, ++frame, false);
        for (size_t i = 0; i < m.platforms.size(); ++i)
        {
            Quarn::Transform* platform = m.platforms[i];
            const Vector3f p = platform->GetLocalPosition();
            const Vector2f target = m.liftTargets[i];
            const float dx = target.x - p.x, dy = target.y - p.y;
            const float distance = std::sqrt(dx * dx + dy * dy);
            if (distance < 0.02f)
                platform->SetLocalPosition(Vector3f{target.x, target.y, 0.0f});
            // The eased step: Lerp by speed × frame time (clamped); a step toward would cost the same.
            const float t = std::clamp(0.01f * kFrame, 0.0f, 1.0f);
            // Near x = 1000 a step this small is lost to float rounding once about 0.15 units
            // remain, so the platform comes to rest outside the 0.02 snap distance.
            platform->SetLocalPosition(Vector3f{p.x + dx * t, p.y + dy * t, 0.0f});
        }
        for (size_t i = 0; i < m.handles.size(); ++i)
        {
            Quarn::Transform* handle = m.handles[i];
            const Vector3f euler = QuaternionToEuler(handle->GetRotation());
            // Adding 360 before fmod keeps the result from being negative: −30 becomes 330.
            const float z = std::fmod(euler.z * kDegrees + 360.0f, 360.0f);
            // The factor is 0.1, so a tenth of the remaining angle goes each frame. After 50
            // frames a 90-degree swing has about half a degree left, and the next flip sets the
            // handle off again.
            const float turned = InterpolateAngle(z, m.leverOn[i] ? 60.0f : -30.0f, kFrame * 5.0f);
            handle->SetRotation(EulerToQuaternion(Vector3f{0.0f, 0.0f, turned / kDegrees}));
        }
        // Makes the compiler treat memory as read here, so the loop's writes are not optimised
        // away.
        benchmark::ClobberMemory();
    }
    state.counters["us_per_frame"] =
        benchmark::Counter(double(state.iterations()) * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(NativeFrame)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
