// Mesh particles: the segments the particles are split into (16-bit addressable vertices, at most eight, the
// warning when more are needed), the vertex layout the used meshes make, and the vertices the writer makes of
// each particle's mesh (matrix, pivot, rotation order, colour, normals, tangents, texture-sheet frames).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Particles/Renderer/MeshParticleGeometry.h"
#include "Runtime/Particles/Renderer/ParticleSystemRenderer.h"
#include "Runtime/Particles/Tests/ParticleGeometryTestSupport.h"
#include "Runtime/Particles/Tests/ParticleModuleTestSupport.h"
#include "Runtime/Particles/Tests/ParticleSystemTestSupport.h"

using ParticleGeometryTests::RenderValuesStore;
using ParticleModuleTests::Logged;
using ParticleModuleTests::RecordLog;
using ParticleSystemTests::FillParticles;
using ParticleSystemTests::ParticleSystemFixture;

namespace
{
// A quarter turn in radians. Float sines and cosines of it are not exactly 1 and 0, hence the
// tolerance in ExpectNear.
constexpr float kHalfPi = 1.5707963f;
// Compared as a whole string with the recorded log, so it has to match the logged warning
// character for character.
constexpr const char* kTooManyVertices = "Mesh particle system has too many vertices - some particles will be ignored";

/// What a test mesh carries besides positions.
struct MeshChannels
{
    // Written as (0, 0, 1) on every vertex when set.
    bool normals = false;
    bool tangents = false;
    // Given to every vertex, but read only when `colors` is set.
    ColorRGBA32 color{255, 255, 255, 255};
    bool colors = false;
    // Floats per vertex in texture channels 0 and 1; 0 leaves that channel out of the mesh.
    int uvDimensions[2] = {0, 0};
};

/// A mesh of `vertexCount` vertices at (v, 0, 0), v = 0, 1, ... (the first three at (0,0,0), (1,0,0), (0,1,0)),
/// with one triangle list over the first 3 × (count / 3) vertices; texture coordinate component c of vertex v
/// is 0.1 × (c + 1).
Mesh* MakeParticleMesh(uint32_t vertexCount, const MeshChannels& channels = {})
{
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    std::vector<Vector3f> positions(vertexCount);
    for (uint32_t v = 0; v < vertexCount; ++v)
        positions[v] = Vector3f{float(v), 0.0f, 0.0f};
    // Vertex 2 leaves the x axis so that the first triangle has an area. The guard is needed
    // because a smaller mesh has no positions[2].
    if (vertexCount >= 3)
        positions[2] = Vector3f{0.0f, 1.0f, 0.0f};
    EXPECT_TRUE(mesh->SetVertices(positions.data(), vertexCount));
    if (channels.normals)
    {
        const std::vector<Vector3f> normals(vertexCount, Vector3f{0.0f, 0.0f, 1.0f});
        EXPECT_TRUE(mesh->SetNormals(normals.data(), vertexCount));
    }
    if (channels.tangents)
    {
        // A w of -1 differs from the zeros expected for a mesh without tangents, so the two cases
        // can be told apart in the written bytes.
        const std::vector<Vector4f> tangents(vertexCount, Vector4f{1.0f, 0.0f, 0.0f, -1.0f});
        EXPECT_TRUE(mesh->SetTangents(tangents.data(), vertexCount));
    }
    if (channels.colors)
    {
        const std::vector<ColorRGBA32> colors(vertexCount, channels.color);
        EXPECT_TRUE(mesh->SetColors32(colors.data(), vertexCount));
    }
    for (int set = 0; set < 2; ++set)
        if (const int d = channels.uvDimensions[set]; d != 0)
        {
            // Tightly packed, d floats per vertex: with d = 3, component 1 of vertex 2 sits at 2 ×
            // 3 + 1 = 7.
            std::vector<float> uvs(size_t(vertexCount) * size_t(d));
            for (uint32_t v = 0; v < vertexCount; ++v)
                for (int c = 0; c < d; ++c)
                    uvs[size_t(v) * size_t(d) + size_t(c)] = 0.1f * float(c + 1);
            EXPECT_TRUE(mesh->SetUVs(set, uvs.data(), d, vertexCount));
        }
    // The integer division drops leftover vertices: 1,000 vertices give 333 triangles and 999
    // indices. The largest index is 998 there and 39,998 for the 40,000-vertex mesh, so the 16-bit
    // cast below loses nothing; a mesh beyond 65,536 vertices would wrap.
    std::vector<uint16_t> indices(vertexCount / 3 * 3);
    for (size_t i = 0; i < indices.size(); ++i)
        indices[i] = uint16_t(i);
    // Submesh 0 is set up first, because SetIndices below fills it.
    mesh->SetSubMeshCount(1, false);
    EXPECT_TRUE(mesh->SetIndices(indices.data(), uint32_t(indices.size()), 0, kPrimitiveTriangles,
                                 Mesh::kIndices16Bit));
    mesh->RecalculateBounds();
    return mesh;
}

// The tests share one path: MakeRenderer builds the system and its renderer,
// PrepareMeshParticleData works out layout and segments, WriteMeshParticleGeometry fills buffers
// that the test owns, and ReleaseMeshParticleData ends the use of the prepared data.
class MeshParticleGeometry : public ParticleSystemFixture
{
protected:
    /// A drawn system of `count` resting particles whose renderer draws `meshes` in the mesh mode.
    ParticleSystemRenderer* MakeRenderer(size_t count, std::initializer_list<Mesh*> meshes)
    {
        // Each call replaces m_System, so after a second call the particles reached through it
        // belong to the newer renderer.
        m_System = MakeDrawnSystem("mesh particles");
        FillParticles(m_System->GetParticles(), count);
        ParticleSystemRenderer* renderer = RendererBeside(m_System);
        renderer->m_RenderMode = ParticleSystemRenderer::kMeshParticles;
        // Meshes take the slots in list order, which decides which one counts as the first mesh.
        // The loop has no bound of its own: the list must fit into m_Meshes.
        int slot = 0;
        for (Mesh* mesh : meshes)
            renderer->m_Meshes[slot++] = PPtr<Mesh>(mesh);
        // The slots were written directly, so the cached meshes are refreshed by hand, after the
        // last slot is filled.
        renderer->UpdateCachedMeshes();
        return renderer;
    }

