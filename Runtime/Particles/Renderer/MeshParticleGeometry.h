// Mesh particle geometry: in the mesh render mode every particle is drawn as a transformed copy of one of the
// renderer's meshes. The main thread picks the vertex layout and each particle's mesh and splits the particles
// into at most eight segments of 16-bit addressable vertices; the geometry job writes the vertices and indices.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Gfx/Core/Device/VertexDeclaration.h"
#include "Runtime/Particles/Renderer/ParticleRenderSetup.h"

class MeshVertexFormat;
class ParticleSystemRenderer;
class SharedMeshData;
struct ParticleSystemParticles;

/// One mesh a job copies per particle.
struct MeshParticleMesh
{
    /// Float components of texture coordinate channels 0 ... 3 (0: absent).
    uint8_t uvDimensions[4] = {0, 0, 0, 0};
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    /// The renderer's cached triangle list.
    const uint16_t* triangles = nullptr;
    /// The mesh's vertex data, referenced by the job.
    SharedMeshData* shared = nullptr;
};

/// Where the segments end: one draw each.
struct MeshParticleSegments
{
    static constexpr int kMaxSegments = 8;
    uint16_t segmentCount = 0;
    int32_t particleEnd[kMaxSegments] = {};
    int32_t vertexEnd[kMaxSegments] = {};
    int32_t indexEnd[kMaxSegments] = {};

    int32_t VertexTotal() const { return segmentCount != 0 ? vertexEnd[segmentCount - 1] : 0; }
    int32_t IndexTotal() const { return segmentCount != 0 ? indexEnd[segmentCount - 1] : 0; }
};

struct MeshParticleData
{
    static constexpr int kMaxMeshes = 4;
    /// A segment holds fewer vertices than this, unless one particle's mesh alone has as many.
    static constexpr int32_t kSegmentVertices = 32768;
    /// What one chunk of the dynamic VBO takes in indices.
    static constexpr int64_t kMaxIndices = 65536 * 6;

    uint16_t meshCount = 0;
    uint16_t stride = 0;
    uint16_t uvChannelCount = 0;
    int32_t maxMeshVertexCount = 0;
    /// 0 (neither), 2 (normals) or 130 (normals and tangents).
    uint32_t normalTangentMask = 0;
    uint32_t channelMask = 0;
    /// The format of the layout (one stream, channels in the engine's order).
    MeshVertexFormat* vertexFormat = nullptr;
    VertexChannelsInfo layout{};
    MeshParticleSegments segments;
    MeshParticleMesh meshes[kMaxMeshes];
};

/// The mesh (0 ... `meshCount` - 1) a particle of this random seed is drawn with.
int ChooseParticleMesh(uint32_t randomSeed, int meshCount);

/// Fills `data` from the renderer's cached meshes and the particles: the used meshes (their shared data
/// referenced), the layout, the segments. Logs "Mesh particle system has too many vertices - some particles will
/// be ignored" once when more than eight segments would be needed. False (nothing referenced) without a
/// usable first mesh.
bool PrepareMeshParticleData(const ParticleSystemRenderer& renderer, const ParticleSystemParticles& particles,
                             MeshParticleData& data);
/// The layout of the used meshes of `data` (their texture channel counts and vertex data filled): normals and
/// tangents as the first mesh has them, each texture channel as wide as its widest use, the stride and format.
void BuildMeshParticleLayout(MeshParticleData& data);
/// The segments of the first `particleCount` particles, each drawing the mesh its random seed picks among the
/// meshes of `data`; false when some did not fit (into eight segments or one chunk's indices).
bool SplitMeshParticleSegments(const MeshParticleData& data, const ParticleSystemParticles& particles,
                               size_t particleCount, MeshParticleSegments& segments);
/// Gives back the references `data` holds on its meshes' vertex data.
void ReleaseMeshParticleData(MeshParticleData& data);

/// Writes the vertices and indices of the particles (already sorted and evaluated into `values`) into
/// `vertices` and `indices`, which hold `vertexCapacity` vertices of the layout's stride and `indexCapacity`
/// indices; the segments as written go to `written`. Reserved memory not reached is zeroed.
void WriteMeshParticleGeometry(const ParticleRenderSetup& setup, const ParticleRendererSettings& settings,
                               const ParticleSystemParticles& particles, const ParticleRenderValues& values,
                               const MeshParticleData& data, void* vertices, size_t vertexCapacity,
                               uint16_t* indices, size_t indexCapacity, MeshParticleSegments& written);
