// Materials applied through SetPass on the GL device, with the built-in sprite material the data builder
// writes (read back from its built-in resources file, so its programs come from the stored program blob):
// - a colour change plus SetPass, beside the raw GL calls that change a program's colour (glUseProgram,
//   glUniform4fv);
// - 10,000 quads of 2x2 pixels, each with its own place, switching among 8 tinted copies of the material
//   through SetPass and DrawFromBuffers, beside a hand-written GL loop of the same binds, uniforms and draws.
// A counted pass of each quad loop reports the GL calls per quad.
#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Classes/Drivers/PlayerDrivers.h"
#include "Platform/Display/GraphicsContext.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Utilities/CommandLine.h"
#include "Runtime/Gfx/Core/Creation/GfxDeviceCreation.h"
#include "Runtime/Gfx/Core/Device/GfxBuffer.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/TextureIdMap.h"
#include "Runtime/Gfx/Core/Device/VertexDeclaration.h"
#include "Runtime/Gfx/Backends/GLES/Buffers/DrawBufferGLES.h"
#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"
#include "Runtime/Loading/Resources/BuiltinResourceManager.h"
#include "Runtime/Player/PlayerInit.h"
#include "Runtime/Serialize/PersistentManager/PersistentManager.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Core/Properties/ShaderPassContext.h"
#include "Tools/DataBuilder/DefaultResourcesWriter.h"
#include "bench/BenchBuiltinResources.h"
#include "bench/CountedDraws.h"
#include "bench/GLBenchDevice.h"

namespace
{
// Four benchmarks share one fixture that the first of them to run builds and that is never freed.
// Two of them time changing a colour with no draw, and two time whole passes of small quads. The
// material paths go through the device, while the hand-written paths call the GL entry points
// directly. Direct calls change GL state behind the device's cache, so each hand-written path ends
// with InvalidateState before the device is used again. BindTarget sets identity view and
// projection, which lets the hand loop upload a quad's world matrix as its whole transform.
constexpr int kQuads = 10000;
// The tints in GetFixture take one bit of the index per channel, so 8 is the count that uses each
// on/off combination of red, green and blue once.
constexpr int kMaterials = 8;
constexpr int kTargetSize = 256;
constexpr int kColors = 64;

// The built-in sprite shader's GLSL ES 3.00 program, split by hand for the hand-written loops.
const char* const kVertex = "#version 300 es\nin vec4 _glesVertex;\nin vec4 _glesColor;\nin vec4 _glesMultiTexCoord0;\n"
                            "uniform highp mat4 glstate_matrix_mvp;\nout lowp vec4 xlv_COLOR;\n"
                            "out highp vec2 xlv_TEXCOORD0;\nvoid main ()\n{\n  xlv_COLOR = _glesColor;\n"
                            "  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;\n"
                            "  gl_Position = glstate_matrix_mvp * _glesVertex;\n}\n";
// Colour is multiplied by alpha here, which is why the hand loop blends with GL_ONE as its source
// factor.
const char* const kFragment = "#version 300 es\nout lowp vec4 _glesFragData;\nin lowp vec4 xlv_COLOR;\n"
                              "in highp vec2 xlv_TEXCOORD0;\nuniform sampler2D _MainTex;\nuniform lowp vec4 _Color;\n"
                              "void main ()\n{\n  lowp vec4 c = texture(_MainTex, xlv_TEXCOORD0) * xlv_COLOR * _Color;\n"
                              "  c.rgb *= c.a;\n  _glesFragData = c;\n}\n";

// 24 bytes: position at 0, colour at 12, texture coordinates at 16. The declaration in GetFixture
// and the attribute pointers in DrawByHand repeat these offsets as plain numbers, so a change here
// must be made in both.
struct Vertex
{
    float x, y, z;
    uint8_t r, g, b, a;
    float u, v;
};

struct Fixture
{
    GfxDeviceGLES* device = nullptr;
    RenderSurfaceHandle target;
    Quarn::Material* materials[kMaterials] = {};
    FastPropertyName color;
    std::vector<ColorRGBA> colors;   ///< the colour-change loop's values
    std::vector<Matrix4x4f> worlds;  ///< one place per quad
    GfxBuffer* vertices = nullptr;
    GfxBuffer* indices = nullptr;
    VertexDeclaration* declaration = nullptr;
    TextureID white = 0;
    // The hand-written loops' own GL objects.
    GLuint handProgram = 0;
    // -1 is also what glGetUniformLocation returns for a name the program lacks, and GL silently
    // ignores uploads to it. A misspelt uniform therefore shows as a wrong picture, not as an
    // error.
    GLint handColor = -1, handMatrix = -1, handTexture = -1;
};

// Ends the process, so code after a failed check may rely on the checked value.
[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "SetPassBench: %s\n", what);
    std::exit(1);
}

