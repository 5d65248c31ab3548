/*
 * Draws small known scenes on a test device and works out what their pixels must be, as shared
 * support for the draw tests. A TestProgram holds a compiled program and a TestMesh its buffers
 * and vertex declaration; the program is bound before the mesh is drawn, since the draw takes its
 * channel map from that program. RenderGoldenScene combines them into one image, and
 * CheckGoldenSceneAnalytically recomputes chosen pixels without the GPU. The two share no
 * constants, so corners, colours, texels and tint must be changed in both places together.
 */
#include "Runtime/Gfx/Backends/GLES/Tests/GLDrawScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "Runtime/Gfx/Builtins/VertexChannelMap.h"
#include "Runtime/Gfx/Core/Device/GfxBuffer.h"
#include "Runtime/Gfx/Core/Device/TextureIdMap.h"
#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"
#include "Runtime/Shaders/Core/Properties/ShaderPropertySheet.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Textures/Image/ImageReference.h"

void GLDrawTest::SetUp()
{
    GLContextTest::SetUp();
    InitPropertyNameRegistry();
    m_Device = StartTestDeviceGLES();
    ASSERT_NE(m_Device, nullptr);
}

void GLDrawTest::TearDown()
{
    StopTestDeviceGLES();
}

void GLColorProgramTest::SetUp()
{
    // A fatal assertion leaves just the function it is in. This wrapper makes it end this SetUp
    // too, so the program is not bound to a null device.
    ASSERT_NO_FATAL_FAILURE(GLDrawTest::SetUp());
    m_Program = std::make_unique<TestProgram>(4, ColorProgramText(false));
    m_Program->Bind(*m_Device);
}

void GLColorProgramTest::TearDown()
{
    // The program is destroyed while the device still runs, because its destructor hands it back
    // to the device.
    m_Program.reset();
    GLDrawTest::TearDown();
}

// Targets the colour surface alone, without depth. With a null `clearColor` the present contents
// stay, so a test can draw on top of earlier results.
void SetColorTarget(GfxDeviceGLES& device, RenderSurfaceHandle color, const float* clearColor)
{
    RenderSurfaceBase* colors[1] = {color.object};
    device.SetRenderTargets(BuildRenderTargetSetup(1, colors, nullptr, 0, -1, 0));
    if (clearColor != nullptr)
        device.Clear(1, clearColor, 1.0f, 0);
}

// With culling and depth off, a mesh shows up whatever its winding or depth, and draws simply
// cover one another in order.
void SetFlatDrawState(GfxDeviceGLES& device)
{
    GfxRasterState noCull;
    noCull.cullMode = 0;
    device.SetRasterState(device.CreateRasterState(noCull));
    GfxDepthState noDepth;
    noDepth.depthWrite = 0;
    noDepth.depthFunc = kFuncDisabled;
    device.SetDepthState(device.CreateDepthState(noDepth));
}

std::vector<uint8_t> ReadTargetPixel(GfxDeviceGLES& device, int x, int y)
{
    // Starts as zeros, so a failed readback is reported by the expectation and returns a defined
    // pixel.
    std::vector<uint8_t> pixel(4);
    ImageReference image(1, 1, 4, kImageRGBA32, pixel.data());
    EXPECT_TRUE(device.ReadbackImage(image, x, y, 1, 1, 0, 0));
    return pixel;
}

VertexChannelsInfo ColorVertexLayout()
{
    // Describes 16 bytes per vertex: three floats at offset 0, then four colour bytes at offset
    // 12. It has to match the Vertex struct in MakeColorTriangle.
    VertexChannelsInfo layout{};
    layout.channels[0] = ChannelInfo{0, 0, 0, 3};
    layout.channels[2] = ChannelInfo{0, 12, 2, 4};
    return layout;
}

TestProgram::TestProgram(int type, const char* source)
{
    program = CreateGpuProgram(type, source, out);
}

