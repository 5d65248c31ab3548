// A frame of particle drawing on the GL device: ten renderers of 1000 particles (one sorted by distance, one
// stretched, one with colour and size over the life, one playing a texture sheet) through the camera's batch,
// the geometry jobs and the draws, wall clock with the GPU work finished each frame; beside a hand-written
// loop writing the same 52-byte camera-facing vertices into one buffer and drawing them with the same quad
// index list. And the same set's simulation plus geometry jobs without drawing, per frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "Platform/Shell/ProcessorCount.h"
#include "Runtime/Camera/Interface/CurrentCamera.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Gfx/Core/Device/GfxBuffer.h"
#include "Runtime/Meshes/Dynamic/DynamicVBO.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Particles/Modules/ColorModules.h"
#include "Runtime/Particles/Modules/InitialModule.h"
#include "Runtime/Particles/Modules/SizeModules.h"
#include "Runtime/Particles/Modules/UVModule.h"
#include "Runtime/Particles/Renderer/BillboardGeometry.h"
#include "Runtime/Particles/Renderer/ParticleSystemRenderer.h"
#include "Runtime/Particles/Systems/ParticleSystem.h"
#include "Runtime/Particles/Systems/ParticleSystemSettings.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "bench/GLBenchDevice.h"
#include "bench/ObjectBenchRuntime.h"

