// The GL device's buffers, vertex declarations, programs and the state they draw with, judged by counted GL
// calls and by what GL reports back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Platform/Display/GraphicsContext.h"
#include "Runtime/Gfx/Builtins/VertexChannelMap.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Gfx/Core/Creation/GfxDeviceCreation.h"
#include "Runtime/Gfx/Core/Device/FrameStatsReport.h"
#include "Runtime/Gfx/Core/Device/GfxBuffer.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/TextureIdMap.h"
#include "Runtime/Gfx/Backends/GLES/Buffers/DataBufferPoolGLES.h"
#include "Runtime/Gfx/Backends/GLES/Buffers/DrawBufferGLES.h"
#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"
#include "Runtime/Gfx/Backends/GLES/Dispatch/GLCallCounter.h"
#include "Runtime/Gfx/Backends/GLES/Programs/GlslGpuProgramGLES.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GLDrawScene.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GLTestSupport.h"
#include "Runtime/Gfx/Backends/GLES/Vertex/VertexDeclarationGLES.h"
#include "Runtime/Gfx/Core/Programs/GpuProgramParameters.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Core/Properties/ShaderPropertySheet.h"

namespace
{
// Exercises the GL device through its public calls and then asks GL itself, a call counter or the
// captured log what happened. The tests share m_Device from the base fixture and cover buffer
// writes, vertex declarations and attributes, raster state, program creation, uniform uploads and
// frame counters. Some of them switch the global buffer mapping capability, which the fixture puts
// back after each test. Counters and log captures are started late, after the setup calls, so that
// their totals belong to the step under test.
class DrawPathGLES : public GLDrawTest
{
protected:
    void TearDown() override
    {
        // The capability is a process-wide value, so a change made by a test body would otherwise
        // carry over into later tests.
        GetGraphicsCaps().gles.hasMapBufferRange = m_Mapping;
        GLDrawTest::TearDown();
    }
    /// The bytes GL holds in a buffer's range.
    std::vector<uint8_t> GLBytes(GfxBuffer* buffer, int offset, int size)
    {
        // Reads what GL stores and not the device's staging copy. The copy-read target is used
        // because binding to it leaves the vertex and index buffer bindings alone.
        const GLEntryPoints& gl = m_Device->GetDispatch().gl;
        gl.glBindBuffer(GL_COPY_READ_BUFFER, GetDrawBufferNameGLES(buffer));
        // The entry point is called directly, so this read works even while a test has
        // hasMapBufferRange switched off.
        const auto* mapped =
            static_cast<const uint8_t*>(gl.glMapBufferRange(GL_COPY_READ_BUFFER, offset, size, GL_MAP_READ_BIT));
        std::vector<uint8_t> bytes;
        // A failed map yields an empty vector, so callers must check the size before they index
        // the result.
        if (mapped != nullptr)
            bytes.assign(mapped, mapped + size);
        gl.glUnmapBuffer(GL_COPY_READ_BUFFER);
        gl.glBindBuffer(GL_COPY_READ_BUFFER, 0);
        return bytes;
    }
    const bool m_Mapping = GetGraphicsCaps().gles.hasMapBufferRange;
};

// The GL buffer name is the evidence here: an unchanged name means the contents were rewritten in
// place, a new one means the device moved to another GL buffer because a recent draw used the old
// one.
TEST_F(DrawPathGLES, ABufferTheGPUMayStillReadIsNotRewrittenInPlace)
{
    TestProgram program(4, ColorProgramText(false));
    TestMesh triangle;
    MakeColorTriangle(*m_Device, triangle);
    const GLuint first = GetDrawBufferNameGLES(triangle.vertices);
    // Zero is no buffer name in GL; two zeros would make the equality check below pass without a
    // buffer.
    ASSERT_NE(first, 0u);
    // Idle for longer than the GPU may read it: the same GL buffer takes the new contents.
    for (int frame = 0; frame < 5; ++frame)
        m_Device->EndFrame();
    const std::vector<uint8_t> zeros(48, 0);
    m_Device->UpdateBuffer(triangle.vertices, 0, 0, 48, zeros.data(), 0);
    EXPECT_EQ(GetDrawBufferNameGLES(triangle.vertices), first);
    // The vertices are all zero by now, so the picture does not matter; the draw only marks the
    // buffer as used in this frame.
    program.Bind(*m_Device);
    triangle.Draw(*m_Device, program);
    m_Device->EndFrame();
    m_Device->UpdateBuffer(triangle.vertices, 0, 0, 48, zeros.data(), 0);
    EXPECT_NE(GetDrawBufferNameGLES(triangle.vertices), first) << "drawn a frame ago: another GL buffer";
}

// Without buffer mapping writes go through a staging copy that lands at the written offset; a static
// buffer keeps no copy afterwards, a dynamic one keeps it for its next write.
TEST_F(DrawPathGLES, StagedWritesLandAtTheirOffsetAndOnlyDynamicBuffersKeepTheCopy)
{
    // Switched off after the fixture has made the device, so the writes below take the staged
    // path.
    GetGraphicsCaps().gles.hasMapBufferRange = false;
    for (GfxBufferMode mode : {0, 1})
    {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        GfxBuffer* buffer = m_Device->CreateVertexBuffer();
        // Null data gives the buffer its 512 bytes without contents, which the write below then
        // fills in part.
        m_Device->UpdateBuffer(buffer, mode, 0, 512, nullptr, 0);
        // The range starts at 256 and not at 0, so a staging copy that ignored the offset would
        // leave other bytes in the range that is read back.
        auto* bytes = static_cast<uint8_t*>(m_Device->BeginBufferWrite(buffer, 256, 64));
        ASSERT_NE(bytes, nullptr);
        // The bytes run from 1 to 64, so the first and last differ and neither is zero: bytes[0]
        // is 1 and bytes[63] is 64.
        for (int i = 0; i < 64; ++i)
            bytes[i] = uint8_t(i + 1);
        m_Device->EndBufferWrite(buffer, 64);
        // For mode 0 the staging copy must be gone once the write has ended; for mode 1 it must
        // still be there.
        EXPECT_EQ(static_cast<VertexBufferGLES*>(buffer)->GetStaging().empty(), mode == 0);
        const std::vector<uint8_t> written = GLBytes(buffer, 256, 64);
        // Has to be an ASSERT, since GLBytes returns an empty vector when mapping fails and the
        // next lines index it.
        ASSERT_EQ(written.size(), 64u);
        EXPECT_EQ(written[0], 1);
        EXPECT_EQ(written[63], 64);
        m_Device->DeleteBuffer(buffer);
    }
}

// A refused write returns null and logs exactly one message, on the mapped path as well as on the
// staged one.
TEST_F(DrawPathGLES, WritesPastTheEndOrIntoAnUnsizedStreamingBufferAreRefused)
{
    struct Case
    {
        const char* name;
        bool mapping;
        GfxBufferMode mode;
        size_t updated; ///< bytes given by UpdateBuffer first, 0: none
        // In the first two cases 100 + 64 = 164 goes beyond the 128 bytes given. In the third the
        // size is 0, but offset 129 already lies past the end, so the offset has to be checked by
        // itself.
        size_t offset, size;
    };
    const Case cases[] = {
        {"past the end, mapped", true, 1, 128, 100, 64},
        {"past the end, staged", false, 1, 128, 100, 64},
        {"offset past the end", false, 0, 128, 129, 0},
        {"streaming before any update, mapped", true, 2, 0, 0, 16},
        {"streaming before any update, staged", false, 2, 0, 0, 16},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A context without mapping runs the mapped cases on the staged path, where the same
        // refusal is expected.
        GetGraphicsCaps().gles.hasMapBufferRange = c.mapping && m_Mapping;
        GfxBuffer* buffer = m_Device->CreateIndexBuffer();
        // Set by hand because the streaming cases skip UpdateBuffer, the call that otherwise
        // passes the mode.
        buffer->mode = c.mode;
        if (c.updated != 0)
            m_Device->UpdateBuffer(buffer, c.mode, 0, c.updated, nullptr, 0);
        LogCapture log;
        EXPECT_EQ(m_Device->BeginBufferWrite(buffer, c.offset, c.size), nullptr);
        EXPECT_EQ(log.Count(), 1u);
        // The end call is made although the begin was refused, so it has to cope with a write that
        // never started.
        m_Device->EndBufferWrite(buffer, c.size);
        m_Device->DeleteBuffer(buffer);
    }
}

// Equal layouts must give the same declaration pointer, and a difference in a single byte must
// give another one.
TEST_F(DrawPathGLES, LayoutsEqualInEveryByteShareADeclaration)
{
    VertexChannelsInfo layout{};
    // The fields are stream, offset, format and dimension: three position components at offset 0,
    // then the colour behind their 12 bytes.
    layout.channels[0] = ChannelInfo{0, 0, 0, 3};
    layout.channels[2] = ChannelInfo{0, 12, 2, 4};
    VertexDeclaration* declaration = m_Device->GetVertexDeclaration(layout);
    EXPECT_EQ(m_Device->GetVertexDeclaration(layout), declaration);
    for (size_t byte = 0; byte < sizeof(layout); ++byte)
    {
        // A fresh copy each round, so exactly one bit differs from the base layout and the flips
        // do not add up. Going through every byte shows that no field is left out of the
        // comparison.
        VertexChannelsInfo other = layout;
        reinterpret_cast<uint8_t*>(&other)[byte] ^= 0x01;
        EXPECT_NE(m_Device->GetVertexDeclaration(other), declaration) << "byte " << byte;
    }
}

// A four-byte colour channel binds four components whatever its dimension says.
TEST_F(DrawPathGLES, AColourChannelOfOneComponentBindsFour)
{
    GfxBuffer* buffer = m_Device->CreateVertexBuffer();
    m_Device->UpdateBuffer(buffer, 0, 0, 64, nullptr, 0);
    VertexChannelsInfo layout{};
    layout.channels[0] = ChannelInfo{0, 0, 0, 3};
    layout.channels[2] = ChannelInfo{0, 12, kVertexFormatColor, 1};
    VertexChannelMap map;
    map.Bind(0, 0);
    // Channel 2 goes to attribute location 1, the location the GL queries below ask about.
    map.Bind(2, 1);
    // The stride of 16 is 12 bytes of position plus 4 bytes of colour.
    const VertexStreamSource stream{buffer, 16};
    const uint32_t bound =
        BindVertexAttributes(m_Device->GetDispatch(),
                             map, *static_cast<VertexDeclarationGLES*>(m_Device->GetVertexDeclaration(layout)), &stream,
                             0, 1, 0);
    // The result is a bit mask of the locations bound: location 0 gives 1, location 1 gives 2,
    // together 3.
    EXPECT_EQ(bound, 3u);
    GLint size = 0;
    m_Device->GetDispatch().gl.glGetVertexAttribiv(1, GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
    EXPECT_EQ(size, 4);
    GLint normalized = 0;
    m_Device->GetDispatch().gl.glGetVertexAttribiv(1, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &normalized);
    // Normalized bytes reach the shader as 0 to 1, so 255 is read as 1.0.
    EXPECT_EQ(normalized, GL_TRUE);
    m_Device->DeleteBuffer(buffer);
}

TEST_F(DrawPathGLES, AForcedCullModeHoldsUntilItIsLiftedAndAViewMatrixResetsTheWorld)
{
    GfxRasterState noCull;
    noCull.cullMode = kCullOff;
    const DeviceRasterState* record = m_Device->CreateRasterState(noCull);
    const GLEntryPoints& gl = m_Device->GetDispatch().gl;
    // The record asks for no culling, so culling that GL reports as enabled can come only from the
    // forced mode. GL's initial cull face is the back, which makes GL_FRONT telling too.
    m_Device->SetForceCullMode(kCullFront);
    m_Device->SetRasterState(record);
    GLint face = 0;
    gl.glGetIntegerv(GL_CULL_FACE_MODE, &face);
    EXPECT_EQ(gl.glIsEnabled(GL_CULL_FACE), GL_TRUE);
    EXPECT_EQ(face, GL_FRONT);
    m_Device->SetRasterState(record);
    EXPECT_EQ(gl.glIsEnabled(GL_CULL_FACE), GL_TRUE) << "the forced mode holds for every record";
    // -1 lifts the forced mode. The record is then set again before GL is asked, and its own
    // setting takes effect.
    m_Device->SetForceCullMode(-1);
    m_Device->SetRasterState(record);
    EXPECT_EQ(gl.glIsEnabled(GL_CULL_FACE), GL_FALSE);

    Matrix4x4f world;
    world.SetIdentity();
    world.m_Data[12] = 5.0f;
    m_Device->SetWorldMatrix(world);
    Matrix4x4f view;
    view.SetIdentity();
    // Setting the view, even to identity, puts the world matrix back to identity: the x
    // translation of 5 becomes 0. A caller therefore has to set the view first and the world
    // matrix after it.
    m_Device->SetViewMatrix(view);
    EXPECT_EQ(m_Device->GetWorldMatrix().m_Data[12], 0.0f);
}

// GLSL ES gives fragment shaders no default precision for floats, so a text without one needs a
// statement added. It cannot simply go to the front, because #version must come before everything
// else but blanks and comments. The function works on text alone, hence a plain TEST without a
// device.
TEST(GlslFragmentPrecision, ADefaultPrecisionGoesAfterTheLeadingDirectives)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };
    // The cases cover one and two leading directives, a blank first line that is kept, no
    // directive at all, a text that already states its precision and stays unchanged, and a
    // directive without a line end, which gets one before the statement is added.
    const Case cases[] = {
        {"#version 100\n#define X 1\nvoid main() {}", "#version 100\n#define X 1\nprecision highp float;\nvoid main() {}"},
        {"  \n#extension GL_OES_standard_derivatives : enable\nvarying vec2 v;",
         "  \n#extension GL_OES_standard_derivatives : enable\nprecision highp float;\nvarying vec2 v;"},
        {"void main() {}", "precision highp float;\nvoid main() {}"},
        {"precision mediump float;\nvoid main() {}", "precision mediump float;\nvoid main() {}"},
        {"#version 100", "#version 100\nprecision highp float;\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AddDefaultFragmentPrecision(c.text, true), c.expected) << c.text;
    // The flag picks the precision: true gave highp in the cases above, false gives mediump.
    EXPECT_EQ(AddDefaultFragmentPrecision("void main() {}", false), "precision mediump float;\nvoid main() {}");
}

TEST_F(DrawPathGLES, TheSameValueSetTwiceIssuesOneUniformCall)
{
    TestProgram program(4, TexturedProgramText(false));
    // An unsupported program would make the call counts below meaningless, so the test stops here.
    ASSERT_TRUE(program.program->IsSupported());
    ShaderPropertySheet sheet;
    FastPropertyName tint;
    tint.Init("_Tint");
    sheet.SetVector(tint, Vector4f{0.5f, 0.25f, 1.0f, 1.0f}, false);
    program.Bind(*m_Device);
    // Starts after the bind, so uniform calls made while binding are not counted. The count runs
    // on over the whole test: 1 after two equal sets, 2 after the changed one.
    GLCallCounter counter(m_Device->GetDispatch().gl);
    m_Device->SetShaderProperties(sheet);
    m_Device->SetShaderProperties(sheet);
    EXPECT_EQ(GLCallCounter::Count("glUniform4fv"), 1);
    // Only the last component changes, from 1.0 to 0.5, which must be enough to count as a new
    // value.
    sheet.SetVector(tint, Vector4f{0.5f, 0.25f, 1.0f, 0.5f}, false);
    m_Device->SetShaderProperties(sheet);
    EXPECT_EQ(GLCallCounter::Count("glUniform4fv"), 2);
}

// A program with a uniform block reads the block's values into its shadow and still finds its textures.
TEST_F(DrawPathGLES, ValuesOfAUniformBlockGoToItsShadowAndTexturesFollow)
{
    const char* text = "#version 300 es\n"
                       "#ifdef VERTEX\n"
                       "in vec4 in_POSITION0;\nvoid main() { gl_Position = in_POSITION0; }\n"
                       "#endif\n"
                       "#ifdef FRAGMENT\n"
                       "precision highp float;\nuniform Props { vec4 _BlockColor; };\nuniform sampler2D _MainTex;\n"
                       "out vec4 c;\nvoid main() { c = texture(_MainTex, vec2(0.5)) * _BlockColor; }\n"
                       "#endif\n";
    TestProgram program(4, text);
    ASSERT_TRUE(program.program->IsSupported());
    // One block and one texture must be reflected; the code below takes the block at index 0.
    ASSERT_EQ(program.out.params->GetConstantBuffers().size(), 1u);
    ASSERT_EQ(program.out.params->GetTextures().size(), 1u);
    const TextureID texture = NextTextureID();
    const uint8_t texel[4] = {255, 255, 255, 255};
    m_Device->UploadTexture2D(texture, kTexDim2D, texel, 4, 1, 1, 4, 1, 0, 0, 0);
    ShaderPropertySheet sheet;
    FastPropertyName color;
    color.Init("_BlockColor");
    FastPropertyName mainTex;
    mainTex.Init("_MainTex");
    sheet.SetVector(color, Vector4f{0.25f, 0.5f, 0.75f, 1.0f}, false);
    sheet.SetTextureID(mainTex, int32_t(texture), kTexDim2D);
    // Another texture on unit 0 first, so binding the program's texture is seen.
    m_Device->BindTextureWithSampler(0, kTexDim2D, 0, 4);
    program.Bind(*m_Device);
    LogCapture log;
    m_Device->SetShaderProperties(sheet);
    EXPECT_EQ(log.Count(), 0u) << (log.Count() > 0 ? log.Messages()[0] : std::string());
    // The unit must hold the GL name of the sheet's texture, which shows that the block did not
    // keep the texture from being found and bound.
    EXPECT_EQ(m_Device->GetTextureUnit(0).texture, GLuint(m_Device->GetNativeTexturePointer(texture)));
    const GpuProgramParameters::ConstantBuffer& block = program.out.params->GetConstantBuffers()[0];
    ConstantBufferSetGLES& shadows = m_Device->GetConstantBuffers();
    const int shadow = shadows.Find(block.name, -1, block.size);
    ASSERT_GE(shadow, 0);
    float value[4];
    // _BlockColor is the block's only member and so starts at offset 0 of the shadow. Its third
    // component, 0.75, is the one compared.
    std::memcpy(value, shadows.GetShadow(shadow), sizeof(value));
    EXPECT_EQ(value[2], 0.75f);
    m_Device->DeleteTexture(texture);
}

TEST_F(DrawPathGLES, AnEmptyGeometryBlockIsNoStageAndARealOneReportsItsInput)
{
    // Vertex and fragment stages shared by both programs below, which differ only in the geometry
    // block appended to them.
    const char* passThrough = "#version 320 es\n"
                              "#ifdef VERTEX\n"
                              "in vec4 in_POSITION0;\nvoid main() { gl_Position = in_POSITION0; }\n"
                              "#endif\n"
                              "#ifdef FRAGMENT\n"
                              "precision highp float;\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n"
                              "#endif\n";
    {
        // The block's body is the line end after its name: two characters or less make no stage.
        const std::string text = std::string(passThrough) + "#ifdef GEOMETRY\n#endif\n";
        TestProgram program(4, text.c_str());
        ASSERT_TRUE(program.program->IsSupported());
        EXPECT_FALSE(static_cast<GlslGpuProgramGLES*>(program.program)->HasStage(kGlslStageGeometry));
    }
    // The skip comes after the empty block has been checked, so that part runs on every context.
    if (!m_Device->GetDispatch().GetCaps().gles.hasGeometryShaders)
        GTEST_SKIP() << "no geometry shaders on this context";
    const std::string text = std::string(passThrough) +
                             "#ifdef GEOMETRY\n"
                             "layout(points) in;\nlayout(points, max_vertices = 1) out;\n"
                             "void main() { gl_Position = gl_in[0].gl_Position; EmitVertex(); }\n"
                             "#endif\n";
    TestProgram program(4, text.c_str());
    ASSERT_TRUE(program.program->IsSupported());
    auto* glsl = static_cast<GlslGpuProgramGLES*>(program.program);
    EXPECT_TRUE(glsl->HasStage(kGlslStageGeometry));
    // A stage declared with layout(points) in reports topology 5.
    EXPECT_EQ(glsl->GetGeometryInputTopology(), 5);
}

// Broken texts from asset files end as unsupported programs with the note, never a crash.
TEST_F(DrawPathGLES, BrokenGlslTextsGiveUnsupportedProgramsWithTheNote)
{
    const std::string vertex = "#ifdef VERTEX\nin vec4 in_POSITION0;\nvoid main() { gl_Position = in_POSITION0; }\n"
                               "#endif\n";
    const std::string longName(1023, 'u');
    // The texts with the long name read the uniform in main, because GL reports only active
    // uniforms and an unread one could be dropped before its name is looked at. In the array case
    // GL's name has 1023 + 3 = 1026 characters.
    const std::string texts[] = {
        // An "#ifdef" block that never ends.
        "#version 300 es\n#ifdef VERTEX\nin vec4 in_POSITION0;\nvoid main() { gl_Position = in_POSITION0; }\n"
        "#ifdef FRAGMENT\nprecision highp float;\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n#endif\n",
        // A block whose inner "#if" misses its "#endif".
        "#version 300 es\n" + vertex +
            "#ifdef FRAGMENT\nprecision highp float;\n#if 1\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n#endif\n",
        // A uniform name of 1023 bytes, which reflection cannot tell from a cut one.
        "#version 300 es\n" + vertex + "#ifdef FRAGMENT\nprecision highp float;\nuniform vec4 " + longName +
            ";\nout vec4 c;\nvoid main() { c = " + longName + "; }\n#endif\n",
        // The same name as an array, which GL reports with "[0]" behind it.
        "#version 300 es\n" + vertex + "#ifdef FRAGMENT\nprecision highp float;\nuniform vec4 " + longName +
            "[2];\nout vec4 c;\nvoid main() { c = " + longName + "[1]; }\n#endif\n",
    };
    for (const std::string& text : texts)
    {
        SCOPED_TRACE(text.substr(0, 60));
        // The capture has to exist before TestProgram, whose constructor creates the program and
        // so causes the note to be written.
        ConsoleCapture console;
        TestProgram program(4, text.c_str());
        // Failure is reported by an object that says it is unsupported, not by a null pointer.
        ASSERT_NE(program.program, nullptr);
        EXPECT_FALSE(program.program->IsSupported());
        EXPECT_NE(console.Text().find("Note: Creation of internal variant of shader '<unknown>' failed.\n"),
                  std::string::npos);
    }
}
} // namespace

namespace
{
// Follows the next links from the head of the target's list. The given pointer is only compared
// and never dereferenced, so the function can also be asked about a buffer that has been deleted.
bool Listed(const GfxDevice& device, int target, const GfxBuffer* buffer)
{
    for (const GfxBuffer* b = device.GetFirstBuffer(target); b != nullptr; b = b->next)
        if (b == buffer)
            return true;
    return false;
}

// Every buffer the device makes is in the list of its kind until it is deleted, wherever it stands in it.
TEST_F(DrawPathGLES, DeviceBuffersAreListedByKindUntilDeleted)
{
    GfxBuffer* first = m_Device->CreateVertexBuffer();
    GfxBuffer* second = m_Device->CreateVertexBuffer();
    GfxBuffer* third = m_Device->CreateVertexBuffer();
    GfxBuffer* index = m_Device->CreateIndexBuffer();
    for (GfxBuffer* b : {first, second, third})
    {
        EXPECT_TRUE(Listed(*m_Device, kGfxBufferTargetVertex, b));
        EXPECT_FALSE(Listed(*m_Device, kGfxBufferTargetIndex, b));
    }
    EXPECT_TRUE(Listed(*m_Device, kGfxBufferTargetIndex, index));
    // With the newest buffer at the head the list reads third, second, first. Deleting the middle
    // one has to link third to first, or first would no longer be reached.
    m_Device->DeleteBuffer(second); // the middle one
    EXPECT_FALSE(Listed(*m_Device, kGfxBufferTargetVertex, second));
    EXPECT_TRUE(Listed(*m_Device, kGfxBufferTargetVertex, first));
    EXPECT_TRUE(Listed(*m_Device, kGfxBufferTargetVertex, third));
    // Removing the head must move the list's start on to the next buffer; after that, first is the
    // last one these calls made.
    m_Device->DeleteBuffer(third); // the head
    m_Device->DeleteBuffer(first);
    m_Device->DeleteBuffer(index);
    EXPECT_FALSE(Listed(*m_Device, kGfxBufferTargetVertex, first));
    EXPECT_FALSE(Listed(*m_Device, kGfxBufferTargetIndex, index));
}

// A channel declared in the stream just past the draw's streams reads the device's default buffer (kind 1
// for normals and tangents, kind 0 otherwise) when the draw asks for default vertices; a channel further out
// is never bound. The buffer grows to the next power of two of the vertices asked for.
TEST_F(DrawPathGLES, ChannelsWithoutAStreamReadTheDefaultBuffer)
{
    GfxBuffer* positions = m_Device->CreateVertexBuffer();
    m_Device->UpdateBuffer(positions, 0, 0, 64, nullptr, 0);
    const VertexStreamSource stream{positions, 12};
    const struct
    {
        const char* name;
        int channel;
        uint8_t stream, format, dimension;
        // With 0 the draw asks for no default vertices, and a channel without a stream stays
        // unbound.
        uint32_t defaultVertices;
        // A mask of locations: 1 is the position alone, 3 the position and the tested channel.
        uint32_t bound;
        int kind;
        std::vector<uint8_t> element; // the first 8 bytes of the buffer bound at location 1
        // Each element takes 8 bytes. Three vertices round up to 4, giving 32 bytes, and five
        // round up to 8, giving 64.
        size_t bufferSize;
    } cases[] = {
        {"colour, no default vertices", 2, 1, kVertexFormatColor, 4, 0, 1, -1, {}, 0},
        {"colour", 2, 1, kVertexFormatColor, 4, 3, 3, 0, {255, 255, 255, 255, 0, 0, 0, 0}, 32},
        {"normal", 1, 1, 0, 3, 5, 3, 1, {0, 0, 255, 0, 255, 0, 0, 0}, 64},
        {"colour past the next stream", 2, 2, kVertexFormatColor, 4, 3, 1, -1, {}, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        VertexChannelsInfo layout{};
        layout.channels[0] = ChannelInfo{0, 0, 0, 3};
        layout.channels[c.channel] = ChannelInfo{c.stream, 0, c.format, c.dimension};
        VertexChannelMap map;
        map.Bind(0, 0);
        // Whichever channel is tested goes to location 1, so the queries below are the same for
        // all cases.
        map.Bind(c.channel, 1);
        const auto& declaration = *static_cast<VertexDeclarationGLES*>(m_Device->GetVertexDeclaration(layout));
        EXPECT_EQ(BindVertexAttributes(m_Device->GetDispatch(), map, declaration, &stream, 0, 1, c.defaultVertices),
                  c.bound);
        if (c.kind < 0)
            continue;
        // Asking for 0 vertices returns the buffer without growing it, so the size checked next is
        // the one the bind above produced.
        GfxBuffer* defaults = m_Device->GetDefaultVertexBuffer(c.kind, 0);
        ASSERT_NE(defaults, nullptr);
        EXPECT_EQ(defaults->size, c.bufferSize);
        GLint name = 0;
        GLint stride = 0;
        // GL's own record of location 1 must name the default buffer, with one 8-byte element per
        // vertex.
        m_Device->GetDispatch().gl.glGetVertexAttribiv(1, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &name);
        m_Device->GetDispatch().gl.glGetVertexAttribiv(1, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
        EXPECT_EQ(GLuint(name), GetDrawBufferNameGLES(defaults));
        EXPECT_EQ(stride, 8);
        EXPECT_EQ(GLBytes(defaults, 0, 8), c.element);
    }
    // Asked for more than it holds, it is refilled to the next power of two; asked for fewer, it stays.
    GfxBuffer* fresh = m_Device->GetDefaultVertexBuffer(0, 40);
    // The earlier case left room for 4 elements; 40 round up to 64, which makes 512 bytes. The
    // later request for 3 must neither shrink the buffer nor replace it.
    EXPECT_EQ(fresh->size, 64u * 8u);
    EXPECT_EQ(m_Device->GetDefaultVertexBuffer(0, 3), fresh);
    EXPECT_EQ(fresh->size, 64u * 8u);
    // Only kinds 0 and 1 exist; another kind gives null.
    EXPECT_EQ(m_Device->GetDefaultVertexBuffer(2, 3), nullptr);
    m_Device->DeleteBuffer(positions);
}

// Global because the hooks are lambdas without captures, which cannot reach a local variable of
// the test.
std::string gReloads;

// A lost context releases the render textures, then reloads the textures, through the hooks their subsystem
// installs.
TEST_F(DrawPathGLES, ReloadingResourcesReleasesRenderTexturesThenReloadsTextures)
{
    GfxDeviceReloadHooks hooks;
    hooks.reloadTextures = [] { gReloads += "textures;"; };
    hooks.reloadRenderTextures = [] { gReloads += "render textures;"; };
    // The hooks table is a local of this test, so it is uninstalled again below before it goes out
    // of scope.
    SetGfxDeviceReloadHooks(&hooks);
    gReloads.clear();
    m_Device->ReloadResources();
    EXPECT_EQ(gReloads, "render textures;textures;");
    SetGfxDeviceReloadHooks(nullptr);
    // With no hooks installed a reload must do nothing, so the string keeps its two entries.
    m_Device->ReloadResources();
    EXPECT_EQ(gReloads, "render textures;textures;");
}
} // namespace

namespace
{
// The matrix is stored by columns, so elements 12 and 13 are the x and y of the translation.
Matrix4x4f Translation(float x, float y)
{
    Matrix4x4f m;
    m.SetIdentity();
    m.m_Data[12] = x;
    m.m_Data[13] = y;
    return m;
}

/// The model-view-projection matrix the bound program holds.
std::vector<float> ProgramMVP(GfxDeviceGLES& device)
{
    const GLEntryPoints& gl = device.GetDispatch().gl;
    // Asks the program that is current in the dispatch, so the result depends on which program was
    // bound last.
    const GLuint program = device.GetDispatch().GetProgram();
    std::vector<float> values(16, 0.0f);
    gl.glGetUniformfv(program, gl.glGetUniformLocation(program, "glstate_matrix_mvp"), values.data());
    return values;
}

// The built-in matrices reach a program when the world, view or projection matrix or the program changed,
// and only then; the world-view getter clearing the dirty bits does not hold an upload back.
TEST_F(DrawPathGLES, BuiltinMatricesAreUploadedOnlyWhenTheyOrTheProgramChange)
{
    TestProgram program(4, MatrixColorProgramText());
    // The text is the same, but GL keeps uniform values per program, so each one needs its own
    // upload.
    TestProgram other(4, MatrixColorProgramText());
    ASSERT_TRUE(program.program->IsSupported());
    TestMesh triangle;
    MakeColorTriangle(*m_Device, triangle);
    Matrix4x4f projection;
    projection.SetIdentity();
    projection.m_Data[0] = 0.5f;
    m_Device->SetProjectionMatrix(projection);
    // The view is set before the world matrix because setting a view resets the world to identity.
    m_Device->SetViewMatrix(Translation(0.25f, 0.0f));
    program.Bind(*m_Device);
    m_Device->SetWorldMatrix(Translation(0.0f, 0.5f));
    triangle.Draw(*m_Device, program);
    // (0.5 x, y) after (x + 0.25, y + 0.5): the translation column is (0.125, 0.5).
    std::vector<float> mvp = ProgramMVP(*m_Device);
    EXPECT_FLOAT_EQ(mvp[0], 0.5f);
    EXPECT_FLOAT_EQ(mvp[12], 0.125f);
    EXPECT_FLOAT_EQ(mvp[13], 0.5f);

    // Starts after the first draw, whose upload is therefore left out. The counts below are
    // running totals, not counts per step.
    GLCallCounter counter(m_Device->GetDispatch().gl);
    auto uploads = [] { return GLCallCounter::Count("glUniformMatrix4fv"); };
    // Setting an equal world matrix is no change, so neither of the two draws uploads anything.
    m_Device->SetWorldMatrix(Translation(0.0f, 0.5f));
    triangle.Draw(*m_Device, program);
    triangle.Draw(*m_Device, program);
    EXPECT_EQ(uploads(), 0) << "nothing changed";
    m_Device->SetWorldMatrix(Translation(0.0f, -0.5f));
    m_Device->GetWorldViewMatrix();
    triangle.Draw(*m_Device, program);
    EXPECT_EQ(uploads(), 1) << "a new world matrix, though the world-view getter cleared its bit";
    EXPECT_FLOAT_EQ(ProgramMVP(*m_Device)[13], -0.5f);
    // This also resets the world matrix, yet the draw after it makes one upload, since both
    // changes end up in the same combined matrix.
    m_Device->SetViewMatrix(Translation(0.0f, 0.0f));
    triangle.Draw(*m_Device, program);
    EXPECT_EQ(uploads(), 2) << "a new view matrix";
    m_Device->SetProjectionMatrix(projection);
    triangle.Draw(*m_Device, program);
    EXPECT_EQ(uploads(), 2) << "the same projection again";
    // Two switches of program, each followed by a draw, add two uploads, from 2 to 4, although no
    // matrix has changed.
    other.Bind(*m_Device);
    triangle.Draw(*m_Device, other);
    program.Bind(*m_Device);
    triangle.Draw(*m_Device, program);
    EXPECT_EQ(uploads(), 4) << "each program takes the matrices when it is bound again";
    // Once the state is invalidated, what the program holds is no longer relied on, so the next
    // draw uploads again.
    m_Device->InvalidateState();
    program.Bind(*m_Device);
    triangle.Draw(*m_Device, program);
    EXPECT_EQ(uploads(), 5) << "after a reset";
    // View and world are both identity by now, so the x translation is 0.5 x 0 = 0, where the
    // first draw had 0.125.
    EXPECT_FLOAT_EQ(ProgramMVP(*m_Device)[12], 0.0f);
}

// The batch counter grows by one per draw call, whatever its ranges, and leads the device counters of the
// frame statistics record.
TEST_F(DrawPathGLES, ADrawOfThreeRangesCountsThreeDrawsAndOneBatch)
{
    TestProgram program(4, ColorProgramText(false));
    TestMesh triangle;
    MakeColorTriangle(*m_Device, triangle);
    program.Bind(*m_Device);
    // Clears the counters after the setup, so that they cover just the single draw call below.
    m_Device->ResetFrameStats();
    const VertexStreamSource stream{triangle.vertices, triangle.stride};
    DrawBuffersRange ranges[3];
    for (DrawBuffersRange& range : ranges)
        range.vertexCount = 3;
    // One call with three ranges: the draw count goes up by the number of ranges, 3, and the batch
    // count by 1.
    m_Device->DrawFromBuffers(nullptr, &stream, 1, ranges, 3, triangle.declaration, *program.out.channels);
    const GfxFrameCounters& counters = m_Device->GetFrameStats().Counters();
    EXPECT_EQ(counters.draws.calls, 3);
    EXPECT_EQ(counters.batches, 1);
    EXPECT_EQ(MakeQuarnFrameStats(*m_Device).batchCount, 1);
}

// A geometry stage that expects points, drawn with triangles again and again, is reported once.
TEST_F(DrawPathGLES, ATopologyMismatchWithTheGeometryStageIsLoggedOnce)
{
    if (!m_Device->GetDispatch().GetCaps().gles.hasGeometryShaders)
        GTEST_SKIP() << "no geometry shaders on this context";
    const char* text = "#version 320 es\n"
                       "#ifdef VERTEX\n"
                       "in vec4 in_POSITION0;\nvoid main() { gl_Position = in_POSITION0; }\n"
                       "#endif\n"
                       "#ifdef FRAGMENT\n"
                       "precision highp float;\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n"
                       "#endif\n"
                       "#ifdef GEOMETRY\n"
                       "layout(points) in;\nlayout(points, max_vertices = 1) out;\n"
                       "void main() { gl_Position = gl_in[0].gl_Position; EmitVertex(); }\n"
                       "#endif\n";
    TestProgram program(4, text);
    ASSERT_TRUE(program.program->IsSupported());
    TestMesh triangle;
    MakeColorTriangle(*m_Device, triangle);
    program.Bind(*m_Device);
    // Started after creation and bind, so only messages of the three draws are counted. The
    // mismatch is there in each of them, but must be logged a single time.
    LogCapture log;
    for (int draw = 0; draw < 3; ++draw)
        triangle.Draw(*m_Device, program);
    // An ASSERT, because the next check reads the first message.
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Messages()[0],
              "The given primitive topology does not match with the topology expected by the geometry shader");
}

// A one-element uniform array registers under the name element 0 of a longer array takes.
TEST_F(DrawPathGLES, AOneElementUniformArrayRegistersAsItsNameWithDigitZero)
{
    // main reads both arrays, which keeps them active; GL leaves unused uniforms out of its
    // reports.
    const char* text = "#version 300 es\n"
                       "#ifdef VERTEX\n"
                       "in vec4 in_POSITION0;\nvoid main() { gl_Position = in_POSITION0; }\n"
                       "#endif\n"
                       "#ifdef FRAGMENT\n"
                       "precision highp float;\nuniform vec4 one[1];\nuniform mat4 single[1];\nout vec4 c;\n"
                       "void main() { c = one[0] + single[0][1]; }\n"
                       "#endif\n";
    TestProgram program(4, text);
    ASSERT_TRUE(program.program->IsSupported());
    // Names are compared by their registered index and not as strings, so the name asked for is
    // turned into a FastPropertyName first.
    auto registered = [&](const char* name) {
        FastPropertyName property;
        property.Init(name);
        for (const GpuProgramParameters::ValueParameter& value : program.out.params->GetValues())
            if (value.name == property.index)
                return true;
        return false;
    };
    EXPECT_TRUE(registered("one0"));
    EXPECT_TRUE(registered("single0"));
    // GL reports such an array with "[0]" behind its name; that spelling must not be what gets
    // registered.
    EXPECT_FALSE(registered("one[0]"));
}
} // namespace
