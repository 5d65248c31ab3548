// AnimationState: one state of the legacy animation component, made for one of its clips. Its first member
// holds the handle of the managed AnimationState scripts see, made on first request by the bindings.
#pragma once

#include <string>

#include "Runtime/Animation/Core/Clip/AnimationClip.h"
#include "Runtime/Objects/Registry/PPtr.h"
#include "Runtime/Objects/Services/ScriptingTypes.h"

class AnimationState
{
public:
    AnimationState(AnimationClip* clip, std::string name);
    /// Releases the managed state's handle.
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    /// The holder of the managed state's handle (0 until the bindings make one).
    ScriptingGCHandle* GetManagedHolder() { return &m_Managed; }
    const std::string& GetName() const { return m_Name; }
    AnimationClip* GetClip() const { return m_Clip; }

private:
    // First member: the managed state's back pointer names this field.
    ScriptingGCHandle m_Managed = 0;
    std::string m_Name;
    PPtr<AnimationClip> m_Clip;
};