TestProgram::~TestProgram()
{
    // The device normally destroys the program, as it may still have it in use. If the device has
    // been stopped already, the object is simply deleted.
    if (GfxDeviceGLES* device = GetRealGfxDeviceGLES())
        device->DestroyGpuProgram(program);
    else
        delete program;
}

void TestProgram::Bind(GfxDeviceGLES& device)
{
    // The program goes in slot 1 of the six, with its parameters in the same slot of the second
    // array; the other slots stay null.
    GpuProgram* programs[6] = {nullptr, program};
    const GpuProgramParameters* params[6] = {nullptr, out.params};
    const uint8_t* buffers[6] = {};
    device.SetShadersThreadable(programs, params, buffers);
}

TestMesh::~TestMesh()
{
    // The buffers belong to the device, so once it is gone there is nothing left through which to
    // delete them.
    if (GfxDeviceGLES* device = GetRealGfxDeviceGLES())
    {
        device->DeleteBuffer(vertices);
        device->DeleteBuffer(indices);
    }
}

void TestMesh::Draw(GfxDeviceGLES& device, const TestProgram& program) const
{
    const VertexStreamSource stream{vertices, stride};
    DrawBuffersRange range;
    range.topology = 0;
    // Without indices `count` means vertices, with indices it means indices. The triangle gives 0
    // indices and 3 vertices, the quad 6 indices and 4 vertices. The 4 is fixed, so an indexed
    // mesh drawn here must have four vertices.
    range.indexCount = indices != nullptr ? count : 0;
    range.vertexCount = indices != nullptr ? 4 : count;
    // The program's channel map is dereferenced, so the program must have been created
    // successfully.
    device.DrawFromBuffers(indices, &stream, 1, &range, 1, declaration, *program.out.channels);
}

void MakeColorTriangle(GfxDeviceGLES& device, TestMesh& mesh)
{
    struct Vertex
    {
        float x, y, z;
        uint8_t r, g, b, a;
    };
    // Corners in clip space, in pure red, green and blue, so a pixel's colour equals its
    // barycentric weights. The analytic check repeats these corners.
    const Vertex vertices[3] = {
        {-0.9f, -0.9f, 0.0f, 255, 0, 0, 255},
        {0.9f, -0.9f, 0.0f, 0, 255, 0, 255},
        {0.0f, 0.9f, 0.0f, 0, 0, 255, 255},
    };
    mesh.vertices = device.CreateVertexBuffer();
    device.UpdateBuffer(mesh.vertices, 0, 0, sizeof(vertices), vertices, 0);
    mesh.declaration = device.GetVertexDeclaration(ColorVertexLayout());
    mesh.stride = sizeof(Vertex);
    mesh.count = 3;
}

void MakeTexturedQuad(GfxDeviceGLES& device, TestMesh& mesh, float x0, float y0, float x1, float y1)
{
    const float vertices[4][5] = {
        {x0, y0, 0.0f, 0.0f, 0.0f},
        {x1, y0, 0.0f, 1.0f, 0.0f},
        {x1, y1, 0.0f, 1.0f, 1.0f},
        {x0, y1, 0.0f, 0.0f, 1.0f},
    };
    // Two triangles that share the diagonal from corner 0 to corner 2.
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    mesh.vertices = device.CreateVertexBuffer();
    device.UpdateBuffer(mesh.vertices, 0, 0, sizeof(vertices), vertices, 0);
    mesh.indices = device.CreateIndexBuffer();
    device.UpdateBuffer(mesh.indices, 0, 0, sizeof(indices), indices, 0);
    VertexChannelsInfo layout{};
    // Three position floats, then two texture coordinates at byte 12, which makes 20 bytes per row
    // of the array above.
    layout.channels[0] = ChannelInfo{0, 0, 0, 3};
    layout.channels[3] = ChannelInfo{0, 12, 0, 2};
    mesh.declaration = device.GetVertexDeclaration(layout);
    mesh.stride = sizeof(vertices[0]);
    mesh.count = 6;
}

