// The pool probe: level 2's floating crates, its water's level and surface, its splash effects, and the
// six-switch panel with the door it opens, as the game's scripts see them.
#include <cstdio>

#include "Classes/Tests/PlayerChecks/PlayerChecks.h"
#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/String.h"
#include "ScriptingAPI/Core/TypedComponentLookup.h"

namespace PlayerChecks
{
namespace
{
QuarnEngine::GameObject* FindPooled(const char* name)
{
    return QuarnEngine::GameObject::Find(tollan::NewString(name)).Get();
}

double PooledHeight(const char* name)
{
    QuarnEngine::GameObject* object = FindPooled(name);
    return object != nullptr ? double(object->get_transform()->get_position().y) : 0.0;
}

/// The surface vertex's world height at `column`, or 0 past the water's columns.
double SurfaceHeight(Game::WaterBody& water, int32_t column)
{
    if (water.vertices == nullptr || column >= water.columnCount ||
        int64_t(water.columnCount) + column >= int64_t(tollan::GetArrayLength(water.vertices.Get())))
        return 0.0;
    const auto* vertices = static_cast<const QuarnEngine::Vector3*>(tollan::GetArrayData(water.vertices.Get()));
    const QuarnEngine::Vector3 local = vertices[water.columnCount + column];
    return double(water.get_transform()->TransformPoint(local).y);
}
} // namespace

void PoolProbe::Update()
{
    QuarnEngine::GameObject* waterObject = FindPooled("Water");
    auto water = waterObject != nullptr ? QuarnEngine::GetComponentOf<Game::WaterBody>(waterObject) : nullptr;
    if (water == nullptr)
        return;
    // The splash effects are parented to the water as they appear and go a second later.
    QuarnEngine::Transform* waterTransform = waterObject->get_transform().Get();
    const int32_t children = waterTransform->get_childCount();
    char line[160];
    for (int32_t i = splashes; i < children; ++i)
    {
        const QuarnEngine::Vector3 at = waterTransform->GetChild(i)->get_position();
        std::snprintf(line, sizeof line, "pool: splash at x %.2f y %.2f", double(at.x), double(at.y));
        QuarnEngine::Debug::Log(tollan::NewString(line));
    }
    splashes = children;
    if (QuarnEngine::Time::get_frameCount() % 30 != 0)
        return;
    std::snprintf(line, sizeof line, "pool: crates y %.3f %.3f level %.3f surface %.3f %.3f %.3f", PooledHeight("Crate A"),
                  PooledHeight("Crate B"), double(water->surfaceWorldPoint.y), SurfaceHeight(*water, 3),
                  SurfaceHeight(*water, 15), SurfaceHeight(*water, 27));
    QuarnEngine::Debug::Log(tollan::NewString(line));
    // The driver of the panel's cursor stays awake while the panel is hidden.
    QuarnEngine::GameObject* driverObject = FindPooled("Switch Panel Cursor");
    auto driver = driverObject != nullptr ? QuarnEngine::GetComponentOf<Game::SwitchPanel>(driverObject) : nullptr;
    Game::SixSwitchPuzzle* puzzle = driver != nullptr ? (driver->puzzle).Get() : nullptr;
    if (puzzle == nullptr || driver->panel == nullptr)
        return;
    QuarnEngine::GameObject* door = FindPooled("Switch Door");
    QuarnEngine::Transform* leaf = door != nullptr ? (door->get_transform()->Find(tollan::NewString("Door"))).Get() : nullptr;
    std::snprintf(line, sizeof line, "switches: on %d%d%d%d%d%d open %d solved %d door y %.2f", int(puzzle->switchOn1),
                  int(puzzle->switchOn2), int(puzzle->switchOn3), int(puzzle->switchOn4), int(puzzle->switchOn5),
                  int(puzzle->switchOn6), int(driver->panel->get_activeSelf()), int(puzzle->solved),
                  leaf != nullptr ? double(leaf->get_position().y) : 0.0);
    QuarnEngine::Debug::Log(tollan::NewString(line));
}
} // namespace PlayerChecks
