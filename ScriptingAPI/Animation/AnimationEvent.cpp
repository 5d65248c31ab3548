// AnimationEvent and the animator's state and clip records it carries: plain accessors of their fields; a new
// event starts with empty strings. The sender records are read as stored, with an error logged when the event
// came from the other source (or none).
#include "Platform/Tollan/String.h"
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
// Gives read access to an animator's state and clip records, and read and write access to the
// payload of an animation event. The event carries one sender record per kind of source, and
// m_Source tells which kind fired it. Callers are expected to test get_firedByAnimationComponent
// or get_firedByAnimator first and then read the matching sender getter.
int32_t AnimatorStateInfo::get_stateNameHash() { return m_Name; }
// Returns m_Path, while get_stateNameHash returns m_Name; AnimatorStateInfo::MatchesName accepts
// either one.
int32_t AnimatorStateInfo::get_nameHash() { return m_Path; }
int32_t AnimatorStateInfo::get_fullPathHash() { return m_FullPath; }
float AnimatorStateInfo::get_normalizedPlayTime() { return m_NormalizedTime; }
float AnimatorStateInfo::get_duration() { return m_Length; }
float AnimatorStateInfo::get_playbackSpeed() { return m_Speed; }
float AnimatorStateInfo::get_speedFactor() { return m_SpeedMultiplier; }
int32_t AnimatorStateInfo::get_tagNameHash() { return m_Tag; }
// m_Loop is a numeric flag, and a value other than 0 counts as looping.
bool AnimatorStateInfo::get_isLooping() { return m_Loop != 0; }

int32_t AnimatorClipInfo::get_clipInstanceID() { return m_ClipInstanceID; }
float AnimatorClipInfo::get_weight() { return m_Weight; }

void AnimationEvent::Construct()
{
    // Both text fields get a string object, so a getter called before its setter returns an empty
    // string and not null. The other fields are not assigned here.
    m_FunctionName = tollan::NewString("");
    m_StringParameter = tollan::NewString("");
}

float AnimationEvent::get_time() { return m_Time; }
void AnimationEvent::set_time(float value) { m_Time = value; }
tollan::String* AnimationEvent::get_functionName() { return m_FunctionName; }
void AnimationEvent::set_functionName(tollan::String* value) { m_FunctionName = value; }
tollan::String* AnimationEvent::get_stringParameter() { return m_StringParameter; }
void AnimationEvent::set_stringParameter(tollan::String* value) { m_StringParameter = value; }
tollan::Ref<QuarnEngine::Object> AnimationEvent::get_objectReferenceParameter() { return m_ObjectReferenceParameter; }
void AnimationEvent::set_objectReferenceParameter(tollan::Ref<QuarnEngine::Object> value) { m_ObjectReferenceParameter = value; }
float AnimationEvent::get_floatParameter() { return m_FloatParameter; }
void AnimationEvent::set_floatParameter(float value) { m_FloatParameter = value; }
int32_t AnimationEvent::get_intParameter() { return m_IntParameter; }
void AnimationEvent::set_intParameter(int32_t value) { m_IntParameter = value; }
int32_t AnimationEvent::get_messageOptions() { return m_MessageOptions; }
void AnimationEvent::set_messageOptions(int32_t value) { m_MessageOptions = value; }
// m_Source is 1 for an Animation component and 2 for an Animator. With another value, such as 0,
// both tests are false.
bool AnimationEvent::get_firedByAnimationComponent() { return m_Source == 1; }
bool AnimationEvent::get_firedByAnimator() { return m_Source == 2; }
tollan::Object* AnimationEvent::get_senderState()
{
    // The error does not end the call: with m_Source at 2 it is logged and m_StateSender is still
    // returned, so the result alone does not tell the caller that the source was wrong.
    if (m_Source != 1)
        Debug::LogError(tollan::NewString("AnimationEvent.senderState is only set on an event fired by an Animation "
                                          "component."));
    return m_StateSender;
}

AnimatorStateInfo AnimationEvent::get_senderStateInfo()
{
    // State and clip info share this condition, and each getter checks it for itself, so reading
    // both from a wrong source logs two errors.
    if (m_Source != 2)
        Debug::LogError(tollan::NewString("AnimationEvent.senderStateInfo is only set on an event fired by an "
                                          "Animator."));
    return m_AnimatorStateInfo;
}

AnimatorClipInfo AnimationEvent::get_senderClipInfo()
{
    if (m_Source != 2)
        Debug::LogError(tollan::NewString("AnimationEvent.senderClipInfo is only set on an event fired by an "
                                          "Animator."));
    return m_AnimatorClipInfo;
}
} // namespace QuarnEngine
