// CanvasBatchSet: a canvas's draw batches, built from its instruction list on the job system. Every drawable
// sub-mesh becomes a render item; items get depths that keep overlapping ones in hierarchy order; sorted by
// depth, material and texture, runs of compatible items become batches of one property sheet and one draw
// range; the vertex writer, run by the graphics device as an asynchronous buffer write, fills the canvas's
// own vertex and index buffers. The draw side binds those buffers and draws each batch once per pass.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/JobFence.h"
#include "Runtime/Core/Jobs/JobRanges.h"
#include "Runtime/Core/Math/BoundsMinMax.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Gfx/Core/Async/AsyncBufferJobs.h"
#include "Runtime/Gfx/Core/Device/VertexDeclaration.h"
#include "Runtime/UI/Batching/CanvasDepthGrid.h"
#include "Runtime/UI/Canvas/CanvasInstructionList.h"

class GfxBuffer;
class ShaderPropertySheet;

namespace Quarn::UI
{
/// One drawable sub-mesh of an instruction.
struct CanvasRenderItem
{
    const CanvasInstruction* instruction = nullptr;
    InstanceID material = kInstanceIDNone;
    SubMesh subMesh;
    int32_t itemIndex = 0;
    int32_t depth = 0;
};

/// A run of batches of one material, or a nested canvas's place in the draw order.
struct CanvasMaterialGroup
{
    bool nested = false;
    InstanceID material = kInstanceIDNone;
    int32_t firstBatch = 0;
    int32_t batchCount = 0;
    /// The nested canvas a nested group draws.
    Canvas* nestedCanvas = nullptr;
};

/// One draw: its properties (one reference owned) and its range of the canvas's buffers.
struct CanvasBatch
{
    ShaderPropertySheet* properties = nullptr;
    DrawBuffersRange range;
};

/// What the vertex writer copies for one batched item.
struct CanvasDrawRecord
{
    SharedMeshData* meshData = nullptr;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    uint32_t firstIndexByte = 0;
    uint32_t indexCount = 0;
    Matrix4x4f matrix;
    ColorRGBA color;
    uint32_t baseVertex = 0;
    bool valid = false;
};

class CanvasBatchSet
{
public:
    /// The vertex layout of the canvas buffers: position, normal, colour, uv0, uv1, tangent.
    static constexpr uint32_t kChannelMask = 0x9F;
    static constexpr uint32_t kStride = 60;
    /// The most vertices one batch holds (its indices are 16-bit).
    static constexpr uint32_t kMaxBatchVertices = 65535;

    CanvasBatchSet() = default;
    ~CanvasBatchSet() { Release(); }
    CanvasBatchSet(const CanvasBatchSet&) = delete;
    CanvasBatchSet& operator=(const CanvasBatchSet&) = delete;

    /// Starts a build and returns before it is done: a count of 0, or no vertices or indices, builds
    /// nothing. `cullEmptyRects` drops items of empty canvas rectangles (screen canvases).
    void Build(int32_t instructionCount, const CanvasInstruction* instructions, int32_t vertexTotal,
               int32_t indexTotal, bool cullEmptyRects, float alpha);
    /// Waits for the batch jobs, then for the vertex writer.
    void Wait();
    /// Waits, then releases the batches' properties, the buffers and both arrays.
    void Release();

    const dynamic_array<CanvasMaterialGroup>& GetMaterialGroups() const { return m_Groups; }
    const CanvasBatch* GetBatches() const { return m_Batches.data(); }
    int32_t GetBatchesInUse() const { return m_BatchesInUse; }
    const BoundsMinMax& GetBounds() const { return m_Bounds; }
    GfxBuffer* GetVertexBuffer() const { return m_VertexBuffer; }
    GfxBuffer* GetIndexBuffer() const { return m_IndexBuffer; }
    VertexDeclaration* GetVertexDeclaration() const { return m_Declaration; }
    /// The items of the last build in draw order (valid until the next build); for inspection.
    const dynamic_array<CanvasRenderItem>& GetSortedItems() const { return m_Sorted; }

    /// Whether a material instance ID names a live object; the default looks in the instance-ID map. For
    /// programs without loaded materials (tools, fuzzing, benchmarks).
    using MaterialQuery = bool (*)(InstanceID material);
    static void SetMaterialQuery(MaterialQuery query);

    // The steps of a build, each run by one job (public for the job functions).
    void BuildItemRange(uint32_t range);
    void CompactRanges();
    void SortItems();
    void BuildBatches();
    /// Writes the valid draw records into the mapped buffers of the given capacities (null: nothing is
    /// written; a record that does not fit ends the writing), then releases the records' mesh references.
    void WriteVertices(void* vertices, size_t vertexCapacity, void* indices, size_t indexCapacity);

private:
    void EnsureBuffers(int32_t vertexTotal, int32_t indexTotal);
    CanvasBatch& NextBatch();

    dynamic_array<CanvasMaterialGroup> m_Groups;
    dynamic_array<CanvasBatch> m_Batches;
    int32_t m_BatchesInUse = 0;
    BoundsMinMax m_Bounds;
    GfxBuffer* m_VertexBuffer = nullptr;
    GfxBuffer* m_IndexBuffer = nullptr;
    VertexDeclaration* m_Declaration = nullptr;
    JobFence m_Fence;
    /// The writer's argument, which knows its batch set.
    struct WriterArg : AsyncBufferJobArg
    {
        CanvasBatchSet* owner = nullptr;
    };
    WriterArg m_WriteArg;
    AsyncBufferJobOutput m_WriteOutput;
    uint32_t m_WriteHandle = 0;

    // The build in flight (kept between builds so that their memory is reused).
    const CanvasInstruction* m_Instructions = nullptr;
    int32_t m_InstructionCount = 0;
    bool m_CullEmptyRects = false;
    bool m_Linear = false;
    ColorRGBA m_CanvasColor;
    dynamic_array<JobRange> m_Ranges;
    dynamic_array<int32_t> m_RangeKept;
    dynamic_array<CanvasRenderItem> m_Items;
    int32_t m_ItemCount = 0;
    dynamic_array<CanvasRenderItem> m_Sorted;
    dynamic_array<CanvasDrawRecord> m_Records;
    /// Kept between builds so that its cells' storage is reused.
    CanvasDepthGrid m_Grid;
};
} // namespace Quarn::UI
