// The game behaviours' test scene: the object model, the managed runtime with "QuarnEngine.dll" and
// "Game.dll", the clock, delayed calls and input, and behaviours of the game's classes on game objects of
// their own, run frame by frame as the player loop runs them. Scripts' exceptions and log lines are kept.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Game/Game.h"
#include "ScriptingAPI/SDK/Script.h"
#include "ScriptingAPI/Tests/ObjectApiFixture.h"

class DelayedCallManager;
class InputManager;
class Physics2DManager;
class Physics2DSettings;
class MonoBehaviour;
class TimeManager;
namespace Quarn
{
class GameObject;
}

namespace GameTests
{
/// One line the engine logged while a test ran; `exception` for a script's exception entry.
struct LoggedLine
{
    std::string message;
    bool exception = false;
};

class GameTestScene : public EngineApiTests::ObjectApiFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    /// A new game object `name` with a Transform and a behaviour of `klass` (a Game.dll class); its managed
    /// instance, awake. Null (a failure) when it cannot be added.
    template <class T>
    T* AddBehaviour(const char* name)
    {
        return static_cast<T*>(static_cast<void*>(AddBehaviourOfClass(name, T::ManagedClass())));
    }
    tollan::Object* AddBehaviourOfClass(const char* name, tollan::Class* klass);
    /// A bare game object with a Transform, as the engine API sees it.
    QuarnEngine::GameObject* AddGameObject(const char* name);

    /// A 2D physics world (its settings at their defaults), stepped by the frames' fixed steps.
    void InstallPhysics2D();
    /// The main camera: a game object tagged as the main camera with a Camera, as the engine API sees it.
    QuarnEngine::GameObject* AddMainCamera();

    /// One frame of the clock's nominal step (deltaTime 0.02 s): `fixedSteps` fixed steps (the behaviours'
    /// FixedUpdate, then the 2D world's step when one is installed), Update of each behaviour in the order
    /// they were added (Start first for one not started yet), the delayed calls, LateUpdate, the end of the
    /// input frame. The frame count goes up by one. `afterUpdate` runs after the behaviours' Update, where a
    /// script would read this frame's input.
    void RunFrame(const std::function<void()>& afterUpdate = {}, int fixedSteps = 1);
    /// Seconds each frame advances the clock.
    static constexpr double kFrameSeconds = 0.02;
    /// A key of the engine's input goes down or up before the next frame.
    void SetKey(int32_t code, bool down);
    /// The engine's frame count of the frame last run.
    int32_t Frame() const { return m_Frame; }

    /// The script exceptions logged since the test began (or since the last ClearLog).
    std::vector<std::string> Exceptions() const;
    /// The plain log lines (Debug.Log, errors) since the test began.
    std::vector<std::string> LogLines() const;
    void ClearLog();

    TimeManager* m_Time = nullptr;
    DelayedCallManager* m_Delayed = nullptr;
    InputManager* m_Input = nullptr;
    Physics2DManager* m_World = nullptr;
    Physics2DSettings* m_PhysicsSettings = nullptr;
    std::vector<::MonoBehaviour*> m_Behaviours;
    int32_t m_Frame = 0;
    double m_Now = 0.0;
    double m_FixedNow = 0.0;
};

/// The managed exception `call` raised, as "Namespace.Name", or "" when it raised none.
std::string RaisedBy(const std::function<void()>& call);
} // namespace GameTests
