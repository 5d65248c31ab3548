// Line renderers on the GL device: strips built by geometry jobs once per camera view and point count, each
// line one counted triangle-strip draw of its own range of the shared chunk.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Statics/RuntimeStatic.h"
#include "Runtime/Gfx/Core/Device/TextureIdMap.h"
#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"
#include "Runtime/Gfx/Backends/GLES/Dispatch/GLCallCounter.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GLDrawScene.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GLTestSupport.h"
#include "Runtime/Meshes/Dynamic/DynamicVBO.h"
#include "Runtime/Meshes/Renderers/LineRenderer.h"

namespace
{
// Adds the job system, the LineRenderer class and a 64x64 target to the colour program's fixture.
// Tests make lines, build their strips for a view and draw them as one batch.
class LineRendererGLES : public GLColorProgramTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(GLColorProgramTest::SetUp());
        CreateRuntimeStatics();
        CreateJobSystem();
        // Class registration can outlive a test, so a later test in the same process must not
        // register the class again.
        if (Object::FindClassInfo(LineRenderer::kClassID) == nullptr)
        {
            RegisterClassInfo<LineRenderer>();
            Object::InitializeAllClasses();
        }
        m_Color = m_Device->CreateRenderColorSurface(NextTextureID(), 64, 64, 1, 1, kTexDim2D, 0, 0);
        const float black[4] = {0, 0, 0, 1};
        SetColorTarget(*m_Device, m_Color, black);
        SetFlatDrawState(*m_Device);
        m_Program->Bind(*m_Device);
        Matrix4x4f identity;
        identity.SetIdentity();
        // Drawing uses identity matrices, so world positions are clip positions: y = 0.5 falls on
        // row (0.5 * 0.5 + 0.5) * 64 = 48. The view given to Build only shapes the strips.
        m_Device->SetViewMatrix(identity);
        m_Device->SetProjectionMatrix(identity);
        m_Device->AdvanceDynamicVBOFrame(AdvanceDynamicVBOFrame());
        // The count is static and would otherwise carry over the builds of an earlier test.
        LineRenderer::ResetBuiltGeometryCount();
    }
    void TearDown() override
    {
        // The lines go first and the base fixture last, since the steps between still use m_Device
        // and the job system.
        for (LineRenderer* line : m_Lines)
            Object::DeleteObject(line);
        m_Device->EndAsyncFrame();
        DestroyJobSystem();
        m_Device->SetRenderTargets(RenderTargetSetup{});
        m_Device->DestroyRenderSurface(m_Color);
        GLColorProgramTest::TearDown();
    }
    /// A white world-space line across the target at height y, 0.5 wide.
    LineRenderer* MakeLine(float y, int points)
    {
        auto* line =
            static_cast<LineRenderer*>(Object::Produce(LineRenderer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        line->SetUseWorldSpace(true);
        // The points run evenly from x = -1 to 1, a step of 2/7 for 8 points. At least two are
        // needed, as the step divides by points - 1.
        std::vector<Vector3f> positions;
        for (int i = 0; i < points; ++i)
            positions.push_back(Vector3f{-1.0f + 2.0f * float(i) / float(points - 1), y, 0});
        line->SetPositions(positions.data(), positions.size());
        // A width of 0.5 is 16 of the 64 rows: the line at y = 0.5 covers about rows 40 to 56,
        // which leaves row 32 black between lines at 0.5 and -0.5.
        line->SetWidths(0.5f, 0.5f);
        line->SetColors(ColorRGBA32{255, 255, 255, 255}, ColorRGBA32{255, 255, 255, 255});
        m_Lines.push_back(line);
        return line;
    }
    void Build(float viewOffset)
    {
        Matrix4x4f view;
        view.SetIdentity();
        // A camera five units in front of the lines, moved sideways by the offset.
        view.Get(0, 3) = viewOffset;
        view.Get(2, 3) = -5.0f;
        // The view is a pure translation, so its inverse is the negated one: an offset of 0.25
        // gives (0.25, 0, -5) and (-0.25, 0, 5).
        Matrix4x4f inverse;
        inverse.SetIdentity();
        inverse.Get(0, 3) = -viewOffset;
        inverse.Get(2, 3) = 5.0f;
        // Copied, because an array of LineRenderer pointers cannot be passed as an array of
        // BaseRenderer pointers.
        std::vector<BaseRenderer*> renderers(m_Lines.begin(), m_Lines.end());
        LineRenderer::BuildGeometry(renderers.data(), int(renderers.size()), view, inverse);
    }
    void DrawAll()
    {
        std::vector<BatchRecord> records(m_Lines.size());
        for (size_t i = 0; i < m_Lines.size(); ++i)
            records[i].renderer = m_Lines[i];
        // The first line renders the records of all lines, so at least one line must exist.
        m_Lines[0]->RenderBatch(records.data(), int(records.size()), *m_Program->out.channels, true);
    }

    RenderSurfaceHandle m_Color;
    // In order of creation, which is also the order of their strips in a chunk.
    std::vector<LineRenderer*> m_Lines;
};
} // namespace

