// Sprite renderers on the GL device: one sprite drawn alone through a dynamic-buffer chunk, and runs of sprites
// drawn in batches whose geometry jobs write the chunk, each batch one counted draw.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Statics/RuntimeStatic.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/TextureIdMap.h"
#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"
#include "Runtime/Gfx/Backends/GLES/Dispatch/GLCallCounter.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GLDrawScene.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GLTestSupport.h"
#include "Runtime/Meshes/Dynamic/DynamicVBO.h"
#include "Runtime/Meshes/Sprites/SpriteRenderer.h"

namespace
{
// Fixture with a 64 by 64 colour target and one quad sprite shared by the renderers. View and
// projection are identity, so a vertex times its world matrix is already in clip space and the
// pixels it covers can be worked out by hand.
class SpriteRendererGLES : public GLColorProgramTest
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp returns only from that function. This wrapper stops
        // here too, before the device and program are used.
        ASSERT_NO_FATAL_FAILURE(GLColorProgramTest::SetUp());
        CreateRuntimeStatics();
        // Class registration outlives a single test, so it is done only when the class is not
        // found yet.
        if (Object::FindClassInfo(SpriteRenderer::kClassID) == nullptr)
        {
            RegisterClassInfo<Sprite>();
            RegisterClassInfo<SpriteRenderer>();
            Object::InitializeAllClasses();
        }
        m_Color = m_Device->CreateRenderColorSurface(NextTextureID(), 64, 64, 1, 1, kTexDim2D, 0, 0);
        const float black[4] = {0, 0, 0, 1};
        SetColorTarget(*m_Device, m_Color, black);
        SetFlatDrawState(*m_Device);
        m_Program->Bind(*m_Device);
        Matrix4x4f identity;
        identity.SetIdentity();
        m_Device->SetViewMatrix(identity);
        m_Device->SetProjectionMatrix(identity);
        // The free function moves the shared frame on and its result is handed to the device,
        // which keeps the two in step.
        m_Device->AdvanceDynamicVBOFrame(AdvanceDynamicVBOFrame());
        // A quad of half the target (corners at ±0.5 in clip space).
        m_Sprite = static_cast<Sprite*>(Object::Produce(Sprite::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SharedSpriteRenderData* data = m_Sprite->GetRenderData().AcquireData();
        data->vertices = {{{-0.5f, 0.5f, 0}, {}}, {{0.5f, 0.5f, 0}, {}}, {{0.5f, -0.5f, 0}, {}}, {{-0.5f, -0.5f, 0}, {}}};
        // Two triangles that share the diagonal from corner 0 to corner 2.
        data->indices = {0, 1, 2, 2, 3, 0};
    }
    void TearDown() override
    {
        // Renderers are deleted before the sprite they were given. The target is then unset before
        // its surface is destroyed, so the device is not left pointing at a dead surface, and the
        // base fixture is torn down last.
        for (SpriteRenderer* renderer : m_Renderers)
            Object::DeleteObject(renderer);
        if (m_Sprite != nullptr)
            Object::DeleteObject(m_Sprite);
        m_Device->SetRenderTargets(RenderTargetSetup{});
        m_Device->DestroyRenderSurface(m_Color);
        GLColorProgramTest::TearDown();
    }
    SpriteRenderer* MakeRenderer(const ColorRGBA& color)
    {
        auto* renderer = static_cast<SpriteRenderer*>(
            Object::Produce(SpriteRenderer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        renderer->SetSprite(m_Sprite);
        renderer->SetColor(color);
        m_Renderers.push_back(renderer);
        return renderer;
    }
    // Counts the GL draws made while the callback runs. Three entry points are summed, so the
    // result does not depend on whether the device picks an indexed, base-vertex or array draw.
    int CountDraws(const std::function<void()>& draw)
    {
        GLCallCounter counter(m_Device->GetDispatch().gl);
        draw();
        return GLCallCounter::Count("glDrawElements") + GLCallCounter::Count("glDrawElementsBaseVertex") +
               GLCallCounter::Count("glDrawArrays");
    }
    RenderSurfaceHandle m_Color;
    Sprite* m_Sprite = nullptr;
    std::vector<SpriteRenderer*> m_Renderers;
};
} // namespace

TEST_F(SpriteRendererGLES, ASpriteDrawsAloneTintedThroughOneChunk)
{
    SpriteRenderer* renderer = MakeRenderer(ColorRGBA{1, 0, 0, 1});
    Matrix4x4f identity;
    identity.SetIdentity();
    // DrawSingle takes no matrix, so the transform has to be on the device beforehand.
    m_Device->SetWorldMatrix(identity);
    EXPECT_EQ(CountDraws([&] { EXPECT_TRUE(renderer->DrawSingle(0, *m_Program->out.channels)); }), 1);
    // Corners at ±0.5 land on pixels 16 and 48 of 64. Pixel (32, 32) is therefore inside the quad,
    // and (4, 4) still shows the clear colour.
    EXPECT_EQ(ReadTargetPixel(*m_Device, 32, 32), (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(ReadTargetPixel(*m_Device, 4, 4), (std::vector<uint8_t>{0, 0, 0, 255}));
    // A second material slot draws nothing.
    EXPECT_EQ(CountDraws([&] { EXPECT_FALSE(renderer->DrawSingle(1, *m_Program->out.channels)); }), 0);
}

TEST_F(SpriteRendererGLES, RunsDrawOneBatchPerDrawWrittenByGeometryJobs)
{
    std::vector<SpriteRenderer::RunNode> nodes;
    Matrix4x4f place;
    place.SetIdentity();
    place.Get(0, 0) = place.Get(1, 1) = 0.5f; // quarter-size quads
    for (int i = 0; i < 10000; ++i)
    {
        // Scaled by 0.5 and moved by -0.5, the quad spans -0.75 to -0.25 in x, which is pixels 8
        // to 24; the other half spans 40 to 56. Both cover 24 to 40 in y. The reads at (16, 32)
        // and (48, 32) hit the two centres, and (4, 4) misses both.
        place.Get(0, 3) = i < 5000 ? -0.5f : 0.5f;
        // The last sprite of each half is mirrored: the same quad.
        SpriteRenderer* renderer = MakeRenderer(i < 5000 ? ColorRGBA{0, 1, 0, 1} : ColorRGBA{0, 0, 1, 1});
        renderer->SetFlipX(i == 4999 || i == 9999);
        nodes.push_back({place, renderer});
    }
    // On the job workers and, without a job system, on this thread: the same draws and pixels.
    for (const bool jobs : {true, false})
    {
        SCOPED_TRACE(jobs ? "geometry jobs" : "no job system");
        // Created and destroyed within the first pass, so the second pass finds no job system and
        // takes the path on the calling thread.
        if (jobs)
            CreateJobSystem();
        const float black[4] = {0, 0, 0, 1};
        SetColorTarget(*m_Device, m_Color, black);
        // A fresh copy for each pass, because the run is cut to 65 nodes below and the next pass
        // needs the full 10000.
        std::vector<SpriteRenderer::RunNode> run = nodes;
        LogCapture log;
        // 10000 quads come to 40000 vertices and 60000 indices and are expected to take two
        // batches. DrawRun's return value must agree with the GL draws counted; the 65 nodes below
        // fit in one.
        EXPECT_EQ(CountDraws([&] { EXPECT_EQ(SpriteRenderer::DrawRun(run, *m_Program->out.channels), 2); }), 2);
        EXPECT_EQ(ReadTargetPixel(*m_Device, 16, 32), (std::vector<uint8_t>{0, 255, 0, 255}));
        EXPECT_EQ(ReadTargetPixel(*m_Device, 48, 32), (std::vector<uint8_t>{0, 0, 255, 255}));
        EXPECT_EQ(ReadTargetPixel(*m_Device, 4, 4), (std::vector<uint8_t>{0, 0, 0, 255}));
        run.resize(65);
        EXPECT_EQ(CountDraws([&] { EXPECT_EQ(SpriteRenderer::DrawRun(run, *m_Program->out.channels), 1); }), 1);
        EXPECT_EQ(log.Count(), 0u);
        EXPECT_EQ(m_Sprite->GetRenderData().AcquireData()->GetRefCount(), 1) << "every job released its geometry";
        // Closes the frame so that the next pass does not write into the dynamic buffer frame this
        // one used.
        m_Device->EndAsyncFrame();
        m_Device->AdvanceDynamicVBOFrame(AdvanceDynamicVBOFrame());
        if (jobs)
            DestroyJobSystem();
    }
}

TEST_F(SpriteRendererGLES, TheRenderLoopsBatchDrawsARunUnlessBatchingIsOffOrTheSlotIsNotTheFirst)
{
    std::vector<BatchRecord> records(6);
    for (size_t i = 0; i < records.size(); ++i)
    {
        records[i].worldMatrix.SetIdentity();
        records[i].renderer = MakeRenderer(ColorRGBA{1, 1, 1, 1});
    }
    struct Case
    {
        const char* name;
        bool dynamicBatching;
        int secondSlotAt; ///< -1: every record draws slot 0
        int draws;
        size_t warnings;
    };
    // In the last case record 2 asks for slot 1, which the sprite does not have. Records 0 and 1
    // make one draw, record 2 makes none and accounts for the one log entry, and records 3 to 5
    // make the second draw.
    const Case cases[] = {
        {"one run", true, -1, 1, 0},
        {"batching off", false, -1, 6, 0},
        {"a second slot splits the run", true, 2, 2, 1},
    };
    for (const Case& c : cases)
    {
        // Sets the slot of each record again, so the slot 1 left by one case cannot leak into the
        // next.
        for (size_t i = 0; i < records.size(); ++i)
            records[i].subMesh = int(i) == c.secondSlotAt ? 1 : 0;
        LogCapture log;
        EXPECT_EQ(CountDraws([&] {
                      // Called on the first record's renderer, but it handles the whole array.
                      records[0].renderer->RenderBatch(records.data(), int(records.size()), *m_Program->out.channels,
                                                       c.dynamicBatching);
                  }),
                  c.draws)
            << c.name;
        EXPECT_EQ(log.Count(), c.warnings) << c.name;
    }
}
