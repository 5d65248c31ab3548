// The test scene of the levers, interactables and movers: native components added to the game objects of
// the scene (audio sources, sprite renderers, 2D colliders and bodies), the player's
// collider for trigger messages, a key held for one frame, and positions read back.
#pragma once

#include <string>
#include <vector>

#include "Game/Tests/GameTestScene.h"
#include "ScriptingAPI/Core/TypedComponentLookup.h"
#include "Runtime/Objects/Lifecycle/AddComponent.h"
#include "Runtime/Objects/Scene/GameObject.h"

namespace GameTests
{
class MechanismScene : public GameTestScene
{
protected:
    void SetUp() override;
    void TearDown() override;

    /// The native game object behind a managed one.
    static Quarn::GameObject* Native(QuarnEngine::GameObject* object);
    /// Adds the native component N to `object` and returns its managed handle of class M.
    template <class N, class M>
    M* Add(QuarnEngine::GameObject* object)
    {
        std::string error;
        ::Object* component = AddComponent(Native(object), N::kClassID, nullptr, &error);
        EXPECT_NE(component, nullptr) << error;
        return component != nullptr ? Handle<M>(component) : nullptr;
    }
    /// A behaviour of the game's class T added to an existing game object, run by the scene's frames.
    template <class T>
    T* AddBehaviourTo(QuarnEngine::GameObject* object)
    {
        return static_cast<T*>(static_cast<void*>(AddBehaviourToObject(object, T::ManagedClass())));
    }
    tollan::Object* AddBehaviourToObject(QuarnEngine::GameObject* object, tollan::Class* klass);
    /// An audio source (not playing on awake) on `object`.
    QuarnEngine::AudioSource* AddAudio(QuarnEngine::GameObject* object);
    /// A sprite renderer on `object`.
    QuarnEngine::SpriteRenderer* AddSprite(QuarnEngine::GameObject* object);
    /// A trigger box on `object`.
    QuarnEngine::BoxCollider2D* AddBox(QuarnEngine::GameObject* object);
    /// A body on `object`.
    QuarnEngine::Rigidbody2D* AddBody(QuarnEngine::GameObject* object);

    /// A particle system on `object`, stopped (it does not play on awake).
    QuarnEngine::ParticleSystem* AddParticles(QuarnEngine::GameObject* object);
    /// The legacy animation that the button scripts play, on `object`.
    void AddAnimation(QuarnEngine::GameObject* object);
    /// Whether the renderer of `object` is enabled (false when it has none).
    static bool RendererOn(QuarnEngine::GameObject* object);

    /// The player "Player" with a box collider (made on first use), for trigger messages.
    QuarnEngine::Collider2D* PlayerCollider();
    /// Another object's collider, named `name`.
    QuarnEngine::Collider2D* OtherCollider(const char* name);

    /// A frame of the scene with the fixed clock kept at the frame's time, as the player loop keeps it, so that
    /// steps scheduled by name fall due at the time they were asked for.
    void RunFrame(const std::function<void()>& afterUpdate = {});
    /// Holds `key` down for the next frame only (GetKeyDown true in it).
    void PressKeyInNextFrame(int32_t key);
    /// Runs frames for `seconds` of game time.
    void RunSeconds(double seconds);

    /// The local and world position of a transform.
    static QuarnEngine::Vector3 LocalOf(QuarnEngine::Component* component);
    static QuarnEngine::Vector3 WorldOf(QuarnEngine::Component* component);
    static void PlaceLocal(QuarnEngine::Component* component, float x, float y, float z = 0.0f);

    QuarnEngine::Collider2D* m_Player = nullptr;
    /// Game objects given an audio source: destroyed whole before the scene's objects go one by one, since a
    /// source's release walks the components beside it.
    std::vector<QuarnEngine::GameObject*> m_AudioObjects;
    /// The main camera's shake.
    Game::CameraShake* m_Shake = nullptr;
    int32_t m_PressedKey = -1;
};

/// Key codes the scripts' buttons are mapped to: the kit's interact, the engine's action and use buttons.
constexpr int32_t kKeyE = 101;
constexpr int32_t kLeftCtrl = 306;
constexpr int32_t kLeftShift = 304;
} // namespace GameTests