// One text holds both stages, and a define picks the stage to compile. The attribute names differ
// between the two variants and must stay as they are, because vertex channels are matched to
// attributes by name.
const char* ColorProgramText(bool es2)
{
    if (es2)
        return "#version 100\n"
               "#ifdef VERTEX\n"
               "attribute vec4 _glesVertex;\nattribute vec4 _glesColor;\nvarying lowp vec4 vColor;\n"
               "void main() { gl_Position = _glesVertex; vColor = _glesColor; }\n"
               "#endif\n"
               "#ifdef FRAGMENT\n"
               "varying lowp vec4 vColor;\nvoid main() { gl_FragColor = vColor; }\n"
               "#endif\n";
    return "#version 300 es\n"
           "#ifdef VERTEX\n"
           "in vec4 in_POSITION0;\nin vec4 in_COLOR0;\nout lowp vec4 vColor;\n"
           "void main() { gl_Position = in_POSITION0; vColor = in_COLOR0; }\n"
           "#endif\n"
           "#ifdef FRAGMENT\n"
           "precision highp float;\nin lowp vec4 vColor;\nout vec4 fragColor;\nvoid main() { fragColor = vColor; }\n"
           "#endif\n";
}

const char* MatrixColorProgramText()
{
    // Same as the colour program except that the position goes through glstate_matrix_mvp, so with
    // an identity matrix both draw the same picture.
    return "#version 300 es\n"
           "#ifdef VERTEX\n"
           "in vec4 in_POSITION0;\nin vec4 in_COLOR0;\nout lowp vec4 vColor;\n"
           "uniform highp mat4 glstate_matrix_mvp;\n"
           "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; vColor = in_COLOR0; }\n"
           "#endif\n"
           "#ifdef FRAGMENT\n"
           "precision highp float;\nin lowp vec4 vColor;\nout vec4 fragColor;\nvoid main() { fragColor = vColor; }\n"
           "#endif\n";
}

// The tint multiplies alpha as well as colour, so it also changes how strongly a blended draw
// covers what is below.
const char* TexturedProgramText(bool es2)
{
    if (es2)
        return "#version 100\n"
               "#ifdef VERTEX\n"
               "attribute vec4 _glesVertex;\nattribute vec4 _glesMultiTexCoord0;\nvarying vec2 vUV;\n"
               "void main() { gl_Position = _glesVertex; vUV = _glesMultiTexCoord0.xy; }\n"
               "#endif\n"
               "#ifdef FRAGMENT\n"
               "uniform sampler2D _MainTex;\nuniform vec4 _Tint;\nvarying vec2 vUV;\n"
               "void main() { gl_FragColor = texture2D(_MainTex, vUV) * _Tint; }\n"
               "#endif\n";
    return "#version 300 es\n"
           "#ifdef VERTEX\n"
           "in vec4 in_POSITION0;\nin vec2 in_TEXCOORD0;\nout vec2 vUV;\n"
           "void main() { gl_Position = in_POSITION0; vUV = in_TEXCOORD0; }\n"
           "#endif\n"
           "#ifdef FRAGMENT\n"
           "precision highp float;\nuniform sampler2D _MainTex;\nuniform vec4 _Tint;\nin vec2 vUV;\n"
           "out vec4 fragColor;\nvoid main() { fragColor = texture(_MainTex, vUV) * _Tint; }\n"
           "#endif\n";
}

