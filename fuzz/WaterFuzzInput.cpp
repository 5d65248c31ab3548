// The water's fuzz input: a water object (mesh filter with its mesh, renderer over a 100 × 100 texture, trigger
// box, audio source, shape builder and water body) and two bodies with Rigidbody2D, a box and one with both a
// circle and a polygon, in a 2D world. From the input: the four handles, every float, int, bool and vector
// field the builder and the water declare (in class order), the bodies' shapes, places and velocities, the
// player tag on the second, and the drifts of the four handle transforms. The builder rebuilds, the water
// wakes, both bodies are inside it, and 120 fixed steps run: the water's FixedUpdate through its native
// behaviour, the world's step, the delayed calls (the splashes' timed destruction); a water of many thousand
// vertices stops early (kVertexStepBudget). Managed exceptions are the scripts' logged failures; a crash,
// undefined behaviour, a runaway allocation or a body at a position that is not finite is a fault.
#include "fuzz/WaterFuzzInput.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <cstring>
#include <string>

#include "Game/Game.h"
#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/Collector.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Field.h"
#include "Platform/Tollan/Type.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Utilities/GlobalRandom.h"
#include "Runtime/Objects/Behaviours/DelayedCallManager.h"
#include "Runtime/Objects/Lifecycle/AddComponent.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Managers/TagManager.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Physics2D/Core/Bodies/Rigidbody2D.h"
#include "Runtime/Physics2D/Core/Colliders/BoxCollider2D.h"
#include "Runtime/Physics2D/Core/Colliders/CircleCollider2D.h"
#include "Runtime/Physics2D/Core/Colliders/PolygonCollider2D.h"
#include "Runtime/Physics2D/Interface/IPhysics2D.h"
#include "Runtime/Physics2D/Core/Settings/Physics2DSettings.h"
#include "Runtime/Physics2D/Core/World/Physics2DManager.h"
#include "Runtime/Physics2D/Core/World/Physics2DState.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Scripting/Core/CommonScriptingClasses.h"
#include "Runtime/Scripting/Core/CoreScriptingClasses.h"
#include "Runtime/Scripting/Fields/TransferScriptFields.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Runtime/Scripting/Core/MonoManager.h"
#include "Runtime/Scripting/Core/ScriptingObjectBridge.h"
#include "Runtime/Scripting/Core/ScriptingThreads.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "ScriptingAPI/SDK/Script.h"
#include "ScriptingAPI/Tests/EngineApiTestSupport.h"
#include "fuzz/FuzzRuntime.h"
#include "fuzz/GameFuzzRuntime.h"
#include "fuzz/FuzzWords.h"

// The water makes no keyboard or notification call; its bodies' attached-body calls are the 2D module's own.
void EngineApiTests::RegisterKeyboardStandIns() {}
void EngineApiTests::RegisterNotificationStandIns() {}
void EngineApiTests::RegisterPhysics2DStandIns() {}

