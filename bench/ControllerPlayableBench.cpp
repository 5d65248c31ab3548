// A thousand graphs of a controller playable over the character's controller (and over the animator
// benchmark's two-state controller, one clip a state), each played by a player of the animation phase: per
// frame the time step, the phase's PrepareFrame walk (which evaluates the state machine) and the player's
// update callback (the evaluation of its tree into an output); once with the states as playable graph nodes, as
// a script's controller playable holds them, and once held flat, as an animator's own tree holds them. Beside
// it, the same thousand state machines advanced with the bare evaluation over the tests' graph, with the
// playing states' clips sampled directly.
// Figures are per frame of all thousand, with a third of the instances cross-fading.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Runtime/Animation/Core/Clip/AnimationClip.h"
#include "Runtime/Animation/Core/Controller/AnimatorController.h"
#include "Runtime/Animation/Director/DirectorGraph.h"
#include "Runtime/Animation/Director/DirectorManager.h"
#include "Runtime/Animation/Director/DirectorPlayer.h"
#include "Runtime/Animation/Gaitrix/Blending/ValueArrayBlending.h"
#include "Runtime/Animation/Gaitrix/Records/AnimationSet.h"
#include "Runtime/Animation/Gaitrix/Sampling/ClipSampling.h"
#include "Runtime/Animation/Gaitrix/Tests/StateMachineTestGraph.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Tools/DataBuilder/Animation/CharacterClips.h"
#include "Tools/DataBuilder/Animation/CharacterController.h"
#include "bench/BenchTwoStateController.h"
#include "bench/ObjectBenchRuntime.h"

namespace
{
constexpr uint32_t kGraphs = 1000;
constexpr float kBenchFrame = 1.0f / 60.0f;

/// Instance k: a third flip their speed whenever they are not cross-fading, the rest run or stand still.
float BenchSpeed(uint32_t k, bool inTransition, float speed)
{
    if (k % 3 != 0)
        return k % 3 == 1 ? 0.5f : 0.0f;
    return inTransition ? speed : (speed > 0 ? 0.0f : 0.5f);
}

/// What every graph is evaluated with: one float value, driven by each clip's first curve.
struct BenchEvaluation
{
    gaitrix::memory::GaitrixAllocator allocator{kMemAnimation};
    gaitrix::ValueArrayConstant* values = nullptr;
    gaitrix::ValueArray* defaults = nullptr;
    std::vector<gaitrix::AnimationSetClip> entries;
    int16_t firstCurve[1] = {0};
    AnimationEvaluationConstant constant;
    AnimationOutput output;

    explicit BenchEvaluation(const std::vector<AnimationClip*>& clips)
    {
        values = gaitrix::CreateValueArrayConstant(gaitrix::kFloatType, 1, allocator);
        defaults = gaitrix::CreateValueArray(values, allocator);
        for (AnimationClip* clip : clips)
        {
            gaitrix::AnimationSetClip entry{};
            entry.clip = clip;
            entry.muscleClip = clip->GetMuscleClipConstant();
            entry.indexTable.floatIndices = firstCurve;
            entries.push_back(entry);
        }
        constant.values = values;
        constant.defaults = defaults;
        constant.clips = entries.data();
        constant.clipCount = uint32_t(entries.size());
        output = CreateAnimationOutput(values, allocator);
    }
    ~BenchEvaluation()
    {
        DestroyAnimationOutput(output, allocator);
        gaitrix::DestroyValueArray(defaults, allocator);
        gaitrix::DestroyValueArrayConstant(values, allocator);
    }
};

BenchEvaluation* gEvaluation = nullptr;

/// The animation phase's player: its update callback evaluates every tree it plays.
class BenchPlayer : public DirectorPlayer
{
public:
    BenchPlayer(MemoryLabel label, ObjectCreationMode mode) : DirectorPlayer(label, mode) {}
    void ApplyUpdatePhase() override
    {
        if (m_Graph != nullptr)
            m_Graph->SetUpdatePhase(kDirectorPhaseAnimation);
    }
    void GetPhaseCallbacks(dynamic_array<DirectorPhaseCallback>& callbacks) override
    {
        callbacks.push_back(DirectorPhaseCallback{&UpdatePass, kDirectorPhaseAnimation});
    }
    static void UpdatePass(dynamic_array<GraphEvaluationItem>& items)
    {
        for (const GraphEvaluationItem& item : items)
        {
            // The preparation gives the nodes the state machines made their memory.
            auto* root = static_cast<AnimatorControllerPlayable*>(item.root);
            root->PrepareEvaluation(gEvaluation->constant, &gEvaluation->output);
            root->Evaluate(gEvaluation->constant, AnimationEvaluationInput{kBenchFrame, false}, gEvaluation->output);
        }
    }
};

/// The controller the instances play: the character's, or the two-state one over its idle and run clips.
struct BenchController
{
    CharacterControllerObject character;
    AnimatorController* twoStates = nullptr;
    AnimatorController* used = nullptr;

