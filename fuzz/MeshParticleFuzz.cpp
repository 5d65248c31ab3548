// Mesh particles from arbitrary words: up to four meshes of 0, 1, a few or up to 65,000 vertices with hostile
// channel sets (missing positions, half-float or wide texture coordinates, tangents or not), triangle lists
// with indices past the vertices or none (the list a strip or line sub-mesh leaves), and up to 300 particles
// with NaN and huge positions, sizes and rotations; the layout, the segments and the writer, whose vertices and
// indices go into buffers with guard bytes, reserved as the segments say or fewer: nothing may be written
// outside them, no more than eight segments may be made and every index must address its own segment.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "Runtime/Meshes/Mesh/SharedMeshData.h"
#include "Runtime/Meshes/VertexData/VertexLayout.h"
#include "Runtime/Particles/Renderer/MeshParticleGeometry.h"
#include "Runtime/Particles/Systems/ParticleSystemParticles.h"
#include "fuzz/FuzzCoreRuntime.h"
#include "fuzz/FuzzWords.h"
#include "fuzz/ParticleFuzzInput.h"

using ParticleFuzz::GuardedBuffer;
using ParticleFuzz::Hostile;

namespace
{
constexpr size_t kMostParticles = 300;

/// One mesh's vertex data and triangle list made from the words.
struct FuzzMesh
{
    std::unique_ptr<SharedMeshData> shared = std::make_unique<SharedMeshData>();
    std::vector<uint16_t> triangles;
};

bool MakeMesh(FuzzWords& words, FuzzMesh& mesh, MeshParticleMesh& used)
{
    static const uint32_t kCounts[] = {0, 1, 3, 7, 1000, 40000, 65000};
    const uint32_t vertexCount = words.Next() % 4u == 0 ? kCounts[words.Next() % 7u] : words.Next() % 64u;
    VertexChannelFormats formats;
    std::memcpy(formats, kDefaultVertexChannelFormats, sizeof(formats));
    uint32_t channels = words.Next() % 8u == 0 ? 0u : 1u;
    const uint32_t extras = words.Next();
    if (extras & 1u)
        channels |= 1u << kShaderChannelNormal;
    if (extras & 2u)
        channels |= 1u << kShaderChannelColor;
    if (extras & 4u)
        channels |= 1u << kShaderChannelTangent;
    for (int j = 0; j < 4; ++j)
        if ((extras >> (3 + j)) & 1u)
        {
            channels |= 1u << (kShaderChannelTexCoord0 + j);
            formats[kShaderChannelTexCoord0 + j].dimension = uint8_t(1 + (extras >> (8 + 2 * j)) % 4u);
            if ((extras >> (16 + j)) & 1u)
                formats[kShaderChannelTexCoord0 + j].format = kVertexFormatFloat16;
        }
    VertexData& vertices = mesh.shared->m_VertexData;
    vertices.Resize(vertexCount, channels, 0, kSingleVertexStreamMasks, formats);
    if (vertexCount != 0 && vertices.GetDataPtr() == nullptr)
        return false;
    uint8_t* bytes = vertices.GetDataPtr();
    for (uint32_t b = 0; b < vertices.GetDataSize(); b += 4)
    {
        const float value = Hostile(words);
        std::memcpy(bytes + b, &value, std::min<size_t>(4, vertices.GetDataSize() - b));
    }
    // A list, a list with indices past the vertices, or none (what a strip of one triangle or a line leaves).
    const uint32_t indices = words.Next() % 4u == 0 ? 0u : 3u * (words.Next() % 40u);
    for (uint32_t i = 0; i < indices; ++i)
        mesh.triangles.push_back(uint16_t(words.Next() % 3u == 0 ? words.Next() : (vertexCount ? words.Next() % vertexCount : 0)));
    used.shared = mesh.shared.get();
    used.vertexCount = vertexCount;
    used.indexCount = uint32_t(mesh.triangles.size());
    used.triangles = mesh.triangles.data();
    for (int j = 0; j < 4; ++j)
    {
        const bool usable = vertices.HasChannel(kShaderChannelTexCoord0 + j) &&
                            vertices.GetChannel(kShaderChannelTexCoord0 + j).format == kVertexFormatFloat32;
        used.uvDimensions[j] = usable ? vertices.GetChannel(kShaderChannelTexCoord0 + j).dimension : 0;
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartFuzzCoreRuntime(true);
    FuzzWords words{data, size};
    MeshParticleData mesh;
    FuzzMesh meshes[MeshParticleData::kMaxMeshes];
    const int meshCount = int(1 + words.Next() % MeshParticleData::kMaxMeshes);
    for (int m = 0; m < meshCount; ++m)
    {
        if (!MakeMesh(words, meshes[m], mesh.meshes[m]))
            return 0;
        mesh.maxMeshVertexCount = std::max(mesh.maxMeshVertexCount, int32_t(mesh.meshes[m].vertexCount));
    }
    mesh.meshCount = uint16_t(meshCount);
    BuildMeshParticleLayout(mesh);

    ParticleSystemParticles particles;
    const size_t count = words.Next() % (kMostParticles + 1);
    particles.EnableAxisOfRotation();
    if (words.Next() % 2u == 0)
        particles.Enable3DRotation();
    if (!particles.SetCount(count))
        return 0;
    for (size_t i = 0; i < count; ++i)
    {
        particles.position[i] = Vector3f{Hostile(words), Hostile(words), Hostile(words)};
        particles.axisOfRotation[i] = Vector3f{Hostile(words), Hostile(words), Hostile(words)};
        particles.rotation[i] = Hostile(words);
        if (particles.uses3DRotation)
            particles.rotationX[i] = particles.rotationY[i] = Hostile(words);
        particles.randomSeed[i] = words.Next();
    }
    MeshParticleSegments segments;
    SplitMeshParticleSegments(mesh, particles, count, segments);
    if (segments.segmentCount > MeshParticleSegments::kMaxSegments)
        __builtin_trap();

    ParticleRenderSetup setup;
    setup.hasSheet = words.Next() % 2u;
    setup.tilesX = uint16_t(words.Next() % 70000u);
    setup.tilesY = uint16_t(words.Next() % 30000u);
    setup.frameCount = float(uint32_t(setup.tilesX) * uint32_t(setup.tilesY));
    setup.tileWidth = 1.0f / float(setup.tilesX);
    setup.tileHeight = 1.0f / float(setup.tilesY);
    setup.renderScale = Vector3f{Hostile(words), 1.0f, Hostile(words)};
    ParticleRendererSettings settings;
    settings.pivot = Vector3f{Hostile(words), Hostile(words), Hostile(words)};
    std::vector<ColorRGBA32> colors(count, ColorRGBA32{255, 128, 0, 255});
    std::vector<float> sizes(count), frames(count);
    for (size_t i = 0; i < count; ++i)
    {
        sizes[i] = Hostile(words);
        frames[i] = Hostile(words);
    }
    ParticleRenderValues values;
    values.colors = colors.data();
    values.sizes = sizes.data();
    values.sheetFrames = setup.hasSheet ? frames.data() : nullptr;
    values.count = count;

    // Reserved as the segments say, or less (the sort may have changed which mesh comes first).
    size_t vertexCapacity = size_t(segments.VertexTotal()), indexCapacity = size_t(segments.IndexTotal());
    if (words.Next() % 3u == 0)
        vertexCapacity -= std::min<size_t>(vertexCapacity, words.Next() % 2000u);
    if (words.Next() % 3u == 0)
        indexCapacity -= std::min<size_t>(indexCapacity, words.Next() % 2000u);
    GuardedBuffer vertexBuffer(vertexCapacity * mesh.stride);
    GuardedBuffer indexBuffer(indexCapacity * sizeof(uint16_t));
    MeshParticleSegments written;
    WriteMeshParticleGeometry(setup, settings, particles, values, mesh, vertexBuffer.Data(), vertexCapacity,
                              static_cast<uint16_t*>(indexBuffer.Data()), indexCapacity, written);
    vertexBuffer.Check();
    indexBuffer.Check();
    if (written.segmentCount > MeshParticleSegments::kMaxSegments || size_t(written.VertexTotal()) > vertexCapacity ||
        size_t(written.IndexTotal()) > indexCapacity)
        __builtin_trap();
    // Every index stays within its own segment's vertices.
    uint16_t indices[1];
    for (int k = 0; k < written.segmentCount; ++k)
    {
        const int32_t v0 = k > 0 ? written.vertexEnd[k - 1] : 0, i0 = k > 0 ? written.indexEnd[k - 1] : 0;
        for (int32_t x = i0; x < written.indexEnd[k]; ++x)
        {
            std::memcpy(indices, static_cast<const uint8_t*>(indexBuffer.Data()) + size_t(x) * 2, 2);
            if (indices[0] >= written.vertexEnd[k] - v0)
                __builtin_trap();
        }
    }
    return 0;
}