namespace WaterFuzz
{
namespace
{
namespace QE = QuarnEngine;

constexpr int kSteps = 120;
/// The vertices the steps may work over in all: a water of up to 2000 vertices runs every step, one at the
/// builder's limit of 65535 only a few (each step walks, and may rebuild, the whole mesh, and casts along
/// every segment under a body), so that no input runs for long.
constexpr int64_t kVertexStepBudget = 240000;
constexpr uint32_t kRandomSeed = 60;
/// Values the whole input may hold: the handles, the builder's and the water's fields, the bodies' and the
/// drifts, with room to spare.
constexpr int kFieldValues = 256;
/// The tag the water's player test looks for (the tag manager's built-in "Player").
constexpr uint16_t kPlayerTagIndex = 5;

TimeManager* gTime = nullptr;
DelayedCallManager* gDelayed = nullptr;
Physics2DManager* gWorld = nullptr;
Quarn::Material* gMaterial = nullptr;
double gFixedNow = 0.0;

/// The bytes of the input, four at a time.
using FieldBytes = FuzzWords;

template <class T>
T* NativeOn(Quarn::GameObject* go)
{
    return static_cast<T*>(go->FindComponentDerivedFrom(T::kClassID));
}

template <class T>
T* ManagedOf(::Object* object)
{
    return static_cast<T*>(static_cast<void*>(GetOrCreateScriptingWrapper(object)));
}

Quarn::Transform* TransformOf(Quarn::GameObject* go)
{
    return static_cast<Quarn::Transform*>(go->FindTransform());
}

/// Visits every float, int, bool, 2D and 3D vector field the instance's class chain in the game's image
/// declares (statics and runtime-only ones aside), in class order: `visit(address, flag)` once per four-byte
/// value (a vector's each coordinate), `flag` for a bool.
template <class Visit>
void VisitFields(tollan::Object* instance, Visit&& visit)
{
    const tollan::CoreClasses& core = tollan::GetCoreClasses();
    for (tollan::Class* klass = tollan::GetObjectClass(instance); klass != nullptr; klass = tollan::GetClassParent(klass))
    {
        if (tollan::GetClassImage(klass) != Game::GetGameClasses().image)
            break;
        for (tollan::Field* field : tollan::GetClassFields(klass))
        {
            if ((tollan::GetFieldFlags(field) & (tollan::kFieldStatic | tollan::kFieldNotSerialized)) != 0)
                continue;
            tollan::Class* type = tollan::GetTypeClass(tollan::GetFieldType(field));
            uint8_t* at = reinterpret_cast<uint8_t*>(instance) + tollan::GetFieldOffset(field);
            int values = 0;
            if (type == core.single || type == core.int32)
                values = 1;
            else if (type == QE::Vector2::ManagedClass())
                values = 2;
            else if (type == QE::Vector3::ManagedClass())
                values = 3;
            else if (type == core.boolean)
                visit(at, true);
            for (int i = 0; i < values; ++i)
                visit(at + 4 * i, false);
        }
    }
}

/// Writes the fields VisitFields visits from the input bytes.
void FillFields(tollan::Object* instance, FieldBytes& bytes)
{
    VisitFields(instance, [&](uint8_t* at, bool flag) {
        const uint32_t bits = bytes.Next();
        if (flag)
        {
            const bool value = (bits & 1u) != 0;
            std::memcpy(at, &value, sizeof value);
        }
        else
            std::memcpy(at, &bits, sizeof bits);
    });
}

/// Calls into the scripts the way the engine would, so that what they raise is only logged.
void Guarded(const std::function<void()>& call)
{
    (void)EngineApiTests::RaisedClass(call);
}

/// The objects of one run, destroyed at its end.
struct WaterRun
{
    std::vector<Quarn::GameObject*> roots;
    std::vector<Quarn::Transform*> bodies;
    Quarn::Transform* handles[4] = {};
    float drifts[4] = {};
    ::MonoBehaviour* water = nullptr;
    /// The water's mesh, an asset of no game object.
    ::Object* mesh = nullptr;

