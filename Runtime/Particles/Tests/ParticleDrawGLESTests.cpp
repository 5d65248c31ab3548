// Particle renderers drawn on the GL device: one particle seen through an orthographic camera covers exactly
// its pixels, and a camera's batch lays every renderer's billboards out in one chunk with one shared quad
// index list, draws large renderers in runs and builds once per view and frame; mesh particles draw a copy of
// their mesh per particle, one draw per segment; the legacy renderer draws its emitter's particles as view-space
// squares through the current camera.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"
#include "Runtime/Gfx/Backends/GLES/Dispatch/GLCallCounter.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GLDrawScene.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GLTestSupport.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceStates.h"
#include "Runtime/Gfx/Core/Device/TextureIdMap.h"
#include "Runtime/Meshes/Dynamic/DynamicVBO.h"
#include "Runtime/Particles/Legacy/ParticleEmitter.h"
#include "Runtime/Particles/Legacy/ParticleRenderer.h"
#include "Runtime/Particles/Renderer/ParticleSystemRenderer.h"
#include "Runtime/Particles/Tests/ParticleGeometryTestSupport.h"
#include "Runtime/Particles/Tests/ParticleSystemTestSupport.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Textures/Image/ImageReference.h"

using ParticleGeometryTests::CameraAt;
using ParticleGeometryTests::FillParticles;

namespace
{
// Width and height of the target in pixels. The camera shows 10 world units across it, so one unit
// is 10 pixels and the origin falls at pixel 50. The pixel numbers in the tests rest on this.
constexpr int kSize = 100;

/// The index counts of the indexed draws that reach GL.
std::vector<int>& DrawnIndexCounts()
{
    static std::vector<int> counts;
    return counts;
}
// The device's own entry points, stored by DrawCountingIndices while the recorders below stand in
// for them. They must be set before a recorder is called, since each one forwards through them.
decltype(GLEntryPoints::glDrawElements) g_RealDrawElements = nullptr;
decltype(GLEntryPoints::glDrawElementsBaseVertex) g_RealDrawElementsBaseVertex = nullptr;
void RecordDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices)
{
    // The count is noted and the call then passed on, so a counted draw still reaches the frame
    // and its pixels can be checked afterwards.
    DrawnIndexCounts().push_back(int(count));
    g_RealDrawElements(mode, count, type, indices);
}
void RecordDrawElementsBaseVertex(GLenum mode, GLsizei count, GLenum type, const void* indices, GLint base)
{
    DrawnIndexCounts().push_back(int(count));
    g_RealDrawElementsBaseVertex(mode, count, type, indices, base);
}