namespace
{
constexpr int kRenderers = 10;
constexpr int kParticles = 1000;
constexpr int kTargetSize = 256;
constexpr float kFrame = 1.0f / 60.0f;

const char* const kParticleProgram = "#version 300 es\n"
                                     "#ifdef VERTEX\n"
                                     "in vec4 in_POSITION0;\nin vec4 in_COLOR0;\nout lowp vec4 vColor;\n"
                                     "uniform highp mat4 glstate_matrix_mvp;\n"
                                     "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; vColor = in_COLOR0; }\n"
                                     "#endif\n"
                                     "#ifdef FRAGMENT\n"
                                     "precision mediump float;\nin lowp vec4 vColor;\nout vec4 c;\n"
                                     "void main() { c = vColor; }\n"
                                     "#endif\n";

void SetConstant(MinMaxCurve& curve, float value)
{
    curve.minMaxState = kMinMaxCurveConstant;
    curve.scalar = value;
    curve.isOptimized = curve.BuildCurves(value);
}

ParticleClock g_Clock{kFrame, 0.02f, 0.0};

struct ParticleFixture
{
    GfxDeviceGLES* device = nullptr;
    RenderSurfaceHandle target;
    GpuProgram* program = nullptr;
    CreateGpuProgramOutput out;
    CameraRenderView view;
    std::vector<ParticleSystem*> systems;
    std::vector<BaseRenderer*> renderers;
    std::vector<BatchRecord> records;
    std::vector<ParticleBillboardVertex> handVertices;
    GfxBuffer* handBuffer = nullptr;
    GfxBuffer* handIndices = nullptr;
    VertexDeclaration* declaration = nullptr;
};

/// The particles of a system placed once, in a grid in front of the camera, with ages and speeds spread.
void PlaceParticles(ParticleSystemParticles& particles, int system)
{
    particles.SetCount(kParticles);
    for (int i = 0; i < kParticles; ++i)
    {
        const float x = float(i % 40) / 20.0f - 1.0f + 0.01f * float(system);
        const float y = float(i / 40) / 12.5f - 1.0f;
        particles.position[size_t(i)] = Vector3f{4.0f * x, 4.0f * y, -float(i % 7)};
        particles.velocity[size_t(i)] = Vector3f{0.5f * y, 0.3f + 0.1f * float(i % 5), 0.0f};
        particles.animatedVelocity[size_t(i)] = Vector3f{};
        particles.rotation[size_t(i)] = 0.01f * float(i);
        particles.size[size_t(i)] = 0.05f;
        particles.color[size_t(i)] = ColorRGBA32{255, uint8_t(i % 256), 64, 255};
        particles.randomSeed[size_t(i)] = uint32_t(i * 7919 + 1);
        particles.lifetime[size_t(i)] = float(i % 100);
        particles.invStartLifetime[size_t(i)] = 0.5f;
    }
}

ParticleFixture& GetParticleFixture()
{
    static ParticleFixture* s_Fixture = []
    {
        auto* f = new ParticleFixture;
        StartObjectBenchRuntime();
        InitPropertyNameRegistry();
        ParticleSystem::SetClockOverride(&g_Clock);
        f->device = &StartBenchDeviceGLES();
        f->target = CreateBenchTarget(*f->device, kTargetSize);
        f->program = CreateBenchProgram(kParticleProgram, f->out);
        f->view.worldToCamera.SetTranslate(Vector3f{0.0f, 0.0f, -10.0f});
        f->view.orthographic = true;
        f->view.farPlaneWorldWidth = 10.0f;
        f->view.farClip = 100.0f;
        for (int s = 0; s < kRenderers; ++s)
        {
            Quarn::GameObject* go = CreateGameObjectWithComponents("Particles", "Transform", "ParticleSystem", nullptr);
            auto* system = static_cast<ParticleSystem*>(go->FindComponentOfExactClass(ParticleSystem::kClassID));
            system->Stop();
            system->ResetFromContext();
            auto* renderer =
                static_cast<ParticleSystemRenderer*>(go->FindComponentOfExactClass(ParticleSystemRenderer::kClassID));
            SetConstant(system->GetEmissionModule().rate, 0.0f);
            system->GetInitialModule().maxNumParticles = 2 * kParticles;
            if (s == 0)
                renderer->m_SortMode = ParticleSystemRenderer::kSortByDistance;
            if (s == 1)
            {
                renderer->m_RenderMode = ParticleSystemRenderer::kStretchedBillboard;
                renderer->m_VelocityScale = 0.1f;
            }
            if (s == 2)
            {
                system->GetColorModule().SetEnabled(true);
                system->GetColorModule().gradient.minMaxState = kMinMaxGradientGradient;
                system->GetSizeModule().SetEnabled(true);
            }
            if (s == 3)
            {
                UVModule& sheet = system->GetUVModule();
                sheet.SetEnabled(true);
                sheet.tilesX = 4;
                sheet.tilesY = 2;
            }
            PlaceParticles(system->GetParticles(), s);
            f->systems.push_back(system);
            f->renderers.push_back(renderer);
            BatchRecord record;
            record.renderer = renderer;
            f->records.push_back(record);
        }
        GfxDeviceGLES& device = *f->device;
        f->handVertices.resize(size_t(kRenderers) * kParticles * 4);
        f->handBuffer = device.CreateVertexBuffer();
        device.UpdateBuffer(f->handBuffer, 0, 2, f->handVertices.size() * sizeof(ParticleBillboardVertex), nullptr, 0);
        // The same list the batch shares: 16384 quads.
        std::vector<uint16_t> indices(size_t(ParticleSystemRenderer::kMaxParticlesPerDraw) * 6);
        WriteParticleQuadIndices(indices.data(), indices.size());
        f->handIndices = device.CreateIndexBuffer();
        device.UpdateBuffer(f->handIndices, 0, 0, indices.size() * sizeof(uint16_t), indices.data(), 0);
        VertexChannelsInfo layout{};
        layout.channels[0] = ChannelInfo{0, 0, 0, 3};
        layout.channels[1] = ChannelInfo{0, 12, 0, 3};
        layout.channels[2] = ChannelInfo{0, 24, 2, 4};
        layout.channels[3] = ChannelInfo{0, 28, 0, 2};
        layout.channels[7] = ChannelInfo{0, 36, 0, 4};
        f->declaration = device.GetVertexDeclaration(layout);
        return f;
    }();
    return *s_Fixture;
}

/// A new frame: the dynamic VBO's chunks recycled (so the batch builds again), the target, program and
/// camera bound.
void NextFrame(ParticleFixture& f)
{
    f.device->EndFrame();
    f.device->AdvanceDynamicVBOFrame(AdvanceDynamicVBOFrame());
    BindFlatTarget(*f.device, f.target);
    GpuProgram* programs[6] = {nullptr, f.program};
    const GpuProgramParameters* params[6] = {nullptr, f.out.params};
    const uint8_t* buffers[6] = {};
    f.device->SetShadersThreadable(programs, params, buffers);
    Matrix4x4f projection;
    projection.SetOrtho(-5.0f, 5.0f, -5.0f, 5.0f, 0.3f, 100.0f);
    f.device->SetProjectionMatrix(projection);
    f.device->SetViewMatrix(f.view.worldToCamera);
}

void DrawThroughTheBatch(ParticleFixture& f)
{
    ParticleSystemRenderer::PrepareBatch(f.renderers.data(), kRenderers, f.view);
    ParticleSystemRenderer::RenderMultiple(f.records.data(), kRenderers, *f.out.channels);
}

/// Every particle's camera-facing corners (world axes: the camera looks down -Z unturned) with its colour and
/// the whole frame's texture coordinates, into one buffer drawn in runs of the shared index list.
void DrawByHand(ParticleFixture& f)
{
    size_t v = 0;
    for (ParticleSystem* system : f.systems)
    {
        const ParticleSystemParticles& p = system->GetParticles();
        for (size_t i = 0; i < p.GetCount(); ++i)
        {
            const Vector3f c = p.position[i];
            const float h = 0.5f * p.size[i];
            const float corners[4][4] = {{-h, h, 0, 1}, {h, h, 1, 1}, {h, -h, 1, 0}, {-h, -h, 0, 0}};
            for (const auto& k : corners)
            {
                ParticleBillboardVertex& out = f.handVertices[v++];
                out.position = Vector3f{c.x + k[0], c.y + k[1], c.z};
                out.normal = Vector3f{0.0f, 0.0f, 1.0f};
                out.color = p.color[i];
                out.u = k[2];
                out.v = k[3];
                out.tangent[0] = k[2];
                out.tangent[1] = k[3];
                out.tangent[2] = out.tangent[3] = 0.0f;
            }
        }
    }
    GfxDeviceGLES& device = *f.device;
    Matrix4x4f identity;
    identity.SetIdentity();
    device.SetWorldMatrix(identity);
    device.UpdateBuffer(f.handBuffer, 0, 2, v * sizeof(ParticleBillboardVertex), f.handVertices.data(), 0);
    const VertexStreamSource stream{f.handBuffer, sizeof(ParticleBillboardVertex)};
    const uint32_t quads = uint32_t(v / 4);
    for (uint32_t drawn = 0; drawn < quads; drawn += ParticleSystemRenderer::kMaxParticlesPerDraw)
    {
        const uint32_t n = std::min(quads - drawn, ParticleSystemRenderer::kMaxParticlesPerDraw);
        DrawBuffersRange range;
        range.indexCount = n * 6;
        range.vertexCount = n * 4;
        range.baseVertex = drawn * 4;
        device.DrawFromBuffers(f.handIndices, &stream, 1, &range, 1, f.declaration, *f.out.channels);
    }
}

void RunFrames(benchmark::State& state, void (*draw)(ParticleFixture&))
{
    ParticleFixture& f = GetParticleFixture();
    CreateJobSystem();
    NextFrame(f);
    draw(f);
    f.device->GetDispatch().Submit(0);
    for (auto _ : state)
    {
        NextFrame(f);
        draw(f);
        f.device->GetDispatch().Submit(0);
    }
    DestroyJobSystem();
    state.counters["particles"] = double(kRenderers * kParticles);
}

void BM_ParticleFrame_Batch(benchmark::State& state)
{
    RunFrames(state, DrawThroughTheBatch);
}

void BM_ParticleFrame_HandLoop(benchmark::State& state)
{
    RunFrames(state, DrawByHand);
}

/// The simulation of the same systems (kept emitting as many as die) and their geometry jobs, not drawn.
void BM_ParticleSimulationAndGeometry(benchmark::State& state)
{
    ParticleFixture& f = GetParticleFixture();
    SetProcessorCountOverride(int(state.range(0)) + 1);
    CreateJobSystem();
    for (ParticleSystem* system : f.systems)
    {
        SetConstant(system->GetInitialModule().startLifetime, 2.0f);
        SetConstant(system->GetEmissionModule().rate, float(kParticles) / 2.0f);
        system->Play();
    }
    for (auto _ : state)
    {
        g_Clock.time += kFrame;
        f.device->AdvanceDynamicVBOFrame(AdvanceDynamicVBOFrame());
        ParticleSystem::BeginUpdateAll();
        ParticleSystem::SyncJobs();
        ParticleSystemRenderer::PrepareBatch(f.renderers.data(), kRenderers, f.view);
        ParticleSystem::EndUpdateAll();
        f.device->EndAsyncFrame();
    }
    size_t live = 0;
    for (ParticleSystem* system : f.systems)
        live += system->GetParticleCount();
    state.counters["particles"] = double(live);
    DestroyJobSystem();
    ClearProcessorCountOverride();
}

BENCHMARK(BM_ParticleFrame_Batch)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ParticleFrame_HandLoop)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ParticleSimulationAndGeometry)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    return RunGLBenchmarks(argc, argv);
}