    Quarn::GameObject* Root(const char* name, const char* a = nullptr, const char* b = nullptr)
    {
        Quarn::GameObject* go = CreateGameObjectWithComponents(name, "Transform", a, b, nullptr);
        roots.push_back(go);
        return go;
    }
    ~WaterRun()
    {
        for (auto it = roots.rbegin(); it != roots.rend(); ++it)
            DestroyGameObjectImmediate(*it);
        DestroyObjectWithChecks(mesh, true);
    }
};

void MakeWater(WaterRun& run, FieldBytes& bytes)
{
    Quarn::GameObject* native = CreateGameObjectWithComponents("Water", "Transform", "MeshFilter", "MeshRenderer",
                                                               "BoxCollider2D", "AudioSource", nullptr);
    run.roots.push_back(native);
    native->SetActive(false);
    auto* go = ManagedOf<QE::GameObject>(native);
    QE::GetComponentOf<QE::Renderer>(go)->set_sharedMaterial(ManagedOf<QE::Material>(gMaterial));
    auto* mesh = static_cast<QE::Mesh*>(static_cast<void*>(tollan::NewObject(QE::Mesh::ManagedClass())));
    mesh->ConstructEmpty();
    QE::GetComponentOf<QE::MeshFilter>(go)->set_sharedMesh(mesh);
    run.mesh = ::Object::IDToPointer(mesh->GetInstanceID());
    QE::GetComponentOf<QE::BoxCollider2D>(go)->set_isTrigger(true);

    // The builder: the handles (top, bottom, left, right), then its fields, then the rebuild an editor makes.
    std::string error;
    auto* builderBehaviour = static_cast<::MonoBehaviour*>(
        AddComponent(native, ::MonoBehaviour::kClassID, Game::WaterShapeBuilder::ManagedClass(), &error));
    auto* builder = static_cast<Game::WaterShapeBuilder*>(static_cast<void*>(builderBehaviour->GetInstance()));
    for (int i = 0; i < 4; ++i)
    {
        const float x = bytes.NextFloat(), y = bytes.NextFloat();
        Guarded([&] { builder->AddHandle(QE::Vector2{x, y}); });
    }
    FillFields(builder, bytes);
    Guarded([&] { builder->Rebuild(); });

    // The water with its handle transforms and splash effect, woken once its fields are set.
    auto* waterBehaviour = static_cast<::MonoBehaviour*>(
        AddComponent(native, ::MonoBehaviour::kClassID, Game::WaterBody::ManagedClass(), &error));
    run.water = waterBehaviour;
    auto* water = static_cast<Game::WaterBody*>(static_cast<void*>(waterBehaviour->GetInstance()));
    FillFields(water, bytes);
    const uint32_t handleMask = bytes.Next();
    QE::Ref<QE::Transform>* handleFields[4] = {&water->topHandle, &water->bottomHandle, &water->leftHandle, &water->rightHandle};
    for (int i = 0; i < 4; ++i)
    {
        run.handles[i] = TransformOf(run.Root("Handle"));
        run.drifts[i] = bytes.Within(0.5f);
        *handleFields[i] = (handleMask >> i & 1u) != 0 ? ManagedOf<QE::Transform>(run.handles[i]) : nullptr;
    }
    water->splashPrefab = (handleMask >> 4 & 1u) != 0 ? ManagedOf<QE::GameObject>(run.Root("Splash", "MeshRenderer")) : nullptr;
    native->SetActive(true);
}

QE::Collider2D* MakeBodies(WaterRun& run, FieldBytes& bytes)
{
    // The box.
    Quarn::GameObject* box = run.Root("Crate", "Rigidbody2D", "BoxCollider2D");
    Quarn::Transform* boxTransform = TransformOf(box);
    boxTransform->SetPosition(Vector3f{bytes.Within(20.0f), bytes.Within(20.0f), 0.0f});
    boxTransform->SetLocalScale(Vector3f{bytes.Within(4.0f), bytes.Within(4.0f), 1.0f});
    boxTransform->SetLocalRotation(EulerToQuaternion(Vector3f{0.0f, 0.0f, bytes.Within(6.3f)}));
    NativeOn<BoxCollider2D>(box)->SetSize(Vector2f{bytes.Within(8.0f), bytes.Within(8.0f)});
    NativeOn<Rigidbody2D>(box)->SetVelocity(Vector2f{bytes.Within(50.0f), bytes.Within(50.0f)});
    run.bodies.push_back(boxTransform);

    // The circle and polygon on one body, perhaps the player.
    Quarn::GameObject* ball = run.Root("Barrel", "Rigidbody2D", "CircleCollider2D");
    std::string error;
    auto* polygon = static_cast<PolygonCollider2D*>(AddComponent(ball, PolygonCollider2D::kClassID, nullptr, &error));
    Quarn::Transform* ballTransform = TransformOf(ball);
    ballTransform->SetPosition(Vector3f{bytes.Within(20.0f), bytes.Within(20.0f), 0.0f});
    ballTransform->SetLocalScale(Vector3f{bytes.Within(4.0f), bytes.Within(4.0f), 1.0f});
    NativeOn<CircleCollider2D>(ball)->SetRadius(bytes.Within(4.0f));
    Polygon2D::Path path;
    const uint32_t corners = bytes.Next() % 9u;
    for (uint32_t i = 0; i < corners; ++i)
        path.push_back(Vector2f{bytes.NextFloat(), bytes.NextFloat()});
    if (polygon != nullptr)
        polygon->SetPath(0, path);
    NativeOn<Rigidbody2D>(ball)->SetVelocity(Vector2f{bytes.Within(50.0f), bytes.Within(50.0f)});
    if ((bytes.Next() & 1u) != 0)
        ball->SetTag(kPlayerTagIndex);
    run.bodies.push_back(ballTransform);
    return ManagedOf<QE::Collider2D>(NativeOn<BoxCollider2D>(box));
}

bool AllFinite(const WaterRun& run)
{
    for (const Quarn::Transform* transform : run.bodies)
    {
        const Vector3f p = transform->GetPosition();
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return false;
    }
    return true;
}
} // namespace

void Start()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    StartGameFuzzRuntime();
    InitPropertyNameRegistry();
    gTime = static_cast<TimeManager*>(::Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    gTime->Reset();
    gDelayed = static_cast<DelayedCallManager*>(
        ::Object::Produce(DelayedCallManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    SetManagerInSlot(kTimeManagerSlot, gTime);
    SetManagerInSlot(kDelayedCallManagerSlot, gDelayed);
    InstallTimeManagerClockSource();
    auto* settings =
        static_cast<Physics2DSettings*>(::Object::Produce(Physics2DSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    settings->Reset();
    SetManagerInSlot(kPhysics2DSettingsSlot, settings);
    gWorld = QUARN_NEW(Physics2DManager, kMemPhysics2D)();
    SetIPhysics2D(gWorld);
    GetPhysics2DState()->manager = gWorld;
    // The water's material: one texture repeat a world unit at the builder's default 100 pixels a unit.
    auto* texture = static_cast<Texture2D*>(::Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    texture->Reinitialize(100, 100, kTexFormatRGBA32, 0, 1, -1, 0);
    gMaterial = static_cast<Quarn::Material*>(
        ::Object::Produce(Quarn::Material::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    FastPropertyName mainTex;
    mainTex.Init("_MainTex");
    gMaterial->GetSavedProperties().m_TexEnvs[mainTex.index].m_Texture = texture;
}

bool Run(const uint8_t* data, size_t size)
{
    bool finite = true;
    // The sine components and ripples draw from the engine's random numbers: the same input, the same run.
    SeedRandomState(GetGlobalRandomState(), kRandomSeed);
    {
        WaterRun run;
        FieldBytes bytes{data, size};
        MakeWater(run, bytes);
        QE::Collider2D* box = MakeBodies(run, bytes);
        auto* water = static_cast<Game::WaterBody*>(static_cast<void*>(run.water->GetInstance()));
        auto* ball = ManagedOf<QE::Collider2D>(NativeOn<CircleCollider2D>(&run.bodies[1]->GetGameObject()));
        Guarded([&] { water->OnTriggerEnter2D(box); });
        Guarded([&] { water->OnTriggerEnter2D(ball); });
        int64_t vertexSteps = 0;
        for (int step = 0; step < kSteps && vertexSteps <= kVertexStepBudget; ++step)
        {
            gFixedNow += double(gTime->GetFixedTimestep());
            gTime->SetFrameTime(gFixedNow);
            gTime->SetFixedTime(gFixedNow);
            gTime->SetInsideFixedStep(true);
            for (int i = 0; i < 4; ++i)
            {
                const Vector3f p = run.handles[i]->GetPosition();
                run.handles[i]->SetPosition(Vector3f{p.x + run.drifts[i], p.y + run.drifts[i], 0.0f});
            }
            run.water->FixedUpdate();
            vertexSteps += 2 * int64_t(std::max(water->columnCount, 1));
            gWorld->FixedUpdate();
            gTime->SetInsideFixedStep(false);
            gDelayed->Update(kDelayedCallUpdate);
        }
        finite = AllFinite(run);
        // The splashes' timed destruction belongs to objects about to go.
        gDelayed->ClearAll();
    }
    // The run's managed objects (the water's lists and arrays, its mesh) go with it.
    tollan::CollectGarbage();
    tollan::RunPendingFinalizers();
    return finite;
}

namespace
{
/// The input as Run reads it, written value by value.
struct SeedBytes
{
    std::vector<uint8_t> bytes;

    void Word(uint32_t bits)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(bits >> (8 * i)));
    }
    void Float(float value)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        Word(bits);
    }
    void Floats(std::initializer_list<float> values)
    {
        for (float value : values)
            Float(value);
    }
    /// The instance's fields as VisitFields visits them.
    void Fields(tollan::Object* instance)
    {
        VisitFields(instance, [&](uint8_t* at, bool flag) {
            uint32_t bits = 0;
            if (flag)
                bits = *reinterpret_cast<const bool*>(at) ? 1u : 0u;
            else
                std::memcpy(&bits, at, sizeof bits);
            Word(bits);
        });
    }
};
} // namespace

std::vector<uint8_t> WorkingWater(int variant)
{
    SeedBytes seed;
    // Water 10 wide and 2 deep about the origin.
    seed.Floats({0.0f, 0.0f, 0.0f, -2.0f, -5.0f, -1.0f, 5.0f, -1.0f});
    Quarn::GameObject* holder = CreateGameObjectWithComponents("Defaults", "Transform", nullptr);
    holder->SetActive(false);
    std::string error;
    auto* builder = static_cast<::MonoBehaviour*>(
        AddComponent(holder, ::MonoBehaviour::kClassID, Game::WaterShapeBuilder::ManagedClass(), &error));
    auto* waterBehaviour = static_cast<::MonoBehaviour*>(
        AddComponent(holder, ::MonoBehaviour::kClassID, Game::WaterBody::ManagedClass(), &error));
    seed.Fields(builder->GetInstance());
    auto* water = static_cast<Game::WaterBody*>(static_cast<void*>(waterBehaviour->GetInstance()));
    water->waveMode = variant % 3;
    water->buoyancyMode = variant % 2;
    water->displaceWater = variant % 2 == 1;
    water->useTargetVolume = variant == 3;
    water->targetVolume = 4.0f;
    water->keepAreaOnResize = variant >= 2;
    seed.Fields(waterBehaviour->GetInstance());
    DestroyGameObjectImmediate(holder);
    // The handle transforms from the second variant on, drifting; a splash effect from the third.
    seed.Word(variant >= 1 ? (variant >= 2 ? 0x1Fu : 0x0Fu) : 0u);
    seed.Floats({0.002f, -0.0004f, -0.01f, 0.01f});
    // A crate falling in and a tumbling barrel.
    seed.Floats({-2.0f, 0.5f, 1.0f, 1.0f, 0.3f, 1.0f, 1.0f, 0.0f, -6.0f});
    seed.Floats({2.0f, 0.0f, 1.0f, 1.0f, 0.5f});
    seed.Word(5);
    seed.Floats({0.0f, 0.6f, -0.57f, 0.19f, -0.35f, -0.49f, 0.35f, -0.49f, 0.57f, 0.19f});
    seed.Floats({1.0f, -9.0f});
    seed.Word(variant >= 2 ? 1u : 0u);
    return seed.bytes;
}

std::vector<uint8_t> EveryFieldAs(uint32_t bits)
{
    std::vector<uint8_t> bytes;
    for (int field = 0; field < kFieldValues; ++field)
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(bits >> (8 * i)));
    return bytes;
}
} // namespace WaterFuzz
