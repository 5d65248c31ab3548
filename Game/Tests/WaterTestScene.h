// The water tests' scene: a water object with its mesh filter, renderer (a material over a 100 × 100 texture,
// so one texture repeat is one unit), shape builder, trigger box, audio source and body, and the bodies
// floated in it.
#pragma once

#include <functional>
#include <vector>

#include "Game/Tests/GameTestScene.h"

namespace GameTests
{
class WaterScene : public GameTestScene
{
protected:
    void SetUp() override;
    void TearDown() override;

    /// The water object with its builder, its handles those of the rectangle (left, bottom)-(right, top).
    Game::WaterShapeBuilder* MakeBuilder(float left, float bottom, float right, float top,
                                         const std::function<void(Game::WaterShapeBuilder&)>& edit = {});
    /// The builder's mesh rebuilt and a water body woken over it; `edit` sets the body's fields first.
    Game::WaterBody* MakeWater(float left, float bottom, float right, float top,
                               const std::function<void(Game::WaterBody&)>& edit = {});
    /// A body of `size` at `position` with a box collider and a Rigidbody2D.
    QuarnEngine::Collider2D* MakeBox(const char* name, QuarnEngine::Vector2 position, QuarnEngine::Vector2 size);

    /// A game object with a mesh renderer (a splash effect's stand-in).
    QuarnEngine::GameObject* NewRenderedObject(const char* name) { return NewObjectWith(name, "MeshRenderer"); }
    /// A game object with a Transform and the engine component of that class name.
    QuarnEngine::GameObject* NewObjectWith(const char* name, const char* component);
    std::vector<QuarnEngine::Vector3> MeshVertices() const;
    std::vector<QuarnEngine::Vector2> MeshUvs() const;
    std::vector<int32_t> MeshTriangles() const;

    QuarnEngine::GameObject* m_WaterObject = nullptr;
    QuarnEngine::Mesh* m_Mesh = nullptr;
    Game::WaterShapeBuilder* m_Builder = nullptr;
    Game::WaterBody* m_Water = nullptr;
};

/// The puzzles' scene: the same objects, players and 2D world.
class PuzzleScene : public WaterScene
{
};

template <class T>
T* AddComponentTo(QuarnEngine::GameObject* go)
{
    return static_cast<T*>(static_cast<void*>(go->AddComponent(tollan::GetTypeObject(tollan::GetClassType(T::ManagedClass()))).Get()));
}

QuarnEngine::GameObject* NewNamedObject(const char* name);
} // namespace GameTests
