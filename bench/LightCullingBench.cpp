// Light culling of 512 point lights (about a quarter of them in view) and the light lists of 1000 visible
// renderers: the culling results' light pass (the local-light jobs, the records, the ranking jobs) on 1 and 2
// job workers, beside a hand loop on one thread testing the same spheres against the six planes and ranking
// the same renderer-light pairs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "Platform/Shell/ProcessorCount.h"
#include "Runtime/Camera/Renderers/BaseRenderer.h"
#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Camera/Rendering/Culling/CullResults.h"
#include "Runtime/Camera/Rendering/Culling/ShadowCullData.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Lighting/Lights/Light.h"
#include "Runtime/Lighting/Lights/LightCulling.h"
#include "Runtime/Camera/Rendering/Culling/RendererLightLists.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "bench/ObjectBenchRuntime.h"

namespace
{
constexpr int kLights = 512;
constexpr int kRenderers = 1000;

/// A renderer of fixed world bounds.
class BoxRenderer : public BaseRenderer
{
public:
    explicit BoxRenderer(const AABB& bounds) : BaseRenderer(kRendererIntermediate)
    {
        m_WorldAABB = bounds;
        m_LocalAABB = bounds;
        m_TransformDirty = 0;
        m_BoundsDirty = 0;
    }
};

struct LightWorld
{
    std::vector<BoxRenderer*> renderers;
    Camera* camera = nullptr;
    SceneCullingParameters parameters;
    ShadowCullData cullData;
};

/// A camera at the origin looking along +z (field of view 60, far 100); lights of range 6 spread x, y in
/// [-60, 60] and z in [-10, 100] (about a quarter in view); renderers spread over the view.
LightWorld& World()
{
    static LightWorld* s_World = [] {
        StartObjectBenchRuntime();
        auto* world = new LightWorld;
        std::mt19937 random(86);
        std::uniform_real_distribution<float> spread(-60.0f, 60.0f), depth(-10.0f, 100.0f);
        for (int i = 0; i < kLights; ++i)
        {
            Quarn::GameObject* go = CreateGameObjectWithComponents("Light", "Transform", "Light", nullptr);
            auto* light = dynamic_cast<Light*>(&go->GetComponentAtIndex(1));
            static_cast<Quarn::Transform*>(go->FindTransform())->SetLocalPosition({spread(random), spread(random), depth(random)});
            light->SetType(kLightPoint);
            light->SetRange(6.0f);
            // Joining the light list stores the transform's matrices.
            light->SetEnabled(false);
            light->SetEnabled(true);
        }
        std::uniform_real_distribution<float> x(-20.0f, 20.0f), z(5.0f, 60.0f);
        for (int i = 0; i < kRenderers; ++i)
            world->renderers.push_back(new BoxRenderer(AABB{{x(random), x(random), z(random)}, {0.5f, 0.5f, 0.5f}}));
        Quarn::GameObject* cameraObject = CreateGameObjectWithComponents("Camera", "Transform", "Camera", nullptr);
        world->camera = dynamic_cast<Camera*>(&cameraObject->GetComponentAtIndex(1));
        world->camera->SetAspect(1.0f);
        world->camera->SetFar(100.0f);
        world->camera->FillCullingParameters(world->parameters);
        world->parameters.renderingPath = 1;
        SetupShadowCullData(*world->camera, world->camera->GetPosition(), nullptr, -1, &world->parameters,
                            world->cullData);
        return world;
    }();
    return *s_World;
}

void FillVisible(const LightWorld& world, dynamic_array<VisibleRenderer>& visible)
{
    visible.clear();
    for (BoxRenderer* renderer : world.renderers)
    {
        VisibleRenderer record;
        record.renderer = renderer;
        record.worldBounds = renderer->GetWorldAABB();
        record.worldMatrix = renderer->GetWorldMatrix();
        record.transformType = renderer->GetTransformType();
        visible.push_back(record);
    }
}

struct HandLight
{
    Vector3f centre;
    float radius;
    float luminance;
};

/// The hand loop: each sphere against the six planes, then each renderer's box against each kept sphere,
/// ranked by luminance x distance falloff, most important first.
size_t HandCullAndRank(const LightWorld& world, std::vector<HandLight>& kept, std::vector<RendererLightPair>& pairs,
                       std::vector<int32_t>& offsets)
{
    kept.clear();
    const Plane* planes = world.parameters.planes;
    LightList::ForEach([&](Light& light) {
        const SharedLightData& data = light.GetLightData();
        const Vector3f c = data.GetWorldPosition();
        float farthest = 0.0f;
        for (int p = 0; p < 6; ++p)
            farthest = std::max(farthest, -planes[p].GetDistanceToPoint(c));
        if (farthest < data.m_Range)
            kept.push_back({c, data.m_Range, data.m_Intensity});
    });
    pairs.clear();
    offsets.clear();
    for (BoxRenderer* renderer : world.renderers)
    {
        offsets.push_back(int32_t(pairs.size()));
        const AABB& box = renderer->GetWorldAABB();
        const size_t first = pairs.size();
        for (size_t i = 0; i < kept.size(); ++i)
        {
            const HandLight& light = kept[i];
            if (!IntersectAABBSphere(box, light.centre, light.radius))
                continue;
            const float d2 = SqrMagnitude(box.m_Center - light.centre);
            pairs.push_back({int32_t(i), light.luminance / (25.0f * d2 / (light.radius * light.radius) + 1.0f)});
        }
        std::sort(pairs.begin() + ptrdiff_t(first), pairs.end(),
                  [](const RendererLightPair& a, const RendererLightPair& b) { return a.importance > b.importance; });
    }
    offsets.push_back(int32_t(pairs.size()));
    return kept.size();
}

void BM_LightCulling_HandLoop(benchmark::State& state)
{
    const LightWorld& world = World();
    std::vector<HandLight> kept;
    std::vector<RendererLightPair> pairs;
    std::vector<int32_t> offsets;
    size_t inView = 0;
    for (auto _ : state)
    {
        inView = HandCullAndRank(world, kept, pairs, offsets);
        benchmark::DoNotOptimize(pairs.data());
    }
    state.counters["lights"] = double(inView);
    state.counters["pairs"] = double(pairs.size());
}
BENCHMARK(BM_LightCulling_HandLoop)->Unit(benchmark::kMicrosecond);

/// Light culling and the renderers' light lists with `state.range(0)` job workers.
void BM_LightCulling_Quarn(benchmark::State& state)
{
    LightWorld& world = World();
    SetProcessorCountOverride(int(state.range(0)) + 1);
    CreateJobSystem();
    size_t lights = 0, pairs = 0;
    for (auto _ : state)
    {
        CullResults results;
        FillVisible(world, results.visibleRenderers);
        results.shadowCullData = QUARN_NEW(ShadowCullData, kMemTempAlloc)(world.cullData);
        CullLights(world.parameters, results);
        ScheduleRendererLightLists(results.lightRankingFence, 1, false, false, results.visibleRenderers,
                                   results.activeLights, results.rendererLightPairs, results.rendererLightOffsets);
        SyncJobFence(results.lightRankingFence);
        lights = results.activeLights.lights.size();
        pairs = results.rendererLightPairs.size();
        benchmark::DoNotOptimize(results.rendererLightPairs.data());
    }
    DestroyJobSystem();
    ClearProcessorCountOverride();
    state.counters["lights"] = double(lights);
    state.counters["pairs"] = double(pairs);
    state.counters["workers"] = double(state.range(0));
}
BENCHMARK(BM_LightCulling_Quarn)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
