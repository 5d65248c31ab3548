// Immediate mode on the GL device: chunks of 768 vertices and what continues across them, judged by the GL draw
// calls and counted primitives; the cube shape judged by a golden image.
#include <gtest/gtest.h>

#include "Platform/Display/GraphicsContext.h"
#include "Runtime/Gfx/Creation/GfxDeviceCreation.h"
#include "Runtime/Gfx/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Device/TextureIdMap.h"
#include "Runtime/Gfx/GLES/Device/GfxDeviceGLES.h"
#include "Runtime/Gfx/GLES/Dispatch/GLCallCounter.h"
#include "Runtime/Gfx/GLES/Tests/GLDrawScene.h"
#include "Runtime/Gfx/GLES/Tests/GLTestSupport.h"
#include "Runtime/Gfx/GLES/Tests/GoldenImage.h"
#include "Runtime/Textures/Image/ImageReference.h"

namespace
{
class ImmediateModeGLES : public GLColorProgramTest
{
};

TEST_F(ImmediateModeGLES, ChunksOf768VerticesLoseNothingBetweenThem)
{
    struct Case
    {
        GfxPrimitiveType type;
        int vertices;
        int draws;
        int primitives;
    };
    const Case cases[] = {
        {kPrimitiveTriangles, 800, 2, 266},     // 768 (256 triangles), then 32 (10)
        {kPrimitiveTriangles, 2, 0, 0},         // nothing to draw
        {kPrimitiveTriangleStrip, 800, 2, 798}, // the second chunk starts with the first's last two vertices
        {kPrimitiveLineStrip, 800, 2, 799},     // the second chunk starts with the first's last vertex
        {kPrimitiveQuads, 8, 1, 4},             // two quads as four indexed triangles
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.type << " x " << c.vertices);
        m_Device->GetFrameStats().ResetCounters();
        GLCallCounter counter(m_Device->GetDispatch().gl);
        m_Device->ImmediateBegin(c.type, m_Program->out.channels);
        m_Device->ImmediateBegin(kPrimitivePoints, nullptr); // ignored: the first primitive continues
        for (int i = 0; i < c.vertices; ++i)
            m_Device->ImmediateVertex(float(i % 7) * 0.01f, float(i % 5) * 0.01f, 0.0f);
        m_Device->ImmediateEnd();
        EXPECT_EQ(GLCallCounter::Count("glDrawArrays") + GLCallCounter::Count("glDrawElements"), c.draws);
        EXPECT_EQ(m_Device->GetFrameStats().Counters().draws.primitives, c.primitives);
        if (c.type == kPrimitiveTriangles && c.vertices == 800)
        {
            EXPECT_EQ(m_Device->GetFrameStats().Counters().draws.vertices, 800);
        }
    }
    // A vertex outside a primitive is dropped.
    GLCallCounter counter(m_Device->GetDispatch().gl);
    m_Device->ImmediateVertex(0, 0, 0);
    m_Device->ImmediateEnd();
    EXPECT_EQ(GLCallCounter::Count("glDrawArrays"), 0);
}

TEST_F(ImmediateModeGLES, TheCubeShapeMatchesItsGolden)
{
    constexpr int kSize = 64;
    RenderSurfaceHandle color = m_Device->CreateRenderColorSurface(NextTextureID(), kSize, kSize, 1, 1, kTexDim2D, 0, 0);
    const float clear[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    SetColorTarget(*m_Device, color, clear);
    SetFlatDrawState(*m_Device);
    m_Device->SetBlendState(m_Device->CreateBlendState(GfxBlendState{}));
    LogCapture log;
    // The program passes positions through: the cube's faces cover the square of its half extent.
    m_Device->DrawImmediateShape(0, Vector3f{0.1f, -0.2f, 0.0f}, Vector3f{0.5f, 0.5f, 0.5f});
    std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4);
    ImageReference image(kSize, kSize, kSize * 4, kImageRGBA32, pixels.data());
    EXPECT_TRUE(m_Device->ReadbackImage(image, 0, 0, kSize, kSize, 0, 0));
    EXPECT_EQ(log.Count(), 0u) << (log.Count() > 0 ? log.Messages()[0] : std::string());
    EXPECT_EQ(CompareWithGolden("immediate-cube", pixels, kSize, kSize, 2), "");

    m_Device->DrawImmediateShape(7, Vector3f{}, Vector3f{1, 1, 1});
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_NE(log.Messages()[0].find("Unknown ImmediateShape"), std::string::npos);
    m_Device->SetRenderTargets(RenderTargetSetup{});
    m_Device->DestroyRenderSurface(color);
}
} // namespace
