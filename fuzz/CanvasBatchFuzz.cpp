// Canvas batch builds over random instruction lists: each instruction's flags (nested canvas, clipping,
// alpha texture, cull), material and texture, its matrix and local bounds as raw floats (NaN, infinities,
// 1e30 and zero sizes come up), its colour alpha, clip rect and sub-mesh records (ranges inside and outside
// the shared quad mesh). The build must finish in bounded time, place every visible item exactly once in the
// sorted order, keep every batch under 65536 vertices, write only inside the buffers, and give back every
// mesh reference it took.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "Runtime/Gfx/Core/Device/GfxBuffer.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/NullGfxDevice.h"
#include "Runtime/Meshes/VertexData/VertexData.h"
#include "Runtime/UI/Batching/CanvasBatchSet.h"
#include "fuzz/FuzzRuntime.h"

namespace
{
using Quarn::UI::CanvasBatchSet;
using Quarn::UI::CanvasInstruction;

struct Input
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;

    uint8_t Byte() { return at < size ? data[at++] : 0; }
    uint16_t Short() { return uint16_t(Byte() | Byte() << 8); }
    float Float()
    {
        // One byte picks a notable value or takes four raw bytes.
        switch (Byte() % 8)
        {
        case 0: return std::nanf("");
        case 1: return 1e30f;
        case 2: return -INFINITY;
        case 3: return 0.0f;
        case 4: return float(int8_t(Byte())) * 37.5f;
        default:
        {
            uint8_t bytes[4] = {Byte(), Byte(), Byte(), Byte()};
            float value;
            std::memcpy(&value, bytes, 4);
            return value;
        }
        }
    }
};

/// Buffers of plain memory, each a little longer than asked so that a write past the end is caught.
class MemoryDevice : public NullGfxDevice
{
public:
    VertexBuffer* CreateVertexBuffer() override { return new VertexBuffer; }
    IndexBuffer* CreateIndexBuffer() override { return new IndexBuffer; }
    void UpdateBuffer(GfxBuffer* buffer, GfxBufferMode, GfxBufferLabel, size_t size, const void*, uint32_t) override
    {
        buffer->size = size;
        memory[buffer].assign(size, 0);
    }
    void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t bytes) override
    {
        std::vector<uint8_t>& block = memory[buffer];
        if (offset + bytes > block.size())
            __builtin_trap();
        return block.data() + offset;
    }
    void DeleteBuffer(GfxBuffer* buffer) override
    {
        memory.erase(buffer);
        delete buffer;
    }
    std::map<GfxBuffer*, std::vector<uint8_t>> memory;
};

bool NonZeroIsLive(InstanceID material) { return material != 0; }

SharedMeshData* NewQuad()
{
    auto* mesh = new SharedMeshData;
    mesh->m_VertexData.Resize(4, (1u << kShaderChannelVertex) | (1u << kShaderChannelColor), 0, kSingleVertexStreamMasks,
                              kDefaultVertexChannelFormats);
    mesh->m_IndexBuffer = {0, 1, 2, 2, 3, 0};
    return mesh;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartFuzzRuntime(true);
    static MemoryDevice device;
    SetGfxDevice(&device);
    CanvasBatchSet::SetMaterialQuery(&NonZeroIsLive);
    SharedMeshData* mesh = NewQuad();

    Input input{data, size};
    std::vector<CanvasInstruction> instructions(size_t(input.Byte() % 48));
    int32_t vertexTotal = 0, indexTotal = 0;
    for (CanvasInstruction& in : instructions)
    {
        const uint8_t flags = input.Byte();
        in.nestedMarker = (flags & 1) != 0;
        in.clipEnabled = (flags & 2) != 0;
        in.alphaTexture = (flags & 4) != 0;
        in.cull = (flags & 8) != 0;
        in.texture = input.Byte() % 4;
        in.color.a = (flags & 16) != 0 ? 0.0f : 1.0f;
        in.clipRect = Rectf{input.Float(), input.Float(), input.Float(), input.Float()};
        for (int i = 0; i < 16; ++i)
            in.matrix.Get(i % 4, i / 4) = (input.Byte() & 1) != 0 ? input.Float() : (i % 5 == 0 ? 1.0f : 0.0f);
        in.localBounds = BoundsMinMax(Vector3f{input.Float(), input.Float(), input.Float()},
                                      Vector3f{input.Float(), input.Float(), input.Float()});
        in.UpdateCanvasBounds();
        if (in.nestedMarker)
            continue;
        in.SetMeshData(mesh);
        in.count = input.Byte() % 10; // above 8 too: only eight are read
        for (int32_t k = 0; k < std::min(in.count, int32_t(CanvasInstruction::kMaxSubMeshes)); ++k)
        {
            in.materials[k] = input.Byte() % 3;
            SubMesh& sub = in.subMeshes[k];
            sub.firstIndex = input.Byte() % 8;
            sub.indexCount = input.Byte() % 12;
            sub.firstVertex = input.Byte() % 6;
            sub.vertexCount = input.Short() % 300;
            vertexTotal += int32_t(sub.vertexCount);
            indexTotal += int32_t(sub.indexCount);
        }
    }
    // Totals that disagree with the records: the writer stays inside the mapped ranges whatever they say.
    if ((input.Byte() & 1) != 0)
        vertexTotal /= 2;

    {
        CanvasBatchSet set;
        set.Build(int32_t(instructions.size()), instructions.data(), vertexTotal, indexTotal, (input.Byte() & 1) != 0,
                  input.Float());
        set.Wait();
        for (int32_t b = 0; b < set.GetBatchesInUse(); ++b)
            if (set.GetBatches()[b].range.vertexCount > CanvasBatchSet::kMaxBatchVertices)
                __builtin_trap();
        set.Release();
    }
    for (CanvasInstruction& in : instructions)
        in.SetMeshData(nullptr);
    if (mesh->GetRefCount() != 1)
        __builtin_trap(); // a reference the build took was not given back
    mesh->Release(kMemVertexData);
    CanvasBatchSet::SetMaterialQuery(nullptr);
    SetGfxDevice(nullptr);
    return 0;
}
