// CanvasBatchSet::Build of 10 000 flat quads of two materials and textures (items, depth sort, batches and
// the vertex writer into mapped memory), on the job system, beside its peer: a hand loop that transforms the
// same quads' vertices into canvas space and copies them and their rebased indices into one buffer.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Gfx/Core/Device/GfxBuffer.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/NullGfxDevice.h"
#include "Runtime/Meshes/VertexData/VertexData.h"
#include "Runtime/UI/Batching/CanvasBatchSet.h"
#include "Runtime/UI/Renderer/UIVertexStreams.h"

namespace
{
using Quarn::UI::CanvasBatchSet;
using Quarn::UI::CanvasInstruction;
using Quarn::UI::UIVertex;

// Four vertices each make 40 000, few enough for 16-bit indices.
constexpr int kQuads = 10000;

// A null device that backs its buffers with ordinary memory, so that the vertex writer has
// somewhere real to write.
class MemoryDevice : public NullGfxDevice
{
public:
    VertexBuffer* CreateVertexBuffer() override { return new VertexBuffer; }
    IndexBuffer* CreateIndexBuffer() override { return new IndexBuffer; }
    // Only the size is used; the data passed in is not copied. Resizing can move the storage, so a
    // pointer from an earlier BeginBufferWrite on this buffer must not be used afterwards.
    void UpdateBuffer(GfxBuffer* buffer, GfxBufferMode, GfxBufferLabel, size_t size, const void*, uint32_t) override
    {
        buffer->size = size;
        memory[buffer].resize(size);
    }
    void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t) override { return memory[buffer].data() + offset; }
    void DeleteBuffer(GfxBuffer* buffer) override
    {
        memory.erase(buffer);
        delete buffer;
    }
    std::map<GfxBuffer*, std::vector<uint8_t>> memory;
};

// The scene's material IDs, 1 and 2, are plain numbers with no material made for them, so the
// benchmark answers the query itself.
bool NonZeroIsLive(InstanceID material) { return material != 0; }

/// The quad mesh and 10 000 instructions on a 100 x 100 grid of 8-unit cells, materials and textures alternating
/// by row.
struct QuadScene
{
    QuadScene()
    {
        mesh = new SharedMeshData;
        mesh->m_VertexData.Resize(4, (1u << kShaderChannelVertex) | (1u << kShaderChannelColor), 0,
                                  kSingleVertexStreamMasks, kDefaultVertexChannelFormats);
        const auto positions = mesh->m_VertexData.GetChannelIterator<Vector3f>(kShaderChannelVertex);
        const auto colors = mesh->m_VertexData.GetChannelIterator<ColorRGBA32>(kShaderChannelColor);
        const Vector3f corners[4] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
        for (int i = 0; i < 4; ++i)
        {
            positions[size_t(i)] = corners[i];
            colors[size_t(i)] = ColorRGBA32{255, 255, 255, 255};
        }
        mesh->m_IndexBuffer = {0, 1, 2, 2, 3, 0};
        instructions.resize(kQuads);
        for (int i = 0; i < kQuads; ++i)
        {
            CanvasInstruction& in = instructions[size_t(i)];
            in.count = 1;
            // Material and texture change together from row to row: quad 250 is in row 2 and gets
            // 1, quad 150 is in row 1 and gets 2.
            in.materials[0] = 1 + (i / 100) % 2;
            in.texture = 1 + (i / 100) % 2;
            in.subMeshes[0].indexCount = 6;
            in.subMeshes[0].vertexCount = 4;
            in.SetMeshData(mesh);
            in.matrix.SetIdentity();
            // A unit quad scaled to 6 leaves a gap of 2 in its cell of 8, so neighbours never
            // overlap. Quad 250 covers x 400 to 406 and y 16 to 22.
            in.matrix.Get(0, 0) = in.matrix.Get(1, 1) = 6.0f;
            in.matrix.Get(0, 3) = float(i % 100) * 8.0f;
            in.matrix.Get(1, 3) = float(i / 100) * 8.0f;
            in.localBounds = BoundsMinMax(Vector3f{0, 0, 0}, Vector3f{1, 1, 0});
            // Called last, once the matrix and the local bounds are set.
            in.UpdateCanvasBounds();
        }
    }
    ~QuadScene()
    {
        // The instructions let go of the mesh before the scene releases it.
        for (CanvasInstruction& in : instructions)
            in.SetMeshData(nullptr);
        mesh->Release(kMemVertexData);
    }
    SharedMeshData* mesh;
    std::vector<CanvasInstruction> instructions;
};

void CanvasBatchSetBuild(benchmark::State& state)
{
    CreateJobSystem();
    MemoryDevice device;
    SetGfxDevice(&device);
    CanvasBatchSet::SetMaterialQuery(&NonZeroIsLive);
    {
        // The inner block ends the scene and the set while the device and the job system still
        // exist.
        QuadScene scene;
        CanvasBatchSet set;
        for (auto _ : state)
        {
            // 40 000 vertices and 60 000 indices, the sums of the counts in the instructions.
            set.Build(kQuads, scene.instructions.data(), kQuads * 4, kQuads * 6, true, 1.0f);
            // Waiting inside the loop puts the jobs' work into the measured time and finishes one
            // build before the next starts.
            set.Wait();
            benchmark::DoNotOptimize(set.GetBatchesInUse());
        }
        state.counters["batches"] = set.GetBatchesInUse();
        set.Release();
    }
    CanvasBatchSet::SetMaterialQuery(nullptr);
    // The device is a local of this function, so the global pointer is cleared before it goes
    // away.
    SetGfxDevice(nullptr);
    DestroyJobSystem();
}
BENCHMARK(CanvasBatchSetBuild)->Unit(benchmark::kMicrosecond);

/// The peer: every quad's vertices through its matrix into one vertex buffer, its indices rebased after it.
void HandTransformAndCopyLoop(benchmark::State& state)
{
    // This loop needs neither the job system nor a device: it runs on the calling thread and
    // writes to vectors allocated once, before timing.
    QuadScene scene;
    std::vector<UIVertex> vertices(size_t(kQuads) * 4);
    std::vector<uint16_t> indices(size_t(kQuads) * 6);
    const VertexData& data = scene.mesh->m_VertexData;
    const auto positions = data.GetChannelIterator<Vector3f>(kShaderChannelVertex);
    const auto colors = data.GetChannelIterator<ColorRGBA32>(kShaderChannelColor);
    for (auto _ : state)
    {
        uint32_t v = 0, n = 0;
        for (const CanvasInstruction& in : scene.instructions)
        {
            for (uint32_t i = 0; i < 4; ++i)
            {
                UIVertex& out = vertices[v + i];
                // For quad 250 the corner (1, 1, 0) becomes (406, 22, 0).
                out.position = in.matrix.MultiplyPoint3(positions[i]);
                out.normal = Vector3f{0, 0, -1};
                out.color = colors[i];
                out.uv0 = out.uv1 = Vector2f{0, 0};
                out.tangent = Vector4f{1, 0, 0, -1};
            }
            // Quad 1 starts at vertex 4, so its indices become 4, 5, 6, 6, 7, 4. The largest index
            // is 39 999, so the 16-bit mask changes no value here.
            for (uint32_t k = 0; k < 6; ++k)
                indices[n + k] = uint16_t((scene.mesh->m_IndexBuffer[k] + v) & 0xFFFF);
            v += 4;
            n += 6;
        }
        benchmark::DoNotOptimize(vertices.data());
        benchmark::DoNotOptimize(indices.data());
    }
}
BENCHMARK(HandTransformAndCopyLoop)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
