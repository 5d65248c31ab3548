#include "Runtime/Animation/Playables/AnimationClipPlayable.h"

#include <algorithm>

#include "Runtime/Animation/Core/Clip/AnimationClip.h"
#include "Runtime/Animation/Gaitrix/Clip/ClipMuscleConstant.h"
#include "Runtime/Animation/Gaitrix/CurveSlots/MuscleCurveSlots.h"
#include "Runtime/Animation/Gaitrix/Motion/ClipRootMotion.h"
#include "Runtime/Animation/Gaitrix/Records/AnimationSet.h"
#include "Runtime/Animation/Gaitrix/Sampling/ClipSampling.h"
#include "Runtime/Animation/Gaitrix/Values/ClipValues.h"
#include "Runtime/Objects/Registry/PPtr.h"

AnimationClipPlayable::AnimationClipPlayable(const AnimationClip* clip) : m_Clip(clip)
{
    const gaitrix::ClipMuscleConstant* muscle = clip != nullptr ? clip->GetMuscleClipConstant() : nullptr;
    if (muscle != nullptr)
        m_State.clipLength = muscle->m_StopTime - muscle->m_StartTime;
}

AnimationClipPlayable::~AnimationClipPlayable()
{
    FreeMemory();
}

void AnimationClipPlayable::PrepareFrame(const FrameData& frame)
{
    // A state machine sets the time of the clips it plays every update; the frame walk does not move it on.
    if (GetPlayState() == 0 || frame.frameId == m_LastFrameId || m_State.stateMachineMemory != nullptr)
        return;
    m_State.previousTime = m_State.time;
    m_State.time = double(float(m_State.time) + m_Speed * float(frame.time - frame.previousTime));
    m_LastFrameId = frame.frameId;
}

void AnimationClipPlayable::SetTime(double time)
{
    m_State.previousTime = m_State.time;
    m_State.time = double(float(time));
}

namespace animationclipplayable
{
/// Whether the entry's maps cover every value of the layout (a clip without bindings has none).
bool MapsCoverLayout(const gaitrix::ClipValueIndexTable& table, const gaitrix::ValueArray& values)
{
    return (values.m_PositionCount == 0 || table.positionIndices != nullptr) &&
           (values.m_QuaternionCount == 0 || (table.quaternionIndices != nullptr && table.eulerIndices != nullptr &&
                                              table.rotationOrders != nullptr)) &&
           (values.m_ScaleCount == 0 || table.scaleIndices != nullptr) &&
           (values.m_FloatCount == 0 || table.floatIndices != nullptr) &&
           (values.m_IntCount == 0 || table.intIndices != nullptr);
}

/// Whether every curve the entry maps lies inside the clip's `curveCount` curves. A clip whose compiled data
/// changed after the set was made (a reload) may have fewer curves than its maps name.
bool MapsFitClip(const gaitrix::ClipValueIndexTable& table, const gaitrix::ValueArray& values, uint32_t curveCount)
{
    auto fits = [curveCount](const int16_t* indices, uint32_t count, uint32_t width) {
        for (uint32_t i = 0; i < count; ++i)
            if (indices[i] != -1 && (indices[i] < 0 || uint32_t(indices[i]) + width > curveCount))
                return false;
        return true;
    };
    return fits(table.positionIndices, values.m_PositionCount, 3) &&
           fits(table.quaternionIndices, values.m_QuaternionCount, 4) &&
           fits(table.eulerIndices, values.m_QuaternionCount, 3) && fits(table.scaleIndices, values.m_ScaleCount, 3) &&
           fits(table.floatIndices, values.m_FloatCount, 1) && fits(table.intIndices, values.m_IntCount, 1);
}
} // namespace animationclipplayable

