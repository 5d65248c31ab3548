// The particle renderers' batch for one camera: one geometry job per renderer whose geometry is not built for
// this view in this frame, all laid out in one shared chunk of the device's dynamic VBO with one quad index
// list, the jobs (in groups of a few thousand particles) run by the device's asynchronous buffer jobs; and the
// draws of each renderer's part.
#include <algorithm>
#include <cstring>

#include "Runtime/Camera/Interface/CurrentCamera.h"
#include "Runtime/Gfx/Builtins/VertexChannelMap.h"
#include "Runtime/Gfx/Core/Async/AsyncBufferJobs.h"
#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Meshes/Mesh/MeshVertexFormat.h"
#include "Runtime/Particles/Renderer/BillboardGeometry.h"
#include "Runtime/Particles/Renderer/ParticleGeometryJob.h"
#include "Runtime/Particles/Renderer/ParticleSystemRenderer.h"
#include "Runtime/Particles/Systems/ParticleFrameArray.h"
#include "Runtime/Particles/Systems/ParticleSystem.h"
#include "Runtime/Shaders/Core/Properties/ShaderPropertySheet.h"

namespace
{
/// The chunk counts billboard vertices in quads: one particle's four corners.
constexpr uint32_t kQuadBytes = 4 * sizeof(ParticleBillboardVertex);
/// A job group takes renderers until it holds this many particles: fewer workers are woken for small ones.
constexpr uint32_t kParticlesPerJob = 2048;
} // namespace

void ParticleSystemRenderer::PrepareBatch(BaseRenderer* const* renderers, int count, Camera* camera)
{
    CameraRenderView view;
    if (renderers != nullptr && count > 0 && GetCameraRenderView(camera, view))
        PrepareBatch(renderers, count, view);
}

void ParticleSystemRenderer::PrepareBatch(BaseRenderer* const* renderers, int count, const CameraRenderView& view)
{
    if (renderers == nullptr || count <= 0 || !IsGfxDeviceCreated())
        return;
    GfxDevice& device = GetGfxDevice();
    DynamicVBO* vbo = device.GetDynamicVBO();
    if (vbo == nullptr)
        return;
    const bool nativeQuads = GetGraphicsCaps().hasNativeQuads;
    const size_t n = size_t(count);
    ParticleFrameArray<AsyncBufferJobArg*, kBatchStackRenderers> records(n + 1);
    ParticleFrameArray<ParticleSystemRenderer*, kBatchStackRenderers> built(n);
    if (records.capacity < n + 1 || built.capacity < n)
        return;
    bool scheduled = false;
    for (size_t next = 0; next < n;)
    {
        // One chunk's group: renderers in list order until the chunk would pass what it can hold.
        size_t jobs = 0, groups = 0;
        uint64_t quads = 0;
        uint32_t largest = 0, grouped = 0;
        ParticleGeometryJobGroup* open = nullptr;
        for (; next < n; ++next)
        {
            auto* renderer = dynamic_cast<ParticleSystemRenderer*>(renderers[next]);
            // Mesh particles build in chunks of their own.
            if (renderer == nullptr || renderer->m_RenderMode == kMeshParticles)
                continue;
            if (vbo->IsHandleValid(renderer->m_GeometryChunk) &&
                std::memcmp(&renderer->m_GeometryCamera, &view.worldToCamera, sizeof(Matrix4x4f)) == 0)
                continue;
            ParticleSystem* system = renderer->GetParticleSystem();
            const uint32_t particles =
                system != nullptr ? uint32_t(std::min<size_t>(system->GetParticleCount(), kMaxParticlesPerChunk)) : 0;
            if (jobs > 0 && quads + particles > kMaxParticlesPerChunk)
                break;
            renderer->m_GeometryParticleCount = particles;
            renderer->m_GeometryCamera = view.worldToCamera;
            renderer->m_GeometryChunk = DynamicVBOChunkHandle{};
            if (particles == 0)
                continue;
            ParticleGeometryJobData* job = CreateParticleGeometryJob(system, particles);
            if (job != nullptr && (open == nullptr || grouped >= kParticlesPerJob ||
                                   open->partCount == ParticleGeometryJobGroup::kMaxParts))
            {
                open = CreateParticleGeometryJobGroup();
                grouped = 0;
                if (open != nullptr)
                    records.data[groups++] = open;
            }
            if (job == nullptr || open == nullptr)
            {
                DestroyParticleGeometryJob(job);
                renderer->m_GeometryParticleCount = 0;
                continue;
            }
            SetupParticleRenderData(job->setup, *renderer, *system, view);
            job->settings = CopyParticleRendererSettings(*renderer);
            job->vertexStride = kQuadBytes;
            job->vertexCount = particles;
            renderer->m_GeometryVertexOffset = int32_t(quads * kQuadBytes);
            renderer->m_GeometryIndexOffset = 0;
            renderer->m_GeometryDrawMatrix = job->setup.simulationToWorld;
            quads += particles;
            grouped += particles;
            largest = std::max(largest, particles);
            AddParticleGeometryJobPart(*open, job);
            built.data[jobs] = renderer;
            ++jobs;
        }
        if (jobs == 0)
            continue;
        size_t arguments = groups;
        // Without native quads every billboard renderer draws with one shared list of quad indices, written by
        // the last group after its renderers (or by a group of its own when that one is full).
        if (!nativeQuads)
            if (ParticleGeometryJobData* indexJob = CreateParticleGeometryJob(nullptr, 0))
            {
                indexJob->indexCount = std::min(largest, kMaxParticlesPerDraw) * 6;
                ParticleGeometryJobGroup* indexGroup = open;
                if (indexGroup == nullptr || indexGroup->partCount == ParticleGeometryJobGroup::kMaxParts)
                    if ((indexGroup = CreateParticleGeometryJobGroup()) != nullptr)
                        records.data[arguments++] = indexGroup;
                if (indexGroup != nullptr)
                    AddParticleGeometryJobPart(*indexGroup, indexJob);
                else
                    DestroyParticleGeometryJob(indexJob);
            }
        const DynamicVBOChunkHandle chunk =
            RunParticleGeometryJobs(device, &ParticleGeometryGroupJob, records.data, arguments,
                                    nativeQuads ? kPrimitiveQuads : kPrimitiveTriangles);
        for (size_t j = 0; j < jobs; ++j)
            built.data[j]->m_GeometryChunk = chunk;
        scheduled = true;
    }
    if (PrepareMeshBatch(renderers, count, view))
        scheduled = true;
    if (scheduled)
        ParticleSystem::SetRenderFence(device.InsertCpuFence());
}