    // The system of the latest MakeRenderer call; null until then.
    ParticleSystem* m_System = nullptr;
};

/// The bytes of vertex v's channel `channel` in a written layout.
template <class T> T At(const std::vector<uint8_t>& vertices, const MeshParticleData& data, int v, int channel)
{
    // Copied bytewise because an offset into a byte buffer need not be aligned for T. T must be no
    // larger than the stored channel, or the copy takes in bytes of the next one. The index v
    // counts over all particles: with three-vertex meshes, vertex 1 of particle 1 is v = 4.
    T value;
    std::memcpy(&value, vertices.data() + size_t(v) * data.stride + data.layout.channels[channel].offset, sizeof(T));
    return value;
}

// The tolerance is absolute, which suits the small coordinates used here and absorbs the rounding
// of a quarter turn.
void ExpectNear(const Vector3f& actual, const Vector3f& expected, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}
} // namespace

TEST_F(MeshParticleGeometry, ParticlesSplitIntoSegmentsOf16BitVerticesAndAtMostEightWithOneWarning)
{
    struct Case
    {
        uint32_t meshVertices;
        size_t particles;
        // Running totals, not sizes: {32, 40} means that segment 0 draws particles 0 to 31 and
        // segment 1 draws particles 32 to 39. The vertex ends count the same way, so 40,000 there
        // leaves 8,000 vertices for segment 1.
        std::vector<int32_t> particleEnds;
        std::vector<int32_t> vertexEnds;
        bool warned;
    };
    // The limit applies to each segment: 32 × 1,000 = 32,000 vertices still fit under 32,767. The
    // last case shows that a system without particles still gets one segment, ending at 0.
    const Case cases[] = {
        // A 33rd particle would bring the first segment to 33,000 vertices.
        {1000, 40, {32, 40}, {32000, 40000}, false},
        // A particle whose mesh alone passes 32,767 vertices closes the segment before it, even an empty one.
        {40000, 3, {0, 1, 2, 3}, {0, 40000, 80000, 120000}, false},
        // Twelve particles of 30,000 vertices would need twelve segments: the first eight are kept.
        {30000, 12, {1, 2, 3, 4, 5, 6, 7, 8}, {30000, 60000, 90000, 120000, 150000, 180000, 210000, 240000}, true},
        {3, 0, {0}, {0}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.meshVertices << " vertices, " << c.particles << " particles");
        ParticleSystemRenderer* renderer = MakeRenderer(c.particles, {MakeParticleMesh(c.meshVertices)});
        // The log list is shared between cases, so it is emptied here, and the hook is on during
        // the preparation alone. Messages logged while the mesh and system are built are not
        // counted.
        Logged().clear();
        SetLogPreprocessHook(&RecordLog);
        MeshParticleData data;
        const bool prepared = PrepareMeshParticleData(*renderer, m_System->GetParticles(), data);
        // Taken off before the first assertion: a failing ASSERT leaves the test at once and would
        // keep the hook installed for the tests after it.
        SetLogPreprocessHook(nullptr);
        ASSERT_TRUE(prepared);
        EXPECT_EQ(data.meshCount, 1);
        EXPECT_EQ(data.maxMeshVertexCount, int32_t(c.meshVertices));
        // Repeats the count MakeParticleMesh uses. A 1,000-vertex mesh has 999 indices, so the
        // first segment of the first case ends at 32 × 999 = 31,968 indices.
        const uint32_t indicesPerParticle = c.meshVertices / 3 * 3;
        // Asserted rather than expected, because the loop below reads entry k of every end array.
        ASSERT_EQ(data.segments.segmentCount, c.particleEnds.size());
        for (size_t k = 0; k < c.particleEnds.size(); ++k)
        {
            EXPECT_EQ(data.segments.particleEnd[k], c.particleEnds[k]) << "segment " << k;
            EXPECT_EQ(data.segments.vertexEnd[k], c.vertexEnds[k]) << "segment " << k;
            EXPECT_EQ(data.segments.indexEnd[k], c.particleEnds[k] * int32_t(indicesPerParticle)) << "segment " << k;
        }
        // The whole list is compared, so one warning per dropped particle would fail just as a
        // missing warning would.
        const std::vector<std::string> expected =
            c.warned ? std::vector<std::string>{kTooManyVertices} : std::vector<std::string>{};
        EXPECT_EQ(Logged(), expected);
        ReleaseMeshParticleData(data);
    }
}

