// The action-button interactables: a message-sending zone that claims the action, a two-prompt switch and an
// animated button with its marker.
#include "Game/Game.h"
#include "Game/Interactables/InteractableData.h"
#include "Game/Interactables/UseZone.h"

namespace Game
{
using namespace QuarnEngine;

namespace
{
/// Plays `clip` on the behaviour's own audio source (required).
void PlayZoneClip(Component* self, AudioClip* clip)
{
    // All of a zone's sounds share this one source, so a new clip takes the place of the one still
    // playing.
    Ref<AudioSource> source = UseZone::OwnAudio(self);
    source->set_clip(clip);
    source->PlayNow();
}

/// `ControlLock::locked` of the lock object (a missing object or lock raises).
bool ReadControlLock(GameObject* lockObject)
{
    Ref<ControlLock> lock = GetComponentOf<ControlLock>(lockObject);
    return lock->locked;
}
} // namespace

void ActionInteractable::Start()
{
    inputPlayer = UseZone::KitPlayer(inputPlayerId);
    // The lock is copied once at the start; a later change of the ControlLock does not reach this
    // field.
    locked = ReadControlLock(controlLockObject.Get());
    cameraShake = UseZone::MainCameraShake();
}

void ActionInteractable::Update()
{
    if ((UseZone::KitInteractPressed(inputPlayer.Get()) || UseZone::EngineActionDown()) && inZone)
    {
        Use();
        // Without this return, a virtual press in the same frame as a key press would use the zone
        // twice.
        return;
    }
    if (UseZone::VirtualActionDown() && inZone)
        Use();
}

void ActionInteractable::Use()
{
    PlayZoneClip(this, useSound.Get());
    // The message carries the zone's own game object, as a control panel's opening asks of its sender; a
    // receiver without parameters is called without it.
    target->SendMessage(message, get_gameObject().Get(), SendMessageOptions::DontRequireReceiver);
    if (shakeOnUse)
        UseZone::Shake(cameraShake.Get(), shakeDuration, shakeAmount, shakeDecrease);
}

// Claims the action for this zone and hides the idle marker; the exit handler undoes both, so the
// two must stay in step.
void ActionInteractable::OnTriggerEnter2D(Ref<Collider2D> other)
{
    if (!UseZone::IsPlayer(other.Get()))
        return;
    PlayZoneClip(this, zoneSound.Get());
    inZone = true;
    UseZone::SetRendererEnabled(idleMarker.Get(), false);
    UseZone::ClaimAction(true);
}

void ActionInteractable::OnTriggerExit2D(Ref<Collider2D> other)
{
    if (!UseZone::IsPlayer(other.Get()))
        return;
    PlayZoneClip(this, zoneSound.Get());
    inZone = false;
    UseZone::SetRendererEnabled(idleMarker.Get(), true);
    UseZone::ClaimAction(false);
}

void ActionSwitch::Start()
{
    inputPlayer = UseZone::KitPlayer(inputPlayerId);
    locked = ReadControlLock(controlLockObject.Get());
}

void ActionSwitch::Update()
{
    // The message goes out whether or not the switch is locked; the lock only decides which prompt
    // is shown.
    if ((UseZone::KitInteractPressed(inputPlayer.Get()) && inZone) || (UseZone::EngineUseDown() && inZone))
        UseZone::Send(target.Get(), GAME_TEXT(kSwitchMessage));
}

void ActionSwitch::PlayerEntered()
{
    inZone = true;
    UseZone::SetRendererEnabled(idleMarker.Get(), false);
    UseZone::SetRendererEnabled((locked ? promptB : promptA).Get(), true);
}

void ActionSwitch::PlayerLeft()
{
    inZone = false;
    // The prompt is picked by the same test as on entry, so the one that was shown is the one
    // hidden, as long as `locked` has not changed between.
    UseZone::SetRendererEnabled(idleMarker.Get(), true);
    UseZone::SetRendererEnabled((locked ? promptB : promptA).Get(), false);
}

void ButtonActivator::Construct()
{
    MonoBehaviour::Construct();
    resetDelay = 5.0f;
}

void ButtonActivator::Start()
{
    locked = ReadControlLock(controlLockObject.Get());
}

namespace
{
void ActivateButton(ButtonActivator* button)
{
    UseZone::SetRendererEnabled(button->marker.Get(), true);
    UseZone::SetRendererEnabled((button->locked ? button->promptB : button->promptA).Get(), false);
    // Set before the end step is scheduled; it blocks a second activation until EndActivation
    // clears it after resetDelay, 5 seconds unless set otherwise.
    button->activated = true;
    Ref<Animation> animation = GetComponentOf<Animation>(button->animationObject);
    animation->PlayDefaultMode(GAME_TEXT(kButtonClip));
    button->Invoke(GAME_TEXT(kEndActivationStep), button->resetDelay);
}
} // namespace

void ButtonActivator::Update()
{
    // The player's own press works only on an unlocked button. Use covers the locked one, so for
    // any state of the lock just one of the two ways can activate it.
    if (!locked && UseZone::EngineUseDown() && !activated && inZone)
        ActivateButton(this);
}

void ButtonActivator::Use()
{
    if (locked && !activated && inZone)
        ActivateButton(this);
}

void ButtonActivator::EndActivation()
{
    // A player still in the zone gets the marker hidden again, as on entry. If he has left, it
    // stays visible, as PlayerLeft would have it.
    if (inZone)
        UseZone::SetRendererEnabled(marker.Get(), false);
    activated = false;
}

void ButtonActivator::PlayerEntered()
{
    inZone = true;
    // While an activation runs, the marker and prompts are left as ActivateButton set them. Since
    // inZone is already set, EndActivation will hide the marker if the player is still there.
    if (activated)
        return;
    UseZone::SetRendererEnabled(marker.Get(), false);
    UseZone::SetRendererEnabled((locked ? promptB : promptA).Get(), true);
}

void ButtonActivator::PlayerLeft()
{
    inZone = false;
    UseZone::SetRendererEnabled(marker.Get(), true);
    UseZone::SetRendererEnabled((locked ? promptB : promptA).Get(), false);
}
} // namespace Game
