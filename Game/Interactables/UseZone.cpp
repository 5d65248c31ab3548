// The interactables' shared steps over the input kit, the engine's input, the virtual-input registry, the
// game's switches and the main camera.
#include "Game/Interactables/UseZone.h"

#include "Game/Game.h"
#include "Game/GameData.h"
#include "Game/Input/InputData.h"
#include "Game/Interactables/InteractableData.h"

namespace Game::UseZone
{
using namespace QuarnEngine;

InputKitPlayer* KitPlayer(int32_t id)
{
    return (Ref<InputKitPlayerRegistry>(InputKit::Players())->PlayerById(id)).Get();
}

bool KitInteractPressed(InputKitPlayer* player)
{
    return Ref<InputKitPlayer>(player)->ActionPressed(GAME_TEXT(kInteractAction));
}

bool EngineActionDown()
{
    return Input::GetButtonDown(GAME_TEXT(kActionButton));
}

bool EngineUseDown()
{
    return Input::GetButtonDown(GAME_TEXT(kUseButton));
}

bool VirtualActionDown()
{
    return VirtualInputRegistry::GetButtonDown(GAME_TEXT(kActionButton));
}

bool IsPlayer(Collider2D* other)
{
    tollan::String* name = Ref<Collider2D>(other)->get_gameObject()->get_name();
    return TextEquals(name, Data::kPlayerName);
}

void ClaimAction(bool claimed)
{
    GameFlags::Statics()->actionClaimed = claimed;
}

bool IsMobile()
{
    return GameFlags::Statics()->isMobile;
}

CameraShake* MainCameraShake()
{
    return (GetComponentOf<CameraShake>(Ref<Camera>(Camera::get_main()).Get())).Get();
}

void Shake(CameraShake* shake, float duration, float amount, float decrease)
{
    Ref<CameraShake>(shake)->Shake(duration, amount, decrease);
}

void SetRendererEnabled(GameObject* object, bool enabled)
{
    Ref<Renderer>(GetComponentOf<Renderer>(Ref<GameObject>(object).Get()))->set_enabled(enabled);
}

void Send(GameObject* target, tollan::String* message)
{
    Ref<GameObject>(target)->SendMessage(message, nullptr, SendMessageOptions::DontRequireReceiver);
}


Ref<AudioSource> OwnAudio(Ref<Component> self)
{
    return GetComponentOf<AudioSource>(self);
}
} // namespace Game::UseZone
