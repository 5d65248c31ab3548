// The render loops' pieces that need no shaders: the forward sorts (sorting layer before queue, list order for
// equal keys, the parallel sort's worker slots) and the instance batcher (a single record drawn with its own
// matrix, runs handed to the batch draw, a change of pass flushing).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Camera/Rendering/Culling/CullResults.h"
#include "Runtime/Camera/Rendering/Loops/ForwardRenderLoop.h"
#include "Runtime/Camera/Rendering/Loops/ForwardValueSetters.h"
#include "Runtime/Camera/Rendering/Loops/InstanceBatcher.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Gfx/Builtins/VertexChannelMap.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/BuiltinShaderParamValues.h"
#include "Runtime/Gfx/Core/Device/NullGfxDevice.h"
#include "Runtime/Gfx/Builtins/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/Core/Keywords/ShaderKeywords.h"
#include "Runtime/Shaders/Core/Properties/ShaderPassContext.h"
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
    RecordingRenderer() : BaseRenderer(kRendererIntermediate) {}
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

// The loop's steady state: the parallel sort (split in place, no merge buffer) gives the serial sort's order,
// and sorting and batching into kept arrays make no allocation request over a hundred frames.
TEST_F(Batcher, KeptArraysMakeTheSortAndTheBatcherAllocateNothingPerFrame)
{
    /// Draws nothing and records nothing, so that only the loop's own requests are counted.
    class QuietRenderer : public BaseRenderer
    {
    public:
        QuietRenderer() : BaseRenderer(kRendererIntermediate) {}
        bool IsBatchable() const override { return true; }
        void Render(int, const VertexChannelMap&) override {}
        void RenderBatch(const BatchRecord*, int count, const VertexChannelMap&, bool) override { drawn += count; }
        int drawn = 0;
    };
    const size_t count = 700;
    std::vector<std::pair<uint32_t, int16_t>> keys;
    for (size_t i = 0; i < count; ++i)
        keys.emplace_back(MakeSortingKey(int32_t(i % 3), int32_t((i * 7) % 5)), int16_t(2000 + (i * 13) % 4));
    dynamic_array<RenderObjectData> objects = Objects(keys);
    for (size_t i = 0; i < count; ++i)
        objects[i].sortDistance = float((i * 37) % 11);
    const dynamic_array<ForwardPassEntry> unsorted = EntriesFor(count);
    // Without workers the sort is serial: the reference order.
    std::vector<int32_t> serial[2];
    for (bool opaque : {true, false})
    {
        dynamic_array<ForwardPassEntry> entries = unsorted;
        ASSERT_EQ(SortForwardPasses(objects, entries, opaque, true), 0);
        serial[opaque] = Order(entries);
    }
    CreateJobSystem();
    for (bool opaque : {true, false})
    {
        SCOPED_TRACE(opaque);
        dynamic_array<ForwardPassEntry> parallel = unsorted;
        ASSERT_GT(SortForwardPasses(objects, parallel, opaque, true), 0);
        EXPECT_EQ(Order(parallel), serial[opaque]);
    }
    DestroyJobSystem();

    QuietRenderer renderer;
    InstanceBatcherStorage storage;
    dynamic_array<ForwardPassEntry> entries(kMemDynamicArray);
    uint64_t requests = 0;
    // The first frame grows the kept arrays; the next hundred are counted. (Without a job system here: its
    // per-thread node caches take thousands of schedules to settle, which is the job system's own matter.)
    constexpr int kWarmUpFrames = 1;
    for (int frame = 0; frame < kWarmUpFrames + 100; ++frame)
    {
        const uint64_t before = tThreadAllocationRequests;
        entries.assign(unsorted.begin(), unsorted.end());
        SortForwardPasses(objects, entries, true, true);
        InstanceBatcher batcher(storage);
        for (const ForwardPassEntry& entry : entries)
            batcher.AddRenderer(renderer, At(float(entry.objectIndex)), 0, passA, true);
        batcher.Flush();
        if (frame >= kWarmUpFrames)
            requests += tThreadAllocationRequests - before;
    }
    EXPECT_EQ(requests, 0u);
    EXPECT_EQ(renderer.drawn, int((kWarmUpFrames + 100) * count)) << "one run a frame";
}

// Distance sorting of opaque objects by the camera's sort mode and the GPU's hidden-surface removal; dynamic
// batching of an entry by the loop's flag, the object's pass count and static batching.
TEST(ForwardLoopChoices, DistanceSortingAndDynamicBatchingFollowTheirFlags)
{
    const struct
    {
        int32_t mode;
        bool removal, sorts;
    } sorts[] = {{0, false, true}, {0, true, false}, {1, true, true}, {1, false, true}, {2, false, false}};
    for (const auto& c : sorts)
        EXPECT_EQ(SortsOpaqueByDistance(c.mode, c.removal), c.sorts) << c.mode << " " << c.removal;

    const struct
    {
        int32_t staticBatch;
        uint32_t data;
        bool disable, joins;
    } batches[] = {
        {0, 1u << 24, false, true},
        {0, (1u << 24) | (1u << 25), false, false}, // the first of two passes
        {0, 1u << 25, false, false},                // the second
        {0, 1u << 24, true, false},                 // the loop keeps objects out of batches
        {3, (1u << 24) | (1u << 25), true, true},   // statically batched objects always may
    };
    for (const auto& c : batches)
    {
        RenderObjectData object;
        object.staticBatchIndex = c.staticBatch;
        ForwardPassEntry entry;
        entry.data = c.data;
        EXPECT_EQ(MayJoinDynamicBatch(object, entry, c.disable), c.joins) << c.staticBatch << " " << c.data;
    }
}

