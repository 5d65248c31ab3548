/*
 * Builds the geometry of one or more particle renderers inside a mapped chunk of the dynamic
 * vertex buffer. The caller creates jobs, fills in their setup, packs them into groups and hands
 * those to RunParticleGeometryJobs, which gives them one shared handle, starts them and waits on
 * it. A group job splits its mapped memory among its parts and runs each through
 * ParticleGeometryJob. Ownership moves along with the data: a part belongs to its group once
 * added, and the job functions free what they run, so a caller must not touch a job afterwards.
 */
#include "Runtime/Particles/Renderer/ParticleGeometryJob.h"

#include <cstdint>
#include <new>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Particles/Modules/UVModule.h"
#include "Runtime/Particles/Renderer/BillboardGeometry.h"

namespace
{
/// A job argument of type `T` in job memory, its output its own; null when memory cannot be had.
template <class T> T* NewJobArgument()
{
    void* memory = AllocateLabelled(sizeof(T), 16, kMemTempJobAlloc, kAllocateOptionNone, __FILE__, __LINE__);
    if (memory == nullptr)
        return nullptr;
    // Placement new runs the field initialisers in the raw memory, which is why freeing takes an
    // explicit destructor call before FreeLabelled.
    T* argument = new (memory) T();
    // The pointer aims into the object itself, so an argument has to stay at the address it was
    // built at.
    argument->output = &argument->out;
    return argument;
}
} // namespace

ParticleGeometryJobData* CreateParticleGeometryJob(ParticleSystem* system, size_t count)
{
    auto* job = NewJobArgument<ParticleGeometryJobData>();
    if (job == nullptr)
        return nullptr;
    // The index job is complete here: its null particle pointer later makes ParticleGeometryJob
    // write quad indices.
    if (system == nullptr || count == 0)
        return job;
    const bool sheet = system->GetUVModule().GetEnabled();
    const size_t arrays = sheet ? 3 : 2;
    // Colours, then sizes, then the sheet positions, in one block.
    auto* block = static_cast<uint8_t*>(AllocateLabelled(count * 4 * arrays, 16, kMemTempJobAlloc,
                                                         kAllocateOptionNone, __FILE__, __LINE__));
    if (block == nullptr)
    {
        // Particles and colours are still null at this point, so this frees just the bare job.
        DestroyParticleGeometryJob(job);
        return nullptr;
    }
    // Each element takes four bytes, so 100 particles with a sheet need 1200 bytes: colours from
    // 0, sizes from 400, sheet positions from 800. The colour pointer is also the start of the
    // block and the one it is freed through.
    job->renderValues.colors = reinterpret_cast<ColorRGBA32*>(block);
    job->renderValues.sizes = reinterpret_cast<float*>(block + count * 4);
    job->renderValues.sheetFrames = sheet ? reinterpret_cast<float*>(block + count * 8) : nullptr;
    job->renderValues.count = count;
    job->particles = &system->GetParticles();
    // This reference keeps the particles alive until DestroyParticleGeometryJob gives it back,
    // even if the system drops its own meanwhile.
    job->particles->Retain();
    job->modules = system->GetRenderModules();
    return job;
}

void DestroyParticleGeometryJob(ParticleGeometryJobData* job)
{
    if (job == nullptr)
        return;
    ReleaseMeshParticleData(job->mesh);
    if (job->particles != nullptr)
        ParticleSystem::ReleaseRenderData(job->particles, job->modules);
    if (job->renderValues.colors != nullptr)
        FreeLabelled(job->renderValues.colors, kMemTempJobAlloc);
    job->~ParticleGeometryJobData();
    FreeLabelled(job, kMemTempJobAlloc);
}

