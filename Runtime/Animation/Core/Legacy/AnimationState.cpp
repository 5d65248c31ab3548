/*
 * A state takes over its name, refers to its clip, and on destruction frees the managed handle if
 * one was made.
 */
#include "Runtime/Animation/Core/Legacy/AnimationState.h"

#include <utility>

#include "Runtime/Objects/Services/ScriptingServices.h"

AnimationState::AnimationState(AnimationClip* clip, std::string name) : m_Name(std::move(name)), m_Clip(clip) {}

AnimationState::~AnimationState()
{
    if (m_Managed != 0)
        GetScriptingServices().FreeGCHandle(m_Managed);
}
