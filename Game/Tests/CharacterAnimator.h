// The animators of the game's test scenes: the data builder's character clips and controller, a prop
// controller declaring every parameter the game's scripts set on their props, Animators on game objects playing
// either, and their parameters read back from the controller they play.
#pragma once

#include <memory>

#include "Game/Game.h"

class Animator;
class AnimatorController;
class CharacterClipObjects;
class CharacterControllerObject;

namespace GameTests
{
class CharacterAnimator
{
public:
    /// Draws the character's clips and builds its controller; the class registry must be up.
    CharacterAnimator();
    ~CharacterAnimator();

    /// A new Animator on `go` playing the character's controller (it binds when `go` is active).
    QuarnEngine::Animator* AddTo(QuarnEngine::GameObject* go) const;
    /// A new Animator on `go` playing the prop controller.
    QuarnEngine::Animator* AddPropTo(QuarnEngine::GameObject* go) const;

    /// The parameter of the character's controller on `animator` (a trigger reads as a bool: set until the
    /// state machine takes it or a script resets it); false or 0 when the animator plays nothing.
    static bool Bool(QuarnEngine::Animator* animator, const char* name);
    static float Float(QuarnEngine::Animator* animator, const char* name);
    /// Sets a bool (or a trigger) as a script would.
    static void Set(QuarnEngine::Animator* animator, const char* name, bool value);
    static void SetFloat(QuarnEngine::Animator* animator, const char* name, float value);
    /// Clears a trigger, as the state machine taking it would.
    static void Reset(QuarnEngine::Animator* animator, const char* name);
    static ::Animator* Native(QuarnEngine::Animator* animator);

private:
    std::unique_ptr<CharacterClipObjects> m_Clips;
    std::unique_ptr<CharacterControllerObject> m_Controller;
    AnimatorController* m_Props = nullptr;
};
} // namespace GameTests
