// Canvas batching on the job system: depths that keep overlapping items in order, batches of compatible
// items, nested canvases between material groups, the vertex writer's output through the device's buffer
// writes, and items whose bounds the depth grid cannot place.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <vector>

#include "Runtime/Core/Jobs/JobSystem.h"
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

/// A device whose buffers are plain memory, so that the writer's output can be read back.
class MemoryBufferDevice : public NullGfxDevice
{
public:
    VertexBuffer* CreateVertexBuffer() override { return new VertexBuffer; }
    IndexBuffer* CreateIndexBuffer() override { return new IndexBuffer; }
    void UpdateBuffer(GfxBuffer* buffer, GfxBufferMode mode, GfxBufferLabel, size_t size, const void*, uint32_t) override
    {
        buffer->mode = mode;
        buffer->size = size;
        memory[buffer].resize(size);
    }
    void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t) override { return memory[buffer].data() + offset; }
    void DeleteBuffer(GfxBuffer* buffer) override
    {
        memory.erase(buffer);
        delete buffer;
    }
    template <class T> const T* Contents(GfxBuffer* buffer) { return reinterpret_cast<const T*>(memory[buffer].data()); }
    std::map<GfxBuffer*, std::vector<uint8_t>> memory;
};

bool AnyMaterialIsLive(InstanceID material) { return material != 0; }

/// A quad of four vertices (positions in the unit square, one colour) and six indices.
SharedMeshData* NewQuad(ColorRGBA32 color)
{
    auto* mesh = new SharedMeshData;
    mesh->m_VertexData.Resize(4, (1u << kShaderChannelVertex) | (1u << kShaderChannelColor), 0, kSingleVertexStreamMasks,
                              kDefaultVertexChannelFormats);
    const auto positions = mesh->m_VertexData.GetChannelIterator<Vector3f>(kShaderChannelVertex);
    const auto colors = mesh->m_VertexData.GetChannelIterator<ColorRGBA32>(kShaderChannelColor);
    const Vector3f corners[4] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
    for (int i = 0; i < 4; ++i)
    {
        positions[size_t(i)] = corners[i];
        colors[size_t(i)] = color;
    }
    mesh->m_IndexBuffer = {0, 1, 2, 2, 3, 0};
    return mesh;
}

class CanvasBatching : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateJobSystem();
        SetGfxDevice(&m_Device);
        CanvasBatchSet::SetMaterialQuery(&AnyMaterialIsLive);
        m_Mesh = NewQuad(ColorRGBA32{255, 255, 255, 255});
    }
    void TearDown() override
    {
        m_Set.Release();
        for (CanvasInstruction& in : m_Instructions)
            in.SetMeshData(nullptr);
        m_Mesh->Release(kMemVertexData);
        CanvasBatchSet::SetMaterialQuery(nullptr);
        SetGfxDevice(nullptr);
        DestroyJobSystem();
    }

    /// A quad item at (x, y) of size (w, h) in canvas space.
    CanvasInstruction& Quad(float x, float y, float w, float h, InstanceID material, int32_t texture)
    {
        CanvasInstruction& in = m_Instructions.emplace_back();
        in.count = 1;
        in.materials[0] = material;
        in.subMeshes[0].indexCount = 6;
        in.subMeshes[0].vertexCount = 4;
        in.texture = texture;
        in.SetMeshData(m_Mesh);
        in.matrix.SetIdentity();
        in.matrix.Get(0, 0) = w;
        in.matrix.Get(1, 1) = h;
        in.matrix.Get(0, 3) = x;
        in.matrix.Get(1, 3) = y;
        in.localBounds = BoundsMinMax(Vector3f{0, 0, 0}, Vector3f{1, 1, 0});
        in.UpdateCanvasBounds();
        return in;
    }
    CanvasInstruction& Marker()
    {
        CanvasInstruction& in = m_Instructions.emplace_back();
        in.nestedMarker = true;
        return in;
    }

    void Build(float alpha = 1.0f, bool cullEmptyRects = true)
    {
        int32_t vertices = 0, indices = 0;
        for (const CanvasInstruction& in : m_Instructions)
            for (int32_t k = 0; k < in.count; ++k)
                vertices += int32_t(in.subMeshes[k].vertexCount), indices += int32_t(in.subMeshes[k].indexCount);
        m_Set.Build(int32_t(m_Instructions.size()), m_Instructions.data(), vertices, indices, cullEmptyRects, alpha);
        m_Set.Wait();
    }
    /// Per sorted item: its instruction's position in the list and its depth.
    std::vector<std::pair<int, int>> Order() const
    {
        std::vector<std::pair<int, int>> order;
        for (const auto& item : m_Set.GetSortedItems())
            order.emplace_back(int(item.instruction - m_Instructions.data()), item.depth);
        return order;
    }
    /// "g" + batch count for a material group, "n" for a nested canvas.
    std::vector<std::string> Groups() const
    {
        std::vector<std::string> groups;
        for (const auto& group : m_Set.GetMaterialGroups())
            groups.push_back(group.nested ? "n" : "g" + std::to_string(group.batchCount));
        return groups;
    }

    MemoryBufferDevice m_Device;
    CanvasBatchSet m_Set;
    SharedMeshData* m_Mesh = nullptr;
    std::vector<CanvasInstruction> m_Instructions;
};
} // namespace

