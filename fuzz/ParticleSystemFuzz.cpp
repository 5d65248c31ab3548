// A particle system read from arbitrary bytes by every reader kind (stream, byte-swapped stream, tolerant in
// either byte order) into a system on an active game object, then played with prewarm and simulated for 120
// frames of 1/60 s through the update hooks, with a restarting Simulate between: nothing crashes or reads
// outside an array, growth beyond the particle block's limit is refused, and a prewarm ends in bounded time.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Particles/Modules/InitialModule.h"
#include "Runtime/Particles/Systems/ParticleSystem.h"
#include "Runtime/Particles/Systems/ParticleSystemSettings.h"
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

/// A system read by `read`, played and run; its game object is destroyed again.
template <class Read> void RunSystem(Read read)
{
    Quarn::GameObject* go = CreateGameObjectWithComponents("Fuzzed", "Transform", "ParticleSystem", nullptr);
    auto* system = static_cast<ParticleSystem*>(go->FindComponentOfExactClass(ParticleSystem::kClassID));
    read(*system);
    InitialModule& initial = system->GetInitialModule();
    initial.maxNumParticles = initial.maxNumParticles < kMostParticles ? initial.maxNumParticles : kMostParticles;
    system->AwakeAfterLoad(kAwakeActivated);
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
    DestroyGameObjectImmediate(go);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartFuzzRuntime(true);
    ParticleSystem::SetClockOverride(&g_Clock);
    std::vector<uint8_t> bytes;
    if (!TakeRecordFuzzInput(data, size, bytes))
        return 0;
    RunSystem(
        [&](ParticleSystem& system)
        { ReadStreamedFuzzRecord<StreamBinaryReader>(bytes, [&](StreamBinaryReader& r) { system.TransferRead(r); }); });
    RunSystem(
        [&](ParticleSystem& system)
        {
            ReadStreamedFuzzRecord<SwappedStreamBinaryReader>(bytes, [&](SwappedStreamBinaryReader& r)
                                                              { system.TransferSwappedRead(r); });
        });
    for (bool swapped : {false, true})
        RunSystem(
            [&](ParticleSystem& system)
            {
                ReadTolerantFuzzRecord(bytes, Layout(), swapped,
                                       [&](TolerantBinaryReader& r) { system.TransferTolerantRead(r); });
            });
    return 0;
}