// Keeps the device, target, program and camera for a test, together with the renderers it makes. A
// test makes renderers, calls Build to write their geometry for the camera, then Draw, then
// ReadFrame. Build has to be called again after particles or the camera change, as Draw uses what
// the last Build left.
class ParticleDrawGLES : public ParticleSystemTests::ParticleSystemFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(GLTestContextReady()) << GLTestContextError();
        ParticleSystemFixture::SetUp();
        InitPropertyNameRegistry();
        m_Device = StartTestDeviceGLES();
        ASSERT_NE(m_Device, nullptr);
        CreateJobSystem();
        m_Program = std::make_unique<TestProgram>(4, MatrixColorProgramText());
        ASSERT_TRUE(m_Program->program->IsSupported());
        m_Color = m_Device->CreateRenderColorSurface(NextTextureID(), kSize, kSize, 1, 1, kTexDim2D, 0, 0);
        const float black[4] = {0, 0, 0, 1};
        SetColorTarget(*m_Device, m_Color, black);
        SetFlatDrawState(*m_Device);
        // With a destination factor of one, colours add up where particles overlap. Tests that put
        // several renderers on the same pixel rely on this to find each one's colour in its own
        // channel, whatever the draw order.
        GfxBlendState additive;
        additive.dstBlend = kBlendOne;
        additive.dstBlendAlpha = kBlendOne;
        m_Device->SetBlendState(m_Device->CreateBlendState(additive));
        m_Program->Bind(*m_Device);
        m_Device->AdvanceDynamicVBOFrame(AdvanceDynamicVBOFrame());
        // An orthographic camera of size 5 at (0, 0, 10) looking down -Z.
        m_View.worldToCamera = CameraAt(Vector3f{0.0f, 0.0f, 10.0f});
        m_View.orthographic = true;
        // The full width of the view, 10 units, which has to agree with the projection's -5 to 5
        // below. The billboards are laid out from the view while the pixels come from the
        // projection.
        m_View.farPlaneWorldWidth = 10.0f;
        m_View.farClip = 100.0f;
        Matrix4x4f projection;
        projection.SetOrtho(-5.0f, 5.0f, -5.0f, 5.0f, 0.3f, 100.0f);
        m_Device->SetViewMatrix(m_View.worldToCamera);
        m_Device->SetProjectionMatrix(projection);
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even when an assertion in SetUp has failed, so the device may
        // not exist yet.
        if (m_Device != nullptr)
        {
            m_Device->EndAsyncFrame();
            // The target is unbound before its surface is destroyed, so the device is not left
            // drawing into a surface that is gone.
            m_Device->SetRenderTargets(RenderTargetSetup{});
            m_Device->DestroyRenderSurface(m_Color);
        }
        // The program is let go while the device still exists, as the device is stopped last.
        m_Program.reset();
        DestroyJobSystem();
        ParticleSystemFixture::TearDown();
        StopTestDeviceGLES();
    }

    /// A system of `count` particles of `color` at the origin, with its renderer.
    ParticleSystemRenderer* MakeRenderer(const char* name, size_t count, ColorRGBA32 color)
    {
        // The system is reset before the particles are filled in and coloured, so the values set
        // here are the ones the geometry is built from.
        ParticleSystem* system = MakeSystem(name);
        system->ResetFromContext();
        FillParticles(system->GetParticles(), count);
        for (size_t i = 0; i < count; ++i)
            system->GetParticles().color[i] = color;
        auto* renderer = static_cast<ParticleSystemRenderer*>(
            system->GetGameObject().FindComponentOfExactClass(ParticleSystemRenderer::kClassID));
        // The order in which renderers are made is the order in which they are batched, and the
        // vertex offsets and draw counts that tests expect follow it.
        m_Renderers.push_back(renderer);
        return renderer;
    }
    /// A renderer of `count` particles of `color` drawing `mesh` per particle.
    ParticleSystemRenderer* MakeMeshRenderer(const char* name, size_t count, ColorRGBA32 color, Mesh* mesh)
    {
        ParticleSystemRenderer* renderer = MakeRenderer(name, count, color);
        renderer->m_RenderMode = ParticleSystemRenderer::kMeshParticles;
        renderer->m_Meshes[0] = PPtr<Mesh>(mesh);
        // The cached meshes are refreshed after the mesh is assigned, so that the build sees the
        // new one.
        renderer->UpdateCachedMeshes();
        return renderer;
    }
    void Build() { ParticleSystemRenderer::PrepareBatch(m_Renderers.data(), int(m_Renderers.size()), m_View); }
    void Draw()
    {
        // One record for each renderer, in the same order as in Build, with just the renderer
        // filled in.
        std::vector<BatchRecord> records(m_Renderers.size());
        for (size_t i = 0; i < records.size(); ++i)
            records[i].renderer = m_Renderers[i];
        ParticleSystemRenderer::RenderMultiple(records.data(), int(records.size()), *m_Program->out.channels);
    }
    /// Draw, with the index count of every indexed draw that reaches GL.
    std::vector<int> DrawCountingIndices()
    {
        // The device calls GL through this table, so swapping two of its entries catches its
        // indexed draws. Both are put back straight after Draw, so other drawing is not recorded.
        GLEntryPoints& gl = m_Device->GetDispatch().gl;
        g_RealDrawElements = gl.glDrawElements;
        g_RealDrawElementsBaseVertex = gl.glDrawElementsBaseVertex;
        gl.glDrawElements = &RecordDrawElements;
        gl.glDrawElementsBaseVertex = &RecordDrawElementsBaseVertex;
        // The list is static and would otherwise still hold the counts of an earlier draw.
        DrawnIndexCounts().clear();
        Draw();
        gl.glDrawElements = g_RealDrawElements;
        gl.glDrawElementsBaseVertex = g_RealDrawElementsBaseVertex;
        return DrawnIndexCounts();
    }
    std::vector<uint8_t> ReadFrame()
    {
        std::vector<uint8_t> frame(size_t(kSize * kSize * 4), 0);
        // Rows are tightly packed at 4 bytes a pixel, so pixel (x, y) begins at byte (y * kSize +
        // x) * 4. Row 0 is the bottom of the view, and y grows with world Y.
        ImageReference image(kSize, kSize, kSize * 4, kImageRGBA32, frame.data());
        EXPECT_TRUE(m_Device->ReadbackImage(image, 0, 0, kSize, kSize, 0, 0));
        return frame;
    }

    GfxDeviceGLES* m_Device = nullptr;
    std::unique_ptr<TestProgram> m_Program;
    RenderSurfaceHandle m_Color;
    CameraRenderView m_View;
    // Plain pointers in batch order; the fixture deletes nothing through them.
    std::vector<BaseRenderer*> m_Renderers;
};
} // namespace

