// Meshes drawn through the draw helpers (and from a copy in the dynamic VBO) on the GL device, judged by the GL draw calls that reach the driver
// and the primitives the device counts.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Platform/Display/GraphicsContext.h"
#include "Runtime/Camera/Interface/CurrentCamera.h"
#include "Runtime/Gfx/Core/Creation/GfxDeviceCreation.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Draw/DrawHelpers.h"
#include "Runtime/Gfx/Core/Draw/MeshDrawServices.h"
#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"
#include "Runtime/Gfx/Backends/GLES/Dispatch/GLCallCounter.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GLDrawScene.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GLTestSupport.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GoldenImage.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Mesh/MeshDynamicDraw.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"

namespace
{
// The draw helpers reach meshes through the installed services table, so it goes in before the
// base set-up and is cleared after the base tear-down. Nothing the base does in between finds the
// table empty.
class MeshDrawGLES : public GLDrawTest
{
protected:
    void SetUp() override
    {
        InstallMeshDrawServices();
        // A fatal failure inside the base SetUp would just return from that function. The wrapper
        // makes it end this one too.
        ASSERT_NO_FATAL_FAILURE(GLDrawTest::SetUp());
    }
    void TearDown() override
    {
        GLDrawTest::TearDown();
        SetMeshDrawServices(nullptr);
    }
};

/// Four coloured corners, counter-clockwise from the bottom left.
void SetCornerVertices(GfxDevice& device, Mesh& mesh)
{
    // Twelve bytes of position and four of colour give a stride of 16 bytes. The layout passed
    // with the vertices has to describe this same arrangement.
    struct Vertex
    {
        float x, y, z;
        uint8_t r, g, b, a;
    };
    const Vertex vertices[4] = {{-0.5f, -0.5f, 0, 255, 0, 0, 255},
                                {0.5f, -0.5f, 0, 0, 255, 0, 255},
                                {0.5f, 0.5f, 0, 0, 0, 255, 255},
                                {-0.5f, 0.5f, 0, 255, 255, 255, 255}};
    mesh.SetVertices(device, vertices, sizeof(Vertex), 4, ColorVertexLayout());
}

/// The four corners; sub-mesh 0 is one triangle, sub-mesh 1 two.
void MakeTwoSubMeshMesh(GfxDevice& device, Mesh& mesh)
{
    SetCornerVertices(device, mesh);
    // The first three indices belong to sub-mesh 0 and the other six to sub-mesh 1, which makes
    // two triangles out of the four corners.
    const uint16_t indices[9] = {0, 1, 2, 0, 1, 2, 0, 2, 3};
    mesh.SetIndices(device, indices, 9);
    // The last two values are the first index and the count of the sub-mesh's triangle list. A
    // sub-mesh of triangles is its own list, so they repeat its index range: 0 and 3 here, 3 and 6
    // for the next.
    mesh.AddSubMesh(SubMesh{0, 0, 3, 0, 0, 3, 0, 3});
    mesh.AddSubMesh(SubMesh{0, 3, 6, 0, 0, 4, 3, 6});
}

TEST_F(MeshDrawGLES, SubMeshIndicesPickTheDrawnSubMeshAndClampToTheLast)
{
    TestProgram program(4, ColorProgramText(false));
    program.Bind(*m_Device);
    Mesh mesh;
    MakeTwoSubMeshMesh(*m_Device, mesh);
    struct Case
    {
        int subMesh;
        int drawCalls;
        int primitives;
    };
    // Index 7 is past the end and draws sub-mesh 1, so two triangles. Index -1 draws both
    // sub-meshes, one call each, 1 + 2 = 3 triangles.
    const Case cases[] = {{0, 1, 1}, {1, 1, 2}, {7, 1, 2}, {-1, 2, 3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.subMesh);
        m_Device->GetFrameStats().ResetCounters();
        GLCallCounter counter(m_Device->GetDispatch().gl);
        DrawMeshDefaultType(*program.out.channels, mesh, Matrix4x4f(), c.subMesh);
        // The device may use one of several entry points for an indexed draw. The sum checks the
        // number of draws without tying the test to that choice.
        EXPECT_EQ(GLCallCounter::Count("glDrawElements") + GLCallCounter::Count("glDrawElementsBaseVertex") +
                      GLCallCounter::Count("glDrawElementsInstanced"),
                  c.drawCalls);
        EXPECT_EQ(m_Device->GetFrameStats().Counters().draws.primitives, c.primitives);
    }
}

TEST_F(MeshDrawGLES, DrawMeshLeavesTheDeviceMatricesAsTheyWere)
{
    TestProgram program(4, ColorProgramText(false));
    program.Bind(*m_Device);
    Mesh mesh;
    MakeTwoSubMeshMesh(*m_Device, mesh);
    // View, world and object matrix differ from one another and from the identity, so a matrix
    // left behind by the draw, or one reset to the identity, shows up in the comparison.
    Matrix4x4f view = Matrix4x4f();
    view.m_Data[12] = 3.0f;
    Matrix4x4f world = Matrix4x4f();
    world.m_Data[13] = -2.0f;
    m_Device->SetViewMatrix(view);
    m_Device->SetWorldMatrix(world);
    Matrix4x4f object = Matrix4x4f();
    object.m_Data[0] = 2.0f;
    DrawMesh(*program.out.channels, mesh, object, -1, 1);
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(m_Device->GetViewMatrix().m_Data[i], view.m_Data[i]) << i;
        EXPECT_EQ(m_Device->GetWorldMatrix().m_Data[i], world.m_Data[i]) << i;
    }
}

