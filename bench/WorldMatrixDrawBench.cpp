// The per-draw cost of the built-in matrices: 10,000 draws of one quad of 2x2 pixels into a render texture
// with a program that reads the model-view-projection matrix, through the GL device (SetWorldMatrix,
// DrawFromBuffers) beside a hand-written GL loop on the same context, once with the world matrix changing at
// every draw (the hand loop multiplies and uploads the matrix each time) and once with it unchanged (the hand
// loop uploads it once). Wall-clock time, each frame ending in glFinish; a counted frame reports the GL calls
// per quad.
#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Gfx/Builtins/VertexChannelMap.h"
#include "Runtime/Gfx/Core/Device/GfxBuffer.h"
#include "Runtime/Gfx/Core/Device/VertexDeclaration.h"
#include "Runtime/Gfx/Backends/GLES/Buffers/DrawBufferGLES.h"
#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"
#include "Runtime/Gfx/Core/Programs/GpuProgram.h"
#include "Runtime/Gfx/Core/Programs/GpuProgramParameters.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "bench/CountedDraws.h"
#include "bench/GLBenchDevice.h"

namespace
{
constexpr int kQuads = 10000;
constexpr int kTargetSize = 256;

const char* const kVertexBody = "in vec4 in_POSITION0;\nuniform highp mat4 glstate_matrix_mvp;\n"
                                "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }\n";
const char* const kFragmentBody = "precision mediump float;\nout vec4 c;\nvoid main() { c = vec4(1.0, 0.5, 0.25, 1.0); }\n";

struct Fixture
{
    GfxDeviceGLES* device = nullptr;
    RenderSurfaceHandle target;
    GpuProgram* program = nullptr;
    CreateGpuProgramOutput out;
    GfxBuffer* vertices = nullptr;
    GfxBuffer* indices = nullptr;
    VertexDeclaration* declaration = nullptr;
    Matrix4x4f view;
    Matrix4x4f projection;
    std::vector<Matrix4x4f> worlds;
    GLuint handProgram = 0;
    GLint handMatrix = -1;
};

Fixture& GetFixture()
{
    static Fixture* s_Fixture = [] {
        auto* f = new Fixture;
        InitPropertyNameRegistry();
        f->device = &StartBenchDeviceGLES();
        GfxDeviceGLES& device = *f->device;
        f->target = CreateBenchTarget(device, kTargetSize);
        const std::string combined = std::string("#version 300 es\n#ifdef VERTEX\n") + kVertexBody +
                                     "#endif\n#ifdef FRAGMENT\n" + kFragmentBody + "#endif\n";
        f->program = CreateBenchProgram(combined.c_str(), f->out);
        const float half = 1.0f / kTargetSize;
        const float quad[4][3] = {{-half, -half, 0}, {half, -half, 0}, {half, half, 0}, {-half, half, 0}};
        const uint16_t order[6] = {0, 1, 2, 0, 2, 3};
        f->vertices = device.CreateVertexBuffer();
        device.UpdateBuffer(f->vertices, 0, 0, sizeof(quad), quad, 0);
        f->indices = device.CreateIndexBuffer();
        device.UpdateBuffer(f->indices, 0, 0, sizeof(order), order, 0);
        VertexChannelsInfo layout{};
        layout.channels[0] = ChannelInfo{0, 0, 0, 3};
        f->declaration = device.GetVertexDeclaration(layout);
        // A view that moves and a projection that scales, so the product is a real one.
        f->view.SetIdentity();
        f->view.m_Data[12] = 0.125f;
        f->projection.SetIdentity();
        f->projection.m_Data[0] = 0.5f;
        f->projection.m_Data[5] = 0.5f;
        for (int i = 0; i < kQuads; ++i)
        {
            Matrix4x4f world;
            world.SetIdentity();
            world.m_Data[12] = float((i * 37) % 127) / 32.0f - 2.0f;
            world.m_Data[13] = float((i * 91) % 127) / 32.0f - 2.0f;
            f->worlds.push_back(world);
        }
        const GLEntryPoints& gl = device.GetDispatch().gl;
        const std::string vertex = std::string("#version 300 es\n") + kVertexBody;
        const std::string fragment = std::string("#version 300 es\n") + kFragmentBody;
        f->handProgram = LinkHandProgram(gl, vertex.c_str(), fragment.c_str(), {{0, "in_POSITION0"}});
        f->handMatrix = gl.glGetUniformLocation(f->handProgram, "glstate_matrix_mvp");
        return f;
    }();
    return *s_Fixture;
}

void BindTarget(Fixture& f)
{
    const float clear[4] = {0, 0, 0, 1};
    BindFlatTarget(*f.device, f.target, clear);
    f.device->SetProjectionMatrix(f.projection);
    f.device->SetViewMatrix(f.view);
}

/// Every quad through the device: its world matrix, then DrawFromBuffers. `changing` picks the quad's own
/// matrix, else the first for all.
void DrawThroughTheDevice(Fixture& f, bool changing)
{
    GfxDeviceGLES& device = *f.device;
    GpuProgram* programs[6] = {nullptr, f.program};
    const GpuProgramParameters* params[6] = {nullptr, f.out.params};
    const uint8_t* buffers[6] = {};
    device.SetShadersThreadable(programs, params, buffers);
    const VertexStreamSource stream{f.vertices, 12};
    DrawBuffersRange range;
    range.indexCount = 6;
    range.vertexCount = 4;
    for (int i = 0; i < kQuads; ++i)
    {
        device.SetWorldMatrix(f.worlds[changing ? size_t(i) : 0]);
        device.DrawFromBuffers(f.indices, &stream, 1, &range, 1, f.declaration, *f.out.channels);
    }
    device.GetDispatch().Submit(0);
}

/// The same draws written against GL by hand: the matrix multiplied and uploaded only when it changes.
void DrawByHand(Fixture& f, bool changing)
{
    const GLEntryPoints& gl = f.device->GetDispatch().gl;
    f.device->BeforeDrawCall(); // the target is bound
    gl.glUseProgram(f.handProgram);
    gl.glBindBuffer(GL_ARRAY_BUFFER, GetDrawBufferNameGLES(f.vertices));
    gl.glEnableVertexAttribArray(0);
    gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, GetDrawBufferNameGLES(f.indices));
    Matrix4x4f viewProjection;
    MultiplyMatrices4x4(f.projection, f.view, viewProjection);
    Matrix4x4f mvp;
    if (!changing)
    {
        MultiplyMatrices4x4(viewProjection, f.worlds[0], mvp);
        gl.glUniformMatrix4fv(f.handMatrix, 1, GL_FALSE, mvp.m_Data);
    }
    for (int i = 0; i < kQuads; ++i)
    {
        if (changing)
        {
            MultiplyMatrices4x4(viewProjection, f.worlds[size_t(i)], mvp);
            gl.glUniformMatrix4fv(f.handMatrix, 1, GL_FALSE, mvp.m_Data);
        }
        gl.glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
    }
    gl.glFinish();
    // The device's cache no longer knows what GL holds.
    f.device->InvalidateState();
}

template <bool Changing> void DeviceDraws(Fixture& f)
{
    DrawThroughTheDevice(f, Changing);
}
template <bool Changing> void HandDraws(Fixture& f)
{
    DrawByHand(f, Changing);
}

void Run(benchmark::State& state, void (*draw)(Fixture&))
{
    RunCountedDraws(state, GetFixture(), BindTarget, draw, kQuads);
}

void BM_WorldChangingThroughTheDevice(benchmark::State& state)
{
    Run(state, DeviceDraws<true>);
}
void BM_WorldChangingByHand(benchmark::State& state)
{
    Run(state, HandDraws<true>);
}
void BM_WorldUnchangedThroughTheDevice(benchmark::State& state)
{
    Run(state, DeviceDraws<false>);
}
void BM_WorldUnchangedByHand(benchmark::State& state)
{
    Run(state, HandDraws<false>);
}

BENCHMARK(BM_WorldChangingThroughTheDevice)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WorldChangingByHand)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WorldUnchangedThroughTheDevice)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WorldUnchangedByHand)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    return RunGLBenchmarks(argc, argv);
}