TEST_F(ParticleDrawGLES, OneParticleOfSizeOneCoversTenByTenPixelsOfItsColourUnderAnOrthographicCameraOfSizeFive)
{
    MakeRenderer("red", 1, ColorRGBA32{255, 0, 0, 255});
    Build();
    Draw();
    const std::vector<uint8_t> frame = ReadFrame();
    // The minima start above the last pixel and the maxima below the first, so a frame with no red
    // in it fails the bounds checks instead of passing with leftover values.
    int red = 0, black = 0, minX = kSize, maxX = -1, minY = kSize, maxY = -1;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            const uint8_t* p = &frame[(size_t(y) * kSize + size_t(x)) * 4];
            // A tolerance of one level allows for rounding. Red and black are counted apart and
            // must add up to all 10000 pixels, so a half-covered pixel on an edge would fail the
            // test.
            if (p[0] >= 254 && p[1] <= 1 && p[2] <= 1)
            {
                ++red;
                minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
            else if (p[0] <= 1 && p[1] <= 1 && p[2] <= 1)
                ++black;
        }
    EXPECT_EQ(red, 100) << "a 10 x 10 square";
    EXPECT_EQ(black, kSize * kSize - 100) << "black around it";
    // The particle spans -0.5 to 0.5 units about the origin, which is 50 - 5 to 50 + 5 in pixels:
    // columns and rows 45 to 54.
    EXPECT_EQ(minX, 45);
    EXPECT_EQ(maxX, 54);
    EXPECT_EQ(minY, 45);
    EXPECT_EQ(maxY, 54);
}

TEST_F(ParticleDrawGLES, TwoRenderersShareOneChunkAndIndexListTheLargerDrawsInRunsAndAViewBuildsOncePerFrame)
{
    ParticleSystemRenderer* small = MakeRenderer("small", 100, ColorRGBA32{0, 0, 255, 255});
    ParticleSystemRenderer* large = MakeRenderer("large", 20000, ColorRGBA32{0, 255, 0, 255});
    Build();
    EXPECT_EQ(small->GetGeometryVertexOffset(), 0);
    // A particle takes 208 bytes, four vertices of 52, so the 100 particles of the first renderer
    // fill bytes 0 to 20799 and the second begins at 100 * 208 = 20800.
    EXPECT_EQ(large->GetGeometryVertexOffset(), 20800);
    EXPECT_EQ(small->GetGeometryChunk().id, large->GetGeometryChunk().id) << "one chunk";
    DynamicVBO& vbo = *m_Device->GetDynamicVBO();
    ASSERT_TRUE(vbo.IsHandleValid(large->GetGeometryChunk()));
    const DynamicVBOChunkRecord* record = vbo.LookupChunkRecord(large->GetGeometryChunk(), false);
    ASSERT_NE(record, nullptr);
    // Six indices a quad: 16384 * 6 = 98304. The list stops at 16384 quads although the larger
    // renderer has 20000, because 16384 * 4 = 65536 vertices is as far as a 16-bit index can
    // reach.
    EXPECT_EQ(record->indexCount, 98304u) << "one list of 16384 quads";

    // The small renderer draws 100 * 6 indices in one go. The large one needs two runs over the
    // same list, 16384 quads and then the remaining 20000 - 16384 = 3616.
    EXPECT_EQ(DrawCountingIndices(), (std::vector<int>{600, 16384 * 6, 3616 * 6}));
    const std::vector<uint8_t> frame = ReadFrame();
    // All the particles lie over one another at the origin, so the centre pixel receives both
    // renderers' colours and additive blending keeps them in separate channels.
    const uint8_t* centre = &frame[(size_t(50) * kSize + 50) * 4];
    EXPECT_EQ(centre[1], 255) << "the larger renderer's particles are drawn";
    EXPECT_EQ(centre[2], 255) << "and the smaller one's";

    // The same view again in this frame reuses the chunk; a moved camera builds again.
    const int32_t built = large->GetGeometryChunk().id;
    Build();
    EXPECT_EQ(large->GetGeometryChunk().id, built);
    EXPECT_EQ(small->GetGeometryChunk().id, built);
    // One unit sideways is enough for the view to count as another one, although the frame has not
    // advanced. The chunk it gets must be valid for drawing at once.
    m_View.worldToCamera = CameraAt(Vector3f{1.0f, 0.0f, 10.0f});
    Build();
    EXPECT_NE(large->GetGeometryChunk().id, built);
    EXPECT_TRUE(vbo.IsHandleValid(large->GetGeometryChunk()));
}