void AnimationClipPlayable::AllocateMemory(const AnimationEvaluationConstant& constant)
{
    if (m_MemoryAllocated)
        return;
    m_MemoryAllocated = true;
    const gaitrix::ClipMuscleConstant* muscle = m_Clip != nullptr ? m_Clip->GetMuscleClipConstant() : nullptr;
    if (muscle == nullptr || muscle->m_Clip.IsNull() || constant.defaults == nullptr)
        return;
    for (uint32_t i = 0; i < constant.clipCount; ++i)
    {
        const gaitrix::AnimationSetClip& entry = constant.clips[i];
        // A set built from other compiled data than the clip holds now maps curves the clip may not have.
        const uint32_t all = gaitrix::ClipCurveCount(*muscle);
        if (entry.clip != m_Clip || entry.muscleClip != muscle ||
            !animationclipplayable::MapsCoverLayout(entry.indexTable, *constant.defaults) ||
            !animationclipplayable::MapsFitClip(entry.indexTable, *constant.defaults,
                                                std::min(all, gaitrix::ClipCurveCount(*muscle->m_Clip))))
            continue;
        const gaitrix::Clip& clip = *muscle->m_Clip;
        const uint32_t curves =
            constant.constantsTrimmed && entry.usedCurveCount >= 0 ? std::min(uint32_t(entry.usedCurveCount), all) : all;
        m_Cache = gaitrix::CreateClipCurveCache(clip, curves, GetBufferAllocator());
        m_Samples = gaitrix::CreateClipSampleBuffer(clip, GetBufferAllocator());
        if (m_Cache == nullptr || m_Samples == nullptr)
        {
            FreeMemory();
            return;
        }
        m_Entry = &entry;
        return;
    }
}

void AnimationClipPlayable::FreeMemory()
{
    if (m_Cache != nullptr)
        gaitrix::DestroyClipCurveCache(m_Cache, GetBufferAllocator());
    if (m_Samples != nullptr)
        gaitrix::DestroyClipSampleBuffer(m_Samples, GetBufferAllocator());
    m_Cache = nullptr;
    m_Samples = nullptr;
    m_Entry = nullptr;
}

void AnimationClipPlayable::DeallocateMemory()
{
    if (m_MemoryAllocated)
    {
        FreeMemory();
        m_MemoryAllocated = false;
    }
}

float AnimationClipPlayable::ClipTimeAt(double time) const
{
    const gaitrix::ClipMuscleConstant* muscle = m_Clip != nullptr ? m_Clip->GetMuscleClipConstant() : nullptr;
    if (muscle == nullptr)
        return 0.0f;
    const float length = muscle->m_StopTime - muscle->m_StartTime;
    const float normalized = length != 0.0f ? float(time) / length : 0.0f;
    return gaitrix::ComputeClipTime(muscle->m_LoopTime, muscle->m_CycleOffset + m_State.cycleOffset, normalized,
                                    muscle->m_StartTime + m_StateStartOffset, muscle->m_StopTime,
                                    m_Speed * m_State.playbackSpeed, time < 0.0)
        .clipTime;
}

void AnimationClipPlayable::CollectEventClips(std::vector<AnimationEventClip>& clips, float weight)
{
    auto* clip = const_cast<AnimationClip*>(m_Clip);
    const gaitrix::ClipMuscleConstant* muscle = clip != nullptr ? clip->GetMuscleClipConstant() : nullptr;
    // The exit step's flag holds for the one collection after the update that set it.
    const bool exitStep = (m_EventFlags & gaitrix::kClipEventFlagExitStep) != 0;
    m_EventFlags &= ~gaitrix::kClipEventFlagExitStep;
    if (muscle != nullptr && (weight > 0.0f || exitStep) && !clip->GetEvents().empty() &&
        m_State.time != m_State.previousTime)
    {
        AnimationEventClip record;
        record.clip = clip;
        record.from = ClipTimeAt(m_State.previousTime);
        record.to = ClipTimeAt(m_State.time);
        record.reverse = m_Speed * m_State.playbackSpeed < 0.0f;
        // A transition left the state at its exit time within this step: the clip's events stop there, when the
        // exit lies within the clip's own length.
        if (exitStep && muscle->m_LoopTime && !record.reverse && m_State.exitTime >= 0.0f && m_State.exitTime <= 1.0f)
            record.to = ClipTimeAt(double(m_State.exitTime) * (muscle->m_StopTime - muscle->m_StartTime));
        if ((m_EventFlags & gaitrix::kClipEventFlagLoopingState) != 0)
        {
            // In a looping state the clip's start and end are one instant: a step that starts (or ends) exactly
            // there still crosses an event at the start once, and one that reaches the end leaves the end's
            // events to the next loop.
            const float start = muscle->m_StartTime, stop = muscle->m_StopTime;
            const float nudge = 1e-6f * (stop - start != 0.0f ? stop - start : 1.0f);
            if (record.to == start)
                record.to = start - nudge;
            if (record.from == start)
                record.from = start - nudge;
            if (record.from == stop || record.to == stop)
                record.from = stop + nudge;
        }
        const gaitrix::StateMachineClipState& state = m_State;
        record.state.nameID = state.stateNameID;
        record.state.pathID = state.statePathID;
        record.state.fullPathID = state.stateFullPathID;
        record.state.normalizedTime = state.normalizedTime;
        record.state.length = state.stateDuration;
        record.state.speed = state.stateSpeed;
        record.state.speedMultiplier = state.speedModifier;
        record.state.tagID = state.stateTagID;
        record.state.loop = state.loop;
        record.info.clipInstanceID = clip->GetInstanceID();
        record.info.weight = weight;
        clips.push_back(record);
    }
    AnimationPlayable::CollectEventClips(clips, weight);
}

