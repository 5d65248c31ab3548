// The mechanism probe: level 1's lever, lamp, lift, door, falling platform and elevator as the game's scripts see them, every 30
// frames while the level is loaded.
#include <cstdio>

#include "Classes/Tests/PlayerChecks/PlayerChecks.h"
#include "Platform/Tollan/String.h"
#include "ScriptingAPI/Core/TypedComponentLookup.h"

namespace PlayerChecks
{
namespace
{
QuarnEngine::GameObject* FindProbed(const char* name)
{
    return QuarnEngine::GameObject::Find(tollan::NewString(name)).Get();
}

QuarnEngine::Vector3 ProbedPosition(QuarnEngine::GameObject* object)
{
    return object != nullptr ? object->get_transform()->get_position() : QuarnEngine::Vector3{};
}
} // namespace

void MechanismProbe::Update()
{
    if (QuarnEngine::Time::get_frameCount() % 30 != 0)
        return;
    QuarnEngine::GameObject* leverObject = FindProbed("Lever");
    auto lever = leverObject != nullptr ? QuarnEngine::GetComponentOf<Game::Lever>(leverObject) : nullptr;
    QuarnEngine::GameObject* handle = FindProbed("Lever Handle");
    QuarnEngine::GameObject* lampObject = FindProbed("Lamp");
    auto lamp = lampObject != nullptr ? QuarnEngine::GetComponentOf<Game::Lamp>(lampObject) : nullptr;
    if (lever == nullptr || handle == nullptr || lamp == nullptr)
        return;
    // The handle's angle about z in (-180, 180].
    float angle = handle->get_transform()->get_eulerAngles().z;
    if (angle > 180.0f)
        angle -= 360.0f;
    // The falling platform is gone once the pit below has caught it.
    QuarnEngine::GameObject* falling = FindProbed("Falling Platform");
    char fall[32] = "fall gone";
    if (falling != nullptr)
        std::snprintf(fall, sizeof fall, "fall y %.2f", double(ProbedPosition(falling).y));
    char line[192];
    std::snprintf(line, sizeof line, "mechanisms: lever %d usable %d handle %.0f lamp %d lift x %.2f door y %.2f %s elevator y %.2f",
                  int(lever->on), int(lever->usable), double(angle), int(lamp->on), double(ProbedPosition(FindProbed("Lift")).x),
                  double(ProbedPosition(FindProbed("Door")).y), fall,
                  double(ProbedPosition(FindProbed("Platform")).y));
    QuarnEngine::Debug::Log(tollan::NewString(line));
}
} // namespace PlayerChecks
