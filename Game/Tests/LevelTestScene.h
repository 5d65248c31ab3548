// A level for the hazard, progress and menu tests over the game's test scene: player preferences in a
// folder of the test's own, Online Center listing the game's achievements, the player with its controller,
// animated child and collider, the fader, the achievements object, named points and colliders, and the
// clock run in seconds.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Game/Tests/CharacterAnimator.h"
#include "Game/Tests/GameTestScene.h"

namespace GameTests
{
class LevelTestScene : public GameTestScene
{
protected:
    void SetUp() override;
    void TearDown() override;
    /// SetUp after the game's test scene: a fixture that installs more first calls this.
    void LevelTestSceneStart();

    /// "Player": a controller, a box collider, an audio source, and the animated child with the character's
    /// animator.
    QuarnEngine::GameObject* MakePlayer();
    /// A game object `name` at (x, y) with a box collider: what a trigger's message receives.
    QuarnEngine::Collider2D* MakeCollider(const char* name, float x = 0.0f, float y = 0.0f);
    /// A bare game object `name` at (x, y, z).
    QuarnEngine::GameObject* MakePoint(const char* name, float x, float y, float z = 0.0f);
    /// The "Fader" object's screen fader.
    Game::ScreenFader* MakeFader();
    /// The achievements object and its reporter, signed in.
    Game::OnlineCenterAchievements* MakeAchievements();
    /// An audio source on the object of a behaviour.
    void AddAudioSource(QuarnEngine::Component* owner);
    /// Makes `child` a child of `parent`.
    static void SetParent(QuarnEngine::GameObject* child, QuarnEngine::GameObject* parent);

    /// An animator on `go` playing the test prop controller, which declares every prop parameter of the game.
    QuarnEngine::Animator* AddPropAnimator(QuarnEngine::GameObject* go);
    /// A parameter of the player's animator (a trigger: set and not yet taken).
    bool PlayerParam(const char* name) const { return CharacterAnimator::Bool(m_PlayerAnimator, name); }

    /// Runs frames until the clock has advanced by `seconds` (rounded to whole frames).
    void RunSeconds(double seconds);
    /// Runs frames until the clock reads `seconds` since the last MarkTime.
    void RunUntil(double seconds);
    void MarkTime() { m_Mark = m_Now; }

    /// Delivers every queued Online Center answer.
    static void DeliverAnswers();

    /// Preference helpers.
    static int32_t PrefInt(const std::string& key);
    static void SetPrefInt(const std::string& key, int32_t value);
    static float PrefFloat(const std::string& key);
    static void SetPrefFloat(const std::string& key, float value);
    static bool HasPref(const std::string& key);

    /// Whether a log line contains `text`, and how many do.
    bool Logged(const std::string& text) const { return LoggedCount(text) > 0; }
    int LoggedCount(const std::string& text) const;
    /// The line the engine logs when a script asks for the scene `name`, which no test builds.
    static std::string SceneRequest(const std::string& name);

    /// The achievement ids reported complete so far.
    static std::vector<std::string> Reported();

    QuarnEngine::GameObject* m_Player = nullptr;
    QuarnEngine::Collider2D* m_PlayerCollider = nullptr;
    Game::KitCharacterController* m_Controller = nullptr;
    /// The animator on the player's animated child.
    QuarnEngine::Animator* m_PlayerAnimator = nullptr;
    std::unique_ptr<CharacterAnimator> m_Character;
    std::string m_Folder;
    double m_Mark = 0.0;
};
} // namespace GameTests