// The lambdas below become plain function pointers and so cannot capture. What they read and write
// has to live at file scope.
Matrix4x4f gCameraView;
float gViewXWhileDrawing = 0.0f;
const MeshDrawServices* gRealServices = nullptr;

// With a current camera the mesh is drawn under the camera's world-to-camera matrix; the caller's view and
// world come back afterwards.
TEST_F(MeshDrawGLES, DrawMeshDrawsUnderTheCurrentCamerasView)
{
    TestProgram program(4, ColorProgramText(false));
    program.Bind(*m_Device);
    Mesh mesh;
    MakeTwoSubMeshMesh(*m_Device, mesh);
    gRealServices = GetMeshDrawServices();
    // A copy of the real table with one entry replaced; the other services work as before.
    MeshDrawServices watching = *gRealServices;
    // DrawMesh asks for the sub-mesh count while its own view is set, which makes this entry a
    // probe for the matrix in use. It forwards to the real service so that the mesh is still
    // drawn.
    watching.getSubMeshCount = [](Mesh& drawn) {
        gViewXWhileDrawing = GetGfxDevice().GetViewMatrix().m_Data[12];
        return gRealServices->getSubMeshCount(drawn);
    };
    // The table is passed by address and is a local, so the real one is put back before the test
    // returns.
    SetMeshDrawServices(&watching);
    gCameraView = Matrix4x4f();
    gCameraView.m_Data[12] = -7.0f;
    Matrix4x4f view = Matrix4x4f();
    view.m_Data[12] = 3.0f;
    m_Device->SetViewMatrix(view);
    // Without a camera the probe sees the caller's 3, with one the camera's -7. After either draw
    // the device must hold 3 again.
    for (bool camera : {false, true})
    {
        SCOPED_TRACE(camera ? "a current camera" : "no camera");
        bool (*provider)(Matrix4x4f&) = [](Matrix4x4f& m) {
            m = gCameraView;
            return true;
        };
        // This object lives for one pass of the loop, so the interface pointer is cleared before
        // the pass ends.
        const CurrentCameraInterface cameras{.getWorldToCamera = provider};
        SetCurrentCameraInterface(camera ? &cameras : nullptr);
        DrawMesh(*program.out.channels, mesh, Matrix4x4f(), -1, 1);
        EXPECT_EQ(gViewXWhileDrawing, camera ? -7.0f : 3.0f);
        EXPECT_EQ(m_Device->GetViewMatrix().m_Data[12], 3.0f);
        SetCurrentCameraInterface(nullptr);
    }
    SetMeshDrawServices(gRealServices);
}
} // namespace

