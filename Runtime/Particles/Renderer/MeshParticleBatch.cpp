// The mesh particle renderers' part of a camera's particle batch: one geometry job per renderer, laid out one
// after another in chunks of their own (triangle lists with 16-bit indices), and one draw per segment.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numeric>

#include "Runtime/Camera/Interface/CurrentCamera.h"
#include "Runtime/Gfx/Builtins/VertexChannelMap.h"
#include "Runtime/Gfx/Core/Async/AsyncBufferJobs.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Meshes/Mesh/MeshVertexFormat.h"
#include "Runtime/Particles/Renderer/MeshParticleGeometry.h"
#include "Runtime/Particles/Renderer/ParticleGeometryJob.h"
#include "Runtime/Particles/Renderer/ParticleSystemRenderer.h"
#include "Runtime/Particles/Systems/ParticleFrameArray.h"
#include "Runtime/Particles/Systems/ParticleSystem.h"
#include "Runtime/Shaders/Core/Properties/ShaderPropertySheet.h"

namespace
{
/// A chunk counts a mesh job's vertices in fours, so that eight full segments fit in one chunk.
constexpr uint32_t kVerticesPerUnit = 4;
/// What one chunk of the dynamic VBO takes.
constexpr uint64_t kChunkUnits = 65536;

/// The chunk's running layout, the way the device lays its jobs out: each job at a multiple of its own
/// stride, the chunk counted in the common multiple of the strides.
struct ChunkLayout
{
    // Byte end of the last job added, not yet rounded up for the stride of the next one.
    uint64_t offset = 0;
    // Least common multiple of the strides added so far. 0 marks an empty chunk and is tested
    // before each use, as an lcm with 0 is 0 and Fits would divide by it.
    uint64_t stride = 0;
    // A count of 16-bit indices, not bytes; it is doubled where it becomes an offset.
    uint64_t indices = 0;

    // Rounds up so that a job's start is a whole number of its own strides: with 1000 bytes used
    // and a stride of 192, the job starts at 1152.
    uint64_t StartOf(uint64_t jobStride) const { return (offset + jobStride - 1) / jobStride * jobStride; }
    /// Whether a job of `units` units of `jobStride` bytes and `jobIndices` indices still fits.
    bool Fits(uint64_t jobStride, uint64_t units, uint64_t jobIndices) const
    {
        // Strides of 144 and 192 give a common stride of 576, so adding a job can coarsen the unit
        // in which the whole chunk is counted.
        const uint64_t common = stride == 0 ? jobStride : std::lcm(stride, jobStride);
        const uint64_t end = StartOf(jobStride) + jobStride * units;
        // The end is also held within INT32_MAX because the byte offsets are narrowed to int32_t
        // when they are stored in the renderer.
        return (end + common - 1) / common <= kChunkUnits && end <= uint64_t(INT32_MAX) &&
               indices + jobIndices <= uint64_t(MeshParticleData::kMaxIndices);
    }
    // Places the job and returns its start in bytes. Nothing is checked here: the caller asks Fits
    // first, except for the first job of a chunk.
    uint64_t Add(uint64_t jobStride, uint64_t units, uint64_t jobIndices)
    {
        const uint64_t start = StartOf(jobStride);
        stride = stride == 0 ? jobStride : std::lcm(stride, jobStride);
        offset = start + jobStride * units;
        indices += jobIndices;
        return start;
    }
};
} // namespace

