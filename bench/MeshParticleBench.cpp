// Mesh particle geometry: 40 particles each drawn as a copy of one 1000-vertex mesh (positions, normals, colours,
// one texture channel) written by the geometry job's writer, beside a hand loop that turns, scales and moves the
// same vertices, tints their colours and offsets the same indices into an array of the same layout.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Meshes/Mesh/SharedMeshData.h"
#include "Runtime/Meshes/VertexData/VertexLayout.h"
#include "Runtime/Particles/Renderer/MeshParticleGeometry.h"
#include "Runtime/Particles/Systems/ParticleSystemParticles.h"

namespace
{
constexpr uint32_t kVertices = 1000;
// These make 998 triangles; the hand loop reads this many entries of triangles per particle, so
// the two must stay equal.
constexpr uint32_t kIndices = 2994;
constexpr size_t kParticles = 40;

// Input and output shared by both benchmarks. data and values are given raw pointers into
// triangles, shared, colors and sizes, so those must keep their storage while the scene is in use.
struct Scene
{
    std::unique_ptr<SharedMeshData> shared = std::make_unique<SharedMeshData>();
    std::vector<uint16_t> triangles;
    MeshParticleData data;
    ParticleSystemParticles particles;
    std::vector<ColorRGBA32> colors;
    std::vector<float> sizes;
    ParticleRenderValues values;
    std::vector<uint8_t> vertices;
    std::vector<uint16_t> indices;

