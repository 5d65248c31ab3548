// 10,000 quads of 2x2 pixels into a render texture, each with its own colour and place through a property
// sheet, one of two textures and one of two blend states, drawn through the GL device (SetShaderProperties,
// DrawFromBuffers), beside a hand-written GL loop of the same binds, uniforms and draws on the same context.
// A counted pass of each reports the GL calls per quad.
#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/Gfx/Builtins/VertexChannelMap.h"
#include "Runtime/Gfx/Core/Device/GfxBuffer.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/TextureIdMap.h"
#include "Runtime/Gfx/Core/Device/VertexDeclaration.h"
#include "Runtime/Gfx/Backends/GLES/Buffers/DrawBufferGLES.h"
#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"
#include "Runtime/Gfx/Backends/GLES/Programs/GlslGpuProgramGLES.h"
#include "Runtime/Gfx/Core/Programs/GpuProgram.h"
#include "Runtime/Gfx/Core/Programs/GpuProgramParameters.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Core/Properties/ShaderPropertySheet.h"
#include "bench/CountedDraws.h"
#include "bench/GLBenchDevice.h"

namespace
{
// Compares the cost of many small state changes and draws on two routes to the same GL context.
// The first call to GetFixture starts the device and makes the target, programs, buffers, textures
// and per-quad values, and both benchmarks share that fixture for the rest of the process. Run
// hands it to RunCountedDraws with BindTarget and one of the two draw functions, which walk the
// same arrays and pick texture and blend state from the quad's index. DrawByHand changes GL behind
// the device's back, so it has to end by invalidating the device's cached state.
constexpr int kQuads = 10000;
constexpr int kTargetSize = 256;

// One text holds both stages, and the VERTEX and FRAGMENT guards select the half to compile. The
// hand loop's copies in GetFixture must be kept equal to it, or the two benchmarks no longer run
// the same shaders.
const char* const kProgram = "#version 300 es\n"
                             "#ifdef VERTEX\n"
                             "in vec4 in_POSITION0;\nin vec2 in_TEXCOORD0;\nuniform vec4 _Offset;\nout vec2 uv;\n"
                             "void main() { gl_Position = vec4(in_POSITION0.xy + _Offset.xy, 0.0, 1.0); uv = in_TEXCOORD0; }\n"
                             "#endif\n"
                             "#ifdef FRAGMENT\n"
                             "precision mediump float;\nuniform sampler2D _MainTex;\nuniform vec4 _Color;\nin vec2 uv;\n"
                             "out vec4 c;\nvoid main() { c = texture(_MainTex, uv) * _Color; }\n"
                             "#endif\n";

struct Fixture
{
    GfxDeviceGLES* device = nullptr;
    RenderSurfaceHandle target;
    GpuProgram* program = nullptr;
    // Filled by CreateBenchProgram; the device route reads its params and channels on each pass,
    // so it has to live as long as the program.
    CreateGpuProgramOutput out;
    GfxBuffer* vertices = nullptr;
    GfxBuffer* indices = nullptr;
    VertexDeclaration* declaration = nullptr;
    TextureID textures[2] = {};
    const DeviceBlendState* blends[2] = {};
    GfxBlendState blendDescriptors[2];
    FastPropertyName color, offset, mainTex;
    std::vector<float> colors;  ///< 4 per quad
    std::vector<float> offsets; ///< 4 per quad
    // The hand-written loop's own GL objects.
    GLuint handProgram = 0;
    // -1 is also what glGetUniformLocation returns for a name that is not an active uniform.
    // glUniform calls silently ignore that location, so a misspelt name would raise no error.
    GLint handColor = -1, handOffset = -1, handTexture = -1;
};

// Builds the fixture on the first call and returns the same object afterwards. It is not deleted,
// so references to it hold until the process ends. The device is started before the GL objects are
// made, because they need its context.
Fixture& GetFixture()
{
    static Fixture* s_Fixture = [] {
        auto* f = new Fixture;
        InitPropertyNameRegistry();
        f->device = &StartBenchDeviceGLES();
        GfxDeviceGLES& device = *f->device;
        f->target = CreateBenchTarget(device, kTargetSize);
        f->program = CreateBenchProgram(kProgram, f->out);
        const float half = 1.0f / kTargetSize; // 2 pixels across
        // Five floats per corner, three of position and two of texture coordinates, which gives
        // the stride of 20 bytes and the uv offset of 12 that both routes use.
        const float quad[4][5] = {{-half, -half, 0, 0, 0}, {half, -half, 0, 1, 0}, {half, half, 0, 1, 1},
                                  {-half, half, 0, 0, 1}};
        const uint16_t order[6] = {0, 1, 2, 0, 2, 3};
        f->vertices = device.CreateVertexBuffer();
        device.UpdateBuffer(f->vertices, 0, 0, sizeof(quad), quad, 0);
        f->indices = device.CreateIndexBuffer();
        device.UpdateBuffer(f->indices, 0, 0, sizeof(order), order, 0);
        VertexChannelsInfo layout{};
        // Channels 0 and 3 have to agree with the attribute locations the hand program is linked
        // with, and byte offsets 0 and 12 with the hand loop's attribute pointers.
        layout.channels[0] = ChannelInfo{0, 0, 0, 3};
        layout.channels[3] = ChannelInfo{0, 12, 0, 2};
        f->declaration = device.GetVertexDeclaration(layout);
        for (int t = 0; t < 2; ++t)
        {
            f->textures[t] = NextTextureID();
            const uint8_t texels[16] = {255, 255, 255, 255, uint8_t(128 * t), 255, 255, 255,
                                        255, uint8_t(64 * t), 255, 255, 255, 255, 255, 255};
            device.UploadTexture2D(f->textures[t], kTexDim2D, texels, sizeof(texels), 2, 2, 4, 1, 0, 0, 0);
            device.SetTextureParams(f->textures[t], kTexDim2D, 0, 1, 0, 0.0f, false, 0, 1);
        }
        // Descriptor 0 stays as constructed and is the counterpart of the hand loop's disabled
        // blending; descriptor 1 matches its glBlendFuncSeparate colour factors.
        f->blendDescriptors[1].srcBlend = kBlendSrcAlpha;
        f->blendDescriptors[1].dstBlend = kBlendOneMinusSrcAlpha;
        for (int b = 0; b < 2; ++b)
            f->blends[b] = device.CreateBlendState(f->blendDescriptors[b]);
        f->color.Init("_Color");
        f->offset.Init("_Offset");
        f->mainTex.Init("_MainTex");
        for (int i = 0; i < kQuads; ++i)
        {
            // The three channels cycle through 7, 11 and 13 steps from 0 to 1, so a colour comes
            // back after 1001 quads.
            const float c[4] = {float(i % 7) / 6.0f, float(i % 11) / 10.0f, float(i % 13) / 12.0f, 0.8f};
            // The remainders run from 0 to 126, so the offsets run from -1 to 0.96875 in clip
            // space. Quad 1 gets 37 / 64 - 1 = -0.421875 and 91 / 64 - 1 = 0.421875. The places
            // repeat after 127 quads, so later quads land on earlier ones.
            const float o[4] = {float((i * 37) % 127) / 64.0f - 1.0f, float((i * 91) % 127) / 64.0f - 1.0f, 0, 0};
            f->colors.insert(f->colors.end(), c, c + 4);
            f->offsets.insert(f->offsets.end(), o, o + 4);
        }
        // The hand loop's program: the same text, split and linked by hand.
        GLDispatchGLES& dispatch = device.GetDispatch();
        const char* vertex = "#version 300 es\nin vec4 in_POSITION0;\nin vec2 in_TEXCOORD0;\nuniform vec4 _Offset;\n"
                             "out vec2 uv;\nvoid main() { gl_Position = vec4(in_POSITION0.xy + _Offset.xy, 0.0, 1.0); "
                             "uv = in_TEXCOORD0; }\n";
        const char* fragment = "#version 300 es\nprecision mediump float;\nuniform sampler2D _MainTex;\n"
                               "uniform vec4 _Color;\nin vec2 uv;\nout vec4 c;\n"
                               "void main() { c = texture(_MainTex, uv) * _Color; }\n";
        const GLEntryPoints& gl = dispatch.gl;
        f->handProgram = LinkHandProgram(gl, vertex, fragment, {{0, "in_POSITION0"}, {3, "in_TEXCOORD0"}});
        f->handColor = gl.glGetUniformLocation(f->handProgram, "_Color");
        f->handOffset = gl.glGetUniformLocation(f->handProgram, "_Offset");
        f->handTexture = gl.glGetUniformLocation(f->handProgram, "_MainTex");
        return f;
    }();
    return *s_Fixture;
}

void BindTarget(Fixture& f)
{
    const float clear[4] = {0, 0, 0, 1};
    BindFlatTarget(*f.device, f.target, clear);
}

/// Every quad through the device: blend state, sheet values, SetShaderProperties, DrawFromBuffers.
void DrawThroughTheDevice(Fixture& f)
{
    GfxDeviceGLES& device = *f.device;
    // Program and parameters sit at the same index, 1, of their arrays; the other slots stay null.
    GpuProgram* programs[6] = {nullptr, f.program};
    const GpuProgramParameters* params[6] = {nullptr, f.out.params};
    const uint8_t* buffers[6] = {};
    device.SetShadersThreadable(programs, params, buffers);
    // One sheet serves the whole pass: its three values are overwritten under the same names
    // before each SetShaderProperties.
    ShaderPropertySheet sheet;
    const VertexStreamSource stream{f.vertices, 20};
    DrawBuffersRange range;
    range.indexCount = 6;
    range.vertexCount = 4;
    for (int i = 0; i < kQuads; ++i)
    {
        // Called for each quad even when the state is already set, where the hand loop compares
        // first. Quads 0 to 2 take state 0 and quads 3 to 5 state 1; as the texture changes after
        // two quads, the combination repeats every 12.
        device.SetBlendState(f.blends[(i / 3) & 1]);
        const float* c = &f.colors[size_t(i) * 4];
        const float* o = &f.offsets[size_t(i) * 4];
        sheet.SetVector(f.color, Vector4f{c[0], c[1], c[2], c[3]}, false);
        sheet.SetVector(f.offset, Vector4f{o[0], o[1], o[2], o[3]}, false);
        sheet.SetTextureID(f.mainTex, int32_t(f.textures[(i / 2) & 1]), kTexDim2D);
        device.SetShaderProperties(sheet);
        device.DrawFromBuffers(f.indices, &stream, 1, &range, 1, f.declaration, *f.out.channels);
    }
    device.GetDispatch().Submit(0);
}

/// The same binds, uniforms and draws written against GL by hand: state changes only when they change.
void DrawByHand(Fixture& f)
{
    GLDispatchGLES& dispatch = f.device->GetDispatch();
    const GLEntryPoints& gl = dispatch.gl;
    f.device->BeforeDrawCall(); // the target is bound
    gl.glUseProgram(f.handProgram);
    // glUniform1i writes to the program in use, so it has to follow glUseProgram. The value 0 is
    // texture unit 0, which glActiveTexture selects below for the binds in the loop.
    gl.glUniform1i(f.handTexture, 0);
    gl.glBindBuffer(GL_ARRAY_BUFFER, GetDrawBufferNameGLES(f.vertices));
    gl.glEnableVertexAttribArray(0);
    // The call records the buffer bound to GL_ARRAY_BUFFER at that moment, so the bind must come
    // first. The last argument is then a byte offset into that buffer, not an address.
    gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 20, nullptr);
    gl.glEnableVertexAttribArray(3);
    gl.glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, 20, reinterpret_cast<const void*>(uintptr_t(12)));
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, GetDrawBufferNameGLES(f.indices));
    gl.glActiveTexture(GL_TEXTURE0);
    const GLuint names[2] = {GLuint(f.device->GetNativeTexturePointer(f.textures[0])),
                             GLuint(f.device->GetNativeTexturePointer(f.textures[1]))};
    // -1 matches neither wanted index, so the first quad sets both blend state and texture
    // whatever GL held before.
    int blend = -1;
    int texture = -1;
    for (int i = 0; i < kQuads; ++i)
    {
        const int wantBlend = (i / 3) & 1;
        if (wantBlend != blend)
        {
            if (wantBlend == 1)
            {
                gl.glEnable(GL_BLEND);
                gl.glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ZERO);
            }
            else
                gl.glDisable(GL_BLEND);
            blend = wantBlend;
        }
        const int wantTexture = (i / 2) & 1;
        // In 12 quads the texture is bound 6 times and the blend branch makes 6 calls, two for
        // each enabling and one for each disabling. With two uniforms and a draw per quad, that
        // comes to about 4 GL calls per quad.
        if (wantTexture != texture)
        {
            gl.glBindTexture(GL_TEXTURE_2D, names[wantTexture]);
            texture = wantTexture;
        }
        gl.glUniform4fv(f.handColor, 1, &f.colors[size_t(i) * 4]);
        gl.glUniform4fv(f.handOffset, 1, &f.offsets[size_t(i) * 4]);
        // The null is offset 0 in the bound index buffer, where six 16-bit indices make the quad's
        // two triangles.
        gl.glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
    }
    // Blocks until GL has finished the pass, so the time covers the drawing and not just the
    // queuing of commands.
    gl.glFinish();
    // The device's cache no longer knows what GL holds.
    f.device->InvalidateState();
}

void Run(benchmark::State& state, void (*draw)(Fixture&))
{
    RunCountedDraws(state, GetFixture(), BindTarget, draw, kQuads);
}

void BM_QuadsThroughTheDevice(benchmark::State& state)
{
    Run(state, DrawThroughTheDevice);
}

void BM_QuadsByHand(benchmark::State& state)
{
    Run(state, DrawByHand);
}

BENCHMARK(BM_QuadsThroughTheDevice)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuadsByHand)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    return RunGLBenchmarks(argc, argv);
}
