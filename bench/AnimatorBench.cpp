// A thousand animators, each on a game object of its own with a sprite renderer, playing the benchmark's own
// two-state controller over the character's idle and run clips (whose sprite curves step every 1/12 s): per
// frame each graph's time step, the animation phase (the state machines, then the update pass) and the write
// pass, which hands each renderer its sprite. Beside it the plain loop: the same two states with the same
// 0.1 s cross-fade, each playing clip's curves sampled and the sprite they select set on the renderer
// directly. A third case runs the animators with culling mode 1 and every renderer off screen (no camera
// draws them): the update pass runs and the write pass skips them all. Figures are per frame of all thousand;
// a third of the instances turn between idling and running every 0.2 s, the rest run or idle throughout.
// The teardown case destroys 1000 and 8000 such animators with their game objects and runs the phase that
// frees their graphs (the director finds each player's graphs and items by index), beside its peer, the same
// sprite objects destroyed without animators.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Core/Clip/AnimationClip.h"
#include "Runtime/Animation/Core/Controller/AnimatorController.h"
#include "Runtime/Animation/Director/DirectorGraph.h"
#include "Runtime/Animation/Director/DirectorManager.h"
#include "Runtime/Animation/Gaitrix/Clip/ClipMuscleConstant.h"
#include "Runtime/Animation/Gaitrix/Sampling/ClipSampling.h"
#include "Runtime/Animation/Core/IAnimation.h"
#include "Runtime/Animation/Core/Module/GaitrixAnimation.h"
#include "Runtime/Meshes/Sprites/Sprite.h"
#include "Runtime/Meshes/Sprites/SpriteRenderer.h"
#include "Runtime/Meshes/Sprites/SpriteRendererAnimationBinding.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Tools/DataBuilder/Animation/CharacterClips.h"
#include "bench/BenchTwoStateController.h"
#include "bench/ObjectBenchRuntime.h"

namespace
{
constexpr uint32_t kAnimators = 1000;
constexpr float kBenchFrame = 1.0f / 60.0f;
constexpr float kFadeDuration = 0.1f;

/// Instance k's speed in `frame`: a third turn every 12 frames (0.2 s), the rest run or stand still.
float BenchSpeed(uint32_t k, uint64_t frame)
{
    if (k % 3 == 1)
        return 0.5f;
    if (k % 3 == 2)
        return 0.0f;
    return (frame / 12) % 2 == 0 ? 0.5f : 0.0f;
}

/// The object model with the animation module and the sprite renderer's binding, for one benchmark.
class AnimatorBenchRuntime
{
public:
    AnimatorBenchRuntime()
    {
        StartObjectBenchRuntime();
        m_OwnsModule = GetIAnimation() == nullptr;
        if (m_OwnsModule)
            InitializeAnimationModule();
        CreateSpriteRendererAnimationBinding();
    }
    ~AnimatorBenchRuntime()
    {
        DestroySpriteRendererAnimationBinding();
        if (m_OwnsModule)
            CleanupAnimationModule();
        StopObjectBenchRuntime();
    }
    AnimatorBenchRuntime(const AnimatorBenchRuntime&) = delete;
    AnimatorBenchRuntime& operator=(const AnimatorBenchRuntime&) = delete;

private:
    bool m_OwnsModule = false;
};

/// A thousand game objects, each with a sprite renderer and, when asked, an animator on the controller.
struct BenchSprites
{
    std::vector<Quarn::GameObject*> objects;
    std::vector<SpriteRenderer*> renderers;
    std::vector<Animator*> animators;