    Scene()
    {
        VertexData& v = shared->m_VertexData;
        const uint32_t channels = 1u | (1u << kShaderChannelNormal) | (1u << kShaderChannelColor) |
                                  (1u << kShaderChannelTexCoord0);
        v.Resize(kVertices, channels, 0, kSingleVertexStreamMasks, kDefaultVertexChannelFormats);
        StrideIterator<Vector3f> positions = v.GetChannelIterator<Vector3f>(kShaderChannelVertex);
        StrideIterator<Vector3f> normals = v.GetChannelIterator<Vector3f>(kShaderChannelNormal);
        StrideIterator<ColorRGBA32> tints = v.GetChannelIterator<ColorRGBA32>(kShaderChannelColor);
        // Typed as one float though two are stored per vertex: &uvs[i] is the first of vertex i's
        // pair and the second follows it in memory.
        StrideIterator<float> uvs = v.GetChannelIterator<float>(kShaderChannelTexCoord0);
        for (uint32_t i = 0; i < kVertices; ++i)
        {
            const float a = float(i) * 0.01f;
            positions[i] = Vector3f{std::cos(a), std::sin(a), float(i % 7) * 0.1f};
            normals[i] = Vector3f{0.0f, 0.0f, 1.0f};
            tints[i] = ColorRGBA32{255, 200, 100, 255};
            (&uvs[i])[0] = float(i % 10) * 0.1f;
            (&uvs[i])[1] = float(i / 10 % 10) * 0.1f;
        }
        // Steps of 7 wrapped at 1000: entry 143 gives 1001 % 1000 = 1, so vertices are referenced
        // out of order but stay below kVertices.
        for (uint32_t i = 0; i < kIndices; ++i)
            triangles.push_back(uint16_t((i * 7) % kVertices));
        data.meshCount = 1;
        data.meshes[0] = MeshParticleMesh{{2, 0, 0, 0}, kVertices, kIndices, triangles.data(), shared.get()};
        data.maxMeshVertexCount = kVertices;
        BuildMeshParticleLayout(data);
        particles.EnableAxisOfRotation();
        particles.SetCount(kParticles);
        for (size_t i = 0; i < kParticles; ++i)
        {
            particles.position[i] = Vector3f{float(i), 0.5f * float(i % 3), 0.0f};
            // The hand loop's quaternion assumes this y axis and an angle in radians; another axis
            // here needs a change there too.
            particles.axisOfRotation[i] = Vector3f{0.0f, 1.0f, 0.0f};
            particles.rotation[i] = 0.1f * float(i);
            particles.randomSeed[i] = uint32_t(i);
        }
        colors.assign(kParticles, ColorRGBA32{255, 128, 64, 255});
        sizes.assign(kParticles, 0.5f);
        values.colors = colors.data();
        values.sizes = sizes.data();
        values.count = kParticles;
        // The split comes before the resizes, which use its totals. The hand loop writes 40 * 1000
        // vertices and 40 * 2994 = 119760 indices without a bounds check, so the totals must cover
        // them.
        SplitMeshParticleSegments(data, particles, kParticles, data.segments);
        vertices.resize(size_t(data.segments.VertexTotal()) * data.stride);
        indices.resize(size_t(data.segments.IndexTotal()));
    }
};

Scene& TheScene()
{
    // Built on the first call, ahead of the timed loops, then reused; both benchmarks overwrite
    // the same output arrays.
    static Scene scene;
    return scene;
}

void BM_MeshParticleWriter(benchmark::State& state)
{
    Scene& scene = TheScene();
    const ParticleRenderSetup setup;
    const ParticleRendererSettings settings;
    MeshParticleSegments written;
    for (auto _ : state)
    {
        WriteMeshParticleGeometry(setup, settings, scene.particles, scene.values, scene.data, scene.vertices.data(),
                                  size_t(scene.data.segments.VertexTotal()), scene.indices.data(), scene.indices.size(),
                                  written);
        benchmark::DoNotOptimize(scene.vertices.data());
    }
    state.counters["vertices"] = double(written.VertexTotal());
}
BENCHMARK(BM_MeshParticleWriter);

/// The same vertices by hand: one rotation matrix per particle, the mesh's channels read in place.
void BM_HandMeshParticleLoop(benchmark::State& state)
{
    Scene& scene = TheScene();
    const VertexData& v = scene.shared->m_VertexData;
    const StrideIterator<Vector3f> positions = v.GetChannelIterator<Vector3f>(kShaderChannelVertex);
    const StrideIterator<Vector3f> normals = v.GetChannelIterator<Vector3f>(kShaderChannelNormal);
    const StrideIterator<ColorRGBA32> tints = v.GetChannelIterator<ColorRGBA32>(kShaderChannelColor);
    const StrideIterator<float> uvs = v.GetChannelIterator<float>(kShaderChannelTexCoord0);
    const uint32_t stride = scene.data.stride;
    for (auto _ : state)
    {
        uint8_t* out = scene.vertices.data();
        uint16_t* indexOut = scene.indices.data();
        uint32_t base = 0;
        for (size_t p = 0; p < kParticles; ++p)
        {
            // The base runs from 0 to 31000 over the first 32 particles; the next would end at
            // 33000, so it restarts at 0 for the last 8. The output pointers do not restart.
            if (base + kVertices > 32767)
                base = 0;
            const float s = scene.sizes[p];
            const float half = scene.particles.rotation[p] * 0.5f;
            const Quaternionf q{0.0f, std::sin(half), 0.0f, std::cos(half)};
            // The rotated unit axes are the rotation matrix's columns, so the quaternion is
            // applied three times per particle and not once per vertex.
            const Vector3f c0 = RotateVectorByQuat(q, Vector3f{1, 0, 0}), c1 = RotateVectorByQuat(q, Vector3f{0, 1, 0}),
                           c2 = RotateVectorByQuat(q, Vector3f{0, 0, 1});
            const Vector3f& t = scene.particles.position[p];
            const ColorRGBA32 k = scene.colors[p];
            for (uint32_t i = 0; i < kVertices; ++i, out += stride)
            {
                const Vector3f& x = positions[i];
                const Vector3f position = (c0 * x.x + c1 * x.y + c2 * x.z) * s + t;
                const Vector3f& n = normals[i];
                // Rotation is enough here: a uniform scale does not turn a normal, and a direction
                // has no place to move.
                const Vector3f normal = c0 * n.x + c1 * n.y + c2 * n.z;
                const ColorRGBA32& m = tints[i];
                // Adding 1 before the shift lets a mesh value of 255 keep the particle's colour
                // exactly: 255 * 256 >> 8 = 255. Green gives 128 * 201 >> 8 = 100 and blue 64 *
                // 101 >> 8 = 25.
                const ColorRGBA32 color{uint8_t((k.r * (m.r + 1u)) >> 8), uint8_t((k.g * (m.g + 1u)) >> 8),
                                        uint8_t((k.b * (m.b + 1u)) >> 8), uint8_t((k.a * (m.a + 1u)) >> 8)};
                // The fixed offsets 0, 12, 24 and 28 fill 36 bytes per vertex and must agree with
                // the layout behind data.stride.
                std::memcpy(out, &position, 12);
                std::memcpy(out + 12, &normal, 12);
                std::memcpy(out + 24, &color, 4);
                std::memcpy(out + 28, &uvs[i], 8);
            }
            for (uint32_t x = 0; x < kIndices; ++x)
                *indexOut++ = uint16_t(scene.triangles[x] + base);
            base += kVertices;
        }
        benchmark::DoNotOptimize(scene.vertices.data());
    }
}
BENCHMARK(BM_HandMeshParticleLoop);
} // namespace

BENCHMARK_MAIN();