TEST_F(MeshParticleGeometry, TheLayoutTakesTheLargestTextureChannelsAndTheFirstMeshsNormalsAndTangents)
{
    // The two meshes differ in vertex count (3 and 6), in attributes and in texture dimensions, so
    // each layout rule below has one mesh that would give a different answer.
    MeshChannels first;
    first.normals = first.tangents = true;
    first.uvDimensions[0] = 2;
    first.uvDimensions[1] = 3;
    MeshChannels second;
    second.uvDimensions[0] = 4;
    ParticleSystemRenderer* renderer = MakeRenderer(2, {MakeParticleMesh(3, first), MakeParticleMesh(6, second)});
    MeshParticleData data;
    ASSERT_TRUE(PrepareMeshParticleData(*renderer, m_System->GetParticles(), data));
    EXPECT_EQ(data.meshCount, 2);
    // 130 is 128 for the tangents plus 2 for the normals. The second mesh has neither, and that
    // does not clear the bits.
    EXPECT_EQ(data.normalTangentMask, 130u) << "from the first mesh alone";
    EXPECT_EQ(data.uvChannelCount, 2);
    // The 0x80 and 0x02 bits are those of the mask above, 0x18 covers the two texture channels,
    // and 0x05 is left for position and colour.
    EXPECT_EQ(data.channelMask, 0x80u | 0x18u | 0x02u | 0x05u);
    // The larger of 2 and 4. Channel 1 takes the larger of 3 and 0, although the second mesh lacks
    // it.
    EXPECT_EQ(data.layout.channels[kShaderChannelTexCoord0].dimension, 4);
    EXPECT_EQ(data.layout.channels[kShaderChannelTexCoord1].dimension, 3);
    // Position 12, normal 12, colour 4, four and three texture floats, tangent 16.
    EXPECT_EQ(data.stride, 12 + 12 + 4 + 16 + 12 + 16);
    EXPECT_NE(data.vertexFormat, nullptr);

    // Each particle draws the mesh its seed picks, in the writer and the segments alike; the second mesh's
    // missing tangents read as zero.
    ParticleSystemParticles& particles = m_System->GetParticles();
    int chosen[2] = {ChooseParticleMesh(particles.randomSeed[0], 2), ChooseParticleMesh(particles.randomSeed[1], 2)};
    // Tries new seeds for particle 1 until the two particles pick different meshes. The bound of
    // 100 makes a chooser that never varies end in the assertion below instead of looping forever.
    for (uint32_t seed = 1; chosen[0] == chosen[1] && seed < 100; ++seed)
    {
        particles.randomSeed[1] = seed;
        chosen[1] = ChooseParticleMesh(seed, 2);
    }
    // The offsets computed below hold only when each mesh is drawn exactly once.
    ASSERT_NE(chosen[0], chosen[1]);
    // The seeds may have changed since the preparation, whose segments could then count two equal
    // meshes (6 or 12 vertices). Splitting again gives 3 + 6 = 9.
    ASSERT_TRUE(SplitMeshParticleSegments(data, particles, 2, data.segments));
    EXPECT_EQ(data.segments.vertexEnd[0], 9);
    RenderValuesStore store(2, false);
    store.colors.assign(2, ColorRGBA32{255, 255, 255, 255});
    store.sizes.assign(2, 1.0f);
    // The filler byte makes the zero checks below mean something: a tangent or texture float that
    // reads 0 must have been written by the writer, not left over from the buffer.
    std::vector<uint8_t> vertices(9 * size_t(data.stride), 0xCD);
    std::vector<uint16_t> indices(9, 0xCDCD);
    // The writer reports what it wrote in a separate object, so it can be compared with the
    // segments planned in `data`.
    MeshParticleSegments written;
    WriteMeshParticleGeometry(ParticleRenderSetup{}, ParticleRendererSettings{}, particles, store.values, data,
                              vertices.data(), 9, indices.data(), indices.size(), written);
    EXPECT_EQ(written.VertexTotal(), 9);
    EXPECT_EQ(written.IndexTotal(), 9);
    // The names refer to meshes, not particles. Geometry follows particle order: if particle 0
    // drew the six-vertex mesh, that one starts at 0 and the three-vertex mesh at 6; otherwise the
    // three-vertex mesh starts at 0 and the other at 3.
    const int secondStart = chosen[0] == 1 ? 0 : 3;
    const int firstStart = chosen[0] == 0 ? 0 : 6;
    float tangent[4];
    std::memcpy(tangent,
                vertices.data() + size_t(firstStart) * data.stride + data.layout.channels[kShaderChannelTangent].offset,
                sizeof(tangent));
    EXPECT_FLOAT_EQ(tangent[0], 1.0f);
    EXPECT_FLOAT_EQ(tangent[3], -1.0f);
    std::memcpy(tangent,
                vertices.data() + size_t(secondStart) * data.stride +
                    data.layout.channels[kShaderChannelTangent].offset,
                sizeof(tangent));
    EXPECT_EQ(tangent[0], 0.0f);
    EXPECT_EQ(tangent[3], 0.0f);
    // Four floats are read since the layout reserves four for channel 0, although the first mesh
    // supplies two.
    float uv[4];
    std::memcpy(uv, vertices.data() + size_t(firstStart) * data.stride +
                        data.layout.channels[kShaderChannelTexCoord0].offset,
                sizeof(uv));
    EXPECT_FLOAT_EQ(uv[1], 0.2f);
    EXPECT_EQ(uv[2], 0.0f) << "a two-component channel is padded with zeros";
    EXPECT_EQ(uv[3], 0.0f);
    ReleaseMeshParticleData(data);
}

