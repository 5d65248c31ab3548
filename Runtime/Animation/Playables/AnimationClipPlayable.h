// AnimationClipPlayable: the leaf that samples one animation clip at its own time, which the frame's
// PrepareFrame advances once per frame by the speed.
#pragma once

#include <cstdint>

#include "Runtime/Animation/Gaitrix/StateMachine/StateMachineGraph.h"
#include "Runtime/Animation/Playables/AnimationPlayable.h"

namespace gaitrix
{
struct AnimationSetClip;
struct ClipMuscleConstant;
struct ClipCurveCache;
struct ClipSampleBuffer;
} // namespace gaitrix

class AnimationClipPlayable : public AnimationPlayable
{
public:
    explicit AnimationClipPlayable(const AnimationClip* clip = nullptr);
    ~AnimationClipPlayable() override;

    /// Advances the time once per frame id while playing, unless a state machine drives it.
    void PrepareFrame(const FrameData& frame) override;
    void SetTime(double time) override;
    double GetTime() const override { return m_State.time; }

    /// Finds the clip's entry among the bound clips and makes the sampling memory.
    void AllocateMemory(const AnimationEvaluationConstant& constant) override;
    void Evaluate(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input,
                  AnimationOutput& output) override;
    void CollectClips(std::vector<const AnimationClip*>& clips) override;
    /// With events and a positive weight: the step's clip times (a looping state's start and end nudged so that
    /// their events fire once a loop), the state's record and the clip's, then forwards.
    void CollectEventClips(std::vector<AnimationEventClip>& clips, float weight) override;
    void DeallocateMemory() override;
    const AnimationClip* GetClip() const override { return m_Clip; }
    void SetEventFlags(int32_t flags) override { m_EventFlags = flags; }

    int32_t GetEventFlags() const { return m_EventFlags; }
    /// The clip time of this node at `time` seconds of its own; 0 without compiled clip data.
    float ClipTimeAt(double time) const;
    float GetPreviousTime() const { return float(m_State.previousTime); }
    /// The fields a state machine writes every update (its time included).
    gaitrix::StateMachineClipState& GetStateMachineState() { return m_State; }
    gaitrix::StateMachineClipState* GetStateMachineClipState() override { return &m_State; }
    void SetSpeed(float speed) { m_Speed = speed; }
    float GetSpeed() const { return m_Speed; }
    /// When set, values the clip does not animate stay unwritten; else they take their defaults.
    void SetKeepUnwritten(bool keep) { m_KeepUnwritten = keep; }

protected:
    void FreeMemory() override;

private:
    /// The clip's root motion of this step into the output's motion result, as a step for the mixers.
    void EvaluateRootMotion(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input,
                            const gaitrix::ClipMuscleConstant& muscle, float normalized, AnimationOutput& output);

    const AnimationClip* m_Clip;
    const gaitrix::AnimationSetClip* m_Entry = nullptr;
    gaitrix::ClipCurveCache* m_Cache = nullptr;
    gaitrix::ClipSampleBuffer* m_Samples = nullptr;
    /// The time, the previous time and what a state machine sets for the clip-time computation.
    gaitrix::StateMachineClipState m_State;
    /// Added to the clip's start time.
    float m_StateStartOffset = 0.0f;
    bool m_KeepUnwritten = true;
    int32_t m_EventFlags = 0x80;
    float m_Speed = 1.0f;
    int32_t m_LastFrameId = -1;
};