    BenchController(const std::vector<AnimationClip*>& clips, bool withTwoStates) : character(clips)
    {
        if (withTwoStates)
            twoStates = BenchTwoStateController::Create(clips[0], clips[1]);
        used = withTwoStates ? twoStates : character.Get();
    }
    ~BenchController()
    {
        if (twoStates != nullptr)
            Object::DeleteObject(twoStates);
    }
    BenchController(const BenchController&) = delete;
    BenchController& operator=(const BenchController&) = delete;
    AnimatorController* Get() const { return used; }
};

void RunControllerPlayableGraphs(benchmark::State& state, bool twoStates, bool flat)
{
    StartObjectBenchRuntime();
    {
        CharacterClipObjects character;
        BenchController object(character.GetClips(), twoStates);
        BenchEvaluation evaluation(character.GetClips());
        gEvaluation = &evaluation;
        std::vector<std::unique_ptr<AnimatorControllerPlayable>> playables;
        std::vector<BenchPlayer*> players;
        for (uint32_t k = 0; k < kGraphs; ++k)
        {
            playables.push_back(std::make_unique<AnimatorControllerPlayable>());
            playables.back()->SetFlatTree(flat);
            playables.back()->SetController(object.Get());
            void* memory = AllocateLabelled(sizeof(BenchPlayer), 16, kMemBaseObject, kAllocateOptionNone, "", __LINE__);
            players.push_back(new (memory) BenchPlayer(kMemBaseObject, kCreateObjectDefault));
            players.back()->Play(playables.back().get(), nullptr);
        }
        const uint32_t speedID = CharacterControllerPlan::NameID(CharacterControllerPlan::kSpeed);
        std::vector<float> speeds(kGraphs, 0.0f);
        DirectorManager& director = GetDirectorManager();
        for (auto _ : state)
        {
            for (uint32_t k = 0; k < kGraphs; ++k)
            {
                const bool fading = playables[k]->GetControllerMemory()->m_StateMachineMemory[0]->m_InTransition;
                speeds[k] = BenchSpeed(k, fading, speeds[k]);
                playables[k]->SetFloat(speedID, speeds[k]);
                players[k]->GetGraph()->AdvanceTime(kBenchFrame, 1.0f);
            }
            director.EvaluatePhase(kDirectorPhaseAnimation);
            benchmark::DoNotOptimize(evaluation.output.values->m_FloatValues[0]);
        }
        for (BenchPlayer* player : players)
        {
            player->Stop();
            Object::DeleteObject(player);
        }
        director.EvaluatePhase(kDirectorPhaseAnimation);
        playables.clear();
        gEvaluation = nullptr;
    }
    StopObjectBenchRuntime();
}
void BM_ControllerPlayableGraphs(benchmark::State& state)
{
    RunControllerPlayableGraphs(state, false, false);
}
BENCHMARK(BM_ControllerPlayableGraphs)->Unit(benchmark::kMicrosecond);

void BM_ControllerPlayableGraphsTwoStates(benchmark::State& state)
{
    RunControllerPlayableGraphs(state, true, false);
}
BENCHMARK(BM_ControllerPlayableGraphsTwoStates)->Unit(benchmark::kMicrosecond);

/// The same graphs with the controller playables' states held flat, as an animator's own tree holds them.
void BM_ControllerPlayableFlatTrees(benchmark::State& state)
{
    RunControllerPlayableGraphs(state, false, true);
}
BENCHMARK(BM_ControllerPlayableFlatTrees)->Unit(benchmark::kMicrosecond);

void BM_ControllerPlayableFlatTreesTwoStates(benchmark::State& state)
{
    RunControllerPlayableGraphs(state, true, true);
}
BENCHMARK(BM_ControllerPlayableFlatTreesTwoStates)->Unit(benchmark::kMicrosecond);

/// The peer: the bare evaluation and a direct sample of each playing clip, per instance.
void RunBareStateMachinesAndClips(benchmark::State& state, bool twoStates)
{
    StartObjectBenchRuntime();
    {
        CharacterClipObjects character;
        BenchController object(character.GetClips(), twoStates);
        std::vector<const gaitrix::ClipMuscleConstant*> clips;
        for (AnimationClip* clip : character.GetClips())
            clips.push_back(clip->GetMuscleClipConstant());
        const gaitrix::ControllerConstant& constant = *object.Get()->GetControllerConstant();
        gaitrix::memory::GaitrixAllocator heap(kMemAnimation);
        struct Sampler
        {
            gaitrix::ClipCurveCache* cache = nullptr;
            gaitrix::ClipSampleBuffer* buffer = nullptr;
        };
        std::vector<std::unique_ptr<GaitrixStateMachineTests::ControllerRun>> runs;
        std::vector<std::vector<Sampler>> samplers(kGraphs);
        for (uint32_t k = 0; k < kGraphs; ++k)
        {
            runs.push_back(std::make_unique<GaitrixStateMachineTests::ControllerRun>(constant, clips.data(),
                                                                                     uint32_t(clips.size()), heap));
            for (const gaitrix::ClipMuscleConstant* clip : clips)
                samplers[k].push_back(Sampler{gaitrix::CreateClipCurveCache(*clip->m_Clip, gaitrix::ClipCurveCount(*clip), heap),
                                              gaitrix::CreateClipSampleBuffer(*clip->m_Clip, heap)});
        }
        const uint32_t speedID = CharacterControllerPlan::NameID(CharacterControllerPlan::kSpeed);
        std::vector<float> speeds(kGraphs, 0.0f);
        float sampled = 0.0f;
        for (auto _ : state)
        {
            for (uint32_t k = 0; k < kGraphs; ++k)
            {
                GaitrixStateMachineTests::ControllerRun& run = *runs[k];
                const bool fading = run.Machine(0).m_InTransition;
                speeds[k] = BenchSpeed(k, fading, speeds[k]);
                run.SetFloat(speedID, speeds[k]);
                run.Step(kBenchFrame);
                // Sample every weighted clip of the current and next state.
                GaitrixStateMachineTests::TestNode* motionSet = run.MotionSet(0);
                for (int32_t side = 0; side < motionSet->inputCount; ++side)
                {
                    GaitrixStateMachineTests::TestNode* mixer = motionSet->inputs[side];
                    for (int32_t i = 0; mixer != nullptr && i < mixer->inputCount; ++i)
                    {
                        GaitrixStateMachineTests::TestNode* leaf = mixer->inputs[i];
                        if (leaf == nullptr || leaf->clip == nullptr || !(mixer->weights[i] > 0.0f))
                            continue;
                        for (size_t c = 0; c < clips.size(); ++c)
                            if (clips[c] == leaf->clip)
                            {
                                Sampler& sampler = samplers[k][c];
                                gaitrix::SampleClipCurves(*leaf->clip->m_Clip, float(leaf->state.time), *sampler.cache,
                                                          *sampler.buffer);
                                if (sampler.buffer->valueCount > 0)
                                    sampled += sampler.buffer->values[0] * mixer->weights[i];
                            }
                    }
                }
            }
            benchmark::DoNotOptimize(sampled);
        }
        for (uint32_t k = 0; k < kGraphs; ++k)
            for (size_t c = 0; c < clips.size(); ++c)
            {
                gaitrix::DestroyClipCurveCache(samplers[k][c].cache, heap);
                gaitrix::DestroyClipSampleBuffer(samplers[k][c].buffer, heap);
            }
        runs.clear();
    }
    StopObjectBenchRuntime();
}
void BM_BareStateMachinesAndClips(benchmark::State& state)
{
    RunBareStateMachinesAndClips(state, false);
}
BENCHMARK(BM_BareStateMachinesAndClips)->Unit(benchmark::kMicrosecond);

void BM_BareStateMachinesAndClipsTwoStates(benchmark::State& state)
{
    RunBareStateMachinesAndClips(state, true);
}
BENCHMARK(BM_BareStateMachinesAndClipsTwoStates)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
