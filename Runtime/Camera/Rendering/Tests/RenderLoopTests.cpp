// The render loops' pieces that need no shaders: the forward sorts (sorting layer before queue, list order for
// equal keys, the parallel sort's worker slots) and the instance batcher (a single record drawn with its own
// matrix, runs handed to the batch draw, a change of pass flushing).
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Camera/Rendering/Culling/CullResults.h"
#include "Runtime/Camera/Rendering/Loops/ForwardRenderLoop.h"
#include "Runtime/Camera/Rendering/Loops/InstanceBatcher.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Gfx/Builtins/VertexChannelMap.h"
#include "Runtime/Gfx/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Device/NullGfxDevice.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"

namespace
{
/// Objects whose sorting key and queue are given; everything else equal.
dynamic_array<RenderObjectData> Objects(const std::vector<std::pair<uint32_t, int16_t>>& keysAndQueues)
{
    dynamic_array<RenderObjectData> objects;
    for (const auto& [key, queue] : keysAndQueues)
    {
        RenderObjectData object;
        object.sortingKey = key;
        object.queue = queue;
        objects.push_back(object);
    }
    return objects;
}

dynamic_array<ForwardPassEntry> EntriesFor(size_t count)
{
    dynamic_array<ForwardPassEntry> entries;
    for (size_t i = 0; i < count; ++i)
    {
        ForwardPassEntry entry;
        entry.objectIndex = int32_t(i);
        entry.data = 1u << 24;
        entries.push_back(entry);
    }
    return entries;
}

std::vector<int32_t> Order(const dynamic_array<ForwardPassEntry>& entries)
{
    std::vector<int32_t> order;
    for (const ForwardPassEntry& entry : entries)
        order.push_back(entry.objectIndex);
    return order;
}

TEST(ForwardSort, TheSortingKeyComesBeforeTheQueueAndEqualKeysKeepListOrder)
{
    // Orders -1 and 1 in one layer: -1 draws first even with the higher queue, in both sorts.
    const uint32_t minusOne = MakeSortingKey(0, -1), plusOne = MakeSortingKey(0, 1);
    for (bool opaque : {true, false})
    {
        SCOPED_TRACE(opaque);
        dynamic_array<RenderObjectData> objects = Objects({{plusOne, 1000}, {minusOne, 3000}, {plusOne, 1000}});
        dynamic_array<ForwardPassEntry> entries = EntriesFor(3);
        SortForwardPasses(objects, entries, opaque, false);
        EXPECT_EQ(Order(entries), (std::vector<int32_t>{1, 0, 2}));
    }
    // Within a key the queue decides; equal everything keeps the list order.
    dynamic_array<RenderObjectData> objects = Objects({{plusOne, 2000}, {plusOne, 1000}, {plusOne, 2000}});
    dynamic_array<ForwardPassEntry> entries = EntriesFor(3);
    SortForwardPasses(objects, entries, true, true);
    EXPECT_EQ(Order(entries), (std::vector<int32_t>{1, 0, 2}));
}

TEST(ForwardSort, LargeListsSortOnWorkerSlotsWithTheSameResult)
{
    EXPECT_EQ(ForwardSortWorkerSlots(63), 0);
    EXPECT_EQ(ForwardSortWorkerSlots(64), 1);
    EXPECT_EQ(ForwardSortWorkerSlots(200), 2);
    EXPECT_EQ(ForwardSortWorkerSlots(512), 4);
    EXPECT_EQ(ForwardSortWorkerSlots(100000), 4);

    CreateJobSystem();
    for (size_t count : {size_t(63), size_t(64), size_t(700)})
    {
        SCOPED_TRACE(count);
        std::vector<std::pair<uint32_t, int16_t>> keys;
        for (size_t i = 0; i < count; ++i)
            keys.emplace_back(MakeSortingKey(int32_t(i % 3), int32_t((i * 7) % 5)), int16_t(2000 + (i * 13) % 4));
        dynamic_array<RenderObjectData> objects = Objects(keys);
        dynamic_array<ForwardPassEntry> entries = EntriesFor(count);
        const int workers = SortForwardPasses(objects, entries, true, false);
        EXPECT_EQ(workers, ForwardSortWorkerSlots(uint32_t(count)));
        for (size_t i = 1; i < count; ++i)
        {
            const RenderObjectData& a = objects[size_t(entries[i - 1].objectIndex)];
            const RenderObjectData& b = objects[size_t(entries[i].objectIndex)];
            ASSERT_TRUE(a.sortingKey < b.sortingKey || (a.sortingKey == b.sortingKey && a.queue < b.queue) ||
                        (a.sortingKey == b.sortingKey && a.queue == b.queue &&
                         entries[i - 1].objectIndex < entries[i].objectIndex))
                << "at " << i;
        }
    }
    DestroyJobSystem();
}

/// A renderer that records the world matrix each draw sees and the runs it is handed.
class RecordingRenderer : public BaseRenderer
{
public:
    RecordingRenderer() : BaseRenderer(kRendererTest) {}
    bool IsBatchable() const override { return true; }
    void Render(int subMesh, const VertexChannelMap&) override
    {
        draws.push_back(GetGfxDevice().GetWorldMatrix().Get(0, 3));
        subMeshes.push_back(subMesh);
    }
    void RenderBatch(const BatchRecord* records, int count, const VertexChannelMap&, bool merge) override
    {
        runs.push_back(count);
        merged = merge;
        for (int i = 0; i < count; ++i)
            draws.push_back(records[i].worldMatrix.Get(0, 3));
    }
    std::vector<float> draws;
    std::vector<int> subMeshes;
    std::vector<int> runs;
    bool merged = false;
};

class Batcher : public ::testing::Test
{
protected:
    void SetUp() override { SetGfxDevice(&device); }
    void TearDown() override { SetGfxDevice(nullptr); }
    static VisibleRenderer At(float x)
    {
        VisibleRenderer visible;
        visible.worldMatrix.Get(0, 3) = x;
        return visible;
    }
    NullGfxDevice device;
    VertexChannelMap passA, passB;
};

TEST_F(Batcher, ASingleRecordDrawsWithItsOwnMatrixAndSeveralGoToTheBatchDraw)
{
    RecordingRenderer renderer;
    {
        InstanceBatcher batcher;
        batcher.AddRenderer(renderer, At(3.0f), 2, passA, true);
        EXPECT_TRUE(renderer.draws.empty()) << "queued";
        batcher.Flush();
    }
    EXPECT_EQ(renderer.draws, (std::vector<float>{3.0f}));
    EXPECT_EQ(renderer.subMeshes, (std::vector<int>{2}));
    EXPECT_TRUE(renderer.runs.empty());

    renderer.draws.clear();
    InstanceBatcher batcher;
    for (float x : {1.0f, 2.0f, 3.0f})
        batcher.AddRenderer(renderer, At(x), 0, passA, true);
    batcher.Flush();
    EXPECT_EQ(renderer.runs, (std::vector<int>{3}));
    EXPECT_EQ(renderer.draws, (std::vector<float>{1.0f, 2.0f, 3.0f}));
    EXPECT_TRUE(renderer.merged);
    // A pass that does not batch draws each at once.
    renderer.draws.clear();
    batcher.AddRenderer(renderer, At(7.0f), 0, passA, false);
    EXPECT_EQ(renderer.draws, (std::vector<float>{7.0f}));
}

TEST_F(Batcher, AlternatingPassesFlushAtEveryAdd)
{
    RecordingRenderer renderer;
    InstanceBatcher batcher;
    for (int i = 0; i < 6; ++i)
        batcher.AddRenderer(renderer, At(float(i)), 0, (i % 2) == 0 ? passA : passB, true);
    EXPECT_EQ(batcher.GetFlushCount(), 5);
    batcher.Flush();
    EXPECT_EQ(batcher.GetFlushCount(), 6);
    EXPECT_TRUE(renderer.runs.empty()) << "every flush drew one record";
    EXPECT_EQ(renderer.draws, (std::vector<float>{0, 1, 2, 3, 4, 5}));
}
} // namespace