// All tessellation levels are 1, so the triangle keeps its shape. The evaluation stage takes the
// colour of control point 0 alone, so the result is one flat colour and not a gradient.
const char* TessellatedColorProgramText()
{
    // The control stage passes three control points through.
    return "#version 320 es\n"
           "#ifdef VERTEX\n"
           "in vec4 in_POSITION0;\nin vec4 in_COLOR0;\nout lowp vec4 vColor;\n"
           "void main() { gl_Position = in_POSITION0; vColor = in_COLOR0; }\n"
           "#endif\n"
           "#ifdef HULL\n"
           "layout(vertices = 3) out;\nin lowp vec4 vColor[];\nout lowp vec4 tColor[];\n"
           "void main() {\n"
           "  gl_out[gl_InvocationID].gl_Position = gl_in[gl_InvocationID].gl_Position;\n"
           "  tColor[gl_InvocationID] = vColor[gl_InvocationID];\n"
           "  gl_TessLevelInner[0] = 1.0;\n"
           "  gl_TessLevelOuter[0] = 1.0; gl_TessLevelOuter[1] = 1.0; gl_TessLevelOuter[2] = 1.0;\n"
           "}\n"
           "#endif\n"
           "#ifdef DOMAIN\n"
           "layout(triangles) in;\nin lowp vec4 tColor[];\nout lowp vec4 vColor;\n"
           "void main() {\n"
           "  gl_Position = gl_TessCoord.x * gl_in[0].gl_Position + gl_TessCoord.y * gl_in[1].gl_Position +\n"
           "                gl_TessCoord.z * gl_in[2].gl_Position;\n"
           "  vColor = tColor[0];\n"
           "}\n"
           "#endif\n"
           "#ifdef FRAGMENT\n"
           "precision highp float;\nin lowp vec4 vColor;\nout vec4 fragColor;\nvoid main() { fragColor = vColor; }\n"
           "#endif\n";
}

// A non-empty `drawTriangle` replaces the built-in triangle draw and must produce the same
// picture, so other draw paths can be compared with the same image. It runs after the target,
// clear and states are set; the quad is blended on top afterwards.
std::vector<uint8_t> RenderGoldenScene(GfxDeviceGLES& device, bool es2,
                                       const std::function<void(GfxDeviceGLES&)>& drawTriangle)
{
    constexpr int kSize = 256;
    RenderSurfaceHandle color = device.CreateRenderColorSurface(NextTextureID(), kSize, kSize, 1, 1, kTexDim2D, 0, 0);
    RenderSurfaceHandle depth = device.CreateRenderDepthSurface(TextureID(0), kSize, kSize, 1, kTexDim2D, 2, 0);
    RenderSurfaceBase* colors[1] = {color.object};
    device.SetRenderTargets(BuildRenderTargetSetup(1, colors, depth.object, 0, -1, 0));
    const float clear[4] = {0.1f, 0.2f, 0.3f, 1.0f};
    device.Clear(7, clear, 1.0f, 0);

    GfxRasterState noCull;
    noCull.cullMode = 0;
    device.SetRasterState(device.CreateRasterState(noCull));
    device.SetDepthState(device.CreateDepthState(GfxDepthState{}));
    device.SetBlendState(device.CreateBlendState(GfxBlendState{}));
    // The program type has to agree with the shader text chosen by the same flag.
    const int type = es2 ? 5 : 4;
    if (drawTriangle)
        drawTriangle(device);
    else
    {
        TestProgram program(type, ColorProgramText(es2));
        EXPECT_TRUE(program.program != nullptr && program.program->IsSupported());
        TestMesh triangle;
        MakeColorTriangle(device, triangle);
        program.Bind(device);
        triangle.Draw(device, program);
    }

    // A 4x4 texture of four colours, half transparent at the top, sampled bilinearly.
    const TextureID texture = NextTextureID();
    std::vector<uint8_t> texels(4 * 4 * 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            uint8_t* t = &texels[size_t(y * 4 + x) * 4];
            // Red marks the left half, green is full in the first two rows, blue forms a
            // checkerboard and alpha falls to 128 in the last two rows. Texel (2, 1) is {0, 255,
            // 0, 255} and texel (0, 2) is {255, 64, 255, 128}.
            t[0] = x < 2 ? 255 : 0;
            t[1] = y < 2 ? 255 : 64;
            t[2] = (x + y) % 2 == 0 ? 255 : 0;
            t[3] = y < 2 ? 255 : 128;
        }
    device.UploadTexture2D(texture, kTexDim2D, texels.data(), int(texels.size()), 4, 4, 4, 1, 0, 0, 0);
    device.SetTextureParams(texture, kTexDim2D, 1, 1, 0, 0.0f, false, 0, 1);
    GfxBlendState alpha;
    alpha.srcBlend = kBlendSrcAlpha;
    alpha.dstBlend = kBlendOneMinusSrcAlpha;
    device.SetBlendState(device.CreateBlendState(alpha));
    // The quad lies at z 0 like the triangle, so it is drawn without a depth test to make sure it
    // blends over it.
    GfxDepthState noDepth;
    noDepth.depthWrite = 0;
    noDepth.depthFunc = kFuncDisabled;
    device.SetDepthState(device.CreateDepthState(noDepth));
    {
        TestProgram program(type, TexturedProgramText(es2));
        EXPECT_TRUE(program.program != nullptr && program.program->IsSupported());
        TestMesh quad;
        MakeTexturedQuad(device, quad, -0.6f, -0.4f, 0.8f, 0.7f);
        ShaderPropertySheet sheet;
        FastPropertyName mainTex;
        mainTex.Init("_MainTex");
        FastPropertyName tint;
        tint.Init("_Tint");
        sheet.SetTextureID(mainTex, int32_t(texture), kTexDim2D);
        // With white colour and 0.75 alpha the tint alters just the blend factor; the analytic
        // check uses the same 0.75.
        sheet.SetVector(tint, Vector4f{1.0f, 1.0f, 1.0f, 0.75f}, false);
        program.Bind(device);
        device.SetShaderProperties(sheet);
        quad.Draw(device, program);
    }

    std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4);
    ImageReference image(kSize, kSize, kSize * 4, kImageRGBA32, pixels.data());
    EXPECT_TRUE(device.ReadbackImage(image, 0, 0, kSize, kSize, 0, 0));
    // The back buffer is requested before the surfaces are destroyed, which avoids the warning for
    // destroying an active target.
    device.SetRenderTargets(RenderTargetSetup{});
    device.DestroyRenderSurface(color);
    device.DestroyRenderSurface(depth);
    device.DeleteTexture(texture);
    // Blending is put back to the default state, so a later draw on this device is not blended by
    // accident.
    device.SetBlendState(device.CreateBlendState(GfxBlendState{}));
    return pixels;
}

