// 2000 sprites of one atlas quad and one material per frame: drawn through the sprite renderer's batched path,
// and a hand-written loop that writes the same 2000 quads into one buffer and draws them with one
// glDrawElements, on the GL device. A counted pass of each reports its GL draw calls per frame.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Runtime/Core/Statics/RuntimeStatic.h"
#include "Runtime/Gfx/Builtins/VertexChannelMap.h"
#include "Runtime/Gfx/Core/Device/GfxBuffer.h"
#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"
#include "Runtime/Gfx/Core/Programs/GpuProgram.h"
#include "Runtime/Meshes/Dynamic/DynamicVBO.h"
#include "Runtime/Meshes/Sprites/SpriteRenderer.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "bench/CountedDraws.h"
#include "bench/GLBenchDevice.h"

namespace
{
// Gives 8000 vertices and 12000 indices per frame. The hand-written path uses 16-bit indices,
// which reach 65536 vertices, so this may grow to 16384 sprites at most.
constexpr int kSprites = 2000;
constexpr int kTargetSize = 256;

// The position goes to the rasteriser unchanged, with no matrix uniform, so both paths must supply
// vertices already transformed to clip space. Texture coordinates are written per vertex but not
// read here.
const char* const kSpriteProgram = "#version 300 es\n"
                                   "#ifdef VERTEX\n"
                                   "in vec4 in_POSITION0;\nin vec4 in_COLOR0;\nout lowp vec4 vColor;\n"
                                   "void main() { gl_Position = in_POSITION0; vColor = in_COLOR0; }\n"
                                   "#endif\n"
                                   "#ifdef FRAGMENT\n"
                                   "precision mediump float;\nin lowp vec4 vColor;\nout vec4 c;\n"
                                   "void main() { c = vColor; }\n"
                                   "#endif\n";

/// What both paths write per vertex: position, colour, texture coordinate (24 bytes).
struct SpriteBenchVertex
{
    // Field order and sizes must match the channel offsets declared in GetSpriteFixture: position
    // at 0, colour at 12, texture coordinate at 16.
    float x, y, z;
    uint8_t r, g, b, a;
    float u, v;
};

// State shared by both benchmarks. The batched path reads the nodes, the hand-written one uses the
// nodes' matrices plus its own array, buffers and declaration, and both draw with the same
// program, target and channels.
struct SpriteFixture
{
    GfxDeviceGLES* device = nullptr;
    RenderSurfaceHandle target;
    GpuProgram* program = nullptr;
    // Must live as long as the program is drawn with: each frame's bind reads its params, and both
    // draw functions read its channels.
    CreateGpuProgramOutput out;
    Sprite* sprite = nullptr;
    std::vector<SpriteRenderer::RunNode> nodes;
    std::vector<SpriteBenchVertex> transformed;
    GfxBuffer* handVertices = nullptr;
    GfxBuffer* handIndices = nullptr;
    VertexDeclaration* declaration = nullptr;
};

// Built on the first call and reused after that. It is held through a pointer, so no destructor
// runs on it at exit.
SpriteFixture& GetSpriteFixture()
{
    static SpriteFixture* s_Fixture = [] {
        auto* f = new SpriteFixture;
        // Runtime statics, property names and class registration come before the first
        // Object::Produce, and the device comes before the target, program and buffers made from
        // it.
        CreateRuntimeStatics();
        InitPropertyNameRegistry();
        RegisterClassInfo<Sprite>();
        RegisterClassInfo<SpriteRenderer>();
        Object::InitializeAllClasses();
        f->device = &StartBenchDeviceGLES();
        GfxDeviceGLES& device = *f->device;
        f->target = CreateBenchTarget(device, kTargetSize);
        f->program = CreateBenchProgram(kSpriteProgram, f->out);
        // Clip space spans 2 units over 256 pixels, so a quad 2/256 wide covers about one pixel.
        // That keeps fill work small beside the cost of building and submitting the vertices.
        const float half = 1.0f / kTargetSize;
        f->sprite = static_cast<Sprite*>(Object::Produce(Sprite::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SharedSpriteRenderData* data = f->sprite->GetRenderData().AcquireData();
        // Corners run top left, top right, bottom right, bottom left; the indices below split them
        // into two triangles that share the diagonal from corner 0 to corner 2.
        data->vertices = {{{-half, half, 0}, {0, 1}}, {{half, half, 0}, {1, 1}}, {{half, -half, 0}, {1, 0}},
                          {{-half, -half, 0}, {0, 0}}};
        data->indices = {0, 1, 2, 2, 3, 0};
        for (int i = 0; i < kSprites; ++i)
        {
            auto* renderer = static_cast<SpriteRenderer*>(
                Object::Produce(SpriteRenderer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            renderer->SetSprite(f->sprite);
            renderer->SetColor(ColorRGBA{1, 0.85f, 0.2f, 1});
            SpriteRenderer::RunNode node;
            node.worldMatrix.SetIdentity();
            // Elements 12 and 13 hold the x and y translation. Sprite 5 gives 185 % 127 = 58 and
            // 455 % 127 = 74, so x = -0.09375 and y = 0.15625. Values stay between -1 and 0.96875,
            // and the positions repeat every 127 sprites.
            node.worldMatrix.m_Data[12] = float((i * 37) % 127) / 64.0f - 1.0f;
            node.worldMatrix.m_Data[13] = float((i * 91) % 127) / 64.0f - 1.0f;
            node.renderer = renderer;
            f->nodes.push_back(node);
        }
        f->transformed.resize(size_t(kSprites) * 4);
        // The quad's indices repeated for each sprite, shifted by four vertices: sprite 1 gets 4,
        // 5, 6, 6, 7, 4. They never change, so they are uploaded once here and not per frame.
        std::vector<uint16_t> all;
        for (int i = 0; i < kSprites; ++i)
            for (uint16_t k : data->indices)
                all.push_back(uint16_t(i * 4 + k));
        f->handVertices = device.CreateVertexBuffer();
        // Sets the size, 8000 vertices of 24 bytes or 192000 bytes, without data;
        // DrawSpritesByHand fills the buffer every frame.
        device.UpdateBuffer(f->handVertices, 0, 2, f->transformed.size() * sizeof(SpriteBenchVertex), nullptr, 0);
        f->handIndices = device.CreateIndexBuffer();
        device.UpdateBuffer(f->handIndices, 0, 0, all.size() * sizeof(uint16_t), all.data(), 0);
        // Describes SpriteBenchVertex to the device. The second and last numbers of each channel
        // are its byte offset and component count, so a change to the struct has to be repeated
        // here.
        VertexChannelsInfo layout{};
        layout.channels[0] = ChannelInfo{0, 0, 0, 3};
        layout.channels[2] = ChannelInfo{0, 12, 2, 4};
        layout.channels[3] = ChannelInfo{0, 16, 0, 2};
        f->declaration = device.GetVertexDeclaration(layout);
        return f;
    }();
    return *s_Fixture;
}

/// The next frame: the last one's chunks recycled, the target and program bound again.
void NextSpriteFrame(SpriteFixture& f)
{
    f.device->EndFrame();
    f.device->AdvanceDynamicVBOFrame(AdvanceDynamicVBOFrame());
    BindFlatTarget(*f.device, f.target);
    // Program and parameters sit at the same index in their arrays, so the two must move together.
    // The remaining slots, and all buffers, stay null.
    GpuProgram* programs[6] = {nullptr, f.program};
    const GpuProgramParameters* params[6] = {nullptr, f.out.params};
    const uint8_t* buffers[6] = {};
    f.device->SetShadersThreadable(programs, params, buffers);
}

// Passes all nodes in a single call; how many GL draws that turns into is up to DrawRun, and the
// gl_draw_calls counter shows the result.
void DrawSpritesBatched(SpriteFixture& f)
{
    SpriteRenderer::DrawRun(f.nodes, *f.out.channels);
}

/// Every sprite's corners moved by its translation into one array with the tint, uploaded and drawn once.
void DrawSpritesByHand(SpriteFixture& f)
{
    // These are the corners the fixture stored in the sprite. The loop below reads exactly four,
    // so the sprite has to remain a quad.
    const std::vector<SpriteVertex>& corners = f.sprite->GetRenderData().AcquireData()->vertices;
    for (int i = 0; i < kSprites; ++i)
    {
        const Matrix4x4f& m = f.nodes[size_t(i)].worldMatrix;
        for (int k = 0; k < 4; ++k)
        {
            const SpriteVertex& v = corners[size_t(k)];
            SpriteBenchVertex& out = f.transformed[size_t(i) * 4 + size_t(k)];
            // Column-major product with an implied w of 1. The matrices here are identity apart
            // from translation, so sprite 5's first corner gets x = -0.00390625 - 0.09375 =
            // -0.09765625, but the full product is still computed.
            out.x = m.m_Data[0] * v.pos.x + m.m_Data[4] * v.pos.y + m.m_Data[8] * v.pos.z + m.m_Data[12];
            out.y = m.m_Data[1] * v.pos.x + m.m_Data[5] * v.pos.y + m.m_Data[9] * v.pos.z + m.m_Data[13];
            out.z = m.m_Data[2] * v.pos.x + m.m_Data[6] * v.pos.y + m.m_Data[10] * v.pos.z + m.m_Data[14];
            // The byte form of the colour set on the renderers: 0.85 * 255 = 216.75 rounds to 217,
            // and 0.2 * 255 = 51. Change both places together or the two paths draw different
            // colours.
            out.r = 255;
            out.g = 217;
            out.b = 51;
            out.a = 255;
            out.u = v.uv.x;
            out.v = v.uv.y;
        }
    }
    GfxDeviceGLES& device = *f.device;
    // The whole array is uploaded each frame, and this must come before the draw that reads it.
    device.UpdateBuffer(f.handVertices, 0, 2, f.transformed.size() * sizeof(SpriteBenchVertex), f.transformed.data(),
                        0);
    const VertexStreamSource stream{f.handVertices, sizeof(SpriteBenchVertex)};
    DrawBuffersRange range;
    // One range covers every sprite, 12000 indices over 8000 vertices, which is what makes this
    // path a single draw.
    range.indexCount = uint32_t(kSprites) * 6;
    range.vertexCount = uint32_t(kSprites) * 4;
    device.DrawFromBuffers(f.handIndices, &stream, 1, &range, 1, f.declaration, *f.out.channels);
}

void RunSprites(benchmark::State& state, void (*draw)(SpriteFixture&))
{
    // The fixture is an argument, so it is fully built before RunCountedFrames is entered. Both
    // paths share the same frame preparation and counter and differ only in the draw function.
    const long calls = RunCountedFrames(state, GetSpriteFixture(), NextSpriteFrame, draw, CountedDrawCalls);
    state.counters["gl_draw_calls"] = double(calls);
}

void BM_SpriteBatchedPath(benchmark::State& state)
{
    RunSprites(state, DrawSpritesBatched);
}

void BM_SpriteHandWrittenLoop(benchmark::State& state)
{
    RunSprites(state, DrawSpritesByHand);
}

// Wall-clock time is used because CPU time of the main thread would miss time spent waiting or
// work done on other threads. One iteration is a frame of 2000 sprites.
BENCHMARK(BM_SpriteBatchedPath)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SpriteHandWrittenLoop)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    // The BENCHMARK lines above register during static initialisation, so both benchmarks are
    // already known when main starts.
    return RunGLBenchmarks(argc, argv);
}
