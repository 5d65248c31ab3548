// A particle system read from arbitrary bytes by every reader kind (stream, byte-swapped stream, tolerant in
// either byte order) into a system on an active game object, then played with prewarm and simulated for 120
// frames of 1/60 s through the update hooks, with a restarting Simulate between: nothing crashes or reads
// outside an array, growth beyond the particle block's limit is refused, and a prewarm ends in bounded time.
// The input's last word sets the scene around the system: collision planes on transforms with rotations that
// are not numbers, zero or huge, a world query service (a floor that checks its rays), voxel sizes and
// collision-shape budgets at their extremes, the system placed at ±1e30, and sub-emitter cycles (the system its
// own sub-emitter, or two systems read from the same bytes naming each other).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Particles/Modules/CollisionModule.h"
#include "Runtime/Particles/Modules/InitialModule.h"
#include "Runtime/Particles/Modules/SubModule.h"
#include "Runtime/Particles/Systems/ParticleSystem.h"
#include "Runtime/Particles/Systems/ParticleSystemSettings.h"
#include "Runtime/Player/Modules/ModuleInterfaces.h"
#include "Runtime/Serialize/Transfer/Streams/StreamBinaryReader.h"
#include "Runtime/Serialize/Transfer/Streams/SwappedStreamBinaryReader.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTreeBuilder.h"
#include "fuzz/FuzzRuntime.h"
#include "fuzz/RecordReaderFuzz.h"