// Packs as many renderers as fit into a chunk, runs their jobs, then goes on with the next chunk.
// Returns true when at least one chunk was scheduled, so false also covers the case where each
// renderer was reused, empty or of another kind.
bool ParticleSystemRenderer::PrepareMeshBatch(BaseRenderer* const* renderers, int count, const CameraRenderView& view)
{
    GfxDevice& device = GetGfxDevice();
    DynamicVBO* vbo = device.GetDynamicVBO();
    const size_t n = size_t(count);
    ParticleFrameArray<AsyncBufferJobArg*, kBatchStackRenderers> records(n);
    ParticleFrameArray<ParticleSystemRenderer*, kBatchStackRenderers> built(n);
    if (vbo == nullptr || records.capacity < n || built.capacity < n)
        return false;
    bool scheduled = false;
    // Only the inner loop advances `next`. A renderer that does not fit stops that loop without
    // being passed, and so becomes the first candidate of the next chunk.
    for (size_t next = 0; next < n;)
    {
        size_t jobs = 0;
        ChunkLayout layout;
        for (; next < n; ++next)
        {
            auto* renderer = dynamic_cast<ParticleSystemRenderer*>(renderers[next]);
            if (renderer == nullptr || renderer->m_RenderMode != kMeshParticles)
                continue;
            // Geometry that is still valid and was built for the same view matrix is kept. The
            // comparison is bytewise, so 0.0 against -0.0 counts as a change and merely costs a
            // rebuild.
            if (vbo->IsHandleValid(renderer->m_GeometryChunk) &&
                std::memcmp(&renderer->m_GeometryCamera, &view.worldToCamera, sizeof(Matrix4x4f)) == 0)
                continue;
            ParticleSystem* system = renderer->GetParticleSystem();
            const size_t particles = system != nullptr ? system->GetParticleCount() : 0;
            MeshParticleData data;
            // A false result comes with no mesh references taken, so this branch has nothing to
            // release.
            if (particles == 0 || !PrepareMeshParticleData(*renderer, system->GetParticles(), data))
            {
                renderer->m_GeometryParticleCount = 0;
                renderer->m_GeometryCamera = view.worldToCamera;
                renderer->m_GeometryChunk = DynamicVBOChunkHandle{};
                renderer->m_MeshParticleData = MeshParticleData{};
                continue;
            }
            // The job is sized in units of four vertices: a 48-byte vertex gives a stride of 192,
            // and 10 vertices give 3 units. The exact 10 is kept as meshVertexCapacity.
            const uint64_t jobStride = uint64_t(data.stride) * kVerticesPerUnit;
            const uint64_t vertices = uint64_t(data.segments.VertexTotal());
            const uint64_t units = (vertices + kVerticesPerUnit - 1) / kVerticesPerUnit;
            const uint64_t indices = uint64_t(data.segments.IndexTotal());
            // The first job is taken without this test. Otherwise one too large for an empty chunk
            // would be put off again and again and the outer loop would not end.
            if (jobs > 0 && !layout.Fits(jobStride, units, indices))
            {
                // The renderer is prepared afresh for the next chunk, so the references taken for
                // this attempt are given back.
                ReleaseMeshParticleData(data);
                break;
            }
            renderer->m_GeometryParticleCount = uint32_t(particles);
            renderer->m_GeometryCamera = view.worldToCamera;
            renderer->m_GeometryChunk = DynamicVBOChunkHandle{};
            ParticleGeometryJobData* job = CreateParticleGeometryJob(system, particles);
            if (job == nullptr)
            {
                ReleaseMeshParticleData(data);
                renderer->m_GeometryParticleCount = 0;
                renderer->m_MeshParticleData = MeshParticleData{};
                continue;
            }
            SetupParticleRenderData(job->setup, *renderer, *system, view);
            job->settings = CopyParticleRendererSettings(*renderer);
            // From here the job's copy carries the mesh references; the renderer's copy has its
            // mesh entries cleared below so that they are not released twice.
            job->mesh = data;
            job->meshVertexCapacity = size_t(vertices);
            job->vertexStride = uint32_t(jobStride);
            job->vertexCount = uint32_t(units);
            job->indexCount = uint32_t(indices);
            // The renderer keeps the layout; the job holds the references on the meshes.
            renderer->m_MeshParticleData = data;
            for (MeshParticleMesh& mesh : renderer->m_MeshParticleData.meshes)
                mesh = MeshParticleMesh{};
            // The split made above only sized the reservation. The job replaces it with the
            // segments it really wrote, and the draws must follow those.
            job->writtenSegments = &renderer->m_MeshParticleData.segments;
            // Must be read before Add, which already counts this job's indices.
            renderer->m_GeometryIndexOffset = int32_t(layout.indices * 2);
            renderer->m_GeometryVertexOffset = int32_t(layout.Add(jobStride, units, indices));
            renderer->m_GeometryDrawMatrix = job->setup.simulationToWorld;
            records.data[jobs] = job;
            built.data[jobs] = renderer;
            ++jobs;
        }
        // Reached when the remaining renderers were all skipped; `next` is then at the end and the
        // outer loop stops.
        if (jobs == 0)
            continue;
        // The jobs write the segments into the renderers: they are done before the renderers are read again.
        const DynamicVBOChunkHandle chunk =
            RunParticleGeometryJobs(device, &ParticleGeometryJob, records.data, jobs, kPrimitiveTriangles);
        // All jobs of the chunk share one handle and differ only in the offsets stored above.
        for (size_t j = 0; j < jobs; ++j)
            built.data[j]->m_GeometryChunk = chunk;
        scheduled = true;
    }
    return scheduled;
}