// The attribute slots 0, 1 and 2 fixed at link time are the ones DrawByHand enables and points
// into the vertex buffer.
GLuint BuildHandProgram(const GLEntryPoints& gl)
{
    return LinkHandProgram(gl, kVertex, kFragment, {{0, "_glesVertex"}, {1, "_glesColor"}, {2, "_glesMultiTexCoord0"}});
}

// The static's initialiser runs once, on the first call. The benchmarks call this before their
// timed loops, so the set-up cost stays out of the results.
Fixture& GetFixture()
{
    static Fixture* s_Fixture = [] {
        auto* f = new Fixture;
        // The player's runtime, and its built-in resources as the data builder writes them.
        Quarn::Material* sprites = nullptr;
        f->device = &StartBenchBuiltinResources("SetPassBench", QUARN_SOURCE_ROOT, [&sprites] {
            // The cast gives null for a missing resource or one of another type, and the check
            // below stops the run before the copies dereference it.
            sprites = dynamic_cast<Quarn::Material*>(
                GetBuiltinResourceManager().GetResource(Quarn::Material::kClassID, "Sprites-Default.mat"));
            if (sprites == nullptr || sprites->GetShader() == nullptr || !sprites->GetShader()->IsSupported())
                Fail("the built-in sprite material does not draw on this device");
        });

        f->color.Init("_Color");
        for (int m = 0; m < kMaterials; ++m)
        {
            f->materials[m] = Quarn::Material::CreateMaterialCopy(*sprites, 0);
            // Index 5 gives red 5 % 2 = 1, green (5 / 2) % 2 = 0 and blue 5 / 4 = 1. The integer
            // divisions are intended. Alpha 0.9 keeps blending from being a plain overwrite.
            f->materials[m]->SetColor(f->color, ColorRGBA{float(m % 2), float((m / 2) % 2), float(m / 4), 0.9f});
        }
        // The remainders by 5, 7 and 3 repeat together only after 105 steps, so all 64 colours
        // differ. Neighbours differ too, including the wrap from the last to the first.
        for (int i = 0; i < kColors; ++i)
            f->colors.push_back(ColorRGBA{float(i % 5) / 4.0f, float(i % 7) / 6.0f, float(i % 3) / 2.0f, 1.0f});
        for (int i = 0; i < kQuads; ++i)
        {
            Matrix4x4f world;
            // Remainders 0 to 126 map to -1 up to 0.96875, inside the view. Quad 1 lands at 37 /
            // 64 - 1 = -0.421875 across and 91 / 64 - 1 = 0.421875 up. The pattern repeats every
            // 127 quads.
            world.SetTranslate(Vector3f{float((i * 37) % 127) / 64.0f - 1.0f, float((i * 91) % 127) / 64.0f - 1.0f, 0});
            f->worlds.push_back(world);
        }

        GfxDeviceGLES& device = *f->device;
        f->target = device.CreateRenderColorSurface(NextTextureID(), kTargetSize, kTargetSize, 1, 1, kTexDim2D, 0, 0);
        const float half = 1.0f / kTargetSize; // 2 pixels across
        const Vertex quad[4] = {{-half, -half, 0, 255, 255, 255, 255, 0, 0},
                                {half, -half, 0, 255, 255, 255, 255, 1, 0},
                                {half, half, 0, 255, 255, 255, 255, 1, 1},
                                {-half, half, 0, 255, 255, 255, 255, 0, 1}};
        // Two triangles sharing the diagonal from corner 0 to corner 2. The 16-bit type has to
        // agree with GL_UNSIGNED_SHORT in DrawByHand.
        const uint16_t order[6] = {0, 1, 2, 0, 2, 3};
        f->vertices = device.CreateVertexBuffer();
        device.UpdateBuffer(f->vertices, 0, 0, sizeof(quad), quad, 0);
        f->indices = device.CreateIndexBuffer();
        device.UpdateBuffer(f->indices, 0, 0, sizeof(order), order, 0);
        VertexChannelsInfo layout{};
        // Three floats at byte 0, then four colour bytes at 12 and two floats at 16, all from
        // stream 0. Channels not named here stay zeroed.
        layout.channels[0] = ChannelInfo{0, 0, 0, 3};
        layout.channels[2] = ChannelInfo{0, 12, 2, 4};
        layout.channels[3] = ChannelInfo{0, 16, 0, 2};
        f->declaration = device.GetVertexDeclaration(layout);
        // The hand loops sample a white texture as the material's default one does.
        f->white = NextTextureID();
        const uint8_t texels[4] = {255, 255, 255, 255};
        device.UploadTexture2D(f->white, kTexDim2D, texels, sizeof(texels), 1, 1, 4, 1, 0, 0, 0);

        const GLEntryPoints& gl = device.GetDispatch().gl;
        f->handProgram = BuildHandProgram(gl);
        // Locations belong to the linked program, so they are looked up after BuildHandProgram and
        // must be fetched again if it is ever relinked.
        f->handColor = gl.glGetUniformLocation(f->handProgram, "_Color");
        f->handMatrix = gl.glGetUniformLocation(f->handProgram, "glstate_matrix_mvp");
        f->handTexture = gl.glGetUniformLocation(f->handProgram, "_MainTex");
        return f;
    }();
    return *s_Fixture;
}

