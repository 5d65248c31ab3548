// The UI event system's costs. A click sent to an object of six components, two of them click receivers,
// through `EventDispatch::SendTo`, beside a hand-written SDK loop calling the two receivers'
// `OnPointerClicked` directly (ns per send; the managed heap's growth after warm-up is reported and must be
// 0). One frame of the standalone input module with five touches dragging over 200 receiving objects under a
// `Physics2DRaycaster`, beside the same frame written by hand on the SDK: per touch the camera's ray, the
// same 2D query, the hover change and the drag delivered straight to the receivers (µs per frame).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "Platform/Tollan/Collector.h"
#include "Runtime/Camera/Interface/CameraRegistry.h"
#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"
#include "Runtime/Objects/Lifecycle/AddComponent.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Managers/TagManager.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Physics2D/Core/Colliders/BoxCollider2D.h"
#include "Runtime/Physics2D/Core/Settings/Physics2DSettings.h"
#include "Runtime/Physics2D/Core/World/Physics2DManager.h"
#include "Runtime/Physics2D/Core/World/Physics2DState.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Runtime/Scripting/Core/ScriptingThreads.h"
#include "Runtime/ShellGlue/Services/InputSources.h"
#include "Runtime/Textures/RenderTexture.h"
#include "ScriptingAPI/SDK/Script.h"
#include "ScriptingAPI/Tests/EngineApiTestSupport.h"
#include "ScriptingAPI/UI/Events/EventDispatch.h"
#include "bench/BenchManagers.h"
#include "bench/ObjectBenchRuntime.h"
#include "bench/UIEventBenchClasses.h"

// The events make no keyboard, notification or stand-in body call: the real attached-body call answers.
void EngineApiTests::RegisterKeyboardStandIns() {}
void EngineApiTests::RegisterNotificationStandIns() {}
void EngineApiTests::RegisterPhysics2DStandIns() {}

namespace QE = QuarnEngine;

void bench_ui::ClickCounter::OnPointerClicked(tollan::Ref<QE::PointerData>) { ++clicks; }
void bench_ui::TouchTarget::OnPointerEntered(tollan::Ref<QE::PointerData>) { ++events; }
void bench_ui::TouchTarget::OnPointerExited(tollan::Ref<QE::PointerData>) { ++events; }
void bench_ui::TouchTarget::OnPointerPressed(tollan::Ref<QE::PointerData>) { ++events; }
void bench_ui::TouchTarget::OnDragBegan(tollan::Ref<QE::PointerData>) { ++events; }
void bench_ui::TouchTarget::OnDragged(tollan::Ref<QE::PointerData>) { ++events; }