void AnimationClipPlayable::CollectClips(std::vector<const AnimationClip*>& clips)
{
    if (m_Clip != nullptr)
        clips.push_back(m_Clip);
    AnimationPlayable::CollectClips(clips);
}

void AnimationClipPlayable::Evaluate(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input,
                                     AnimationOutput& output)
{
    const gaitrix::ClipMuscleConstant* muscle = m_Clip != nullptr ? m_Clip->GetMuscleClipConstant() : nullptr;
    if (m_Entry == nullptr || muscle == nullptr || muscle->m_Clip.IsNull() || m_Entry->muscleClip != muscle ||
        constant.defaults == nullptr)
    {
        if (m_KeepUnwritten)
            ResetAnimationOutput(output);
        else
        {
            DefaultAnimationOutput(constant, output);
            ResetAnimationRootMotion(output.rootMotion);
        }
        return;
    }
    const float length = muscle->m_StopTime - muscle->m_StartTime;
    const float time = float(m_State.time);
    const float normalized = length != 0.0f ? time / length : 0.0f;
    const gaitrix::ClipTime clipTime =
        gaitrix::ComputeClipTime(muscle->m_LoopTime, muscle->m_CycleOffset + m_State.cycleOffset, normalized,
                                 muscle->m_StartTime + m_StateStartOffset, muscle->m_StopTime,
                                 m_Speed * m_State.playbackSpeed, time < 0.0f);
    gaitrix::SampleClipCurves(*muscle->m_Clip, clipTime.clipTime, *m_Cache, *m_Samples);

    // Values the clip does not animate take their defaults, written or not as the node is set.
    gaitrix::CopyClipValues(*constant.defaults, *m_Samples, m_Entry->indexTable, sizeof(PPtr<Object>), *output.values,
                            *output.written, m_KeepUnwritten ? 0 : 1);
    if (constant.hasRootMotion)
        EvaluateRootMotion(constant, input, *muscle, normalized, output);
}

void AnimationClipPlayable::EvaluateRootMotion(const AnimationEvaluationConstant& constant,
                                               const AnimationEvaluationInput& input,
                                               const gaitrix::ClipMuscleConstant& muscle, float normalized,
                                               AnimationOutput& output)
{
    // The step from the previous time to the current one, each wrap of a looping clip followed through.
    const float length = muscle.m_StopTime - muscle.m_StartTime;
    gaitrix::ClipEvaluationInput step;
    step.time = normalized;
    step.previousTime = length != 0.0f ? float(m_State.previousTime) / length : 0.0f;
    step.speed = m_Speed * m_State.playbackSpeed;
    step.mirror = m_State.mirror;
    step.cycleOffset = m_State.cycleOffset;
    gaitrix::ClipMotionResult& result = output.rootMotion.blend;
    gaitrix::EvaluateClipRootMotion(muscle, step, result, *m_Cache);

    // The gravity weight: the bound curve's value, else whether the clip bakes its vertical motion when the
    // avatar has a root-motion node or the clip root curves, else 1.
    const gaitrix::ValueArray& values = *output.values;
    if (constant.gravityWeightIndex >= 0 && uint32_t(constant.gravityWeightIndex) < values.m_FloatCount)
        result.verticalWeight = values.m_FloatValues[constant.gravityWeightIndex];
    else if (constant.hasRootMotionNode || gaitrix::HasRootCurves(muscle) || gaitrix::HasMotionCurves(muscle))
        result.verticalWeight = muscle.m_LoopBlendPositionY ? 1.0f : 0.0f;
    else
        result.verticalWeight = 1.0f;
    // The mixers blend steps, not velocities, unless velocities blend linearly.
    if (!input.linearVelocityBlending)
    {
        result.velocity = result.velocity * result.deltaTime;
        result.angularVelocity = result.angularVelocity * result.deltaTime;
    }
}