namespace
{
// Procedural draws have no index buffer and so go to the array entry points. The indirect one is
// included, so that a count of 0 rules it out as well.
int GLDraws()
{
    return GLCallCounter::Count("glDrawArrays") + GLCallCounter::Count("glDrawArraysInstanced") +
           GLCallCounter::Count("glDrawArraysIndirect");
}

TEST_F(MeshDrawGLES, ProceduralDrawsNeedInstancingOnlyForMoreThanOneInstance)
{
    TestProgram program(4, ColorProgramText(false));
    program.Bind(*m_Device);
    GraphicsCaps& caps = GetGraphicsCaps();
    // The caps are shared with the device and outlive the test, so both flags are saved here and
    // restored at the end.
    const bool instancing = caps.hasInstancing;
    const bool compute = caps.hasComputeShaders;
    caps.hasInstancing = false;
    struct Case
    {
        int instances;
        int draws;
        int vertices;
        const char* error;
    };
    // One instance needs no instancing: one call with 6 vertices and a quiet log. Two instances
    // without the capability draw nothing, count nothing and log one error.
    const Case cases[] = {{1, 1, 6, nullptr}, {2, 0, 0, "Can't do instanced Graphics.DrawProcedural"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.instances);
        m_Device->GetFrameStats().ResetCounters();
        // Capture and counter are made anew for each case, so their counts belong to this draw
        // alone.
        LogCapture log;
        GLCallCounter counter(m_Device->GetDispatch().gl);
        DrawProcedural(kPrimitiveTriangles, 6, c.instances);
        EXPECT_EQ(GLDraws(), c.draws);
        EXPECT_EQ(m_Device->GetFrameStats().Counters().draws.calls, c.draws);
        EXPECT_EQ(m_Device->GetFrameStats().Counters().draws.vertices, c.vertices);
        // Fatal, because the next check reads the first message and there must be one.
        ASSERT_EQ(log.Count(), c.error != nullptr ? 1u : 0u);
        if (c.error != nullptr)
        {
            EXPECT_NE(log.Messages()[0].find(c.error), std::string::npos) << log.Messages()[0];
        }
    }

    // Indirect draws: the capability check first, then the arguments buffer.
    caps.hasInstancing = true;
    // With both capabilities on, the buffer handle 0 is the one thing left to refuse, and the
    // message must name the buffer.
    caps.hasComputeShaders = true;
    {
        LogCapture log;
        GLCallCounter counter(m_Device->GetDispatch().gl);
        DrawProceduralIndirect(kPrimitiveTriangles, 0, 0);
        EXPECT_EQ(GLDraws(), 0);
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_NE(log.Messages()[0].find("Graphics.DrawProcedural with invalid buffer"), std::string::npos);
    }
    caps.hasComputeShaders = false;
    {
        LogCapture log;
        // The handle is not 0 this time, yet the message is about the capability: that check
        // refuses the draw before the buffer is looked at.
        DrawProceduralIndirect(kPrimitiveTriangles, 3, 0);
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_NE(log.Messages()[0].find("Can't do indirect Graphics.DrawProcedural"), std::string::npos);
    }
    caps.hasInstancing = instancing;
    caps.hasComputeShaders = compute;
}
} // namespace

namespace
{
struct DrawnElements
{
    GLenum mode;
    GLsizei count;
};
// Filled by the hook, which has the signature of a GL entry point and no room for a context
// argument.
std::vector<DrawnElements> gDrawnElements;
// The driver's own function, saved before the table entry is replaced. The hook calls through it,
// so it must be set first.
void(GL_APIENTRY* gRealDrawElements)(GLenum, GLsizei, GLenum, const void*) = nullptr;

// Notes the call and then passes it on unchanged, so the driver really draws and the GL error
// check afterwards means something.
void GL_APIENTRY RecordDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices)
{
    gDrawnElements.push_back(DrawnElements{mode, count});
    gRealDrawElements(mode, count, type, indices);
}

