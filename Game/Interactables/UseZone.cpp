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

Ref<InputKitPlayer> KitPlayer(int32_t id)
{
    return InputKit::Players()->PlayerById(id);
}

bool KitInteractPressed(Ref<InputKitPlayer> player)
{
    return player->ActionPressed(GAME_TEXT(kInteractAction));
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
    // Same name as the engine's action button, so one constant serves both sources.
    return VirtualInputRegistry::GetButtonDown(GAME_TEXT(kActionButton));
}

bool IsPlayer(Ref<Collider2D> other)
{
    // The name is that of the collider's own object, so a player's child collider with another
    // name does not count.
    String* name = other->get_gameObject()->get_name();
    return TextEquals(name, Data::kPlayerName);
}

void ClaimAction(bool claimed)
{
    // A single flag for the whole game, not a count: the last call decides, whichever interactable
    // made it.
    GameFlags::Statics()->actionClaimed = claimed;
}

bool IsMobile()
{
    return GameFlags::Statics()->isMobile;
}

Ref<CameraShake> MainCameraShake()
{
    // Looked up on each call; the levers keep the result from Start and so stay with the camera
    // that was main then.
    return GetComponentOf<CameraShake>(Camera::get_main());
}

void Shake(Ref<CameraShake> shake, float duration, float amount, float decrease)
{
    shake->Shake(duration, amount, decrease);
}

void SetRendererEnabled(Ref<GameObject> object, bool enabled)
{
    GetComponentOf<Renderer>(object)->set_enabled(enabled);
}

void Send(Ref<GameObject> target, String* message)
{
    // A target without a method of that name is accepted silently.
    target->SendMessage(message, nullptr, SendMessageOptions::DontRequireReceiver);
}

Ref<AudioSource> OwnAudio(Ref<Component> self)
{
    return GetComponentOf<AudioSource>(self);
}
} // namespace Game::UseZone
