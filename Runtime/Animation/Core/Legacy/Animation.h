// Animation: the legacy animation component as the game's scripts use it: its stored clip list, one state
// per clip built on first need, and play by name. Sampling the clips into the scene comes with the legacy
// animation runtime; until then playing a state plays nothing and answers true, so the scripts that start an
// animation go on as they do when it plays.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Animation/Core/Clip/AnimationClip.h"
#include "Runtime/Animation/Core/Legacy/AnimationState.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/Registry/ClassRegistration.h"
#include "Runtime/Objects/Registry/PPtr.h"

class Animation : public Behaviour
{
    QUARN_DECLARE_CLASS(Animation, Behaviour)

public:
    static constexpr int32_t kVersion = 3;

    Animation(MemoryLabel label, ObjectCreationMode mode);
    ~Animation() override;

    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    QUARN_DECLARE_OBJECT_TRANSFERS

    /// No manager steps the component until its states are sampled.
    void RegisterWithManager() override {}
    void UnregisterFromManager() override {}

    /// Plays the state `name` with the play mode (0 stops the same layer, 4 all); true, as the binding answers.
    bool Play(const std::string& name, int32_t mode);

    /// Without states: one state per clip of the list that resolves, in list order, named as its clip.
    void BuildAnimationStates();
    int32_t GetStateCount() const { return int32_t(m_States.size()); }
    /// The state at the index, or null outside the list.
    AnimationState* GetStateAtIndex(int32_t index) const;

    std::vector<PPtr<AnimationClip>>& GetClips() { return m_Animations; }
    PPtr<AnimationClip>& GetDefaultClip() { return m_Animation; }
    int32_t GetCullingType() const { return m_CullingType; }

private:
    PPtr<AnimationClip> m_Animation;
    std::vector<PPtr<AnimationClip>> m_Animations;
    int32_t m_WrapMode = 0;
    bool m_PlayAutomatically = true;
    bool m_AnimatePhysics = false;
    int32_t m_CullingType = 0;
    std::vector<std::unique_ptr<AnimationState>> m_States;
};