// Draws what PrepareMeshBatch left in the renderers: one submit per non-empty segment, all from
// the shared chunk. Renderers whose chunk is no longer valid are passed over, not rebuilt.
void ParticleSystemRenderer::RenderMeshParticles(const BatchRecord* records, int count,
                                                 const VertexChannelMap& channels)
{
    GfxDevice& device = GetGfxDevice();
    DynamicVBO* vbo = device.GetDynamicVBO();
    for (int i = 0; i < count; ++i)
    {
        const auto* renderer = dynamic_cast<const ParticleSystemRenderer*>(records[i].renderer);
        if (renderer == nullptr || renderer->m_RenderMode != kMeshParticles || renderer->m_GeometryParticleCount == 0 ||
            !vbo->IsHandleValid(renderer->m_GeometryChunk))
            continue;
        const MeshParticleData& data = renderer->m_MeshParticleData;
        if (data.meshCount == 0 || data.vertexFormat == nullptr)
            continue;
        VertexDeclaration* declaration = data.vertexFormat->GetVertexDeclaration(channels.sourceMask, nullptr);
        // The vertices are written in simulation space, so the matrix kept from the time of the
        // build takes them to the world.
        device.SetWorldMatrixAndType(renderer->m_GeometryDrawMatrix, 0);
        if (const ShaderPropertySheet* sheet = renderer->GetPropertySheet())
            device.SetShaderProperties(*sheet);
        const MeshParticleSegments& segments = data.segments;
        for (int k = 0; k < segments.segmentCount; ++k)
        {
            // The ends are running totals: with vertexEnd 60000 and 66000, the second segment
            // starts at 60000 and has 6000 vertices.
            const int32_t vertexStart = k > 0 ? segments.vertexEnd[k - 1] : 0;
            const int32_t indexStart = k > 0 ? segments.indexEnd[k - 1] : 0;
            const int32_t vertices = segments.vertexEnd[k] - vertexStart;
            const int32_t indices = segments.indexEnd[k] - indexStart;
            if (vertices <= 0 || indices <= 0)
                continue;
            // The vertex offset moves to the segment's first vertex because the indices count from
            // there. The stride is that of one vertex here, not the four-vertex unit used for the
            // reservation.
            const DynamicVBODrawParams range{int32_t(data.stride),
                                             renderer->m_GeometryVertexOffset + int32_t(data.stride) * vertexStart,
                                             vertices, renderer->m_GeometryIndexOffset + 2 * indexStart, indices};
            vbo->SubmitChunk(renderer->m_GeometryChunk, channels, data.channelMask, declaration, &range);
        }
    }
}