TEST_F(MeshParticleGeometry, EachParticleDrawsItsMeshMovedTurnedAndScaledWithItsColourOverTheMeshColour)
{
    MeshChannels channels;
    channels.normals = true;
    channels.colors = true;
    // White with a half alpha: colour channels can then only be lowered by the particle, and alpha
    // only by the mesh.
    channels.color = ColorRGBA32{255, 255, 255, 128};
    ParticleSystemRenderer* renderer = MakeRenderer(3, {MakeParticleMesh(3, channels)});
    renderer->m_Pivot = Vector3f{1.0f, 0.0f, 0.0f};
    ParticleSystemParticles& particles = m_System->GetParticles();
    // Both are enabled before the loop below writes their elements, and before the preparation.
    particles.EnableAxisOfRotation();
    particles.Enable3DRotation();
    for (size_t i = 0; i < 3; ++i)
    {
        particles.axisOfRotation[i] = Vector3f{};
        particles.rotationX[i] = particles.rotationY[i] = 0.0f;
    }
    MeshParticleData data;
    ASSERT_TRUE(PrepareMeshParticleData(*renderer, particles, data));
    EXPECT_EQ(data.normalTangentMask, 2u);

    RenderValuesStore store(3, false);
    // Particle 0 tests colour, size, position and pivot together; particles 1 and 2 keep white and
    // size 1, so their turns can be checked without scaling.
    store.colors = {ColorRGBA32{255, 128, 0, 255}, ColorRGBA32{255, 255, 255, 255}, ColorRGBA32{255, 255, 255, 255}};
    store.sizes = {2.0f, 1.0f, 1.0f};
    particles.position[0] = Vector3f{10.0f, 0.0f, 0.0f};
    // Particle 1 turns a quarter about its axis, which (too short) falls back to +Y.
    particles.uses3DRotation = false;
    // With the 3D flag off, this is a single angle about the particle's axis.
    particles.rotation[1] = kHalfPi;
    std::vector<uint8_t> vertices(9 * size_t(data.stride));
    std::vector<uint16_t> indices(9);
    MeshParticleSegments written;
    // The settings are a copy, so a later change to the renderer reaches the writer only through
    // another copy.
    ParticleRendererSettings settings = CopyParticleRendererSettings(*renderer);
    WriteMeshParticleGeometry(ParticleRenderSetup{}, settings, particles, store.values, data, vertices.data(), 9,
                              indices.data(), indices.size(), written);
    // The pivot moves the mesh by the size in mesh x, and the particle's matrix scales that by the size again.
    ExpectNear(At<Vector3f>(vertices, data, 0, kShaderChannelVertex), Vector3f{14.0f, 0.0f, 0.0f}, "pivot x size");
    // With size 2 and pivot 1, vertex 0 goes to 0 + 1 × 2 = 2, is scaled to 4 and moved by 10 to
    // 14. Vertex 1 starts one further along: (1 + 2) × 2 + 10 = 16.
    ExpectNear(At<Vector3f>(vertices, data, 1, kShaderChannelVertex), Vector3f{16.0f, 0.0f, 0.0f}, "scaled vertex");
    const ColorRGBA32 color = At<ColorRGBA32>(vertices, data, 0, kShaderChannelColor);
    EXPECT_EQ((std::vector<int>{color.r, color.g, color.b, color.a}), (std::vector<int>{255, 128, 0, 128}))
        << "particle colour on the mesh colour";
    // Vertex 4 is vertex 1 of particle 1. The pivot takes it from x = 1 to x = 2, and the quarter
    // turn about +Y takes +X to -Z. An unturned vertex would read (2, 0, 0).
    ExpectNear(At<Vector3f>(vertices, data, 4, kShaderChannelVertex), Vector3f{0.0f, 0.0f, -2.0f}, "about +Y");
    // The same turn takes +Z to +X; neither pivot nor position enters into a normal.
    ExpectNear(At<Vector3f>(vertices, data, 3, kShaderChannelNormal), Vector3f{1.0f, 0.0f, 0.0f}, "the normal turns");
    // Each mesh's own indices 0, 1, 2 are raised by the vertices written before it: by 3 for
    // particle 1 and by 6 for particle 2.
    EXPECT_EQ(indices, (std::vector<uint16_t>{0, 1, 2, 3, 4, 5, 6, 7, 8})) << "each mesh after the one before";

    // In 3D the Z angle applies first, then X, then Y, all positive.
    particles.uses3DRotation = true;
    // In the 3D mode the same field holds the Z angle.
    particles.rotation[2] = kHalfPi;
    particles.rotationY[2] = kHalfPi;
    particles.rotation[1] = 0.0f;
    renderer->m_Pivot = Vector3f{};
    // Copied again so that the cleared pivot takes effect in the second write.
    settings = CopyParticleRendererSettings(*renderer);
    WriteMeshParticleGeometry(ParticleRenderSetup{}, settings, particles, store.values, data, vertices.data(), 9,
                              indices.data(), indices.size(), written);
    // Vertex 1 of particle 2 starts at (1, 0, 0). Z first turns it to (0, 1, 0), which the turn
    // about Y leaves alone; Y first would give (0, 0, -1), which Z would leave alone.
    ExpectNear(At<Vector3f>(vertices, data, 7, kShaderChannelVertex), Vector3f{0.0f, 1.0f, 0.0f}, "z, then y");
    ReleaseMeshParticleData(data);
}