TEST_F(ParticleDrawGLES, RenderersBuiltInGroupsOfJobsEachWriteTheirOwnPartOfTheChunk)
{
    // The first renderer fills a job group of its own; the other two and the index list share the next one,
    // each written at its own offset.
    ParticleSystemRenderer* red = MakeRenderer("red", 5000, ColorRGBA32{255, 0, 0, 255});
    ParticleSystemRenderer* green = MakeRenderer("green", 100, ColorRGBA32{0, 255, 0, 255});
    ParticleSystemRenderer* blue = MakeRenderer("blue", 100, ColorRGBA32{0, 0, 255, 255});
    Build();
    EXPECT_EQ(red->GetGeometryVertexOffset(), 0);
    // Offsets are in bytes and add up over the renderers before: 5000 * 208 = 1040000 for green,
    // and 5100 * 208 = 1060800 for blue.
    EXPECT_EQ(green->GetGeometryVertexOffset(), 5000 * 208);
    EXPECT_EQ(blue->GetGeometryVertexOffset(), 5100 * 208);
    DynamicVBO& vbo = *m_Device->GetDynamicVBO();
    const DynamicVBOChunkRecord* record = vbo.LookupChunkRecord(blue->GetGeometryChunk(), false);
    ASSERT_NE(record, nullptr);
    // The list is sized for the largest renderer, 5000 * 6 indices, and the smaller ones draw from
    // the beginning of it.
    EXPECT_EQ(record->indexCount, 30000u) << "the largest renderer's quads";
    Draw();
    const std::vector<uint8_t> frame = ReadFrame();
    const uint8_t* centre = &frame[(size_t(50) * kSize + 50) * 4];
    // Each colour comes from a different renderer, so a part of the chunk written at the wrong
    // offset would leave its channel dark.
    EXPECT_EQ(centre[0], 255) << "red drawn";
    EXPECT_EQ(centre[1], 255) << "green drawn";
    EXPECT_EQ(centre[2], 255) << "blue drawn";
}