TEST_F(LineRendererGLES, GeometryIsBuiltOncePerViewAndPointCountAndDrawnAsOneStripPerLine)
{
    LineRenderer* upper = MakeLine(0.5f, 8);
    MakeLine(-0.5f, 2);
    Build(0);
    EXPECT_EQ(LineRenderer::GetBuiltGeometryCount(), 2u);
    EXPECT_EQ(upper->GetGeometryOffset(), 0);
    // Each point gives two strip vertices, 48 bytes together, so the second line starts after the
    // 8 points of the first, at byte 384.
    EXPECT_EQ(m_Lines[1]->GetGeometryOffset(), 8 * 48);
    Build(0);
    EXPECT_EQ(LineRenderer::GetBuiltGeometryCount(), 2u) << "the same view reuses the strips";

    GLCallCounter counter(m_Device->GetDispatch().gl);
    DrawAll();
    EXPECT_EQ(GLCallCounter::Count("glDrawArrays"), 2);
    EXPECT_EQ(ReadTargetPixel(*m_Device, 32, 48), (std::vector<uint8_t>{255, 255, 255, 255}));
    EXPECT_EQ(ReadTargetPixel(*m_Device, 32, 16), (std::vector<uint8_t>{255, 255, 255, 255}));
    EXPECT_EQ(ReadTargetPixel(*m_Device, 32, 32), (std::vector<uint8_t>{0, 0, 0, 255}));

    // Another view builds again; so does a changed point count under the same view.
    Build(0.25f);
    // The new view rebuilds both lines, 2 + 2.
    EXPECT_EQ(LineRenderer::GetBuiltGeometryCount(), 4u);
    const Vector3f three[3] = {{-1, 0.5f, 0}, {0, 0.5f, 0}, {1, 0.5f, 0}};
    upper->SetPositions(three, 3);
    Build(0.25f);
    // Only the line whose point count changed is built again, 4 + 1; the other keeps its strip for
    // this view.
    EXPECT_EQ(LineRenderer::GetBuiltGeometryCount(), 5u);
    GLCallCounter::Reset();
    DrawAll();
    // The new three-point strip and the kept one are both drawn.
    EXPECT_EQ(GLCallCounter::Count("glDrawArrays"), 2);

    // Geometry of an earlier frame is gone: nothing is drawn until it is built again.
    m_Device->AdvanceDynamicVBOFrame(AdvanceDynamicVBOFrame());
    GLCallCounter::Reset();
    DrawAll();
    EXPECT_EQ(GLCallCounter::Count("glDrawArrays"), 0);
}

TEST_F(LineRendererGLES, LinesOfMoreVerticesThanOneChunkHoldsAreBuiltInSeveralChunksAndAllDrawn)
{
    // Three lines of 12000 points: 72000 strip vertices, more than the 65536 of one dynamic-VBO chunk.
    for (float y : {0.5f, 0.0f, -0.5f})
        MakeLine(y, 12000);
    Build(0);
    EXPECT_EQ(LineRenderer::GetBuiltGeometryCount(), 3u);
    EXPECT_EQ(m_Lines[1]->GetGeometryOffset(), 12000 * 48) << "the first two share a chunk";
    // Each line takes 24000 vertices: two make 48000 and fit, but a third would reach 72000. A
    // strip is not split, so it moves whole to a new chunk at offset 0.
    EXPECT_EQ(m_Lines[2]->GetGeometryOffset(), 0) << "the third starts a chunk of its own";

    GLCallCounter counter(m_Device->GetDispatch().gl);
    DrawAll();
    // The change of chunk between the second and third line costs no extra draw and loses no line.
    EXPECT_EQ(GLCallCounter::Count("glDrawArrays"), 3);
    for (int y : {48, 32, 16})
        EXPECT_EQ(ReadTargetPixel(*m_Device, 32, y), (std::vector<uint8_t>{255, 255, 255, 255})) << y;
}
