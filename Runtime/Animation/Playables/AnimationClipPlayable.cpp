#include "Runtime/Animation/Playables/AnimationClipPlayable.h"

#include <algorithm>

#include "Runtime/Animation/Clip/AnimationClip.h"
#include "Runtime/Animation/Gaitrix/Clip/ClipMuscleConstant.h"
#include "Runtime/Animation/Gaitrix/Sampling/ClipSampling.h"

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

void AnimationClipPlayable::AllocateMemory(const AnimationEvaluationConstant& constant)
{
    if (m_MemoryAllocated)
        return;
    m_MemoryAllocated = true;
    for (uint32_t i = 0; i < constant.clipCount && m_Clip != nullptr; ++i)
    {
        const AnimationClipSetEntry& entry = constant.clips[i];
        const gaitrix::ClipMuscleConstant* muscle = m_Clip->GetMuscleClipConstant();
        if (entry.clip != m_Clip || muscle == nullptr || muscle->m_Clip.IsNull())
            continue;
        const gaitrix::Clip& clip = *muscle->m_Clip;
        const uint32_t curves = constant.constantsTrimmed ? entry.curveCount : gaitrix::ClipCurveCount(*muscle);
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

void AnimationClipPlayable::CollectClips(std::vector<const AnimationClip*>& clips)
{
    if (m_Clip != nullptr)
        clips.push_back(m_Clip);
    AnimationPlayable::CollectClips(clips);
}

void AnimationClipPlayable::Evaluate(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput&,
                                     AnimationOutput& output)
{
    const gaitrix::ClipMuscleConstant* muscle = m_Clip != nullptr ? m_Clip->GetMuscleClipConstant() : nullptr;
    if (m_Entry == nullptr || muscle == nullptr || muscle->m_Clip.IsNull())
    {
        if (m_KeepUnwritten)
            ResetAnimationOutput(output);
        else
            DefaultAnimationOutput(constant, output);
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

    if (m_KeepUnwritten)
        ResetAnimationOutput(output);
    else
        DefaultAnimationOutput(constant, output);
    const uint32_t floats = std::min(m_Entry->floatCount, output.values->m_FloatCount);
    for (uint32_t i = 0; i < floats; ++i)
    {
        const int16_t curve = m_Entry->floatCurves[i];
        if (curve < 0 || uint32_t(curve) >= m_Samples->valueCount)
            continue;
        output.values->m_FloatValues[i] = m_Samples->values[curve];
        output.written->m_FloatValues[i] = 1;
    }
    // A reference curve holds an index into the clip's objects, held from key to key.
    const uint32_t ints = std::min(m_Entry->intCount, output.values->m_IntCount);
    for (uint32_t i = 0; i < ints; ++i)
    {
        const int16_t curve = m_Entry->intCurves[i];
        if (curve < 0 || uint32_t(curve) >= m_Samples->valueCount)
            continue;
        const float index = m_Samples->values[curve];
        if (!(index >= 0.0f) || !(index < float(m_Entry->objectCount)))
            continue;
        output.values->m_IntValues[i] = m_Entry->objects[uint32_t(index)];
        output.written->m_IntValues[i] = 1;
    }
}