// The GL device draws no quads: a quads sub-mesh draws its triangle list and a strip stays a strip. With a
// tessellation stage bound every draw is of patches: quads as patches of four, a strip (which patches cannot
// be) as its triangle list.
TEST_F(MeshDrawGLES, QuadsDrawTheirTriangleListUnlessTessellatedWhereStripsDo)
{
    Mesh mesh;
    SetCornerVertices(*m_Device, mesh);
    // The quad as quads (sub-mesh 0) and as a strip (sub-mesh 1), their triangle lists after them.
    const uint16_t indices[20] = {0, 1, 2, 3, 0, 1, 3, 2, 0, 1, 2, 0, 2, 3, 0, 1, 3, 3, 1, 2};
    mesh.SetIndices(*m_Device, indices, 20);
    // The triangle list is given by hand: it starts at index 8 and has 6 indices. The strip's
    // starts at 14, right after it.
    mesh.AddSubMesh(SubMesh{kPrimitiveQuads, 0, 4, 0, 0, 4, 8, 6});
    mesh.AddSubMesh(SubMesh{kPrimitiveTriangleStrip, 4, 4, 0, 0, 4, 14, 6});

    GLEntryPoints& gl = m_Device->GetDispatch().gl;
    gRealDrawElements = gl.glDrawElements;
    // Just this one entry is hooked, so the check for one recorded draw also requires the mesh to
    // go through plain glDrawElements. The real entry is put back after the loop.
    gl.glDrawElements = &RecordDrawElements;
    struct Case
    {
        bool tessellated;
        int subMesh;
        DrawnElements drawn;
    };
    // A count of 4 means the stored indices were drawn, a count of 6 the triangle list. The same
    // sub-mesh changes from one to the other when tessellation is on.
    const Case cases[] = {{false, 0, {GL_TRIANGLES, 6}},
                          {false, 1, {GL_TRIANGLE_STRIP, 4}},
                          {true, 0, {GL_PATCHES, 4}},
                          {true, 1, {GL_PATCHES, 6}}};
    TestProgram plain(4, ColorProgramText(false));
    const bool tessellation = GetGraphicsCaps().gles.hasTessellation;
    // Built just where the context can tessellate; elsewhere it stays null and the loop skips the
    // cases that would use it.
    std::unique_ptr<TestProgram> tessellated;
    if (tessellation)
    {
        tessellated = std::make_unique<TestProgram>(4, TessellatedColorProgramText());
        ASSERT_TRUE(tessellated->program->IsSupported());
    }
    for (const Case& c : cases)
    {
        if (c.tessellated && !tessellation)
            continue;
        SCOPED_TRACE(testing::Message() << (c.tessellated ? "tessellated, " : "") << "sub-mesh " << c.subMesh);
        (c.tessellated ? *tessellated : plain).Bind(*m_Device);
        EXPECT_EQ(m_Device->IsShaderActive(4), c.tessellated);
        gDrawnElements.clear();
        // glGetError hands out one recorded error at a time, so older ones are drained in a loop.
        // The check after the draw then speaks of that draw alone.
        while (gl.glGetError() != GL_NO_ERROR)
        {
        }
        DrawMeshSubset(*plain.out.channels, mesh, c.subMesh);
        // Fatal, because the two checks below read the first record.
        ASSERT_EQ(gDrawnElements.size(), 1u);
        EXPECT_EQ(gDrawnElements[0].mode, c.drawn.mode);
        EXPECT_EQ(gDrawnElements[0].count, c.drawn.count);
        EXPECT_EQ(gl.glGetError(), GLenum(GL_NO_ERROR));
    }
    gl.glDrawElements = gRealDrawElements;
}
} // namespace