TEST_F(ParticleDrawGLES, FramesSimulateInJobsThenBuildTheirGeometryInJobsAfterTheSimulationIsSynchronised)
{
    std::vector<ParticleSystem*> systems;
    for (int i = 0; i < 4; ++i)
    {
        ParticleSystem* system = MakeSystem(("busy " + std::to_string(i)).c_str(), 300.0f, 0.5f);
        system->ResetFromContext();
        // With the shape module off, the particles are born at the emitter itself, which is where
        // the centre pixel is checked at the end.
        system->GetShapeModule().SetEnabled(false);
        auto* renderer = static_cast<ParticleSystemRenderer*>(
            system->GetGameObject().FindComponentOfExactClass(ParticleSystemRenderer::kClassID));
        // The four systems take the values 0 to 3 for both modes, so each batch mixes sort and
        // render modes.
        renderer->m_SortMode = uint16_t(i % 4);
        renderer->m_RenderMode = uint16_t(i % 4);
        system->Play();
        systems.push_back(system);
        m_Renderers.push_back(renderer);
    }
    clock.deltaTime = 0.02f;
    int drawnFrames = 0;
    for (int frame = 0; frame < 30; ++frame)
    {
        // The time moves on by the same 0.02 as deltaTime, which keeps the two consistent from
        // frame to frame.
        clock.time += 0.02;
        ParticleSystem::BeginUpdateAll();
        // The camera's culling: the particle jobs finish, then the geometry jobs sort and read the particles.
        ParticleSystem::SyncJobs();
        Build();
        Draw();
        ParticleSystem::EndUpdateAll();
        // The rate is changed after EndUpdateAll, when the frame's update is over, and on a
        // different system each time, so that settings also vary while the simulation runs on.
        systems[size_t(frame % 4)]->SetEmissionRate(300.0f + float(frame));
        // A frame counts as drawn when at least one of the four renderers built geometry for a
        // particle.
        bool any = false;
        for (BaseRenderer* renderer : m_Renderers)
            any = any || static_cast<ParticleSystemRenderer*>(renderer)->GetGeometryParticleCount() > 0;
        drawnFrames += any ? 1 : 0;
        // The frame is closed and the next one opened before the loop goes round. The camera stays
        // still here, and an unchanged view is built once per frame.
        m_Device->EndAsyncFrame();
        m_Device->AdvanceDynamicVBOFrame(AdvanceDynamicVBOFrame());
    }
    // Two of the 30 frames may go without geometry, which leaves room for the start, before
    // particles exist.
    EXPECT_GE(drawnFrames, 28);
    const std::vector<uint8_t> frame = ReadFrame();
    const uint8_t* centre = &frame[(size_t(50) * kSize + 50) * 4];
    // The loop issues no clear and blending adds, so the pixel may hold light from any of the
    // frames. The modes differ between systems, so the test asks for some light and not for an
    // exact colour.
    EXPECT_GT(int(centre[0]) + centre[1] + centre[2], 0) << "the particles at the emitters are drawn";
}

