// The scene-node filters over 100,000 nodes (six frustum planes, spherical layer distances, a few disabled
// nodes and layers outside the mask): CullListByLayerLODAndDistance then CullListByPlanes in ranges on two
// job workers, beside a hand loop on one thread running the same tests on the same arrays.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "Platform/Shell/ProcessorCount.h"
#include "Runtime/Camera/Renderers/BaseRenderer.h"
#include "Runtime/Camera/Rendering/Culling/SceneNodeFilters.h"
#include "Runtime/Core/Jobs/JobRanges.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Math/Matrix4x4f.h"

namespace
{
// Times two ways of finding the visible nodes of one generated world and checks that they agree.
// World builds the nodes, bounds and culling parameters once, and both benchmarks then only read
// them. The job version splits the nodes into ranges, filters each range in its own slice of a
// shared index array and closes the gaps afterwards, which keeps the indices in ascending order.
// HandCull is both the timed rival and the reference for the final comparison, so its tests have
// to stay equivalent to the filters'.
constexpr int kNodes = 100000;

// Gives the nodes a renderer that is not null, since HandCull drops nodes without one. All nodes
// share the single instance in FilterWorld.
class StandInRenderer : public BaseRenderer
{
public:
    StandInRenderer() : BaseRenderer(kRendererIntermediate) {}
};

struct FilterWorld
{
    StandInRenderer renderer;
    std::vector<RendererNode> nodes;
    std::vector<AABB> bounds;
    SceneCullingParameters parameters;
};

/// A camera at the origin looking along +z (field of view 60, far 200); nodes spread over x, y in
/// [-150, 150] and z in [-20, 220]; layers 0-7, layer 7 outside the mask, layers 1-3 with distances.
FilterWorld& World()
{
    static FilterWorld* s_World = [] {
        auto* world = new FilterWorld;
        // The fixed seed yields the same nodes on each run with the same standard library, so kept
        // counts can be compared between runs.
        std::mt19937 random(162);
        std::uniform_real_distribution<float> spread(-150.0f, 150.0f), depth(-20.0f, 220.0f), size(0.2f, 2.0f);
        std::uniform_int_distribution<uint32_t> layer(0, 7);
        world->nodes.resize(kNodes);
        world->bounds.resize(kNodes);
        for (int i = 0; i < kNodes; ++i)
        {
            RendererNode& node = world->nodes[size_t(i)];
            node.renderer = &world->renderer;
            node.layer = layer(random);
            // Disables nodes 0, 97, 194 and so on, 1031 of the 100000.
            node.disabled = (i % 97) == 0 ? 1 : 0;
            world->bounds[size_t(i)] = AABB{{spread(random), spread(random), depth(random)},
                                            {size(random), size(random), size(random)}};
        }
        Matrix4x4f projection, flip, worldToClip;
        projection.SetPerspective(60.0f, 1.0f, 0.3f, 200.0f);
        // The projection looks along -z, so z is mirrored before it is applied to make the camera
        // look along +z.
        flip.SetScale({1.0f, 1.0f, -1.0f});
        MultiplyMatrices4x4(projection, flip, worldToClip);
        SceneCullingParameters& p = world->parameters;
        ExtractCullingPlanes(worldToClip, p.planes);
        p.planeCount = 6;
        p.cullingMask = 0x7F;
        p.layerCullMode = kLayerCullSpherical;
        p.position = Vector3f{0, 0, 0};
        p.layerFarDistances[1] = 50.0f;
        p.layerFarDistances[2] = 100.0f;
        p.layerFarDistances[3] = 150.0f;
        return world;
    }();
    return *s_World;
}

/// The hand loop: every test of a node in one pass, the planes one by one.
int32_t HandCull(const FilterWorld& world, int32_t* out)
{
    const SceneCullingParameters& p = world.parameters;
    // Absolute plane normals: their dot product with a box's extent is how far the box reaches
    // towards the plane's inner side from its centre.
    Vector3f reach[6];
    for (int i = 0; i < 6; ++i)
        reach[i] = {std::fabs(p.planes[i].normal.x), std::fabs(p.planes[i].normal.y), std::fabs(p.planes[i].normal.z)};
    int32_t count = 0;
    for (int32_t i = 0; i < kNodes; ++i)
    {
        const RendererNode& node = world.nodes[size_t(i)];
        // The layer bound comes first because shifting a 32-bit value by 32 or more is undefined.
        if (node.layer > 31 || (p.cullingMask & (1u << node.layer)) == 0 || node.renderer == nullptr ||
            node.disabled != 0 || node.lodMask != 0)
            continue;
        const AABB& box = world.bounds[size_t(i)];
        const float d = p.layerFarDistances[node.layer];
        // Compares squares to save a root, and measures to the box centre, not its nearest point.
        // On layer 1, with limit 50, a centre at (30, 40, 10) has 2600 > 2500 and is dropped. A
        // distance of 0 means no limit.
        if (d != 0.0f && SqrMagnitude(box.m_Center - p.position) > d * d)
            continue;
        bool inside = true;
        // A box is dropped once it lies wholly outside a plane. With normal (0, 0, -1) and d =
        // 200, a centre at z = 201 with extent 1.5 gives 200 - 201 + 1.5 = 0.5 and stays; with
        // extent 0.5 it gives -0.5 and goes.
        for (int k = 0; k < 6 && inside; ++k)
            inside = p.planes[k].d + Dot(p.planes[k].normal, box.m_Center) + Dot(reach[k], box.m_Extent) >= 0.0f;
        if (inside)
            out[count++] = i;
    }
    return count;
}

void BM_SceneNodeFilters_HandLoop(benchmark::State& state)
{
    const FilterWorld& world = World();
    std::vector<int32_t> out(kNodes);
    int32_t kept = 0;
    for (auto _ : state)
    {
        kept = HandCull(world, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["kept"] = double(kept);
}
BENCHMARK(BM_SceneNodeFilters_HandLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

// Shared by the workers without a lock: each range writes its own slice of indices and its own
// entry of counts. After CompactRanges, counts[0] holds the total instead of the first range's
// count.
struct FilterJob
{
    const FilterWorld* world = nullptr;
    int32_t* indices = nullptr;
    JobRange ranges[kMaxJobRanges];
    int32_t counts[kMaxJobRanges] = {};
    int32_t rangeCount = 0;
};

// Refills its slice with the range's node numbers, since the previous pass left filtered results
// there, then lets the two filters shrink the list in place. The plane test thus sees just the
// nodes that passed the layer and distance tests.
void FilterRange(void* data, uint32_t index)
{
    auto& job = *static_cast<FilterJob*>(data);
    const JobRange& range = job.ranges[index];
    CullingIndexList list{job.indices + range.startIndex, int32_t(range.elementCount)};
    for (int32_t i = 0; i < list.count; ++i)
        list.indices[i] = int32_t(range.startIndex) + i;
    const FilterWorld& world = *job.world;
    CullListByLayerLODAndDistance(world.parameters, world.nodes.data(), world.bounds.data(), list);
    CullListByPlanes(world.parameters, world.bounds.data(), list);
    job.counts[index] = list.count;
}

// Needs the final counts of the ranges, so it has to run after them. Range 0 is already in place;
// with counts 30 and 20 and range 1 starting at 100, its 20 indices move to position 30 and the
// total becomes 50.
void CompactRanges(void* data)
{
    auto& job = *static_cast<FilterJob*>(data);
    int32_t total = job.counts[0];
    for (int32_t r = 1; r < job.rangeCount; ++r)
    {
        // Source and target can overlap when few nodes were dropped, hence memmove. The target
        // does not lie beyond the source, so going upwards leaves later ranges intact.
        std::memmove(job.indices + total, job.indices + job.ranges[r].startIndex, size_t(job.counts[r]) * 4);
        total += job.counts[r];
    }
    job.counts[0] = total;
}

/// The filters in ranges on `state.range(0)` job workers.
void BM_SceneNodeFilters_Quarn(benchmark::State& state)
{
    const FilterWorld& world = World();
    // One more than the wanted workers, so Arg(2) sets 3 processors. The override is in place
    // before the job system is created and cleared after it is destroyed.
    SetProcessorCountOverride(int(state.range(0)) + 1);
    CreateJobSystem();
    std::vector<int32_t> indices(kNodes);
    FilterJob job;
    job.world = &world;
    job.indices = indices.data();
    for (auto _ : state)
    {
        job.rangeCount = CalculateJobRanges(job.ranges, kNodes, 256);
        JobFence fence;
        ScheduleJobForEach(fence, &FilterRange, &job, uint32_t(job.rangeCount), &CompactRanges);
        // The job and its ranges are reused by the next iteration, so the work has to be complete
        // before the loop goes on.
        SyncJobFence(fence);
        benchmark::DoNotOptimize(indices.data());
    }
    DestroyJobSystem();
    ClearProcessorCountOverride();
    // The same nodes as the hand loop, in the same order.
    std::vector<int32_t> hand(kNodes);
    const int32_t handCount = HandCull(world, hand.data());
    // Counts are compared first, so std::equal runs over lists of the same length. The check
    // covers the last iteration's result and stays outside the timing.
    if (handCount != job.counts[0] || !std::equal(hand.begin(), hand.begin() + handCount, indices.begin()))
        state.SkipWithError("the filters kept other nodes than the hand loop");
    state.counters["kept"] = double(job.counts[0]);
    state.counters["workers"] = double(state.range(0));
    state.counters["ranges"] = double(job.rangeCount);
}
// Real time is used because the main thread's CPU time would leave out what the workers do.
BENCHMARK(BM_SceneNodeFilters_Quarn)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

BENCHMARK_MAIN();