namespace
{
/// The scene's 4x4 texture sampled bilinearly (clamped) at (u, v), in 0..1 per channel.
void SampleSceneTexture(double u, double v, double out[4])
{
    auto texel = [](int x, int y, int channel) {
        // Coordinates outside the texture repeat the edge texel, as clamped sampling does.
        x = x < 0 ? 0 : (x > 3 ? 3 : x);
        y = y < 0 ? 0 : (y > 3 ? 3 : y);
        const int values[4] = {x < 2 ? 255 : 0, y < 2 ? 255 : 64, (x + y) % 2 == 0 ? 255 : 0, y < 2 ? 255 : 128};
        return values[channel] / 255.0;
    };
    // Texel centres sit at half positions, hence the 0.5. For u = 0.5, tu is 1.5, so columns 1 and
    // 2 are mixed half and half and red comes out as 0.5.
    const double tu = u * 4.0 - 0.5;
    const double tv = v * 4.0 - 0.5;
    // Rounds down and not towards zero. For tu = -0.3 the column is -1 and the weight 0.7; a plain
    // cast would give column 0 and a weight of -0.3.
    const int x0 = int(std::floor(tu));
    const int y0 = int(std::floor(tv));
    const double fu = tu - x0;
    const double fv = tv - y0;
    for (int c = 0; c < 4; ++c)
        out[c] = (texel(x0, y0, c) * (1 - fu) + texel(x0 + 1, y0, c) * fu) * (1 - fv) +
                 (texel(x0, y0 + 1, c) * (1 - fu) + texel(x0 + 1, y0 + 1, c) * fu) * fv;
}
} // namespace