TEST_F(CanvasBatching, OverlappingItemsOfOneMaterialAndTextureShareADepthAndABatch)
{
    Quad(0, 0, 100, 100, 7, 1);
    Quad(50, 50, 100, 100, 7, 1);
    Build();
    EXPECT_EQ(Order(), (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}}));
    EXPECT_EQ(Groups(), (std::vector<std::string>{"g1"}));
    ASSERT_EQ(m_Set.GetBatchesInUse(), 1);
    EXPECT_EQ(m_Set.GetBatches()[0].range.indexCount, 12u);
    EXPECT_EQ(m_Set.GetBatches()[0].range.vertexCount, 8u);
}

TEST_F(CanvasBatching, ASecondTextureGoesAboveAndAnUnrelatedItemOfTheFirstJoinsTheFirstBatch)
{
    Quad(0, 0, 100, 100, 7, 1);
    Quad(50, 50, 100, 100, 7, 2);  // overlaps the first, another texture: above it
    Quad(500, 500, 100, 100, 7, 1); // far away: free to join the first
    Build();
    EXPECT_EQ(Order(), (std::vector<std::pair<int, int>>{{0, 0}, {2, 0}, {1, 1}}));
    EXPECT_EQ(Groups(), (std::vector<std::string>{"g2"}));
    ASSERT_EQ(m_Set.GetBatchesInUse(), 2);
    EXPECT_EQ(m_Set.GetBatches()[0].range.indexCount, 12u);
    EXPECT_EQ(m_Set.GetBatches()[1].range.firstIndexByte, 24u);
    EXPECT_EQ(m_Set.GetBatches()[1].range.baseVertex, 8u);
}

TEST_F(CanvasBatching, ClipRectsWithinAMillionthShareABatchAndFartherOnesSplitIt)
{
    const struct
    {
        float offset;
        int batches;
    } cases[] = {{0.0f, 1}, {5e-7f, 1}, {1e-4f, 2}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.offset);
        for (CanvasInstruction& in : m_Instructions)
            in.SetMeshData(nullptr);
        m_Instructions.clear();
        CanvasInstruction& a = Quad(0, 0, 10, 10, 7, 1);
        a.clipEnabled = true;
        a.clipRect = Rectf{0.5f, 0.5f, 100, 100};
        CanvasInstruction& b = Quad(300, 0, 10, 10, 7, 1);
        b.clipEnabled = true;
        b.clipRect = Rectf{0.5f + c.offset, 0.5f, 100, 100};
        Build();
        EXPECT_EQ(m_Set.GetBatchesInUse(), c.batches);
    }
}

