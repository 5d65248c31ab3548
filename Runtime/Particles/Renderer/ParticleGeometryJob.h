// ParticleGeometryJob: one particle renderer's geometry for one camera, built on a job worker into the chunk
// the device mapped: the job's data (setup, settings copy, render values, a counted reference to the system's
// particles and its eight render modules, the mesh particle data), the job function, and the quad index job all
// billboard renderers of a batch share; and the groups of such jobs one worker runs one after the other.
#pragma once

#include <cstddef>
#include <cstdint>

class GfxDevice;

#include "Runtime/Gfx/Core/Async/AsyncBufferJobs.h"
#include "Runtime/Meshes/Dynamic/DynamicVBO.h"
#include "Runtime/Particles/Renderer/MeshParticleGeometry.h"
#include "Runtime/Particles/Renderer/ParticleRenderSetup.h"
#include "Runtime/Particles/Systems/ParticleSystem.h"

/// One job's data, allocated from job memory and freed by the job itself. The device fills `output` with the
/// mapped vertices and indices; a job without particles is the quad index job.
struct ParticleGeometryJobData : AsyncBufferJobArg
{
    AsyncBufferJobOutput out;
    ParticleRenderSetup setup;
    ParticleRenderValues renderValues;
    ParticleRendererSettings settings;
    /// A counted reference; null for the quad index job.
    ParticleSystemParticles* particles = nullptr;
    ParticleRenderModules modules;
    /// The mesh particle layout, segments and meshes (`meshCount` 0 for billboards).
    MeshParticleData mesh;
    /// Where a mesh job writes the segments as it laid them out (the renderer's, which outlives the build).
    MeshParticleSegments* writtenSegments = nullptr;
    /// Vertices a mesh job may write.
    size_t meshVertexCapacity = 0;
};

/// A job's data for `count` particles of `system` (the block retained, the render values allocated, three
/// arrays with the texture-sheet module enabled), or with `system` null the index job's; null when memory
/// cannot be had.
ParticleGeometryJobData* CreateParticleGeometryJob(ParticleSystem* system, size_t count);
/// Frees what `job` holds and the job itself, dropping its reference to the particles (the last one frees
/// the block and its modules).
void DestroyParticleGeometryJob(ParticleGeometryJobData* job);

/// Runs `count` jobs of function `run` into one shared dynamic-VBO chunk of `topology` (on the job workers, or
/// here when there are none) and waits for them; the chunk they wrote (id -1 when the device gave none).
DynamicVBOChunkHandle RunParticleGeometryJobs(GfxDevice& device, void (*run)(AsyncBufferJobArg*),
                                              AsyncBufferJobArg* const* jobs, size_t count, int32_t topology);

/// The job function: the setup completed, the particles sorted and evaluated, their vertices written; or the
/// quad indices; then the job's clean-up.
void ParticleGeometryJob(AsyncBufferJobArg* argument);

/// Several renderers' jobs that one worker runs one after the other (a worker woken for a few thousand
/// particles costs more than building them): their vertices and indices follow each other in the group's part
/// of the chunk, in the order they were added, as their own jobs would have them laid out.
struct ParticleGeometryJobGroup : AsyncBufferJobArg
{
    static constexpr uint32_t kMaxParts = 64;
    AsyncBufferJobOutput out;
    ParticleGeometryJobData* parts[kMaxParts] = {};
    uint32_t partCount = 0;
};

/// An empty group from job memory; null when memory cannot be had.
ParticleGeometryJobGroup* CreateParticleGeometryJobGroup();
/// Adds `part` (the group now owns it): its vertices and indices join the group's; false (the part not taken)
/// when the group is full or the part's vertex stride differs from the group's.
bool AddParticleGeometryJobPart(ParticleGeometryJobGroup& group, ParticleGeometryJobData* part);
/// The group's job function: each part handed its share of the group's vertices and indices and run as its own
/// job (which frees it), then the group freed.
void ParticleGeometryGroupJob(AsyncBufferJobArg* argument);