namespace
{
int GLIndexedDraws()
{
    return GLCallCounter::Count("glDrawElements") + GLCallCounter::Count("glDrawElementsBaseVertex") +
           GLCallCounter::Count("glDrawElementsInstanced");
}

// The GL device draws a mesh from its own buffers, sub-mesh 0 only; a mesh copied into the dynamic VBO is
// drawn whole, all of its indices in one draw.
TEST_F(MeshDrawGLES, ViaDynamicVBOTheGLDeviceDrawsSubMeshZeroAndTheCopyDrawsEveryIndex)
{
    // The GL renderer does not ask for the dynamic VBO, which is why the first case below ends up
    // drawing from the mesh's own buffers.
    EXPECT_FALSE(DrawsMeshesViaDynamicVBO(m_Device->GetRenderer()));
    TestProgram program(4, ColorProgramText(false));
    program.Bind(*m_Device);
    Mesh mesh;
    MakeTwoSubMeshMesh(*m_Device, mesh);
    struct Case
    {
        const char* name;
        // The two helpers take the mesh and the channels in opposite order; the small lambdas
        // bring them to one signature.
        void (*draw)(const VertexChannelMap& channels, Mesh& mesh);
        int primitives;
    };
    // The mesh has 9 indices. Sub-mesh 0 uses 3 of them, one triangle, while the copy draws all 9
    // in one call, three triangles.
    const Case cases[] = {
        {"the device's path", [](const VertexChannelMap& ch, Mesh& m) { DrawMeshViaDynamicVBO(ch, m, 0); }, 1},
        {"the copy", [](const VertexChannelMap& ch, Mesh& m) { DrawMeshThroughDynamicVBO(m, ch, 0); }, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Device->GetFrameStats().ResetCounters();
        GLCallCounter counter(m_Device->GetDispatch().gl);
        c.draw(*program.out.channels, mesh);
        EXPECT_EQ(GLIndexedDraws(), 1);
        EXPECT_EQ(m_Device->GetFrameStats().Counters().draws.primitives, c.primitives);
    }
}

// The copied vertices keep their layout: the scene's colour triangle drawn from the dynamic VBO matches the
// scene's golden image.
TEST_F(MeshDrawGLES, AMeshCopiedIntoTheDynamicVBODrawsTheGoldenScene)
{
    // Declared outside the callback so that it also hears messages logged while the scene is set
    // up and read back.
    LogCapture log;
    const std::vector<uint8_t> pixels = RenderGoldenScene(*m_Device, false, [](GfxDeviceGLES& device) {
        struct Vertex
        {
            float x, y, z;
            uint8_t r, g, b, a;
        };
        const Vertex vertices[3] = {{-0.9f, -0.9f, 0.0f, 255, 0, 0, 255},
                                    {0.9f, -0.9f, 0.0f, 0, 255, 0, 255},
                                    {0.0f, 0.9f, 0.0f, 0, 0, 255, 255}};
        // Zeroed first, so the channels not filled in below have no components.
        VertexChannelsInfo layout{};
        // Three position components at byte 0 and four colour components at byte 12, matching the
        // struct above. If the struct changes, these offsets must change with it.
        layout.channels[0] = ChannelInfo{0, 0, 0, 3};
        layout.channels[2] = ChannelInfo{0, 12, 2, 4};
        Mesh mesh;
        mesh.SetVertices(device, vertices, sizeof(Vertex), 3, layout);
        const uint16_t indices[3] = {0, 1, 2};
        mesh.SetIndices(device, indices, 3);
        mesh.AddSubMesh(SubMesh{0, 0, 3, 0, 0, 3, 0, 3});
        TestProgram program(4, ColorProgramText(false));
        program.Bind(device);
        GLCallCounter counter(device.GetDispatch().gl);
        DrawMeshThroughDynamicVBO(mesh, *program.out.channels, 0);
        // Counted inside the callback, where the counter lives, so the draws of the surrounding
        // scene code stay out of it.
        EXPECT_EQ(GLIndexedDraws(), 1);
    });
    EXPECT_EQ(log.Count(), 0u) << (log.Count() > 0 ? log.Messages()[0] : std::string());
    EXPECT_EQ(CheckGoldenSceneAnalytically(pixels), "");
    EXPECT_EQ(CompareWithGolden("scene", pixels, 256, 256, 2), "");
}
} // namespace