TEST_F(CanvasBatching, ANestedCanvasBetweenTwoItemsDrawsGroupCanvasGroup)
{
    Quad(0, 0, 10, 10, 7, 1);
    Marker();
    Quad(300, 0, 10, 10, 7, 1); // would batch with the first but for the canvas between them
    Build();
    EXPECT_EQ(Groups(), (std::vector<std::string>{"g1", "n", "g1"}));
    EXPECT_EQ(Order(), (std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {2, 2}}));
}

TEST_F(CanvasBatching, TheWriterPutsCanvasSpaceVerticesAndRebasedIndicesInTheBuffers)
{
    CanvasInstruction& a = Quad(10, 20, 100, 50, 7, 1);
    a.color = ColorRGBA{1.0f, 0.5f, 1.0f, 1.0f};
    Quad(200, 0, 10, 10, 7, 2);
    Build(0.5f);
    ASSERT_EQ(m_Set.GetBatchesInUse(), 2);
    const UIVertex* v = m_Device.Contents<UIVertex>(m_Set.GetVertexBuffer());
    const uint16_t* indices = m_Device.Contents<uint16_t>(m_Set.GetIndexBuffer());
    EXPECT_EQ(v[2].position.x, 110.0f);
    EXPECT_EQ(v[2].position.y, 70.0f);
    // Normals and tangents turn by the matrix divided by its first column's length (100 here).
    EXPECT_FLOAT_EQ(v[0].normal.z, -0.01f);
    EXPECT_EQ(v[0].color.r, 255);
    EXPECT_EQ(v[0].color.g, 128);
    EXPECT_EQ(v[0].color.a, 128) << "the canvas alpha 0.5 is one byte, 128 / 255";
    EXPECT_EQ(v[4].position.x, 200.0f);
    EXPECT_EQ(v[3].tangent.w, -1.0f);
    // Each batch's indices count from its base vertex.
    const uint16_t expected[12] = {0, 1, 2, 2, 3, 0, 0, 1, 2, 2, 3, 0};
    EXPECT_EQ(std::memcmp(indices, expected, sizeof expected), 0);
    EXPECT_EQ(m_Mesh->GetRefCount(), 3) << "the writer gave back the build's references";
}

TEST_F(CanvasBatching, HiddenItemsDrawNothingAndACanvasOfAlphaZeroBuildsNothing)
{
    Quad(0, 0, 10, 10, 7, 1).cull = true;
    Quad(20, 0, 10, 10, 0, 1);      // no material
    Quad(40, 0, 0, 10, 7, 1);       // empty rect on a screen canvas
    Quad(60, 0, 10, 10, 7, 1).color.a = 0.0f;
    Quad(80, 0, 10, 10, 7, 1);
    Build();
    EXPECT_EQ(Order(), (std::vector<std::pair<int, int>>{{4, 0}}));
    Build(0.0f);
    EXPECT_TRUE(m_Set.GetMaterialGroups().empty());
    EXPECT_EQ(m_Set.GetBatchesInUse(), 0);
}

TEST_F(CanvasBatching, BoundsTheGridCannotPlaceKeepTheirPlaceAboveEverything)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Quad(0, 0, 10, 10, 7, 1);
    Quad(0, 0, 1e30f, 1e30f, 7, 1);      // covers far too many cells
    Quad(nan, 0, 10, 10, 7, 1);          // non-finite: an empty rect, which only a world canvas keeps
    Quad(0, 0, 1e7f, 1e7f, 7, 1);        // more cells than the grid places
    Quad(5, 5, 10, 10, 7, 1);
    for (const bool screen : {true, false})
    {
        SCOPED_TRACE(screen ? "screen canvas" : "world canvas");
        const auto start = std::chrono::steady_clock::now();
        Build(1.0f, screen);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        // Each unplaceable item is a run of its own above every depth so far; the next placed item starts above.
        EXPECT_EQ(Order(), screen ? (std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {3, 2}, {4, 3}})
                                  : (std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}));
    }
}
