// One script method per frame setting `SpriteRenderer.color` and `Renderer.sortingOrder` on 10000 sprite
// renderers through the engine API, beside the same loop calling the renderers' native setters. Items are
// calls: two per sprite per frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/Meshes/Sprites/SpriteRenderer.h"
#include "Runtime/Scripting/Core/ScriptingObjectBridge.h"
#include "ScriptingAPI/QuarnEngine.h"
#include "ScriptingAPI/QuarnEngineImage.h"
#include "bench/TransformChainBench.h"

namespace
{
// Both frame loops run to this count instead of the vector's size, so Sprites() has to yield
// exactly one renderer per created object.
constexpr int kSprites = 10000;

// Answers class lookups by ID for SpriteRenderer alone; the other two callbacks return null for
// any input. The static keeps the returned pointer valid for the rest of the process.
const ScriptingClassSource* SpriteRendererClassSource()
{
    static const ScriptingClassSource s_Source{
        [](const char*, const char*) -> ScriptingClassPtr { return nullptr; },
        [](ClassIDType classID) -> ScriptingClassPtr {
            return classID == SpriteRenderer::kClassID ? QuarnEngine::SpriteRenderer::ManagedClass() : nullptr;
        },
        [](int32_t) -> ScriptingImagePtr { return nullptr; }};
    return &s_Source;
}

// The first call starts the runtime and creates the objects; later calls return the same list.
// Both benchmarks therefore write to the same renderers, and both call this before their timed
// loop, which keeps the setup out of the results.
std::vector<SpriteRenderer*>& Sprites()
{
    static std::vector<SpriteRenderer*> s_Sprites = [] {
        StartTransformBenchRuntime(RegisterEngineApiImage, SpriteRendererClassSource());
        std::vector<SpriteRenderer*> sprites;
        for (int i = 0; i < kSprites; ++i)
        {
            Quarn::GameObject* go = CreateGameObjectWithComponents("Sprite", "Transform", "SpriteRenderer", nullptr);
            // The renderer is picked out of the new object's component list by its class ID,
            // because the creation call returns the game object and not its components.
            for (const Quarn::ComponentPair& entry : go->GetComponentList())
                if (entry.classID == SpriteRenderer::kClassID)
                    sprites.push_back(static_cast<SpriteRenderer*>(entry.component));
        }
        return sprites;
    }();
    return s_Sprites;
}

/// What a translated script method compiles to: a loop over the renderers, two property writes each.
__attribute__((noinline)) void ScriptFrame(QuarnEngine::SpriteRenderer* const* renderers, int count, int32_t frame)
{
    // Green flips between 0 and 1 with the frame's lowest bit, as does the sorting order, so
    // consecutive frames write different values. A repeated value could let a setter that checks
    // for equality do less work.
    const QuarnEngine::Color tint{1.0f, float(frame & 1), 0.0f, 1.0f};
    for (int i = 0; i < count; ++i)
    {
        renderers[i]->set_color(tint);
        renderers[i]->set_sortingOrder(frame & 1);
    }
}

// Writes the same values in the same order as ScriptFrame, so the two differ in the setters they
// call. Keep both loops in step. Being noinline, each stays a real call from its timing loop.
__attribute__((noinline)) void NativeFrame(SpriteRenderer* const* renderers, int count, int32_t frame)
{
    const ColorRGBA tint{1.0f, float(frame & 1), 0.0f, 1.0f};
    for (int i = 0; i < count; ++i)
    {
        renderers[i]->SetColor(tint);
        // The value is 0 or 1, so narrowing to 16 bits loses nothing.
        renderers[i]->SetSortingOrder(int16_t(frame & 1));
    }
}

void NativeSetters(benchmark::State& state)
{
    const std::vector<SpriteRenderer*>& sprites = Sprites();
    int32_t frame = 0;
    for (auto _ : state)
    {
        NativeFrame(sprites.data(), kSprites, frame++);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 2 * kSprites);
}

void ManagedSetters(benchmark::State& state)
{
    std::vector<QuarnEngine::SpriteRenderer*> managed;
    // Wrappers are fetched, or created on first use, before timing starts, so the loop measures
    // property writes alone. Their order follows Sprites().
    for (SpriteRenderer* sprite : Sprites())
        managed.push_back(static_cast<QuarnEngine::SpriteRenderer*>(GetOrCreateScriptingWrapper(sprite)));
    if (managed.empty() || managed[0] == nullptr)
    {
        // After SkipWithError the function must return without entering the state loop. It reports
        // an error here instead of calling a setter through a null wrapper.
        state.SkipWithError("no managed sprite renderer");
        return;
    }
    int32_t frame = 0;
    for (auto _ : state)
    {
        ScriptFrame(managed.data(), kSprites, frame++);
        benchmark::ClobberMemory();
    }
    // Two setter calls on 10000 sprites make 20000 items per iteration, so a frame of 100
    // microseconds is 5 nanoseconds per call.
    state.SetItemsProcessed(state.iterations() * 2 * kSprites);
}
} // namespace

BENCHMARK(NativeSetters)->Unit(benchmark::kMicrosecond);
BENCHMARK(ManagedSetters)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
