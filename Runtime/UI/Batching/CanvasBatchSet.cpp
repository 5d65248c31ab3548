// The batch build: render items per job range, their compaction, the depth sort and the batches. The vertex
// writer is in CanvasVertexWriter.cpp.
#include "Runtime/UI/Batching/CanvasBatchSet.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Math/SRGBCurve.h"
#include "Runtime/Gfx/Core/Device/GfxBuffer.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Meshes/VertexData/VertexLayout.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Player/Modules/ColorSpace.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Core/Properties/ShaderPropertySheet.h"
#include "Runtime/UI/Batching/CanvasDepthGrid.h"

namespace Quarn::UI
{
namespace
{
constexpr int32_t kItemsPerInstruction = CanvasInstruction::kMaxSubMeshes;
constexpr int32_t kMinimumInstructionsPerJob = 1024;

bool MaterialIsLive(InstanceID material)
{
    return material != kInstanceIDNone && Object::IDToPointerThreadSafe(material, 1) != nullptr;
}
// One query shared by all canvas sets. BuildItemRange calls it from job threads, so a replacement
// has to work there too, and it should not be swapped while a build is running.
CanvasBatchSet::MaterialQuery gMaterialQuery = &MaterialIsLive;

// Jobs carry a plain function and a void pointer, so these four pass the set back to its methods.
void ItemRangeJob(void* set, uint32_t range) { static_cast<CanvasBatchSet*>(set)->BuildItemRange(range); }
void CompactJob(void* set) { static_cast<CanvasBatchSet*>(set)->CompactRanges(); }
void SortJob(void* set) { static_cast<CanvasBatchSet*>(set)->SortItems(); }
void BatchJob(void* set) { static_cast<CanvasBatchSet*>(set)->BuildBatches(); }

CanvasGridEntry EntryOf(const CanvasRenderItem& item)
{
    const CanvasInstruction& in = *item.instruction;
    CanvasGridEntry entry;
    entry.rects[0] = in.gridRects[0];
    entry.rects[1] = in.gridRects[1];
    entry.itemIndex = item.itemIndex;
    entry.material = item.material;
    entry.texture = in.texture;
    entry.alphaTexture = in.alphaTexture;
    entry.clipEnabled = in.clipEnabled;
    entry.clipRect = in.clipRect;
    return entry;
}


struct PropertyNames
{
    FastPropertyName mainTex, sampleAdd, useClipRect, clipRect;
    PropertyNames()
    {
        mainTex.Init("_MainTex");
        sampleAdd.Init("_TextureSampleAdd");
        useClipRect.Init("_UseClipRect");
        clipRect.Init("_ClipRect");
    }
};
} // namespace

void CanvasBatchSet::SetMaterialQuery(MaterialQuery query)
{
    gMaterialQuery = query != nullptr ? query : &MaterialIsLive;
}

// Creates what is missing and enlarges what is too small; a buffer that is already large enough is
// kept, so canvases that change size do not reallocate each time.
void CanvasBatchSet::EnsureBuffers(int32_t vertexTotal, int32_t indexTotal)
{
    GfxDevice& device = GetGfxDevice();
    if (m_Declaration == nullptr)
    {
        VertexChannelsInfo layout{};
        BuildVertexChannelLayout(kChannelMask, kDefaultVertexChannelFormats, layout.channels);
        m_Declaration = device.GetVertexDeclaration(layout);
    }
    if (m_VertexBuffer == nullptr)
        m_VertexBuffer = device.CreateVertexBuffer();
    if (m_IndexBuffer == nullptr)
        m_IndexBuffer = device.CreateIndexBuffer();
    // Negative totals count as 0, since a cast to size_t would make them huge. An index takes 2
    // bytes.
    const size_t vertexBytes = size_t(vertexTotal > 0 ? vertexTotal : 0) * kStride;
    const size_t indexBytes = size_t(indexTotal > 0 ? indexTotal : 0) * 2;
    if (m_VertexBuffer != nullptr && m_VertexBuffer->size < vertexBytes)
        device.UpdateBuffer(m_VertexBuffer, 1, 0, vertexBytes, nullptr, 0);
    if (m_IndexBuffer != nullptr && m_IndexBuffer->size < indexBytes)
        device.UpdateBuffer(m_IndexBuffer, 1, 0, indexBytes, nullptr, 0);
}

// Starts a build and, when there is a job queue, returns before it is finished: Wait must come
// before the groups, batches or bounds are read. The instruction array is not copied and the items
// point into it, so it has to stay alive and unchanged until then.
void CanvasBatchSet::Build(int32_t instructionCount, const CanvasInstruction* instructions, int32_t vertexTotal,
                           int32_t indexTotal, bool cullEmptyRects, float alpha)
{
    // Jobs and the writer of the previous build may still be using the arrays that are cleared
    // next.
    Wait();
    m_Groups.clear();
    m_BatchesInUse = 0;
    m_Bounds = BoundsMinMax();
    m_Sorted.clear();
    m_ItemCount = 0;
    EnsureBuffers(vertexTotal, indexTotal);
    // A canvas of alpha 0 or below (or NaN) draws nothing.
    if (instructionCount <= 0 || vertexTotal <= 0 || indexTotal <= 0 || instructions == nullptr || !(alpha > 0.0f))
        return;

    // Alpha is rounded to a step of 1/255: 0.5 becomes floor(128.0) = 128, then 128/255 or about
    // 0.502. Values above 1 end at 1.
    const float byte = std::floor(alpha * 255.0f + 0.5f);
    m_CanvasColor = ColorRGBA{1.0f, 1.0f, 1.0f, std::min(byte, 255.0f) / 255.0f};
    m_Instructions = instructions;
    m_InstructionCount = instructionCount;
    m_CullEmptyRects = cullEmptyRects;
    // Read once here, so that the jobs use one colour space for the whole build.
    m_Linear = GetCachedActiveColorSpace() == 1;
    // Room for the worst case, every instruction with all its submeshes. Each range can then write
    // its own stretch of the array without locks.
    m_Items.resize_uninitialized(size_t(instructionCount) * kItemsPerInstruction);
    // Sized for the largest possible number of ranges, then cut to the number really made.
    m_Ranges.resize_uninitialized(kMaxJobRanges);
    const int32_t rangeCount = CalculateJobRanges(m_Ranges.data(), instructionCount, kMinimumInstructionsPerJob);
    m_Ranges.resize_uninitialized(size_t(rangeCount));
    m_RangeKept.resize_uninitialized(size_t(rangeCount));
    std::fill(m_RangeKept.begin(), m_RangeKept.end(), 0);

    if (GetJobQueue() == nullptr)
    {
        for (int32_t r = 0; r < rangeCount; ++r)
            BuildItemRange(uint32_t(r));
        CompactRanges();
        SortItems();
        BuildBatches();
    }
    else
    {
        JobFence items, sorted;
        // The fences form a chain: all ranges, then the compaction, the sort and the batches. Each
        // step reads what the one before it wrote, and m_Fence ends the chain, so waiting on it
        // covers everything but the vertex writer.
        ScheduleJobForEach(items, &ItemRangeJob, this, uint32_t(rangeCount), &CompactJob);
        ScheduleJobDepends(sorted, &SortJob, this, items);
        ScheduleJobDepends(m_Fence, &BatchJob, this, sorted);
    }

    GfxDevice& device = GetGfxDevice();
    const size_t vertexBytes = size_t(vertexTotal) * kStride, indexBytes = size_t(indexTotal) * 2;
    if (GetJobQueue() == nullptr)
    {
        // Without workers the device runs no buffer writes: the writer runs here, on the mapped buffers.
        void* vertices = m_VertexBuffer != nullptr ? device.BeginBufferWrite(m_VertexBuffer, 0, vertexBytes) : nullptr;
        void* indices = m_IndexBuffer != nullptr ? device.BeginBufferWrite(m_IndexBuffer, 0, indexBytes) : nullptr;
        // A buffer that could not be mapped gets a count of 0, so nothing is written for it while
        // the other one is still served.
        WriteVertices(vertices, vertices != nullptr ? vertexTotal : 0, indices, indices != nullptr ? indexBytes / 2 : 0);
        if (vertices != nullptr)
            device.EndBufferWrite(m_VertexBuffer, vertexBytes);
        if (indices != nullptr)
            device.EndBufferWrite(m_IndexBuffer, indexBytes);
        return;
    }
    // The writer runs where the device runs its buffer writes, once the batches are built.
    m_WriteArg = WriterArg{};
    // The argument and its output are members, not locals, because the command may run after Build
    // has returned. Wait blocks on the handle before they are filled again.
    m_WriteArg.owner = this;
    m_WriteArg.handle = m_WriteHandle = device.GetAsyncHandleList().Allocate();
    m_WriteArg.output = &m_WriteOutput;
    m_WriteArg.dependency = m_Fence;
    m_WriteArg.vertexBuffer = m_VertexBuffer;
    m_WriteArg.vertexBytes = vertexBytes;
    m_WriteArg.indexBuffer = m_IndexBuffer;
    m_WriteArg.indexBytes = indexBytes;
    GfxDeviceAsyncCommand::Arg* args[1] = {&m_WriteArg};
    m_WriteOutput = AsyncBufferJobOutput{};
    device.ExecuteAsync(
        [](GfxDeviceAsyncCommand::Arg* arg) {
            const AsyncBufferJobOutput& out = *arg->output;
            // The output gives sizes in bytes here, which are divided into vertices of kStride and
            // indices of 2 bytes.
            static_cast<WriterArg*>(arg)->owner->WriteVertices(out.vertexData, out.vertexCountOrBytes / kStride,
                                                                out.indexData, out.indexCountOrBytes / 2);
        },
        args, 1);
}

// Expands a range of instructions into one item per submesh and keeps the visible ones packed at
// the start of the range's own stretch. Ranges run in parallel and write only that stretch and
// their own entry in m_RangeKept.
void CanvasBatchSet::BuildItemRange(uint32_t rangeIndex)
{
    const JobRange& range = m_Ranges[rangeIndex];
    CanvasRenderItem* out = m_Items.data() + range.startIndex * kItemsPerInstruction;
    int32_t kept = 0;
    for (uint64_t i = range.startIndex; i < range.startIndex + range.elementCount; ++i)
    {
        const CanvasInstruction& in = m_Instructions[i];
        // An instruction without submeshes still gets one item, with no material and an empty
        // submesh. A nested marker needs it to hold its place in the order.
        const int32_t count = in.count > 0 ? std::min(in.count, int32_t(kItemsPerInstruction)) : 1;
        for (int32_t k = 0; k < count; ++k)
        {
            // The candidate is written at the next free slot; if it proves invisible, `kept` does
            // not move and the next candidate overwrites it.
            CanvasRenderItem& item = out[kept];
            item.instruction = &in;
            item.material = k < in.count ? in.materials[k] : kInstanceIDNone;
            item.subMesh = k < in.count ? in.subMeshes[k] : SubMesh{};
            // Counts within the range only; CompactRanges gives the final number.
            item.itemIndex = kept;
            item.depth = 0;
            bool visible = in.nestedMarker;
            if (!visible)
            {
                const BoundsMinMax& r = in.canvasBounds;
                // Written as a negated comparison so that bounds with NaN count as empty.
                const bool emptyRect = !(r.m_Min.x < r.m_Max.x && r.m_Min.y < r.m_Max.y);
                // The material query comes last, so it runs only for items that pass every cheaper
                // test.
                visible = !(m_CullEmptyRects && emptyRect) && in.meshData != nullptr && item.subMesh.vertexCount != 0 &&
                          item.subMesh.indexCount != 0 && !in.cull && in.color.a > 0.0f && in.inheritedAlpha > 0.0f &&
                          gMaterialQuery(item.material);
            }
            if (visible)
            {
                // One reference is taken for each kept item, not for each instruction: three
                // visible submeshes of one mesh add three.
                if (!in.nestedMarker)
                    in.meshData->AddRef();
                ++kept;
            }
        }
    }
    m_RangeKept[rangeIndex] = kept;
}

// Closes the gaps between the ranges. If the first range kept 700 items and the second 30, the
// second's move to 700 through 729 and the total is 730. Items only move towards the front, so the
// forward copy is correct even where source and target overlap.
void CanvasBatchSet::CompactRanges()
{
    int32_t total = 0;
    for (size_t r = 0; r < m_Ranges.size(); ++r)
    {
        const CanvasRenderItem* from = m_Items.data() + m_Ranges[r].startIndex * kItemsPerInstruction;
        if (from != m_Items.data() + total)
            std::copy(from, from + m_RangeKept[r], m_Items.data() + total);
        total += m_RangeKept[r];
    }
    // The new index is the item's place in the instruction order across all ranges; the grid
    // entries and the last step of the sort use it.
    for (int32_t i = 0; i < total; ++i)
        m_Items[size_t(i)].itemIndex = i;
    m_ItemCount = total;
}

// Gives every item a depth, then sorts. Flat items take the depth the grid finds for them and may
// share it, which lets them batch together; every other item is a run item with a depth of its
// own. If the grid returns 0 and 1 for two flat items, a run item after them gets 2, and the next
// flat item starts from base 3.
void CanvasBatchSet::SortItems()
{
    CanvasDepthGrid& grid = m_Grid;
    grid.Clear();
    int32_t maximum = 0, base = 0;
    bool runOpen = false;
    int32_t lastRunDepth = 0;
    for (int32_t i = 0; i < m_ItemCount; ++i)
    {
        CanvasRenderItem& item = m_Items[size_t(i)];
        const CanvasInstruction& in = *item.instruction;
        const Vector4f rect{in.gridRects[0].x, in.gridRects[0].y, -in.gridRects[0].z, -in.gridRects[0].w};
        // An item too large for the grid (or of non-finite bounds) keeps its place as a run item does.
        const bool gridItem = in.flat && !in.nestedMarker && CanvasDepthGrid::CanPlace(rect);
        if (gridItem)
        {
            // The first flat item after a run starts an empty grid based just above the run, so it
            // cannot sink below the run's items or the ones before them.
            if (runOpen)
            {
                grid.Clear();
                base = lastRunDepth + 1;
                runOpen = false;
            }
            item.depth = base + grid.Place(EntryOf(item));
            maximum = std::max(maximum, item.depth);
        }
        else
        {
            // One more than any depth given so far, which puts the item above everything before
            // it.
            item.depth = ++maximum;
            lastRunDepth = item.depth;
            runOpen = true;
        }
    }
    m_Sorted.assign(m_Items.begin(), m_Items.begin() + m_ItemCount);
    // Depth decides first, as it keeps the drawing order. Within a depth, equal materials and then
    // equal textures become neighbours, so that BuildBatches can join them. The unique itemIndex
    // settles ties and makes the result the same on each run, although std::sort is not stable.
    std::sort(m_Sorted.begin(), m_Sorted.end(), [](const CanvasRenderItem& a, const CanvasRenderItem& b) {
        if (a.depth != b.depth)
            return a.depth < b.depth;
        if (a.material != b.material)
            return a.material < b.material;
        if (uint32_t(a.instruction->texture) != uint32_t(b.instruction->texture))
            return uint32_t(a.instruction->texture) < uint32_t(b.instruction->texture);
        return a.itemIndex < b.itemIndex;
    });
}

// Hands out batches from a pool that outlives a build, so property sheets are allocated only when
// a build needs more than any before it. Adding to the vector may move its elements: a returned
// reference holds only until the next call.
CanvasBatch& CanvasBatchSet::NextBatch()
{
    if (m_BatchesInUse == int32_t(m_Batches.size()))
    {
        CanvasBatch made;
        made.properties = new ShaderPropertySheet(kMemShader);
        m_Batches.push_back(made);
    }
    return m_Batches[size_t(m_BatchesInUse++)];
}

// Walks the sorted items once in three nested steps: a group per stretch of equal material, a
// batch per stretch that can share one property sheet, a record per item. `v` and `n` count the
// vertices and indices placed so far in the shared buffers.
void CanvasBatchSet::BuildBatches()
{
    static const PropertyNames names;
    const float infinity = std::numeric_limits<float>::infinity();
    uint32_t v = 0, n = 0;
    m_Records.clear();
    size_t i = 0;
    const size_t count = m_Sorted.size();
    while (i < count)
    {
        const CanvasRenderItem& first = m_Sorted[i];
        CanvasMaterialGroup group;
        // A nested canvas splits the material groups and gets a group without batches. Its empty
        // record keeps m_Records at one entry per sorted item.
        if (first.instruction->nestedMarker)
        {
            group.nested = true;
            group.nestedCanvas = first.instruction->nestedCanvas;
            group.firstBatch = m_BatchesInUse;
            m_Groups.push_back(group);
            m_Records.push_back(CanvasDrawRecord{});
            ++i;
            continue;
        }
        group.material = first.material;
        group.firstBatch = m_BatchesInUse;
        while (i < count && !m_Sorted[i].instruction->nestedMarker && m_Sorted[i].material == group.material)
        {
            const CanvasInstruction& lead = *m_Sorted[i].instruction;
            CanvasBatch& batch = NextBatch();
            ShaderPropertySheet& sheet = *batch.properties;
            // The sheet comes from the pool and may hold the values of an earlier build.
            sheet.Clear(true);
            sheet.Reserve(4);
            sheet.SetTextureID(names.mainTex, lead.texture, kTexDim2D);
            sheet.SetVector(names.sampleAdd, lead.alphaTexture ? Vector4f{1, 1, 1, 0} : Vector4f{0, 0, 0, 0}, false);
            sheet.SetFloat(names.useClipRect, lead.clipEnabled ? 1.0f : 0.0f, false);
            const Rectf& c = lead.clipRect;
            // The rectangle is passed as two corners: x 10, y 20, width 100 and height 50 give
            // (10, 20, 110, 70). Without clipping the corners are infinite, so the vector contains
            // every point.
            sheet.SetVector(names.clipRect,
                            lead.clipEnabled ? Vector4f{c.x, c.y, c.x + c.width, c.y + c.height}
                                             : Vector4f{-infinity, -infinity, infinity, infinity},
                            false);
            const uint32_t baseVertex = v;
            const uint32_t firstIndex = n;
            do
            {
                const CanvasRenderItem& item = m_Sorted[i];
                const CanvasInstruction& in = *item.instruction;
                CanvasDrawRecord record;
                record.meshData = in.meshData;
                record.firstVertex = item.subMesh.firstVertex;
                record.vertexCount = item.subMesh.vertexCount;
                record.firstIndexByte = item.subMesh.firstIndex * 2;
                record.indexCount = item.subMesh.indexCount;
                record.matrix = in.matrix;
                // In linear space each factor is converted before the multiplication, because
                // converting the gamma product would give another colour. Alpha is not converted
                // in either case.
                const auto channel = [this](float canvas, float own) {
                    return m_Linear ? GammaToLinearSpace(canvas) * GammaToLinearSpace(own) : canvas * own;
                };
                record.color = ColorRGBA{channel(m_CanvasColor.r, in.color.r), channel(m_CanvasColor.g, in.color.g),
                                         channel(m_CanvasColor.b, in.color.b),
                                         m_CanvasColor.a * in.color.a * in.inheritedAlpha};
                record.baseVertex = baseVertex;
                record.valid = true;
                m_Records.push_back(record);
                v += record.vertexCount;
                n += record.indexCount;
                // Only items that are drawn widen the bounds; nested markers never reach this
                // line.
                m_Bounds.Encapsulate(in.canvasBounds.m_Min);
                m_Bounds.Encapsulate(in.canvasBounds.m_Max);
                ++i;
                if (i >= count)
                    break;
                const CanvasRenderItem& next = m_Sorted[i];
                const CanvasInstruction& after = *next.instruction;
                // The next item joins only if the sheet filled from `lead` holds for it too; clip
                // rectangles are compared only when clipping is on. The vertex total must stay
                // below 65536 for 16-bit indices: after 65000 vertices an item of 535 still fits,
                // one of 536 starts a new batch. The sum is 64-bit so that it cannot wrap.
                if (after.nestedMarker || next.material != group.material || after.clipEnabled != lead.clipEnabled ||
                    after.texture != lead.texture || after.alphaTexture != lead.alphaTexture ||
                    (lead.clipEnabled && !SameClipRect(after.clipRect, lead.clipRect)) ||
                    uint64_t(v - baseVertex) + next.subMesh.vertexCount >= 65536)
                    break;
            } while (true);
            batch.range = DrawBuffersRange{};
            batch.range.topology = 0;
            batch.range.firstIndexByte = firstIndex * 2;
            // Vertices are counted from baseVertex, which is why firstVertex is 0 and vertexCount
            // is a difference.
            batch.range.baseVertex = baseVertex;
            batch.range.firstVertex = 0;
            batch.range.vertexCount = v - baseVertex;
            batch.range.indexCount = n - firstIndex;
            ++group.batchCount;
        }
        // The group is stored by value, so it is added only when batchCount is final.
        m_Groups.push_back(group);
    }
}

// The fence covers the item, sort and batch jobs, the handle the vertex writer. Clearing the
// handle makes a second call, or one after a build without jobs, skip the device.
void CanvasBatchSet::Wait()
{
    SyncJobFence(m_Fence);
    if (m_WriteHandle != 0)
    {
        GetGfxDevice().WaitOnAsyncHandle(m_WriteHandle);
        m_WriteHandle = 0;
    }
}

// Waits first, because running jobs still use the sheets and buffers released here. The set can be
// built again afterwards, as EnsureBuffers creates whatever is null.
void CanvasBatchSet::Release()
{
    Wait();
    for (CanvasBatch& batch : m_Batches)
        if (batch.properties != nullptr)
            batch.properties->Release(kMemShader);
    m_Batches.clear();
    m_Groups.clear();
    // Has to go back to 0 together with the emptied pool, or NextBatch would index past its end.
    m_BatchesInUse = 0;
    // The device is asked for only when there is a buffer to delete, so a set that never created
    // one does not need it here.
    if (m_VertexBuffer != nullptr || m_IndexBuffer != nullptr)
    {
        GfxDevice& device = GetGfxDevice();
        if (m_VertexBuffer != nullptr)
            device.DeleteBuffer(m_VertexBuffer);
        if (m_IndexBuffer != nullptr)
            device.DeleteBuffer(m_IndexBuffer);
    }
    m_VertexBuffer = m_IndexBuffer = nullptr;
    m_Declaration = nullptr;
    m_Items.clear();
    m_Sorted.clear();
    m_ItemCount = 0;
}
} // namespace Quarn::UI
