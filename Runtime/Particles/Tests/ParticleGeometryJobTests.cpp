// A particle geometry job on a worker while the main thread destroys its system: the job still reads the
// particle block and the render modules it holds a reference to (the destroyed system emptied the block, so
// it writes every reserved vertex as nothing to draw) and frees them itself.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Particles/Modules/UVModule.h"
#include "Runtime/Particles/Renderer/ParticleGeometryJob.h"
#include "Runtime/Particles/Tests/ParticleGeometryTestSupport.h"
#include "Runtime/Particles/Tests/ParticleSystemTestSupport.h"

using ParticleSystemTests::ParticleSystemFixture;

namespace
{
std::atomic<bool> g_SystemGone{false};

/// Waits until the main thread has destroyed the system, then runs the geometry job.
void RunAfterTheSystemIsGone(void* job)
{
    while (!g_SystemGone.load(std::memory_order_acquire))
        std::this_thread::yield();
    ParticleGeometryJob(static_cast<ParticleGeometryJobData*>(job));
}
} // namespace

TEST_F(ParticleSystemFixture, AJobWhoseSystemIsDestroyedWhileItRunsFinishesThenFreesTheParticlesAndModules)
{
    CreateJobSystem();
    ParticleSystem* system = MakeSystem("short-lived");
    UVModule& sheet = system->GetUVModule();
    sheet.SetEnabled(true);
    sheet.tilesX = 4;
    sheet.tilesY = 2;
    ParticleSystemTests::SetConstant(sheet.frameOverTime, 0.6f);
    ParticleGeometryTests::FillParticles(system->GetParticles(), 50);
    for (size_t i = 0; i < 50; ++i)
        system->GetParticles().color[i] = ColorRGBA32{10, 20, 30, uint8_t(i)};
    ParticleGeometryJobData* job = CreateParticleGeometryJob(system, 50);
    ASSERT_NE(job, nullptr);
    job->setup.worldToCamera = ParticleGeometryTests::CameraAt(Vector3f{0.0f, 0.0f, 10.0f});
    job->setup.maxSizeConst = 100.0f;
    job->setup.tilesX = 4;
    job->setup.tilesY = 2;
    std::vector<ParticleBillboardVertex> vertices(200);
    std::memset(static_cast<void*>(vertices.data()), 0xCD, vertices.size() * sizeof(ParticleBillboardVertex));
    job->vertexStride = 4 * sizeof(ParticleBillboardVertex);
    job->out.vertexData = vertices.data();
    job->out.vertexCountOrBytes = 50;

    g_SystemGone = false;
    JobFence fence;
    ScheduleJob(fence, &RunAfterTheSystemIsGone, job);
    DestroyObjectWithChecks(&system->GetGameObject(), true);
    g_SystemGone.store(true, std::memory_order_release);
    SyncJobFence(fence);
    DestroyJobSystem();
    const auto* bytes = reinterpret_cast<const uint8_t*>(vertices.data());
    for (size_t b = 0; b < vertices.size() * sizeof(ParticleBillboardVertex); ++b)
        ASSERT_EQ(bytes[b], 0) << b;
}