namespace
{
/// The harness's own bound on the particles of one system, so that an input runs in bounded time; the
/// block's limit refuses anything above its own.
constexpr int32_t kMostParticles = 4096;
constexpr int kFrames = 120;

ParticleClock g_Clock{1.0f / 60.0f, 0.02f, 0.0};

const TypeTree& Layout()
{
    static TypeTree* tree = []
    {
        auto* built = new TypeTree();
        Quarn::GameObject* go = CreateGameObjectWithComponents("Layout", "Transform", "ParticleSystem", nullptr);
        TypeTreeBuilder builder(*built, 0);
        go->FindComponentOfExactClass(ParticleSystem::kClassID)->TransferTypeTree(builder);
        DestroyGameObjectImmediate(go);
        return built;
    }();
    return *tree;
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInfinity = std::numeric_limits<float>::infinity();

/// The scene the input's last word asks for, field by field (0 leaves the stored value or adds nothing).
struct Scene
{
    explicit Scene(uint32_t word)
        : planeRotation(word & 7u), voxelSize((word >> 3) & 7u), shapes((word >> 6) & 3u), cycle((word >> 8) & 3u),
          position((word >> 10) & 3u), worldService((word >> 12) & 1u), collisionType((word >> 13) & 3u)
    {
    }
    uint32_t planeRotation, voxelSize, shapes, cycle, position, worldService, collisionType;
};

/// A floor at y = 0 for the particles' world query: it traps on rays it was not promised and answers the
/// segments that cross it.
struct FloorQuery : IRaycast
{
    int32_t ParticleRaycasts(const CircleCastRequest2D* rays, int32_t rayCount, CircleCastResult2D* hits, uint32_t,
                             bool, int32_t maxShapes, bool) override
    {
        if (rayCount < 0 || (rayCount > 0 && (rays == nullptr || hits == nullptr)))
            __builtin_trap();
        if (maxShapes <= 0)
            return 0;
        int32_t found = 0;
        for (int32_t r = 0; r < rayCount; ++r)
        {
            const CircleCastRequest2D& ray = rays[r];
            if (ray.id < 0 || ray.id >= rayCount)
                __builtin_trap();
            if (!(ray.start.y >= 0.0f && ray.end.y < 0.0f))
                continue;
            const float t = ray.start.y / (ray.start.y - ray.end.y);
            CircleCastResult2D& hit = hits[found++];
            hit = CircleCastResult2D{};
            hit.id = ray.id;
            hit.point = ray.start + (ray.end - ray.start) * t;
            hit.normal = Vector3f{0.0f, 1.0f, 0.0f};
            hit.colliderInstanceID = -2;
        }
        return found;
    }
};

Quaternionf PlaneRotation(uint32_t kind, int plane)
{
    switch (kind == 7 ? uint32_t(plane % 6) + 1 : kind)
    {
    case 2:
        return Quaternionf{kNaN, kNaN, kNaN, kNaN};
    case 3:
        return Quaternionf{0.0f, 0.0f, 0.0f, 0.0f};
    case 4:
        return Quaternionf{kInfinity, 0.0f, -kInfinity, 1.0f};
    case 5:
        return Quaternionf{1e30f, -1e30f, 1e30f, 1e30f};
    case 6:
        return Quaternionf{0.0f, 0.0f, kNaN, 1.0f};
    default:
        return Quaternionf{0.0f, 0.0f, 0.0f, 1.0f};
    }
}

ParticleSystem* AddSystem(const char* name, std::vector<Quarn::GameObject*>& objects)
{
    Quarn::GameObject* go = CreateGameObjectWithComponents(name, "Transform", "ParticleSystem", nullptr);
    objects.push_back(go);
    return static_cast<ParticleSystem*>(go->FindComponentOfExactClass(ParticleSystem::kClassID));
}

/// The collision and sub-emitter settings and references the scene asks for, set after loading as a script
/// would set them (past the after-load check). The system's own game object is the first of `objects` (the
/// stored component names one of its own, which the read takes).
void Arrange(ParticleSystem& system, ParticleSystem* partner, const Scene& scene,
             std::vector<Quarn::GameObject*>& objects)
{
    CollisionModule& collision = system.GetCollisionModule();
    if (scene.collisionType != 0)
    {
        collision.SetEnabled(true);
        collision.type = scene.collisionType == 1 ? CollisionModule::kPlanes : CollisionModule::kWorld;
        collision.collisionMode = 0;
        collision.quality = int32_t(scene.collisionType) - 1;
    }
    if (scene.planeRotation != 0)
        for (int i = 0; i < CollisionModule::kMaxPlanes; ++i)
        {
            Quarn::GameObject* plane = CreateGameObjectWithComponents("Plane", "Transform", nullptr);
            objects.push_back(plane);
            auto* transform = static_cast<Quarn::Transform*>(plane->FindTransform());
            transform->SetRotation(PlaneRotation(scene.planeRotation, i));
            transform->SetPosition(Vector3f{0.0f, i == 5 ? 1e30f : -1.0f, 0.0f});
            collision.planes[i] = TransformReference(transform->GetInstanceID());
        }
    static const float kVoxelSizes[] = {0.0f, 0.0f, -1.0f, kNaN, 1e-30f, 1e30f, -kInfinity, 1e-45f};
    if (scene.voxelSize != 0)
        collision.voxelSize = kVoxelSizes[scene.voxelSize];
    static const int32_t kShapes[] = {0, 0, 0x7FFFFFFF, -1};
    if (scene.shapes != 0)
        collision.maxCollisionShapes = kShapes[scene.shapes];
    static const float kPlaces[] = {0.0f, 1e30f, -1e30f, kNaN};
    if (scene.position != 0)
        static_cast<Quarn::Transform*>(objects.front()->FindTransform())
            ->SetPosition(Vector3f{kPlaces[scene.position], kPlaces[scene.position], 0.0f});
    if (scene.cycle == 0)
        return;
    SubModule& sub = system.GetSubModule();
    sub.SetEnabled(true);
    for (int slot = 0; slot < SubModule::kSlots; ++slot)
        sub.slots[slot] = ParticleSystemReference(
            (scene.cycle == 1 || (scene.cycle == 3 && slot % 2 == 0) || partner == nullptr) ? system.GetInstanceID()
                                                                                            : partner->GetInstanceID());
    if (partner == nullptr)
        return;
    SubModule& back = partner->GetSubModule();
    back.SetEnabled(true);
    for (int slot = 0; slot < SubModule::kSlots; ++slot)
        back.slots[slot] = ParticleSystemReference(slot % 2 == 0 ? system.GetInstanceID() : partner->GetInstanceID());
}

/// A system read by `read` into the scene, played and run; its game objects are destroyed again.
template <class Read> void RunSystem(Read read, const Scene& scene)
{
    std::vector<Quarn::GameObject*> objects;
    ParticleSystem* system = AddSystem("Fuzzed", objects);
    ParticleSystem* partner = scene.cycle >= 2 ? AddSystem("Partner", objects) : nullptr;
    for (ParticleSystem* each : {system, partner})
    {
        if (each == nullptr)
            continue;
        read(*each);
        InitialModule& initial = each->GetInitialModule();
        initial.maxNumParticles = initial.maxNumParticles < kMostParticles ? initial.maxNumParticles : kMostParticles;
        each->AwakeAfterLoad(kAwakeActivated);
    }
    Arrange(*system, partner, scene, objects);
    FloorQuery floor;
    if (scene.worldService != 0)
        SetIRaycast(&floor);
    system->Play(true);
    for (int frame = 0; frame < kFrames; ++frame)
    {
        g_Clock.time += g_Clock.deltaTime;
        ParticleSystem::BeginUpdateAll();
        if (frame == kFrames / 2)
        {
            ParticleSystem::SyncJobs();
            system->Simulate(0.5f, true);
            system->Play(true);
        }
        ParticleSystem::EndUpdateAll();
    }
    ParticleSystem::SyncJobs();
    SetIRaycast(nullptr);
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
        DestroyGameObjectImmediate(*it);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartFuzzRuntime(true);
    ParticleSystem::SetClockOverride(&g_Clock);
    std::vector<uint8_t> bytes;
    if (!TakeRecordFuzzInput(data, size, bytes))
        return 0;
    uint32_t word = 0;
    for (size_t i = size >= 4 ? size - 4 : 0, shift = 0; i < size; ++i, shift += 8)
        word |= uint32_t(data[i]) << shift;
    const Scene scene(word);
    RunSystem(
        [&](ParticleSystem& system)
        { ReadStreamedFuzzRecord<StreamBinaryReader>(bytes, [&](StreamBinaryReader& r) { system.TransferRead(r); }); },
        scene);
    RunSystem(
        [&](ParticleSystem& system)
        {
            ReadStreamedFuzzRecord<SwappedStreamBinaryReader>(bytes, [&](SwappedStreamBinaryReader& r)
                                                              { system.TransferSwappedRead(r); });
        },
        scene);
    for (bool swapped : {false, true})
        RunSystem(
            [&](ParticleSystem& system) {
                ReadTolerantFuzzRecord(bytes, Layout(), swapped,
                                       [&](TolerantBinaryReader& r) { system.TransferTolerantRead(r); });
            },
            scene);
    return 0;
}