namespace
{
/// A mesh of `quads` unit squares [0, 1] x [0, 1] (one over the other), two triangles each.
Mesh* MakeSquaresMesh(uint32_t quads)
{
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    std::vector<Vector3f> positions;
    std::vector<uint16_t> indices;
    for (uint32_t q = 0; q < quads; ++q)
    {
        // The first of this square's four vertices. The two triangles are 0, 1, 2 and 0, 2, 3
        // counted from it, so the second square uses 4, 5, 6 and 4, 6, 7. Indices are 16 bits
        // wide, which limits a mesh to 65536 / 4 = 16384 squares.
        const uint16_t base = uint16_t(positions.size());
        positions.insert(positions.end(), {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
        indices.insert(indices.end(), {base, uint16_t(base + 1), uint16_t(base + 2), base, uint16_t(base + 2),
                                       uint16_t(base + 3)});
    }
    EXPECT_TRUE(mesh->SetVertices(positions.data(), uint32_t(positions.size())));
    mesh->SetSubMeshCount(1, false);
    EXPECT_TRUE(mesh->SetIndices(indices.data(), uint32_t(indices.size()), 0, kPrimitiveTriangles,
                                 Mesh::kIndices16Bit));
    // The bounds are worked out after the vertices and indices are in place, so they cover the
    // finished mesh.
    mesh->RecalculateBounds();
    return mesh;
}

// Returns the live particles of the system on the renderer's object. Changes made through the
// reference must come before Build to show up in the geometry.
ParticleSystemParticles& ParticlesOf(ParticleSystemRenderer* renderer)
{
    return static_cast<ParticleSystem*>(renderer->GetGameObject().FindComponentOfExactClass(ParticleSystem::kClassID))
        ->GetParticles();
}
} // namespace

TEST_F(ParticleDrawGLES, MeshParticlesDrawTheirMeshAtEachParticleScaledByItsSizeBesideBillboardsOfTheirOwnChunk)
{
    ParticleSystemRenderer* meshes = MakeMeshRenderer("squares", 2, ColorRGBA32{255, 0, 0, 255}, MakeSquaresMesh(1));
    ParticleSystemParticles& particles = ParticlesOf(meshes);
    // The squares have a corner at the mesh origin, not their centre, so a particle's position is
    // the lower left corner of what it draws, and its size stretches the square up and to the
    // right.
    particles.position[0] = Vector3f{-3.0f, 0.0f, 0.0f};
    particles.position[1] = Vector3f{2.0f, 1.0f, 0.0f};
    particles.size[1] = 2.0f;
    ParticleSystemRenderer* billboard = MakeRenderer("billboard", 1, ColorRGBA32{0, 0, 255, 255});
    Build();
    EXPECT_NE(meshes->GetGeometryChunk().id, billboard->GetGeometryChunk().id) << "a chunk of triangles of its own";
    // Two particles of four vertices each come to 8 vertices, which fit in a single segment.
    EXPECT_EQ(meshes->GetMeshParticleData().segments.segmentCount, 1);
    Draw();
    const std::vector<uint8_t> frame = ReadFrame();
    // 10 pixels a unit, the origin at pixel 50: squares [-3, -2] x [0, 1] and [2, 4] x [1, 3].
    int red = 0, blue = 0, redInFirst = 0, redInSecond = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            const uint8_t* p = &frame[(size_t(y) * kSize + size_t(x)) * 4];
            const bool isRed = p[0] >= 254 && p[1] <= 1 && p[2] <= 1;
            red += isRed ? 1 : 0;
            blue += p[2] >= 254 && p[0] <= 1 ? 1 : 0;
            // The first square starts at 50 - 30 = 20 and is 10 pixels wide. The second starts at
            // 50 + 20 = 70 across and 50 + 10 = 60 up, and is 20 wide. The billboard covers pixels
            // 45 to 54 and touches neither, so no colours mix.
            redInFirst += isRed && x >= 20 && x < 30 && y >= 50 && y < 60 ? 1 : 0;
            redInSecond += isRed && x >= 70 && x < 90 && y >= 60 && y < 80 ? 1 : 0;
        }
    EXPECT_EQ(redInFirst, 100) << "the first square, 10 x 10";
    EXPECT_EQ(redInSecond, 400) << "the second, of size 2";
    // The total equals 100 + 400, so no red pixel lies outside the two squares.
    EXPECT_EQ(red, 500) << "nothing else red";
    EXPECT_EQ(blue, 100) << "the billboard beside them";
}

TEST_F(ParticleDrawGLES, MeshParticlesOfAThousandVertexMeshDrawInTwoSegmentsEachIndexedFromItsOwnFirstVertex)
{
    // 250 squares: 1000 vertices, 1500 indices; 40 particles make segments of particles 0-31 and 32-39.
    ParticleSystemRenderer* renderer =
        MakeMeshRenderer("strips", 40, ColorRGBA32{0, 255, 0, 255}, MakeSquaresMesh(250));
    ParticleSystemParticles& particles = ParticlesOf(renderer);
    // Eight columns of five rows of unit squares, 1.25 and 2 units apart.
    for (size_t i = 0; i < 40; ++i)
        particles.position[i] = Vector3f{-5.0f + 1.25f * float(i % 8), -5.0f + 2.0f * float(i / 8), 0.0f};
    Build();
    const MeshParticleSegments& segments = renderer->GetMeshParticleData().segments;
    ASSERT_EQ(segments.segmentCount, 2);
    // The ends are exclusive and run on from one segment to the next: the first holds particles 0
    // to 31 with 32 * 1000 = 32000 vertices, and the second ends at 40 * 1000 = 40000.
    EXPECT_EQ(segments.particleEnd[0], 32);
    EXPECT_EQ(segments.vertexEnd[1], 40000);

    // One draw for each segment, with 1500 indices a particle: 48000 and then 12000.
    EXPECT_EQ(DrawCountingIndices(), (std::vector<int>{32 * 1500, 8 * 1500}));
    // Both segments' particles are drawn where they are, each square 10 x 10 pixels.
    const std::vector<uint8_t> frame = ReadFrame();
    int green = 0;
    // The 250 squares of a particle lie on top of one another, and adding them up stays at full
    // green. Particles are 12.5 pixels apart across and 20 up but just 10 wide, so none overlap
    // and the covered area is exactly 40 * 100.
    for (size_t p = 0; p < frame.size(); p += 4)
        green += frame[p + 1] >= 254 && frame[p] <= 1 ? 1 : 0;
    EXPECT_EQ(green, 40 * 100);
    // The first and last particle of each segment, where a wrong starting vertex or range would
    // show first.
    for (int i : {0, 31, 32, 39})
    {
        // Adding 5 moves from the lower left corner to the middle of the square. Particle 39, in
        // column 7 and row 4, gives x = 87 + 5 = 92 and y = 80 + 5 = 85.
        const int x = int(12.5f * float(i % 8)) + 5, y = 20 * (i / 8) + 5;
        EXPECT_EQ(frame[(size_t(y) * kSize + size_t(x)) * 4 + 1], 255) << "particle " << i;
    }
}

namespace
{
// The camera interface holds a plain function pointer that can carry no data of its own, so the
// view reaches LegacyRenderView through this global. While it is null the function reports that
// there is no view.
const CameraRenderView* g_LegacyView = nullptr;
bool LegacyRenderView(Camera*, CameraRenderView& view)
{
    if (g_LegacyView == nullptr)
        return false;
    view = *g_LegacyView;
    return true;
}
} // namespace

TEST_F(ParticleDrawGLES, TheLegacyRendererDrawsItsEmittersParticlesAsSquaresOfTheirSizeAndColourInOneDraw)
{
    Quarn::GameObject* go =
        CreateGameObjectWithComponents("legacy", "Transform", "EllipsoidParticleEmitter", "ParticleRenderer", nullptr);
    auto* emitter = static_cast<ParticleEmitter*>(go->FindComponentOfExactClass(EllipsoidParticleEmitter::kClassID));
    auto* renderer = static_cast<ParticleRenderer*>(go->FindComponentOfExactClass(ParticleRenderer::kClassID));
    // Sizes below the limit: a quarter of the 10-unit view.
    renderer->m_MaxParticleSize = 0.25f;
    // In world space the particle positions are used as they stand, so the expected pixels follow
    // straight from them.
    emitter->GetInfo().useWorldSpace = true;
    // Value initialisation zeroes the fields that are not set below.
    Particle red{};
    red.position = Vector3f{-2.0f, 0.0f, 0.0f};
    red.size = 1.0f;
    red.energy = red.startEnergy = 1.0f;
    red.color = ColorRGBA32{255, 0, 0, 255};
    // Copied from red so that the energy values carry over; position, size and colour are then
    // replaced.
    Particle green = red;
    green.position = Vector3f{2.0f, 1.0f, 0.0f};
    green.size = 2.0f;
    green.color = ColorRGBA32{0, 255, 0, 255};
    ASSERT_TRUE(emitter->GetParticles().push_back(red));
    ASSERT_TRUE(emitter->GetParticles().push_back(green));

    // The interface is installed by address and this table lives on the stack, so the previous one
    // must be put back before the test returns.
    const CurrentCameraInterface table{nullptr, nullptr, nullptr, nullptr, &LegacyRenderView};
    const CurrentCameraInterface* previous = GetCurrentCameraInterface();
    g_LegacyView = &m_View;
    SetCurrentCameraInterface(&table);
    // Created just before Render so that the counts belong to that one call.
    GLCallCounter counter(m_Device->GetDispatch().gl);
    renderer->Render(0, *m_Program->out.channels);
    int draws = 0;
    // Any of the three entry points would do for the draw, so they are summed. A negative count is
    // taken as 0, so it cannot cancel out a real draw.
    for (const char* name : {"glDrawElements", "glDrawArrays", "glDrawElementsBaseVertex"})
        draws += std::max(GLCallCounter::Count(name), 0);
    SetCurrentCameraInterface(previous);
    g_LegacyView = nullptr;
    EXPECT_EQ(draws, 1);

    const std::vector<uint8_t> frame = ReadFrame();
    int redPixels = 0, greenPixels = 0, redInside = 0, greenInside = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            const uint8_t* p = &frame[(size_t(y) * kSize + size_t(x)) * 4];
            const bool isRed = p[0] >= 254 && p[1] <= 1, isGreen = p[1] >= 254 && p[0] <= 1;
            redPixels += isRed ? 1 : 0;
            greenPixels += isGreen ? 1 : 0;
            // Centres (-2, 0) and (2, 1): pixels 25-34 across 45-54, and 60-79 across 50-69.
            redInside += isRed && x >= 25 && x < 35 && y >= 45 && y < 55 ? 1 : 0;
            // Green is centred on (2, 1) with size 2, so it spans 1 to 3 across and 0 to 2 up: 20
            // * 20 = 400 pixels. Billboards are centred on their position, unlike the mesh squares
            // above.
            greenInside += isGreen && x >= 60 && x < 80 && y >= 50 && y < 70 ? 1 : 0;
        }
    // The count over the whole frame and the count inside the expected square are the same, so the
    // square is full and nothing of that colour lies outside it.
    EXPECT_EQ(redPixels, 100);
    EXPECT_EQ(redInside, 100);
    EXPECT_EQ(greenPixels, 400);
    EXPECT_EQ(greenInside, 400);
}