void ParticleSystemRenderer::RenderMultiple(const BatchRecord* records, int count, const VertexChannelMap& channels)
{
    if (records == nullptr || count <= 0 || !IsGfxDeviceCreated())
        return;
    GfxDevice& device = GetGfxDevice();
    DynamicVBO* vbo = device.GetDynamicVBO();
    if (vbo == nullptr)
        return;
    RenderMeshParticles(records, count, channels);
    // Billboard vertices are in world space.
    Matrix4x4f identity;
    identity.SetIdentity();
    device.SetWorldMatrixAndType(identity, 0);
    const bool nativeQuads = GetGraphicsCaps().hasNativeQuads;
    VertexDeclaration* declaration = nullptr;
    for (int i = 0; i < count; ++i)
    {
        const auto* renderer = dynamic_cast<const ParticleSystemRenderer*>(records[i].renderer);
        if (renderer == nullptr || renderer->m_RenderMode == kMeshParticles ||
            renderer->m_GeometryParticleCount == 0 || !vbo->IsHandleValid(renderer->m_GeometryChunk))
            continue;
        if (declaration == nullptr)
            declaration = GetMeshVertexFormatManager()
                              .GetMeshVertexFormatForChannels(kParticleBillboardChannels)
                              ->GetVertexDeclaration(channels.sourceMask, nullptr);
        if (const ShaderPropertySheet* sheet = renderer->GetPropertySheet())
            device.SetShaderProperties(*sheet);
        for (uint32_t drawn = 0; drawn < renderer->m_GeometryParticleCount; drawn += kMaxParticlesPerDraw)
        {
            const uint32_t particles = std::min(renderer->m_GeometryParticleCount - drawn, kMaxParticlesPerDraw);
            const DynamicVBODrawParams range{int32_t(sizeof(ParticleBillboardVertex)),
                                             renderer->m_GeometryVertexOffset + int32_t(drawn * kQuadBytes),
                                             int32_t(4 * particles), 0, nativeQuads ? 0 : int32_t(6 * particles)};
            vbo->SubmitChunk(renderer->m_GeometryChunk, channels, kParticleBillboardChannels, declaration, &range);
        }
    }
}