// Run before the drawing of every benchmark here. With all three matrices at identity, a quad's
// translation is directly its position in the -1 to 1 view.
void BindTarget(Fixture& f)
{
    RenderSurfaceBase* colors[1] = {f.target.object};
    f.device->SetRenderTargets(BuildRenderTargetSetup(1, colors, nullptr, 0, -1, 0));
    const float clear[4] = {0, 0, 0, 1};
    f.device->Clear(1, clear, 1.0f, 0);
    Matrix4x4f identity;
    identity.SetIdentity();
    f.device->SetProjectionMatrix(identity);
    f.device->SetViewMatrix(identity);
    f.device->SetWorldMatrix(identity);
}

void BM_MaterialColorAndSetPass(benchmark::State& state)
{
    Fixture& f = GetFixture();
    BindTarget(f);
    Quarn::Material& material = *f.materials[0];
    ShaderPassContext context;
    size_t i = 0;
    for (auto _ : state)
    {
        // Each iteration sets a colour unlike the previous one, so SetPass always meets a changed
        // value.
        material.SetColor(f.color, f.colors[i++ % kColors]);
        benchmark::DoNotOptimize(material.SetPass(0, context, 0));
    }
    // Submitting and waiting happen after the timed loop, so the figure covers the calls
    // themselves and not the wait for GL to finish.
    f.device->GetDispatch().Submit(0);
    f.device->GetDispatch().gl.glFinish();
}

void BM_RawUseProgramAndUniform(benchmark::State& state)
{
    Fixture& f = GetFixture();
    BindTarget(f);
    const GLEntryPoints& gl = f.device->GetDispatch().gl;
    size_t i = 0;
    for (auto _ : state)
    {
        gl.glUseProgram(f.handProgram);
        // Uploads to the program made current just above. Passing the address of r relies on the
        // four channels lying next to each other as floats.
        gl.glUniform4fv(f.handColor, 1, &f.colors[i++ % kColors].r);
    }
    gl.glFinish();
    f.device->InvalidateState();
}

