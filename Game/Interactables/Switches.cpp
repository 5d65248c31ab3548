// The swing, rotary and local rotary levers, the behaviour-blocking zone and the prompt animation switch.
#include "Game/Game.h"
#include "Game/Interactables/InteractableData.h"
#include "Game/Interactables/UseZone.h"
#include "Game/Movers/MoverPlacement.h"

namespace Game
{
using namespace QuarnEngine;

namespace
{
/// Eases `mover` toward the position of the point of the lever's state.
void EaseSwitchMover(MonoBehaviour* lever, Ref<GameObject> mover, Ref<GameObject> point, float rate)
{
    Ref<Transform> moved = mover->get_transform();
    // Read each frame, so a point that itself moves is followed.
    const Vector3 goal = point->get_transform()->get_position();
    Placement::SetWorld3D(lever, moved.Get(), Vector3::Lerp(moved->get_position(), goal, Time::get_deltaTime() * rate));
}

/// Eases a handle's world or local rotation toward `goal`.
void EaseSwitchHandle(MonoBehaviour* lever, Ref<GameObject> handle, Quaternion goal, float rate, bool local)
{
    Ref<Transform> turned = handle->get_transform();
    // The start must be read in the same space the result is written in; mixing the two would make
    // the handle jump under a rotated parent.
    const Quaternion from = local ? turned->get_localRotation() : turned->get_rotation();
    Placement::SetRotation(lever, turned.Get(), Quaternion::Slerp(from, goal, Time::get_deltaTime() * rate), local);
}

/// The engine action button or, on mobile, the virtual one; when that fails, the kit's interact action.
bool RotaryPressed(bool isMobile, InputKitPlayer* kitPlayer)
{
    // Only one of the two buttons is read, chosen by platform, unlike the kit's action, which
    // counts on both.
    const bool button = isMobile ? UseZone::VirtualActionDown() : UseZone::EngineActionDown();
    return button || UseZone::KitInteractPressed(kitPlayer);
}

/// The rotary levers' message step: the send logged with the target's name, or the missing target logged.
void RotaryMessage(MonoBehaviour* lever, GameObject* target, String* message)
{
    if (Exists(target))
    {
        // The target's name is read only inside the Exists branch, so a missing target never
        // reaches it.
        Debug::Log(Concat(GAME_TEXT(kRotarySendPrefix), message, GAME_TEXT(kRotarySendMiddle), target->get_name()));
        UseZone::Send(target, message);
        return;
    }
    Debug::Log(Concat(GAME_TEXT(kRotaryNoTargetPrefix), lever->get_gameObject()->get_name()));
}
} // namespace

void SwingLever::Construct()
{
    MonoBehaviour::Construct();
    easeRate = 5.0f;
    // A swing lever can be pulled from the start; the rotary levers' Construct methods leave this
    // field alone.
    ready = true;
    cooldown = 4.0f;
    anglesOff = Vector3{0.0f, 0.0f, 60.0f};
    anglesOn = Vector3{0.0f, 0.0f, 90.0f};
}

void SwingLever::Start()
{
    inputPlayer = UseZone::KitPlayer(inputPlayerId);
    isMobile = UseZone::IsMobile();
}

void SwingLever::Update()
{
    // The timer runs on its own and Toggle does not restart it. With a cooldown of 4, a pull made
    // 3 s into a period swings back after 1 s, one made at its start after nearly 4.
    timer -= Time::get_deltaTime();
    if (timer < 0.0f)
    {
        timer = cooldown;
        ready = true;
        // The lever returns by itself here, without a sound or a message to the target.
        on = false;
    }
    // Mobile reads the kit's action alone; elsewhere the use button comes first and the kit
    // second. The else chain allows one Toggle a frame.
    if (isMobile)
    {
        if (UseZone::KitInteractPressed(inputPlayer.Get()) && inZone && ready)
            Toggle();
    }
    else if (UseZone::EngineUseDown() && inZone && ready)
        Toggle();
    else if (UseZone::KitInteractPressed(inputPlayer.Get()) && inZone && ready)
        Toggle();

    Ref<Transform> turned = handle->get_transform();
    // The angles are blended as plain numbers with no wrap at 360. That suits goals of 60 and 90;
    // a negative goal could read back as its positive equivalent and send the handle the long way
    // round.
    const Vector3 angles =
        Vector3::Lerp(turned->get_eulerAngles(), on ? anglesOn : anglesOff, Time::get_deltaTime() * easeRate);
    Placement::SetEuler(this, turned.Get(), angles);
    EaseSwitchMover(this, mover.Get(), (on ? pointOn : pointOff).Get(), easeRate);
}

void SwingLever::Toggle()
{
    if (!ready || (oneShot && used))
        return;
    used = true;
    // Blocks further pulls until the timer in Update runs out or MakeReady is called.
    ready = false;
    UseZone::OwnAudio(this)->PlayNow();
    // Update's timer clears on together with setting ready, so this branch is reached only when
    // MakeReady has rearmed a lever that is still on. It switches off without a message.
    if (on)
    {
        on = false;
        return;
    }
    on = true;
    if (Exists(target))
        UseZone::Send(target.Get(), message);
}

void SwingLever::OnTriggerEnter2D(Ref<Collider2D> other)
{
    if (UseZone::IsPlayer(other.Get()))
        inZone = true;
}

void SwingLever::OnTriggerExit2D(Ref<Collider2D> other)
{
    if (UseZone::IsPlayer(other.Get()))
        inZone = false;
}

// Leaves the timer and the on state as they are, so the next pull may be the one that switches
// off.
void SwingLever::MakeReady()
{
    ready = true;
}

void RotaryLever::Construct()
{
    MonoBehaviour::Construct();
    easeRate = 5.0f;
    rotationOff = Quaternion::get_identity();
    rotationOn = Quaternion::get_identity();
}

void RotaryLever::Start()
{
    inputPlayer = UseZone::KitPlayer(inputPlayerId);
    isMobile = UseZone::IsMobile();
    // Start overwrites the identity rotations from Construct, so the turn runs from 0 to -35
    // degrees whatever was set before.
    rotationOff = Quaternion::Euler(0.0f, 0.0f, 0.0f);
    rotationOn = Quaternion::Euler(0.0f, 0.0f, -35.0f);
    cameraShake = UseZone::MainCameraShake();
}

void RotaryLever::Update()
{
    if (RotaryPressed(isMobile, inputPlayer.Get()) && inZone && ready)
        Toggle();
    // World rotation, so the handle ignores its parent's turn; LocalRotaryLever eases the local
    // one instead.
    EaseSwitchHandle(this, handle.Get(), on ? rotationOn : rotationOff, easeRate, false);
    EaseSwitchMover(this, mover.Get(), (on ? pointOn : pointOff).Get(), easeRate);
}

// Does not clear ready, so there is no cooldown: once MakeReady has been called, only oneShot
// limits the pulls. Both directions send the same message, whereas SwingLever sends only when
// switching on.
void RotaryLever::Toggle()
{
    if (!ready || (oneShot && used))
        return;
    used = true;
    if (shakeOnToggle)
        UseZone::Shake(cameraShake.Get(), shakeDuration, shakeAmount, shakeDecrease);
    UseZone::OwnAudio(this)->PlayNow();
    on = !on;
    RotaryMessage(this, target.Get(), message);
}

void RotaryLever::OnTriggerEnter2D(Ref<Collider2D> other)
{
    if (UseZone::IsPlayer(other.Get()))
        inZone = true;
    UseZone::ClaimAction(true);
}

void RotaryLever::OnTriggerExit2D(Ref<Collider2D> other)
{
    if (UseZone::IsPlayer(other.Get()))
        inZone = false;
    UseZone::ClaimAction(false);
}

void RotaryLever::MakeReady()
{
    ready = true;
}

// Presses are ignored until the player enters again. The action claim is left to the trigger
// methods.
void RotaryLever::LeaveZone()
{
    inZone = false;
}

void LocalRotaryLever::Construct()
{
    MonoBehaviour::Construct();
    easeRate = 5.0f;
    cooldown = 1.0f;
    rotationOff = Quaternion::get_identity();
    rotationOn = Quaternion::get_identity();
}

void LocalRotaryLever::Start()
{
    inputPlayer = UseZone::KitPlayer(inputPlayerId);
    isMobile = UseZone::IsMobile();
    rotationOff = Quaternion::Euler(0.0f, 0.0f, 0.0f);
    rotationOn = Quaternion::Euler(0.0f, 0.0f, -35.0f);
    cameraShake = UseZone::MainCameraShake();
}

void LocalRotaryLever::Update()
{
    if (RotaryPressed(isMobile, inputPlayer.Get()) && inZone && ready)
        Toggle();
    EaseSwitchHandle(this, handle.Get(), on ? rotationOn : rotationOff, easeRate, true);
    EaseSwitchMover(this, mover.Get(), (on ? pointOn : pointOff).Get(), easeRate);
}

void LocalRotaryLever::Toggle()
{
    // There is no one-shot test here; the cooldown is the only limit.
    if (!ready)
        return;
    // With the default cooldown of 1 s, a press at 0 is taken and one at 0.6 is dropped.
    ready = false;
    // The cooldown ends by making the lever ready again.
    Invoke(GAME_TEXT(kLeverCooldownStep), cooldown);
    UseZone::OwnAudio(this)->PlayNow();
    if (shakeOnToggle)
        UseZone::Shake(cameraShake.Get(), shakeDuration, shakeAmount, shakeDecrease);
    on = !on;
    RotaryMessage(this, target.Get(), message);
}

void LocalRotaryLever::OnTriggerEnter2D(Ref<Collider2D> other)
{
    if (!UseZone::IsPlayer(other.Get()))
        return;
    inZone = true;
    UseZone::ClaimAction(true);
}

void LocalRotaryLever::OnTriggerExit2D(Ref<Collider2D> other)
{
    if (!UseZone::IsPlayer(other.Get()))
        return;
    inZone = false;
    UseZone::ClaimAction(false);
}

void LocalRotaryLever::MakeReady()
{
    ready = true;
}

// Ends the cooldown early and turns the lever over without sound, shake or message. A MakeReady
// already scheduled by Toggle stays pending.
void LocalRotaryLever::ReadyAndFlip()
{
    ready = true;
    on = !on;
}

// Changes the state alone; Update then eases the handle and the mover to the other side.
void LocalRotaryLever::Flip()
{
    on = !on;
}

void LocalRotaryLever::LeaveZone()
{
    inZone = false;
}

void BehaviourBlockZone::Start() {}

void BehaviourBlockZone::Update()
{
    // Written every frame, so while this zone updates, a change made to the behaviour's enabled
    // state from elsewhere is soon overwritten.
    blockedBehaviour->set_enabled(!inZone);
}

void BehaviourBlockZone::OnTriggerEnter2D(Ref<Collider2D> other)
{
    if (UseZone::IsPlayer(other.Get()))
        inZone = true;
}

void BehaviourBlockZone::OnTriggerExit2D(Ref<Collider2D> other)
{
    if (UseZone::IsPlayer(other.Get()))
        inZone = false;
}

void PromptAnimationSwitch::Start()
{
    isMobile = UseZone::IsMobile();
}

void PromptAnimationSwitch::OnTriggerEnter2D(Ref<Collider2D> )
{
    // Set before the used test, so the flag stays right even after the prompt has been spent.
    inZone = true;
    if (used)
        return;
    // The prompt takes the place of the main sprite, and the exit swaps them back.
    UseZone::SetRendererEnabled(mainSprite.Get(), false);
    UseZone::SetRendererEnabled((isMobile ? mobilePrompt : desktopPrompt).Get(), true);
}

void PromptAnimationSwitch::OnTriggerExit2D(Ref<Collider2D> )
{
    inZone = false;
    UseZone::SetRendererEnabled(mainSprite.Get(), true);
    UseZone::SetRendererEnabled((isMobile ? mobilePrompt : desktopPrompt).Get(), false);
}

void PromptAnimationSwitch::Update()
{
    if (isMobile || !UseZone::EngineUseDown() || !inZone || used)
        return;
    // The player is still in the zone, so the exit has not run; the sprites are put back here and
    // used keeps later entries from showing the prompt again.
    UseZone::SetRendererEnabled(mainSprite.Get(), true);
    UseZone::SetRendererEnabled(desktopPrompt.Get(), false);
    used = true;
    GetComponentOf<Animation>(animatedObject)->PlayDefaultMode(GAME_TEXT(kPromptClip));
    Debug::Log(GAME_TEXT(kPromptPlayedLog));
}
} // namespace Game
