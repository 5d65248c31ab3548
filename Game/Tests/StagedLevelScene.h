// The level test scene of the puzzles, traps and sequences: behaviours of the game's classes added to
// objects built beforehand (so that their Awake finds their children) and run by the scene's frames, and
// components of either image added by class.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "Game/Tests/LevelTestScene.h"
#include "Runtime/Meshes/Renderer/Renderer.h"
#include "Runtime/Objects/Lifecycle/AddComponent.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"

namespace GameTests
{
class StagedLevelScene : public LevelTestScene
{
protected:
    /// A behaviour of the game's class T on an existing object, run by the scene's frames.
    template <class T>
    T* AddRun(QuarnEngine::GameObject* owner)
    {
        std::string error;
        auto* behaviour =
            dynamic_cast<::MonoBehaviour*>(AddComponent(NativeOf(owner), ::MonoBehaviour::kClassID, T::ManagedClass(), &error));
        EXPECT_NE(behaviour, nullptr) << error;
        if (behaviour == nullptr)
            return nullptr;
        m_Behaviours.push_back(behaviour);
        return static_cast<T*>(static_cast<void*>(behaviour->GetInstance()));
    }
    /// The native game object behind a managed one.
    static Quarn::GameObject* NativeOf(QuarnEngine::GameObject* object)
    {
        return static_cast<Quarn::GameObject*>(::Object::IDToPointer(object->GetInstanceID()));
    }
    /// Whether the renderer of `object` is enabled (false when it has none).
    static bool RendererEnabled(QuarnEngine::GameObject* object)
    {
        auto* renderer = static_cast<::Renderer*>(NativeOf(object)->FindComponentDerivedFrom(::Renderer::kClassID));
        return renderer != nullptr && renderer->GetEnabled();
    }
    /// A component of the managed class T on `owner`, which the scene's frames do not run.
    template <class T>
    static T* AddTo(QuarnEngine::GameObject* owner)
    {
        return static_cast<T*>(
            static_cast<void*>(owner->AddComponent(tollan::GetTypeObject(tollan::GetClassType(T::ManagedClass()))).Get()));
    }
};
} // namespace GameTests
