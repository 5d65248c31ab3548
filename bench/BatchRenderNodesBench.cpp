// 1000 quads of four vertices and one material as mesh render nodes: drawn through BatchRenderNodes (one
// dynamic batch), the same nodes drawn singly, and a hand-written loop that transforms the vertices into one
// buffer and draws once, on the GL device. A counted pass of each reports its GL draw calls per frame.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Runtime/Gfx/Builtins/VertexChannelMap.h"
#include "Runtime/Gfx/Core/Device/GfxBuffer.h"
#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"
#include "Runtime/Gfx/Core/Programs/GpuProgram.h"
#include "Runtime/Meshes/Batching/BatchRenderNodes.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "bench/CountedDraws.h"
#include "bench/GLBenchDevice.h"

namespace
{
// Four vertices a quad make 4000, so the largest index is 999 * 4 + 3 = 3999 and fits the hand
// loop's 16-bit indices. Past 16384 quads the cast to uint16_t would wrap.
constexpr int kQuads = 1000;
constexpr int kTargetSize = 256;

// One source serves both stages, with VERTEX or FRAGMENT defined to pick its half. No matrix is
// read: the position that arrives is the clip-space position that leaves.
const char* const kProgram = "#version 300 es\n"
                             "#ifdef VERTEX\n"
                             "in vec4 in_POSITION0;\nin vec4 in_COLOR0;\nout lowp vec4 vColor;\n"
                             "void main() { gl_Position = in_POSITION0; vColor = in_COLOR0; }\n"
                             "#endif\n"
                             "#ifdef FRAGMENT\n"
                             "precision mediump float;\nin lowp vec4 vColor;\nout vec4 c;\nvoid main() { c = vColor; }\n"
                             "#endif\n";

// Sixteen bytes: three floats, then four colour bytes at offset 12. The channel layout in
// GetFixture repeats these offsets, so the two must change together.
struct Vertex
{
    float x, y, z;
    uint8_t r, g, b, a;
};

struct Fixture
{
    GfxDeviceGLES* device = nullptr;
    RenderSurfaceHandle target;
    GpuProgram* program = nullptr;
    CreateGpuProgramOutput out;
    Mesh quad;
    RenderNodeQueue queue;
    // Indices into queue.nodes, here simply 0 to 999; both BatchRenderNodes calls read it.
    std::vector<uint32_t> order;
    // The hand loop's buffers.
    std::vector<Vertex> transformed;
    GfxBuffer* handVertices = nullptr;
    GfxBuffer* handIndices = nullptr;
    VertexDeclaration* declaration = nullptr;
};

Fixture& GetFixture()
{
    // Built by the first call and never deleted, so no destructor runs at exit. The device has to
    // come before the target, program, mesh and buffers, which are all made on it.
    static Fixture* s_Fixture = [] {
        auto* f = new Fixture;
        InitPropertyNameRegistry();
        InstallMeshDrawServices();
        f->device = &StartBenchDeviceGLES();
        GfxDeviceGLES& device = *f->device;
        f->target = CreateBenchTarget(device, kTargetSize);
        f->program = CreateBenchProgram(kProgram, f->out);
        // Clip space is 2 wide, so a quad from -1/256 to 1/256 covers one pixel's width on a
        // 256-pixel target. Filling stays tiny and the cost of submitting dominates.
        const float half = 1.0f / kTargetSize;
        const Vertex corners[4] = {{-half, -half, 0, 255, 0, 0, 255},
                                   {half, -half, 0, 0, 255, 0, 255},
                                   {half, half, 0, 0, 0, 255, 255},
                                   {-half, half, 0, 255, 255, 255, 255}};
        VertexChannelsInfo layout{};
        layout.channels[0] = ChannelInfo{0, 0, 0, 3};
        layout.channels[2] = ChannelInfo{0, 12, 2, 4};
        const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        f->quad.SetVertices(device, corners, sizeof(Vertex), 4, layout);
        f->quad.SetIndices(device, indices, 6);
        f->quad.AddSubMesh(SubMesh{0, 0, 6, 0, 0, 4, 0, 6});
        for (int i = 0; i < kQuads; ++i)
        {
            MeshRenderNode node;
            node.mesh = &f->quad;
            // Elements 12 and 13 are the translation. The remainder runs from 0 to 126, giving -1
            // to 0.96875. Node 5 gets x = 58 / 64 - 1 = -0.09375 and y = 74 / 64 - 1 = 0.15625.
            // Positions repeat every 127 nodes, so quads overlap.
            node.worldMatrix.m_Data[12] = float((i * 37) % 127) / 64.0f - 1.0f;
            node.worldMatrix.m_Data[13] = float((i * 91) % 127) / 64.0f - 1.0f;
            f->queue.nodes.push_back(node);
            f->order.push_back(uint32_t(i));
        }
        // Sized once here; DrawByHand writes by index, so its loop allocates nothing.
        f->transformed.resize(size_t(kQuads) * 4);
        std::vector<uint16_t> all;
        // Each quad's indices are shifted by four per quad before it: quad 2 adds 8, 9, 10, 8, 10,
        // 11.
        for (int i = 0; i < kQuads; ++i)
            for (uint16_t k : indices)
                all.push_back(uint16_t(i * 4 + k));
        f->handVertices = device.CreateVertexBuffer();
        // Only the size is given, 4000 * 16 = 64000 bytes, because DrawByHand sends the contents
        // every frame. The indices never change and are filled once.
        device.UpdateBuffer(f->handVertices, 0, 2, f->transformed.size() * sizeof(Vertex), nullptr, 0);
        f->handIndices = device.CreateIndexBuffer();
        device.UpdateBuffer(f->handIndices, 0, 0, all.size() * sizeof(uint16_t), all.data(), 0);
        f->declaration = device.GetVertexDeclaration(layout);
        return f;
    }();
    return *s_Fixture;
}

void BindTarget(Fixture& f)
{
    BindFlatTarget(*f.device, f.target);
    // The program and its parameters must sit at the same index of their arrays; the other entries
    // stay null.
    GpuProgram* programs[6] = {nullptr, f.program};
    const GpuProgramParameters* params[6] = {nullptr, f.out.params};
    const uint8_t* buffers[6] = {};
    f.device->SetShadersThreadable(programs, params, buffers);
}

void DrawBatched(Fixture& f)
{
    BatchRenderNodes(f.queue, f.order.data(), kQuads, *f.out.channels, true);
}

void DrawSingly(Fixture& f)
{
    // Nodes, order and channels are those of DrawBatched; only the last argument differs, so the
    // two timings compare directly.
    BatchRenderNodes(f.queue, f.order.data(), kQuads, *f.out.channels, false);
}

/// Every quad's corners moved by its node's translation into one array, uploaded and drawn once.
void DrawByHand(Fixture& f)
{
    const std::vector<uint8_t>& source = f.quad.GetVertexData();
    Vertex corners[4];
    // The mesh holds plain bytes, so they are copied into real Vertex objects. This counts on the
    // mesh keeping the 64 bytes in the layout it was given.
    std::memcpy(corners, source.data(), sizeof(corners));
    for (int i = 0; i < kQuads; ++i)
    {
        const Matrix4x4f& m = f.queue.nodes[size_t(i)].worldMatrix;
        for (int k = 0; k < 4; ++k)
        {
            const Vertex& v = corners[k];
            Vertex& out = f.transformed[size_t(i) * 4 + size_t(k)];
            // The whole vertex is copied first for its colour; the position is then overwritten.
            out = v;
            // The matrix is stored by columns, so x takes elements 0, 4, 8 and the translation in
            // 12. The point's w counts as 1 and the bottom row is not read.
            out.x = m.m_Data[0] * v.x + m.m_Data[4] * v.y + m.m_Data[8] * v.z + m.m_Data[12];
            out.y = m.m_Data[1] * v.x + m.m_Data[5] * v.y + m.m_Data[9] * v.z + m.m_Data[13];
            out.z = m.m_Data[2] * v.x + m.m_Data[6] * v.y + m.m_Data[10] * v.z + m.m_Data[14];
        }
    }
    GfxDeviceGLES& device = *f.device;
    device.UpdateBuffer(f.handVertices, 0, 2, f.transformed.size() * sizeof(Vertex), f.transformed.data(), 0);
    const VertexStreamSource stream{f.handVertices, sizeof(Vertex)};
    DrawBuffersRange range;
    range.indexCount = uint32_t(kQuads) * 6;
    range.vertexCount = uint32_t(kQuads) * 4;
    device.DrawFromBuffers(f.handIndices, &stream, 1, &range, 1, f.declaration, *f.out.channels);
}

/// The next frame: the last one ended, the target and program bound again.
void NextFrame(Fixture& f)
{
    f.device->EndFrame();
    BindTarget(f);
}

void Run(benchmark::State& state, void (*draw)(Fixture&))
{
    // GetFixture is evaluated before RunCountedFrames is entered, so the set-up stays out of the
    // timed frames.
    const long calls = RunCountedFrames(state, GetFixture(), NextFrame, draw, CountedDrawCalls);
    state.counters["gl_draw_calls"] = double(calls);
}

void BM_BatchRenderNodes(benchmark::State& state)
{
    Run(state, DrawBatched);
}

void BM_NodesDrawnSingly(benchmark::State& state)
{
    Run(state, DrawSingly);
}

void BM_HandTransformedLoop(benchmark::State& state)
{
    Run(state, DrawByHand);
}

BENCHMARK(BM_BatchRenderNodes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NodesDrawnSingly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HandTransformedLoop)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    return RunGLBenchmarks(argc, argv);
}
