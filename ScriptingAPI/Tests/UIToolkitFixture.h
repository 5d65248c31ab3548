// The UI toolkit tests' scene: the engine API fixture with the clock and delayed calls (coroutines resume
// there), components of the engine image's UI classes on game objects of their own, and the log lines and
// script exceptions kept.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ScriptingAPI/SDK/Script.h"
#include "ScriptingAPI/Tests/ObjectApiFixture.h"

class DelayedCallManager;
class TimeManager;

namespace EngineApiTests
{
/// One logged line: its text and its log mode bits.
struct UILogged
{
    std::string message;
    int32_t mode = 0;
};

class UIToolkitFixture : public ObjectApiFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    /// A new game object `name` with a Transform and a component of the managed class T; its instance.
    template <class T>
    T* AddUIComponent(const char* name)
    {
        return static_cast<T*>(static_cast<void*>(AddComponentOfClass(name, T::ManagedClass())));
    }
    tollan::Object* AddComponentOfClass(const char* name, tollan::Class* klass);
    /// A new game object `name` with a RectTransform, under `parent` when given; its rect transform.
    QuarnEngine::RectTransform* AddRect(const char* name, QuarnEngine::Transform* parent = nullptr);
    /// A component of the managed class T added to the game object of `rect`.
    template <class T>
    T* AddTo(QuarnEngine::Component* rect)
    {
        return static_cast<T*>(static_cast<void*>(AddComponentTo(rect, T::ManagedClass())));
    }
    tollan::Object* AddComponentTo(QuarnEngine::Component* on, tollan::Class* klass);

    /// One frame: the frame count and time go on by 0.02 s, then the delayed calls after Update (coroutines).
    void RunFrame();

    /// The lines scripts logged as errors since the test began.
    std::vector<std::string> Errors() const;
    /// The lines logged as warnings.
    std::vector<std::string> Warnings() const;
    /// The script exceptions logged.
    std::vector<std::string> Exceptions() const;
    void ClearLog();

    TimeManager* m_Time = nullptr;
    DelayedCallManager* m_Delayed = nullptr;
    int32_t m_Frame = 0;
};

} // namespace EngineApiTests