// Returns an empty string if the image matches, otherwise a text that names what differs. Just the
// three colour channels are compared.
std::string CheckGoldenSceneAnalytically(const std::vector<uint8_t>& pixels)
{
    constexpr int kSize = 256;
    if (pixels.size() != size_t(kSize) * kSize * 4)
        return "not a 256x256 image";
    const double clear[3] = {0.1, 0.2, 0.3};
    // The triangle's corners and colours, and the quad's corners, in normalized device coordinates.
    const double ax = -0.9, ay = -0.9, bx = 0.9, by = -0.9, cx = 0.0, cy = 0.9;
    auto under = [&](double x, double y, double out[3]) {
        // Twice the triangle's signed area, here 1.8 * 1.8 = 3.24. Dividing the partial areas by
        // it gives the weights of the corners, which add up to 1 and are all non-negative inside.
        const double area = (bx - ax) * (cy - ay) - (cx - ax) * (by - ay);
        const double wb = ((x - ax) * (cy - ay) - (cx - ax) * (y - ay)) / area;
        const double wc = ((bx - ax) * (y - ay) - (x - ax) * (by - ay)) / area;
        const double wa = 1.0 - wb - wc;
        const bool inside = wa >= 0 && wb >= 0 && wc >= 0;
        const double triangle[3] = {wa, wb, wc};
        // Rounded to 8 bits because the target stores the colour that way before the quad is
        // blended over it; clear green 0.2, for example, is stored as 51.
        for (int c = 0; c < 3; ++c)
            out[c] = std::round((inside ? triangle[c] : clear[c]) * 255.0) / 255.0;
        return inside;
    };
    struct Probe
    {
        int x, y;
        bool inTriangle, inQuad;
    };
    // Clear colour in two corners, the triangle alone, the quad blended over the triangle and over the clear.
    const Probe probes[] = {{0, 0, false, false},  {255, 255, false, false}, {30, 20, true, false},
                            {73, 94, true, true},  {207, 200, false, true},  {60, 200, false, true}};
    std::string difference;
    for (const Probe& p : probes)
    {
        // Converts a pixel centre to device coordinates, with 128 being half the image size: pixel
        // 73 gives 73.5 / 128 - 1, about -0.43.
        const double x = (p.x + 0.5) / 128.0 - 1.0;
        const double y = (p.y + 0.5) / 128.0 - 1.0;
        double expected[3];
        // Guards the probe list itself: if geometry changes and a probe no longer lies where its
        // flags say, that is reported before any colour is compared.
        if (under(x, y, expected) != p.inTriangle)
            return "probe (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ") is misplaced";
        // Position within the quad, which starts at (-0.6, -0.4) and is 1.4 by 1.1 in size. Probe
        // (207, 200) gives about 0.87 for both, nearly the centre of texel (3, 3).
        const double u = (x + 0.6) / 1.4;
        const double v = (y + 0.4) / 1.1;
        if ((u >= 0 && u <= 1 && v >= 0 && v <= 1) != p.inQuad)
            return "probe (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ") is misplaced";
        if (p.inQuad)
        {
            double sample[4];
            SampleSceneTexture(u, v, sample);
            // Texture alpha times the tint's alpha: where the texel holds 128, this is 128 / 255 *
            // 0.75, about 0.38.
            const double alpha = sample[3] * 0.75;
            for (int c = 0; c < 3; ++c)
                expected[c] = sample[c] * alpha + expected[c] * (1.0 - alpha);
        }
        // Row 0 of the image matches y = -1, so the rows are expected from bottom to top.
        const uint8_t* pixel = &pixels[(size_t(p.y) * kSize + size_t(p.x)) * 4];
        for (int c = 0; c < 3; ++c)
        {
            const int want = int(std::lround(expected[c] * 255.0));
            // Two steps of 255 are allowed, since GPUs differ slightly in filtering and rounding.
            // Differences are collected and not returned at once, so one run shows all the probes
            // that are off.
            if (std::abs(int(pixel[c]) - want) > 2)
                difference += "pixel (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ") channel " +
                              std::to_string(c) + " is " + std::to_string(pixel[c]) + ", not " +
                              std::to_string(want) + "; ";
        }
    }
    return difference;
}