// The LOD fade reaches the device as its magnitude and switches one keyword by its sign.
TEST_F(Batcher, TheLODFadeSetsItsKeywordBySign)
{
    const ShaderKeyword percentage = GetOrCreateShaderKeyword("LOD_FADE_PERCENTAGE");
    const ShaderKeyword crossFade = GetOrCreateShaderKeyword("LOD_FADE_CROSSFADE");
    ShaderPassContext context;
    const struct
    {
        float fade;
        bool percentage, crossFade;
    } cases[] = {{0.25f, true, false}, {-0.5f, false, true}, {0.0f, false, false}};
    for (const auto& c : cases)
    {
        SetLODFadeOnDevice(device, &context, c.fade);
        EXPECT_EQ(context.keywords.IsEnabled(percentage), c.percentage) << c.fade;
        EXPECT_EQ(context.keywords.IsEnabled(crossFade), c.crossFade) << c.fade;
        EXPECT_FLOAT_EQ(device.GetBuiltinParamValues().Vector(kShaderVecLODFade).x, std::fabs(c.fade));
    }
}

/// A renderer with lightmap scale-offset values of its own.
class LightmappedRenderer : public RecordingRenderer
{
public:
    LightmappedRenderer(const Vector4f& baked, const Vector4f& realtime)
    {
        m_LightmapST = baked;
        m_LightmapSTDynamic = realtime;
    }
};

Vector4f Builtin(GfxDevice& device, const char* name)
{
    int index = -1;
    return FindBuiltinVector(name, &index) ? device.GetBuiltinParamValues().vectors[index] : Vector4f{};
}

// The lightmap scale-offset is the renderer's for a lightmapped object that is not statically batched and
// (1, 1, 0, 0) otherwise; a change flushes the queued draws first, an equal value does not.
TEST_F(Batcher, TheLightmapScaleOffsetFollowsLightmappedObjectsAndFlushesOnChange)
{
    const Vector4f baked{0.5f, 0.5f, 0.25f, 0.0f}, realtime{0.25f, 0.25f, 0.0f, 0.75f}, identity{1, 1, 0, 0};
    LightmappedRenderer renderer(baked, realtime);
    for (const char* name : {"quarn_LightmapST", "quarn_DynamicLightmapST"})
    {
        int index = -1;
        ASSERT_TRUE(FindBuiltinVector(name, &index));
        device.GetBuiltinParamValues().vectors[index] = identity;
    }
    InstanceBatcher batcher;
    LightmapScaleOffsetSetter setter(device, batcher);
    const struct
    {
        uint32_t lightmaps;
        bool staticBatch;
        Vector4f baked, realtime;
        int flushes; // after the set, with one draw queued before it
    } cases[] = {
        {0xFFFFFFFFu, false, identity, identity, 0},  // no lightmap: the default already holds
        {0xFFFF0003u, false, baked, realtime, 1},     // a baked lightmap
        {0x0002FFFFu, false, baked, realtime, 1},     // a realtime one alone: the same values, no flush
        {0x00020003u, true, identity, identity, 2},   // statically batched
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::hex << c.lightmaps);
        batcher.AddRenderer(renderer, At(1.0f), 0, passA, true);
        setter.Set(renderer, c.lightmaps, c.staticBatch);
        EXPECT_TRUE(Builtin(device, "quarn_LightmapST") == c.baked);
        EXPECT_TRUE(Builtin(device, "quarn_DynamicLightmapST") == c.realtime);
        EXPECT_EQ(batcher.GetFlushCount(), c.flushes);
    }
}

// The seven ambient vectors from 27 coefficients, written only when the coefficients change.
TEST_F(Batcher, AmbientCoefficientsBecomeTheSevenVectors)
{
    InstanceBatcher batcher;
    SphericalHarmonicsSetter setter(device, batcher);
    SphericalHarmonics sh;
    for (int i = 0; i < 27; ++i)
        sh.coefficients[i] = float(i + 1);
    setter.Set(sh);
    // Red c0..c8 = 1..9, green 10..18, blue 19..27.
    EXPECT_TRUE(Builtin(device, "quarn_SHAr") == (Vector4f{4, 2, 3, 1 - 7}));
    EXPECT_TRUE(Builtin(device, "quarn_SHAg") == (Vector4f{13, 11, 12, 10 - 16}));
    EXPECT_TRUE(Builtin(device, "quarn_SHBb") == (Vector4f{23, 24, 3 * 25, 26}));
    EXPECT_TRUE(Builtin(device, "quarn_SHC") == (Vector4f{9, 18, 27, 1}));
    int index = -1;
    ASSERT_TRUE(FindBuiltinVector("quarn_SHAr", &index));
    device.GetBuiltinParamValues().vectors[index] = Vector4f{};
    setter.Set(sh);
    EXPECT_TRUE(Builtin(device, "quarn_SHAr") == (Vector4f{})) << "unchanged coefficients are not written again";
}
} // namespace