/// Every quad through the material it uses: SetPass, its place, DrawFromBuffers.
void DrawThroughMaterials(Fixture& f)
{
    GfxDeviceGLES& device = *f.device;
    ShaderPassContext context;
    const VertexStreamSource stream{f.vertices, sizeof(Vertex)};
    DrawBuffersRange range;
    range.indexCount = 6;
    range.vertexCount = 4;
    for (int i = 0; i < kQuads; ++i)
    {
        // SetPass comes first in each step because the channel map it returns is needed by the
        // draw. Neighbouring quads use different materials, so no two draws in a row share a tint.
        const VertexChannelMap* channels = f.materials[i % kMaterials]->SetPass(0, context, 0);
        device.SetWorldMatrix(f.worlds[size_t(i)]);
        device.DrawFromBuffers(f.indices, &stream, 1, &range, 1, f.declaration, *channels);
    }
    device.GetDispatch().Submit(0);
}

/// The same program, blend, texture, tint, place and draw per quad written against GL by hand.
void DrawByHand(Fixture& f)
{
    GLDispatchGLES& dispatch = f.device->GetDispatch();
    const GLEntryPoints& gl = dispatch.gl;
    f.device->BeforeDrawCall(); // the target is bound
    // State that is equal for all quads is set once, ahead of the loop; only tint, matrix and draw
    // remain per quad.
    gl.glDisable(GL_CULL_FACE);
    gl.glDisable(GL_DEPTH_TEST);
    gl.glDepthMask(GL_FALSE);
    gl.glEnable(GL_BLEND);
    gl.glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl.glUseProgram(f.handProgram);
    // glUniform1i acts on the current program, so it must follow glUseProgram. The 0 names texture
    // unit 0, where the white texture is bound next.
    gl.glUniform1i(f.handTexture, 0);
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, GLuint(f.device->GetNativeTexturePointer(f.white)));
    gl.glBindBuffer(GL_ARRAY_BUFFER, GetDrawBufferNameGLES(f.vertices));
    gl.glEnableVertexAttribArray(0);
    // The pointer calls record whichever buffer is bound to GL_ARRAY_BUFFER, so the bind above
    // must come first. A null pointer then means byte 0 of that buffer.
    gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    gl.glEnableVertexAttribArray(1);
    // GL_TRUE scales the bytes to 0 to 1, so 255 reaches the shader as 1.0.
    gl.glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<const void*>(uintptr_t(12)));
    gl.glEnableVertexAttribArray(2);
    gl.glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(uintptr_t(16)));
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, GetDrawBufferNameGLES(f.indices));
    float tints[kMaterials][4];
    for (int m = 0; m < kMaterials; ++m)
    {
        // Tints are read back from the materials, so both quad loops use the same colours, and
        // reading them here keeps that work out of the per-quad loop.
        const ColorRGBA c = f.materials[m]->GetColor(f.color);
        tints[m][0] = c.r;
        tints[m][1] = c.g;
        tints[m][2] = c.b;
        tints[m][3] = c.a;
    }
    for (int i = 0; i < kQuads; ++i)
    {
        gl.glUniform4fv(f.handColor, 1, tints[i % kMaterials]);
        // The world matrix serves as the full transform only while BindTarget leaves view and
        // projection at identity.
        gl.glUniformMatrix4fv(f.handMatrix, 1, GL_FALSE, f.worlds[size_t(i)].m_Data);
        gl.glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
    }
    gl.glFinish();
    // The device's cache no longer knows what GL holds.
    f.device->InvalidateState();
}

// Both quad benchmarks pass through here with the same target set-up and quad count, so they
// differ only in the draw function.
void RunQuads(benchmark::State& state, void (*draw)(Fixture&))
{
    RunCountedDraws(state, GetFixture(), BindTarget, draw, kQuads);
}

void BM_QuadsAmongMaterials(benchmark::State& state)
{
    RunQuads(state, DrawThroughMaterials);
}

void BM_QuadsAmongMaterialsByHand(benchmark::State& state)
{
    RunQuads(state, DrawByHand);
}

BENCHMARK(BM_MaterialColorAndSetPass);
BENCHMARK(BM_RawUseProgramAndUniform);
BENCHMARK(BM_QuadsAmongMaterials)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuadsAmongMaterialsByHand)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    // The runtime is given an empty command line, so the benchmark flags in argv go to the
    // benchmark library alone.
    InitCommandLine(0, nullptr);
    benchmark::Initialize(&argc, argv);
    // An unknown flag ends the run here, before any benchmark has built the fixture.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
