// Immediate mode on the GL device: chunks of 768 vertices and what continues across them, judged by the GL draw
// calls and counted primitives; the cube shape judged face by face and by a golden image.
#include <gtest/gtest.h>

#include "Platform/Display/GraphicsContext.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Gfx/Core/Creation/GfxDeviceCreation.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/TextureIdMap.h"
#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"
#include "Runtime/Gfx/Backends/GLES/Dispatch/GLCallCounter.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GLDrawScene.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GLTestSupport.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GoldenImage.h"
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

// The program colours a fragment by the face it lies on: the object-space normal of the face (from the
// derivatives of the object-space position) mapped to a colour, n * 0.5 + 0.5, of its major axis.
const char* const kFaceProgramText =
    "#version 300 es\n"
    "#ifdef VERTEX\n"
    "in vec4 in_POSITION0;\nuniform highp mat4 glstate_matrix_mvp;\nout highp vec3 objectPosition;\n"
    "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; objectPosition = in_POSITION0.xyz; }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "precision highp float;\nin highp vec3 objectPosition;\nout vec4 fragColor;\n"
    "void main() {\n"
    "  vec3 n = -cross(dFdx(objectPosition), dFdy(objectPosition));\n"
    "  vec3 a = abs(n);\n"
    "  vec3 axis = a.x > a.y && a.x > a.z ? vec3(sign(n.x), 0.0, 0.0)\n"
    "            : (a.y > a.z ? vec3(0.0, sign(n.y), 0.0) : vec3(0.0, 0.0, sign(n.z)));\n"
    "  fragColor = vec4(axis * 0.5 + 0.5, 1.0);\n"
    "}\n"
    "#endif\n";

// Each of the six faces turned to the front in a tile of its own, over a depth buffer: every tile shows the
// colour of its face, and the whole image matches its golden.
TEST_F(ImmediateModeGLES, EachFaceOfTheCubeShapeShowsItsOwnColour)
{
    constexpr int kTile = 32;
    constexpr int kWidth = 3 * kTile;
    constexpr int kHeight = 2 * kTile;
    RenderSurfaceHandle color = m_Device->CreateRenderColorSurface(NextTextureID(), kWidth, kHeight, 1, 1, kTexDim2D,
                                                                   0, 0);
    RenderSurfaceHandle depth = m_Device->CreateRenderDepthSurface(TextureID(0), kWidth, kHeight, 1, kTexDim2D, 2, 0);
    RenderSurfaceBase* colors[1] = {color.object};
    m_Device->SetRenderTargets(BuildRenderTargetSetup(1, colors, depth.object, 0, -1, 0));
    const float clear[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    m_Device->Clear(7, clear, 1.0f, 0);
    GfxRasterState noCull;
    noCull.cullMode = 0;
    m_Device->SetRasterState(m_Device->CreateRasterState(noCull));
    m_Device->SetDepthState(m_Device->CreateDepthState(GfxDepthState{}));
    m_Device->SetBlendState(m_Device->CreateBlendState(GfxBlendState{}));
    TestProgram program(4, kFaceProgramText);
    ASSERT_TRUE(program.program->IsSupported());
    program.Bind(*m_Device);
    Matrix4x4f identity;
    identity.SetIdentity();
    m_Device->SetProjectionMatrix(identity);
    m_Device->SetViewMatrix(identity);

    // The rotation that turns each face's outward normal to (0, 0, -1), towards the viewer (the nearest
    // depth); columns of the upper 3x3 in order x, y, z.
    struct Face
    {
        int normal[3];
        float columns[3][3];
    };
    const Face faces[6] = {
        {{0, 0, -1}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
        {{0, 0, 1}, {{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}},
        {{1, 0, 0}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}},
        {{-1, 0, 0}, {{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}}},
        {{0, 1, 0}, {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}},
        {{0, -1, 0}, {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}}},
    };
    LogCapture log;
    for (int f = 0; f < 6; ++f)
    {
        Matrix4x4f world;
        world.SetIdentity();
        for (int column = 0; column < 3; ++column)
            for (int row = 0; row < 3; ++row)
                world.m_Data[column * 4 + row] = faces[f].columns[column][row];
        m_Device->SetViewport(RectInt{(f % 3) * kTile, (f / 3) * kTile, kTile, kTile});
        m_Device->SetWorldMatrix(world);
        m_Device->DrawImmediateShape(0, Vector3f{0.0f, 0.0f, 0.0f}, Vector3f{0.5f, 0.5f, 0.5f});
    }
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
    ImageReference image(kWidth, kHeight, kWidth * 4, kImageRGBA32, pixels.data());
    EXPECT_TRUE(m_Device->ReadbackImage(image, 0, 0, kWidth, kHeight, 0, 0));
    EXPECT_EQ(log.Count(), 0u) << (log.Count() > 0 ? log.Messages()[0] : std::string());
    for (int f = 0; f < 6; ++f)
    {
        SCOPED_TRACE(testing::Message() << "face " << f);
        // The tile's centre shows the face; its corner, outside the cube, the clear colour.
        const int x = (f % 3) * kTile;
        const int y = (f / 3) * kTile;
        const uint8_t* centre = &pixels[(size_t(y + kTile / 2) * kWidth + size_t(x + kTile / 2)) * 4];
        const uint8_t* corner = &pixels[(size_t(y + 1) * kWidth + size_t(x + 1)) * 4];
        for (int c = 0; c < 3; ++c)
        {
            const int want = faces[f].normal[c] > 0 ? 255 : (faces[f].normal[c] < 0 ? 0 : 128);
            EXPECT_NEAR(int(centre[c]), want, 1) << "channel " << c;
            EXPECT_EQ(int(corner[c]), 0) << "channel " << c;
        }
    }
    EXPECT_EQ(CompareWithGolden("immediate-cube-faces", pixels, kWidth, kHeight, 2), "");
    m_Device->SetRenderTargets(RenderTargetSetup{});
    m_Device->DestroyRenderSurface(color);
    m_Device->DestroyRenderSurface(depth);
}

TEST_F(ImmediateModeGLES, AnUnknownShapeIsReported)
{
    LogCapture log;
    m_Device->DrawImmediateShape(7, Vector3f{}, Vector3f{1, 1, 1});
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_NE(log.Messages()[0].find("Unknown ImmediateShape"), std::string::npos);
}
} // namespace