TEST_F(MeshParticleGeometry, TheTextureSheetMapsEveryChannelAndWritesTheBlendIntoAThirdComponentOnly)
{
    MeshChannels channels;
    // One channel with two components and one with three, so the blend has a place in the second
    // channel and none in the first.
    channels.uvDimensions[0] = 2;
    channels.uvDimensions[1] = 3;
    ParticleSystemRenderer* renderer = MakeRenderer(1, {MakeParticleMesh(3, channels)});
    MeshParticleData data;
    ASSERT_TRUE(PrepareMeshParticleData(*renderer, m_System->GetParticles(), data));
    ParticleRenderSetup setup;
    // Filled in by hand, so the fields have to agree with each other: 4 × 2 tiles make 8 frames,
    // each 1/4 wide and 1/2 high.
    setup.hasSheet = 1;
    setup.tilesX = 4;
    setup.tilesY = 2;
    setup.frameCount = 8.0f;
    setup.tileWidth = 0.25f;
    setup.tileHeight = 0.5f;
    RenderValuesStore store(1, true);
    store.colors[0] = ColorRGBA32{255, 255, 255, 255};
    store.sizes[0] = 1.0f;
    // Frame 5.5 of 8: column 1, row 1, half way to the next.
    store.frames[0] = 5.5f / 8.0f;
    std::vector<uint8_t> vertices(3 * size_t(data.stride));
    std::vector<uint16_t> indices(3);
    MeshParticleSegments written;
    WriteMeshParticleGeometry(setup, ParticleRendererSettings{}, m_System->GetParticles(), store.values, data,
                              vertices.data(), 3, indices.data(), 3, written);
    // Both reads use vertex 0, so the channel offset alone locates them.
    float uv0[2], uv1[3];
    std::memcpy(uv0, vertices.data() + data.layout.channels[kShaderChannelTexCoord0].offset, sizeof(uv0));
    std::memcpy(uv1, vertices.data() + data.layout.channels[kShaderChannelTexCoord1].offset, sizeof(uv1));
    EXPECT_EQ(data.layout.channels[kShaderChannelTexCoord0].dimension, 2) << "no room for a blend";
    // Column 1 starts at u = 0.25, and the mesh's 0.1 shrinks to 0.025 inside the tile: 0.275.
    EXPECT_FLOAT_EQ(uv0[0], 0.25f * 0.1f + 0.25f);
    // Rows count from the top while v grows upwards, so row 1 of 2 starts at 1 - 0.5 - 0.5 = 0 and
    // the mesh's 0.2 lands at 0.1.
    EXPECT_FLOAT_EQ(uv0[1], 0.5f * 0.2f + (1.0f - 0.5f - 0.5f));
    EXPECT_FLOAT_EQ(uv1[0], 0.25f * 0.1f + 0.25f);
    // The mesh stores 0.3 in this component, so 0.5 shows that the blend replaces the mesh value.
    EXPECT_NEAR(uv1[2], 0.5f, 1e-5f) << "the blend towards the next frame";
    ReleaseMeshParticleData(data);
}