void ParticleGeometryJob(AsyncBufferJobArg* argument)
{
    auto* job = static_cast<ParticleGeometryJobData*>(argument);
    // The kinds of job are told apart by their data: meshes with particles, particles alone, or
    // neither for the index job.
    if (job->mesh.meshCount > 0 && job->particles != nullptr)
    {
        // Without memory nothing is drawn.
        MeshParticleSegments written;
        if (job->out.vertexData != nullptr)
        {
            // This has to precede the write: it sorts the particles and fills the colours and
            // sizes the vertices are made from.
            PrepareParticleRenderData(job->setup, job->settings, *job->particles, job->modules, job->renderValues);
            WriteMeshParticleGeometry(job->setup, job->settings, *job->particles, job->renderValues, job->mesh,
                                      job->out.vertexData, job->meshVertexCapacity,
                                      static_cast<uint16_t*>(job->out.indexData), job->out.indexCountOrBytes, written);
        }
        // Stored even when no memory was mapped; the segment count is then 0.
        if (job->writtenSegments != nullptr)
            *job->writtenSegments = written;
    }
    else if (job->out.vertexData != nullptr && job->particles != nullptr)
    {
        PrepareParticleRenderData(job->setup, job->settings, *job->particles, job->modules, job->renderValues);
        // The device counts vertices in units of the job's stride.
        const size_t vertices = job->out.vertexCountOrBytes * (job->vertexStride / sizeof(ParticleBillboardVertex));
        WriteBillboardVertices(job->setup, job->settings, *job->particles, job->renderValues,
                               static_cast<ParticleBillboardVertex*>(job->out.vertexData), vertices);
    }
    else if (job->out.indexData != nullptr && job->particles == nullptr)
        WriteParticleQuadIndices(static_cast<uint16_t*>(job->out.indexData), job->out.indexCountOrBytes);
    // Reached on every path, also when nothing was written, so the particle reference is given
    // back in each case.
    DestroyParticleGeometryJob(job);
}

DynamicVBOChunkHandle RunParticleGeometryJobs(GfxDevice& device, void (*run)(AsyncBufferJobArg*),
                                              AsyncBufferJobArg* const* jobs, size_t count, int32_t topology)
{
    const uint32_t handle = device.GetAsyncHandleList().Allocate();
    // The handle must be in place before the device starts the jobs, since a worker may begin at
    // once.
    for (size_t i = 0; i < count; ++i)
        jobs[i]->handle = handle;
    device.ExecuteAsyncWithDynamicVBO(run, jobs, int(count), topology, nullptr);
    // Without workers nothing runs the jobs: they run here.
    if (GetJobQueue() == nullptr)
        for (size_t i = 0; i < count; ++i)
            run(jobs[i]);
    // The arguments may already have been freed by their own job functions, so the result is taken
    // from the device.
    const AsyncDynamicVBOChunk shared = device.GetAsyncDynamicVBOChunk();
    // The chunk is released for drawing once its jobs are done.
    device.WaitOnAsyncHandle(handle);
    return DynamicVBOChunkHandle{shared.vertices, shared.indices, shared.id, shared.frame};
}

ParticleGeometryJobGroup* CreateParticleGeometryJobGroup()
{
    return NewJobArgument<ParticleGeometryJobGroup>();
}

bool AddParticleGeometryJobPart(ParticleGeometryJobGroup& group, ParticleGeometryJobData* part)
{
    // A stride of 0 marks a part without vertices, which fits any group. The checks come before
    // the first change, so a refused part leaves the group as it was and stays with the caller.
    if (part == nullptr || group.partCount == ParticleGeometryJobGroup::kMaxParts ||
        (part->vertexStride != 0 && group.vertexStride != 0 && part->vertexStride != group.vertexStride))
        return false;
    if (part->vertexStride != 0)
    {
        group.vertexStride = part->vertexStride;
        group.vertexCount += part->vertexCount;
    }
    group.indexCount += part->indexCount;
    group.parts[group.partCount++] = part;
    return true;
}

void ParticleGeometryGroupJob(AsyncBufferJobArg* argument)
{
    auto* group = static_cast<ParticleGeometryJobGroup*>(argument);
    auto* vertices = static_cast<uint8_t*>(group->out.vertexData);
    auto* indices = static_cast<uint16_t*>(group->out.indexData);
    for (uint32_t k = 0; k < group->partCount; ++k)
    {
        ParticleGeometryJobData* part = group->parts[k];
        const bool writesVertices = part->vertexStride != 0 && part->vertexCount != 0;
        part->out.vertexData = writesVertices ? vertices : nullptr;
        part->out.vertexCountOrBytes = writesVertices ? part->vertexCount : 0;
        part->out.indexData = part->indexCount != 0 ? indices : nullptr;
        part->out.indexCountOrBytes = part->indexCount;
        // The cursors move by the part's declared sizes and before it runs, because running it
        // frees it. After a part of 100 quads the next one starts 100 strides further on, in step
        // with the running quad total PrepareBatch turns into draw offsets.
        if (vertices != nullptr && writesVertices)
            vertices += size_t(part->vertexStride) * part->vertexCount;
        if (indices != nullptr)
            indices += part->indexCount;
        ParticleGeometryJob(part);
    }
    group->~ParticleGeometryJobGroup();
    FreeLabelled(group, kMemTempJobAlloc);
}
