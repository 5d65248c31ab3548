// A thousand instances of the character's controller advanced one frame each by the state machine evaluation
// (over the tests' playable graph), with scripted parameters that keep a third of them cross-fading between
// Idle and Run (the two cross-fades lengthened to half of Idle's loop, six frames, so that a blend is in
// progress in every frame of those); beside a plain loop that computes the same blend weights, condition
// tests, exit-time tests and transition weights from flat arrays. Figures are per frame of all thousand;
// "fading" is the mean count of instances in a transition at the start of a frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Runtime/Animation/Clip/AnimationClip.h"
#include "Runtime/Animation/Controller/AnimatorController.h"
#include "Runtime/Animation/Gaitrix/Tests/StateMachineTestGraph.h"
#include "Tools/DataBuilder/Animation/CharacterClips.h"
#include "Tools/DataBuilder/Animation/CharacterController.h"
#include "bench/ObjectBenchRuntime.h"

namespace
{
constexpr uint32_t kInstances = 1000;
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kFadeDuration = 0.5f;

/// Instance k: a third flip their speed whenever they are not cross-fading, the rest run or stand still.
float ScriptedSpeed(uint32_t k, bool inTransition, float speed)
{
    if (k % 3 != 0)
        return k % 3 == 1 ? 0.5f : 0.0f;
    return inTransition ? speed : (speed > 0 ? 0.0f : 0.5f);
}

void BM_EvaluateStateMachine(benchmark::State& state)
{
    StartObjectBenchRuntime();
    {
        CharacterClipObjects character;
        CharacterControllerObject object(character.GetClips());
        std::vector<const gaitrix::ClipMuscleConstant*> clips;
        for (AnimationClip* clip : character.GetClips())
            clips.push_back(clip->GetMuscleClipConstant());
        const gaitrix::ControllerConstant& constant = *object.Get()->GetControllerConstant();
        if (constant.m_StateMachineCount == 0)
        {
            state.SkipWithError("the character controller did not build");
            return;
        }
        gaitrix::ControllerConstant& root = *object.Get()->GetControllerRoot();
        for (const uint32_t s : {0u, 1u})
            root.m_StateMachineArray[0]->m_StateConstantArray[s]->m_TransitionConstantArray[0]->m_TransitionDuration =
                kFadeDuration;
        gaitrix::memory::GaitrixAllocator heap(kMemAnimation);
        std::vector<std::unique_ptr<GaitrixStateMachineTests::ControllerRun>> runs;
        for (uint32_t k = 0; k < kInstances; ++k)
            runs.push_back(std::make_unique<GaitrixStateMachineTests::ControllerRun>(constant, clips.data(),
                                                                                     uint32_t(clips.size()), heap));
        const uint32_t speedID = CharacterControllerPlan::NameID(CharacterControllerPlan::kSpeed);
        std::vector<float> speeds(kInstances, 0.0f);
        uint64_t inTransition = 0;
        for (auto _ : state)
        {
            for (uint32_t k = 0; k < kInstances; ++k)
            {
                GaitrixStateMachineTests::ControllerRun& run = *runs[k];
                const bool fading = run.Machine(0).m_InTransition;
                inTransition += fading ? 1 : 0;
                speeds[k] = ScriptedSpeed(k, fading, speeds[k]);
                run.SetFloat(speedID, speeds[k]);
                run.Step(kFrame);
            }
            benchmark::DoNotOptimize(runs[kInstances - 1]->Machine(0).m_CurrentStatePreviousTime);
        }
        state.counters["fading"] = benchmark::Counter(double(inTransition), benchmark::Counter::kAvgIterations);
        runs.clear();
    }
    StopObjectBenchRuntime();
}
BENCHMARK(BM_EvaluateStateMachine)->Unit(benchmark::kMicrosecond);

/// The same controller as flat data: two looping states (Idle one clip, Run a 1D blend over idle and run at
/// thresholds 0 and 0.1), transitions on the speed each way, an any-state jump on a trigger and an exit time.
struct FlatMachine
{
    float idleLength = 0, runLength = 0, thresholds[2] = {0.0f, 0.1f};
    float transitionDuration = kFadeDuration, exitTime = 0.9f;
};

struct FlatInstance
{
    uint32_t current = 0, next = 0;
    bool inTransition = false, jump = false;
    float time = 0, nextTime = 0, transitionTime = 0, speed = 0;
    float weights[2] = {}, outputWeights[2] = {};
};

/// 1D weights of two children at `x`.
void Blend1d(const float* thresholds, float x, float* weights)
{
    const float t = (x - thresholds[0]) / (thresholds[1] - thresholds[0]);
    const float b = t < 0 ? 0 : (t > 1 ? 1 : t);
    weights[0] = 1 - b;
    weights[1] = b;
}

/// One state's length and time step; Run blends its two clips' lengths by the weights.
float AdvanceState(const FlatMachine& machine, uint32_t stateIndex, float speed, float* weights, float& time)
{
    float length = machine.idleLength;
    if (stateIndex == 1)
    {
        Blend1d(machine.thresholds, speed, weights);
        length = weights[0] * machine.idleLength + weights[1] * machine.runLength;
    }
    else
        weights[0] = 1, weights[1] = 0;
    const float previous = time;
    time += kFrame / length;
    return previous;
}

bool ExitTimePasses(float exit, float previous, float current)
{
    const float pf = previous - std::trunc(previous), cf = current - std::trunc(current);
    const float pw = pf > cf ? pf - 1 : pf, cw = pf > cf ? cf + 1 : cf;
    return (pw < exit && exit <= cf) || (pf < exit && exit <= cw);
}

void BM_PlainStateMachineLoop(benchmark::State& state)
{
    FlatMachine machine;
    machine.idleLength = 2.0f / CharacterClipObjects::kFramesPerSecond;
    machine.runLength = 4.0f / CharacterClipObjects::kFramesPerSecond;
    std::vector<FlatInstance> instances(kInstances);
    uint64_t inTransition = 0;
    for (auto _ : state)
    {
        for (uint32_t k = 0; k < kInstances; ++k)
        {
            FlatInstance& instance = instances[k];
            inTransition += instance.inTransition ? 1 : 0;
            instance.speed = ScriptedSpeed(k, instance.inTransition, instance.speed);
            float weights[2];
            const float previous = AdvanceState(machine, instance.current, instance.speed, weights, instance.time);
            if (!instance.inTransition)
            {
                // The any-state jump, the speed conditions, and an exit-time test of the same cost as Jump's.
                const bool leave = instance.jump || (instance.current == 0 ? instance.speed > 0.01f : instance.speed < 0.01f);
                const bool exit = ExitTimePasses(machine.exitTime, previous, instance.time);
                if (leave || (exit && instance.current > 1))
                {
                    instance.inTransition = true;
                    instance.next = instance.current == 0 ? 1 : 0;
                    instance.transitionTime = 0;
                    instance.nextTime = 0;
                }
            }
            else
            {
                float nextWeights[2];
                AdvanceState(machine, instance.next, instance.speed, nextWeights, instance.nextTime);
                instance.transitionTime += kFrame / machine.idleLength / machine.transitionDuration;
                const float w = instance.transitionTime > 1 ? 1 : instance.transitionTime;
                instance.outputWeights[0] = 1 - w;
                instance.outputWeights[1] = w;
                if (instance.transitionTime >= 1)
                {
                    instance.inTransition = false;
                    instance.current = instance.next;
                    instance.time = instance.nextTime;
                }
            }
            instance.weights[0] = weights[0];
            instance.weights[1] = weights[1];
        }
        benchmark::DoNotOptimize(instances.data());
        benchmark::ClobberMemory();
    }
    state.counters["fading"] = benchmark::Counter(double(inTransition), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PlainStateMachineLoop)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