    BenchSprites(AnimatorController* controller, int32_t cullingMode, Sprite* first, uint32_t count = kAnimators)
    {
        for (uint32_t k = 0; k < count; ++k)
        {
            Quarn::GameObject* go = CreateGameObjectWithComponents("Bench Sprite", Quarn::Transform::kClassName, nullptr);
            auto* renderer = static_cast<SpriteRenderer*>(
                Object::Produce(SpriteRenderer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            go->AddComponentInternal(renderer);
            renderer->SetSprite(first);
            objects.push_back(go);
            renderers.push_back(renderer);
            if (controller == nullptr)
                continue;
            auto* animator =
                static_cast<Animator*>(Object::Produce(Animator::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            go->AddComponentInternal(animator);
            animator->SetCullingMode(cullingMode);
            animator->SetRuntimeAnimatorController(controller);
            animator->AwakeAfterLoad(0);
            animators.push_back(animator);
        }
    }
    ~BenchSprites() { Destroy(); }
    void Destroy()
    {
        for (Quarn::GameObject* go : objects)
            DestroyObjectWithChecks(go, true);
        objects.clear();
        renderers.clear();
        animators.clear();
        // The animators' graphs leave the director's lists at its next phase.
        GetDirectorManager().EvaluatePhase(kDirectorPhaseAnimation);
    }
    BenchSprites(const BenchSprites&) = delete;
    BenchSprites& operator=(const BenchSprites&) = delete;
};

void RunAnimators(benchmark::State& state, int32_t cullingMode)
{
    AnimatorBenchRuntime runtime;
    {
        CharacterClipObjects character;
        const std::vector<AnimationClip*>& clips = character.GetClips();
        AnimatorController* controller =
            character.IsValid() ? BenchTwoStateController::Create(clips[0], clips[1]) : nullptr;
        if (controller == nullptr)
        {
            state.SkipWithError("the character's clips or the controller could not be made");
            return;
        }
        {
            BenchSprites sprites(controller, cullingMode, character.GetSprites()[0]);
            for (Animator* animator : sprites.animators)
                if (!animator->IsBound())
                {
                    state.SkipWithError("an animator did not bind");
                    return;
                }
            const uint32_t speedID = BenchTwoStateController::SpeedID();
            DirectorManager& director = GetDirectorManager();
            uint64_t frame = 0;
            for (auto _ : state)
            {
                for (uint32_t k = 0; k < kAnimators; ++k)
                {
                    Animator* animator = sprites.animators[k];
                    animator->SetFloat(speedID, BenchSpeed(k, frame));
                    animator->GetGraph()->AdvanceTime(kBenchFrame, 1.0f);
                }
                director.EvaluatePhase(kDirectorPhaseAnimation);
                director.EvaluatePhase(kDirectorPhaseAfterAnimation);
                ++frame;
                benchmark::DoNotOptimize(sprites.renderers[0]->GetSprite().GetInstanceID());
            }
        }
        Object::DeleteObject(controller);
    }
}

void BM_AnimatorUpdateAndWrite(benchmark::State& state)
{
    RunAnimators(state, Animator::kCullAlwaysAnimate);
}
BENCHMARK(BM_AnimatorUpdateAndWrite)->Unit(benchmark::kMicrosecond);

void BM_AnimatorCulledOffScreen(benchmark::State& state)
{
    RunAnimators(state, Animator::kCullUpdateTransforms);
}
BENCHMARK(BM_AnimatorCulledOffScreen)->Unit(benchmark::kMicrosecond);

/// Destroys `range(0)` sprite objects, with animators on the controller or (the peer) without any.
void RunTeardown(benchmark::State& state, bool withAnimators)
{
    AnimatorBenchRuntime runtime;
    CharacterClipObjects character;
    const std::vector<AnimationClip*>& clips = character.GetClips();
    AnimatorController* controller = character.IsValid() ? BenchTwoStateController::Create(clips[0], clips[1]) : nullptr;
    if (controller == nullptr)
    {
        state.SkipWithError("the character's clips or the controller could not be made");
        return;
    }
    const uint32_t count = uint32_t(state.range(0));
    for (auto _ : state)
    {
        state.PauseTiming();
        {
            BenchSprites sprites(withAnimators ? controller : nullptr, Animator::kCullAlwaysAnimate,
                                 character.GetSprites()[0], count);
            state.ResumeTiming();
            sprites.Destroy();
        }
    }
    state.counters["per object"] =
        benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    Object::DeleteObject(controller);
}

void BM_AnimatorTeardown(benchmark::State& state)
{
    RunTeardown(state, true);
}
BENCHMARK(BM_AnimatorTeardown)->Arg(1000)->Arg(8000)->Unit(benchmark::kMillisecond);

/// The peer: the same objects and sprite renderers without animators.
void BM_SpriteObjectTeardown(benchmark::State& state)
{
    RunTeardown(state, false);
}
BENCHMARK(BM_SpriteObjectTeardown)->Arg(1000)->Arg(8000)->Unit(benchmark::kMillisecond);

/// One clip of the plain loop: its compiled data, its curve cache and sample buffer, and the sprite each
/// sampled index selects.
struct PlainClip
{
    const gaitrix::ClipMuscleConstant* muscle = nullptr;
    gaitrix::ClipCurveCache* cache = nullptr;
    gaitrix::ClipSampleBuffer* buffer = nullptr;
    std::vector<PPtr<Sprite>> sprites;
};

/// The two-state logic of the controller, by hand: the playing state, the one faded to, their times.
struct PlainAnimator
{
    int32_t state = 0;
    int32_t next = -1;
    float time = 0.0f;
    float nextTime = 0.0f;
    float fade = 0.0f;
    PlainClip clips[2];
};

/// The sprite `clip`'s curves select at `time` seconds of its state (looping), or none.
const PPtr<Sprite>* SampleSprite(PlainClip& clip, float time)
{
    const gaitrix::ClipMuscleConstant& muscle = *clip.muscle;
    const float length = muscle.m_StopTime - muscle.m_StartTime;
    const float clipTime = length > 0.0f ? muscle.m_StartTime + std::fmod(time, length) : muscle.m_StartTime;
    gaitrix::SampleClipCurves(*muscle.m_Clip, clipTime, *clip.cache, *clip.buffer);
    if (clip.buffer->valueCount == 0)
        return nullptr;
    const float index = clip.buffer->values[0];
    if (!(index >= 0.0f) || !(index < float(clip.sprites.size())))
        return nullptr;
    return &clip.sprites[size_t(index)];
}

void BM_PlainLoopIntoRenderers(benchmark::State& state)
{
    AnimatorBenchRuntime runtime;
    {
        CharacterClipObjects character;
        if (!character.IsValid())
        {
            state.SkipWithError("the character's clips could not be made");
            return;
        }
        gaitrix::memory::GaitrixAllocator heap(kMemAnimation);
        BenchSprites sprites(nullptr, 0, character.GetSprites()[0]);
        std::vector<PlainAnimator> plain(kAnimators);
        for (PlainAnimator& animator : plain)
            for (uint32_t c = 0; c < 2; ++c)
            {
                AnimationClip* clip = character.GetClips()[c];
                PlainClip& entry = animator.clips[c];
                entry.muscle = clip->GetMuscleClipConstant();
                entry.cache = gaitrix::CreateClipCurveCache(*entry.muscle->m_Clip, gaitrix::ClipCurveCount(*entry.muscle), heap);
                entry.buffer = gaitrix::CreateClipSampleBuffer(*entry.muscle->m_Clip, heap);
                for (const PPtr<Object>& object : clip->GetBindingConstant().pptrCurveMapping)
                    entry.sprites.push_back(PPtr<Sprite>(object.GetInstanceID()));
            }
        uint64_t frame = 0;
        for (auto _ : state)
        {
            for (uint32_t k = 0; k < kAnimators; ++k)
            {
                PlainAnimator& animator = plain[k];
                const float speed = BenchSpeed(k, frame);
                if (animator.next < 0 && ((animator.state == 0 && speed > 0.01f) || (animator.state == 1 && speed < 0.01f)))
                {
                    animator.next = 1 - animator.state;
                    animator.nextTime = 0.0f;
                    animator.fade = 0.0f;
                }
                animator.time += kBenchFrame;
                if (animator.next >= 0)
                {
                    animator.nextTime += kBenchFrame;
                    animator.fade += kBenchFrame / kFadeDuration;
                    if (animator.fade >= 1.0f)
                    {
                        animator.state = animator.next;
                        animator.time = animator.nextTime;
                        animator.next = -1;
                    }
                }
                // Both clips of a cross-fade are sampled; the heavier one's sprite is shown.
                const PPtr<Sprite>* sprite = SampleSprite(animator.clips[animator.state], animator.time);
                if (animator.next >= 0)
                {
                    const PPtr<Sprite>* next = SampleSprite(animator.clips[animator.next], animator.nextTime);
                    if (animator.fade > 0.5f)
                        sprite = next;
                }
                if (sprite != nullptr)
                    sprites.renderers[k]->SetSprite(*sprite);
            }
            ++frame;
            benchmark::DoNotOptimize(sprites.renderers[0]->GetSprite().GetInstanceID());
        }
        for (PlainAnimator& animator : plain)
            for (PlainClip& clip : animator.clips)
            {
                gaitrix::DestroyClipCurveCache(clip.cache, heap);
                gaitrix::DestroyClipSampleBuffer(clip.buffer, heap);
            }
    }
}
BENCHMARK(BM_PlainLoopIntoRenderers)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