TEST_F(MeshParticleGeometry, WithoutAUsableFirstMeshNothingIsPreparedAndTheWriterNeverPassesWhatWasReserved)
{
    ParticleSystemRenderer* empty = MakeRenderer(4, {});
    // Used for both halves: the refused preparation leaves no mesh in it, and the same object is
    // prepared again below.
    MeshParticleData data;
    EXPECT_FALSE(PrepareMeshParticleData(*empty, m_System->GetParticles(), data));
    EXPECT_EQ(data.meshCount, 0);

    // Reserved for two particles, four to write: two are written, the rest of the memory stays as reserved.
    ParticleSystemRenderer* renderer = MakeRenderer(4, {MakeParticleMesh(3)});
    ASSERT_TRUE(PrepareMeshParticleData(*renderer, m_System->GetParticles(), data));
    RenderValuesStore store(4, false);
    store.sizes.assign(4, 1.0f);
    // Two particles of three vertices need 6 vertices and 6 indices. The extra 16 bytes and 4
    // indices keep their filler only if the writer stops at the counts it is given.
    std::vector<uint8_t> vertices(6 * size_t(data.stride) + 16, 0xCD);
    std::vector<uint16_t> indices(6 + 4, 0xCDCD);
    MeshParticleSegments written;
    WriteMeshParticleGeometry(ParticleRenderSetup{}, ParticleRendererSettings{}, m_System->GetParticles(),
                              store.values, data, vertices.data(), 6, indices.data(), 6, written);
    EXPECT_EQ(written.segmentCount, 1);
    // A third particle would need vertices 6 to 8, so the writer ends on a whole particle. The
    // reported end is 2 although the system holds four.
    EXPECT_EQ(written.particleEnd[0], 2);
    EXPECT_EQ(written.VertexTotal(), 6);
    // Stops at the first changed byte, which avoids one failure for every byte of an overrun.
    for (size_t b = 6 * size_t(data.stride); b < vertices.size(); ++b)
        ASSERT_EQ(vertices[b], 0xCD) << "byte " << b << " past the reserved vertices";
    for (size_t x = 6; x < indices.size(); ++x)
        EXPECT_EQ(indices[x], 0xCDCD) << "index " << x << " past the reserved ones";
    ReleaseMeshParticleData(data);
}
