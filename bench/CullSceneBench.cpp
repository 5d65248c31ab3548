// Scene culling of 10000 renderers with random bounds (about a third inside the view box and its layer mask):
// the per-camera culling sequence (the culling jobs, the visible records with their matrices and bounds) on 1
// and 2 job workers, beside a hand loop on one thread testing the same boxes against the six planes and the
// mask.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "Platform/Shell/ProcessorCount.h"
#include "Runtime/Camera/Renderers/BaseRenderer.h"
#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Camera/Rendering/Culling/CullResults.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Lighting/Culling/CullScene.h"
#include "Runtime/Lighting/Scene/RendererScene.h"
#include "bench/ObjectBenchRuntime.h"

namespace
{
constexpr int kNodes = 10000;
/// Every layer but 31.
constexpr uint32_t kCullingMask = 0x7FFFFFFFu;

/// A renderer of fixed world bounds on a layer of its own.
class BoxRenderer : public BaseRenderer
{
public:
    BoxRenderer(const AABB& bounds, uint32_t layer) : BaseRenderer(kRendererIntermediate), m_Layer(layer)
    {
        m_WorldAABB = bounds;
        m_LocalAABB = bounds;
        m_TransformDirty = 0;
        m_BoundsDirty = 0;
    }
    uint32_t GetLayer() const override { return m_Layer; }

private:
    uint32_t m_Layer;
};

struct CullWorld
{
    std::vector<std::unique_ptr<BoxRenderer>> renderers;
    SceneCullingParameters parameters;
    Camera* camera = nullptr;
};

/// The view box x, y in [-10, 10], z in [0.3, 100]; centres x in [-30, 30] (a third in), y and z inside.
CullWorld& World()
{
    static CullWorld* s_World = [] {
        StartObjectBenchRuntime();
        CreateRendererScene();
        auto* world = new CullWorld;
        std::mt19937 random(42);
        std::uniform_real_distribution<float> x(-30.0f, 30.0f), y(-9.0f, 9.0f), z(1.0f, 99.0f);
        std::uniform_int_distribution<uint32_t> layer(0, 31);
        world->renderers.reserve(kNodes);
        for (int i = 0; i < kNodes; ++i)
            world->renderers.push_back(
                std::make_unique<BoxRenderer>(AABB{{x(random), y(random), z(random)}, {0.5f, 0.5f, 0.5f}}, layer(random)));
        for (const std::unique_ptr<BoxRenderer>& renderer : world->renderers)
            GetRendererScene()->InsertRenderer(renderer.get());
        SceneCullingParameters& p = world->parameters;
        p.planes[0] = Plane{{1, 0, 0}, 10.0f};
        p.planes[1] = Plane{{-1, 0, 0}, 10.0f};
        p.planes[2] = Plane{{0, 1, 0}, 10.0f};
        p.planes[3] = Plane{{0, -1, 0}, 10.0f};
        p.planes[4] = Plane{{0, 0, 1}, -0.3f};
        p.planes[5] = Plane{{0, 0, -1}, 100.0f};
        p.planeCount = 6;
        p.cullingMask = kCullingMask;
        world->camera =
            static_cast<Camera*>(Object::Produce(Camera::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        return world;
    }();
    return *s_World;
}

/// The hand loop: mask bit, then the box's nearest corner against each plane.
int HandCull(const CullWorld& world, std::vector<int32_t>& visible)
{
    visible.clear();
    const RendererScene& scene = *GetRendererScene();
    const RendererNode* nodes = scene.GetNodes();
    const AABB* bounds = scene.GetBounds();
    const Plane* planes = world.parameters.planes;
    for (int32_t i = 0; i < scene.GetNodeCount(); ++i)
    {
        if (((kCullingMask >> nodes[i].layer) & 1u) == 0)
            continue;
        const Vector3f& c = bounds[i].m_Center;
        const Vector3f& e = bounds[i].m_Extent;
        bool inside = true;
        for (int p = 0; p < 6 && inside; ++p)
        {
            const Vector3f& n = planes[p].normal;
            inside = Dot(n, c) + planes[p].d + std::fabs(n.x) * e.x + std::fabs(n.y) * e.y + std::fabs(n.z) * e.z >= 0.0f;
        }
        if (inside)
            visible.push_back(i);
    }
    return int(visible.size());
}

void BM_CullScene_HandLoop(benchmark::State& state)
{
    const CullWorld& world = World();
    std::vector<int32_t> visible;
    visible.reserve(kNodes);
    for (auto _ : state)
        benchmark::DoNotOptimize(HandCull(world, visible));
    state.counters["visible"] = double(visible.size());
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_CullScene_HandLoop);

/// The culling sequence with `state.range(0)` job workers.
void BM_CullScene_Quarn(benchmark::State& state)
{
    CullWorld& world = World();
    SetProcessorCountOverride(int(state.range(0)) + 1);
    CreateJobSystem();
    size_t visible = 0;
    for (auto _ : state)
    {
        SceneCullingParameters parameters = world.parameters;
        PrepareSceneCullingLists(parameters);
        CullResults results;
        CullScene(parameters, *world.camera, results);
        visible = results.visibleRenderers.size();
        benchmark::DoNotOptimize(results.visibleRenderers.data());
    }
    DestroyJobSystem();
    ClearProcessorCountOverride();
    state.counters["visible"] = double(visible);
    state.counters["workers"] = double(state.range(0));
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_CullScene_Quarn)->Arg(1)->Arg(2);
} // namespace

BENCHMARK_MAIN();