namespace
{
constexpr int kColumns = 20;
constexpr int kRows = 10;
constexpr int kTouches = 5;
// The camera's target: 10 pixels a unit over the 20 × 10 units of the grid.
constexpr int kTargetWidth = 200;
constexpr int kTargetHeight = 100;
constexpr int kTouchPhaseBegan = 0;
constexpr int kTouchPhaseMoved = 1;

template <class T>
T* AddScript(Quarn::GameObject* go)
{
    auto* behaviour = static_cast<MonoBehaviour*>(AddComponent(go, MonoBehaviour::kClassID, T::ManagedClass(), nullptr));
    return static_cast<T*>(static_cast<void*>(behaviour->GetInstance()));
}

struct Scene
{
    TimeManager* time = nullptr;
    InputManager* input = nullptr;
    QE::EventSystem* system = nullptr;
    QE::Camera* camera = nullptr;
    // The click target and its two receivers.
    QE::GameObject* clickTarget = nullptr;
    bench_ui::ClickCounter* receivers[2] = {};
    tollan::Ref<QE::PointerData> clickData;
    std::vector<bench_ui::TouchTarget*> touchTargets;
    double now = 0.0;
    int frame = 0;
};

void StartRuntime()
{
    StartObjectBenchRuntime();
    EngineApiTests::StartEngineApi();
    bench_ui::GetUIEventBenchClasses();
    if (ScriptingDomainPtr domain = GetScriptingDomain())
        AttachScriptingThread(domain);
    EngineApiTests::LoadScriptingManager({"UIEventBench.dll"});
    Camera::InitializeClass();
    GetGraphicsCaps().maxRenderTextureSize = 4096;
}

/// The grid of 200 unit boxes, each a touch target, and the camera looking at it.
void MakeTouchGrid(Scene& scene)
{
    NewBenchManager<Physics2DSettings>(kPhysics2DSettingsSlot);
    auto* world = QUARN_NEW(Physics2DManager, kMemPhysics2D)();
    SetIPhysics2D(world);
    GetPhysics2DState()->manager = world;
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column)
        {
            // Placed before the collider is made: the query sees the shapes where their objects were when
            // they joined the world, and no simulation step runs here to move them.
            Quarn::GameObject* go = CreateGameObjectWithComponents("Target", "Transform", nullptr);
            static_cast<Quarn::Transform*>(go->FindTransform())
                ->SetPosition(Vector3f{-9.5f + float(column), -4.5f + float(row), 0.0f});
            AddComponent(go, BoxCollider2D::kClassID, nullptr, nullptr);
            scene.touchTargets.push_back(AddScript<bench_ui::TouchTarget>(go));
        }
    Quarn::GameObject* eye = CreateGameObjectWithComponents("Camera", "Transform", "Camera", nullptr);
    static_cast<Quarn::Transform*>(eye->FindTransform())->SetPosition(Vector3f{0.0f, 0.0f, -10.0f});
    auto* camera = static_cast<Camera*>(&eye->GetComponentAtIndex(1));
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(5.0f);
    auto* target = static_cast<RenderTexture*>(Object::Produce(RenderTexture::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    target->SetWidth(kTargetWidth);
    target->SetHeight(kTargetHeight);
    camera->SetTargetTexture(target);
    camera->SetCullingMask(~0u);
    AddScript<QE::Physics2DRaycaster>(eye);
    scene.camera = BenchManagedOf<QE::Camera>(camera);
}

Scene& TheScene()
{
    static Scene s_Scene = [] {
        StartRuntime();
        Scene scene;
        NewBenchManager<TagManager>(kTagManagerSlot);
        scene.time = NewBenchManager<TimeManager>(kTimeManagerSlot);
        scene.input = NewBenchManager<InputManager>(kInputManagerSlot);
        scene.input->AwakeAfterLoad(0);

        // Six components: the transform, three behaviours that receive nothing, two click receivers.
        Quarn::GameObject* target = CreateGameObjectWithComponents("Clicked", "Transform", nullptr);
        AddScript<bench_ui::Bystander>(target);
        scene.receivers[0] = AddScript<bench_ui::ClickCounter>(target);
        AddScript<bench_ui::Bystander>(target);
        scene.receivers[1] = AddScript<bench_ui::ClickCounter>(target);
        AddScript<bench_ui::Bystander>(target);
        scene.clickTarget = BenchManagedOf<QE::GameObject>(target);

        Quarn::GameObject* systemObject = CreateGameObjectWithComponents("EventSystem", "Transform", nullptr);
        scene.system = AddScript<QE::EventSystem>(systemObject);
        AddScript<QE::StandaloneInputModule>(systemObject);
        scene.clickData = QE::New<QE::PointerData>(tollan::Ref<QE::EventSystem>(scene.system));
        MakeTouchGrid(scene);
        return scene;
    }();
    return s_Scene;
}

void SendClicks(benchmark::State& state)
{
    Scene& scene = TheScene();
    tollan::Ref<QE::ReceiverCall> call = QE::EventDispatch::get_clickCall();
    for (int i = 0; i < 100; ++i)
        QE::UIEvents::SendTo<QE::IPointerClickReceiver>(scene.clickTarget, scene.clickData, call);
    const std::size_t heapBefore = tollan::GetManagedHeapSize();
    for (auto _ : state)
        benchmark::DoNotOptimize(QE::UIEvents::SendTo<QE::IPointerClickReceiver>(scene.clickTarget, scene.clickData, call));
    state.counters["heapGrowth"] = double(tollan::GetManagedHeapSize() - heapBefore);
    state.counters["clicks"] = double(scene.receivers[0]->clicks + scene.receivers[1]->clicks);
}

/// The peer: the two receivers called by hand.
void CallClickReceivers(benchmark::State& state)
{
    Scene& scene = TheScene();
    for (auto _ : state)
        for (bench_ui::ClickCounter* receiver : scene.receivers)
        {
            receiver->OnPointerClicked(scene.clickData);
            benchmark::ClobberMemory();
        }
}

/// The five fingers of frame `frame`: rows 1, 3, 5, 7 and 9 of the target, each sliding right two pixels a
/// frame from a start of its own and wrapping at the target's edge; pressed on the first frame.
void PublishFrameTouches(int frame)
{
    TouchRecord records[kTouches] = {};
    for (int i = 0; i < kTouches; ++i)
    {
        records[i].fingerId = i;
        records[i].position[0] = std::fmod(float(13 * i + 2 * frame) + 0.5f, float(kTargetWidth));
        records[i].position[1] = float(10 + 20 * i) + 0.5f;
        records[i].phase = frame == 0 ? kTouchPhaseBegan : kTouchPhaseMoved;
        records[i].tapCount = 1;
    }
    PublishTouches(records, kTouches);
}

/// Warms `frame` up for a second of frames, then runs it once an iteration, counting the receivers' events.
template <class Frame>
void RunFrames(benchmark::State& state, const Scene& scene, Frame& frame)
{
    for (int i = 0; i < 60; ++i)
        frame();
    auto events = [&scene] {
        int64_t sum = 0;
        for (const bench_ui::TouchTarget* t : scene.touchTargets)
            sum += t->events;
        return sum;
    };
    const int64_t before = events();
    for (auto _ : state)
        frame();
    state.counters["events/frame"] = double(events() - before) / double(state.iterations());
}

void StandaloneModuleFrame(benchmark::State& state)
{
    Scene& scene = TheScene();
    QE::EventSystem::set_activeSystem(scene.system);
    auto frame = [&scene] {
        PublishFrameTouches(scene.frame++);
        scene.now += 1.0 / 60.0;
        scene.time->SetRealtimeThisFrame(scene.now);
        scene.input->ProcessInput();
        scene.system->Update();
        scene.input->InputEndFrame();
    };
    RunFrames(state, scene, frame);
}

/// The peer frame by hand: per finger the ray, the 2D query, the hover change and the drag.
void HandTouchFrame(benchmark::State& state)
{
    Scene& scene = TheScene();
    struct Finger
    {
        tollan::Ref<QE::PointerData> data;
        bench_ui::TouchTarget* hovered = nullptr;
        bench_ui::TouchTarget* pressed = nullptr;
    };
    std::vector<Finger> fingers(kTouches);
    for (Finger& f : fingers)
        f.data = QE::New<QE::PointerData>(tollan::Ref<QE::EventSystem>(scene.system));
    const float length = scene.camera->get_farClipPlane() - scene.camera->get_nearClipPlane();
    int frameNumber = 0;
    auto frame = [&] {
        const int n = frameNumber++;
        for (int i = 0; i < kTouches; ++i)
        {
            Finger& f = fingers[size_t(i)];
            const float x = std::fmod(float(13 * i + 2 * n) + 0.5f, float(kTargetWidth));
            const float y = float(10 + 20 * i) + 0.5f;
            f.data->currentPosition = QE::Vector2{x, y};
            const QE::Ray ray = scene.camera->ScreenPointToRay(QE::Vector3{x, y, 0.0f});
            QE::Vector2 origin{ray.m_Origin.x, ray.m_Origin.y};
            QE::Vector2 direction{ray.m_Direction.x, ray.m_Direction.y};
            QE::ArrayRef<QE::RaycastHit2D> hits(QE::Physics2D::INTERNAL_CALL_RaycastAll(
                &origin, &direction, length, -1, -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()));
            bench_ui::TouchTarget* hit = nullptr;
            if (hits.Length() > 0)
                hit = QE::GetComponentOf<bench_ui::TouchTarget>(
                          tollan::Ref<QE::Collider2D>(hits[0].m_Collider)->get_gameObject().Get())
                          .Get();
            if (hit != f.hovered)
            {
                if (f.hovered != nullptr)
                    f.hovered->OnPointerExited(f.data);
                if (hit != nullptr)
                    hit->OnPointerEntered(f.data);
                f.hovered = hit;
            }
            if (f.pressed == nullptr && hit != nullptr)
            {
                f.pressed = hit;
                hit->OnPointerPressed(f.data);
                hit->OnDragBegan(f.data);
            }
            else if (f.pressed != nullptr)
                f.pressed->OnDragged(f.data);
        }
    };
    RunFrames(state, scene, frame);
}
} // namespace

BENCHMARK(SendClicks);
BENCHMARK(CallClickReceivers);
BENCHMARK(StandaloneModuleFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(HandTouchFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
