// The levers, the lamp, the lever tints and the info sign.
#include "Game/Game.h"
#include "Game/Interactables/InteractableData.h"
#include "Game/Interactables/UseZone.h"
#include "Game/Movers/MoverPlacement.h"

namespace Game
{
using namespace QuarnEngine;

namespace
{
/// The transform of a scene object (a missing object raises).
Ref<Transform> LeverPart(Ref<GameObject> object)
{
    return object->get_transform();
}

/// The engine or virtual action button, as `useVirtualButton` chooses, else the kit's interact action.
bool LeverPressed(bool useVirtualButton, InputKitPlayer* kitPlayer)
{
    // The flag picks one of the two buttons, while the kit's action is a fallback in both modes
    // and is asked only when the chosen button gave nothing.
    if (!useVirtualButton && UseZone::EngineActionDown())
        return true;
    if (useVirtualButton && UseZone::VirtualActionDown())
        return true;
    return UseZone::KitInteractPressed(kitPlayer);
}

/// Eases a handle's rotation toward `goal` by frame time × `rate` (spherical interpolation).
void SlerpHandle(MonoBehaviour* lever, GameObject* handle, Quaternion goal, float rate)
{
    Ref<Transform> transform = LeverPart(handle);
    // Each frame covers a share of the angle still left, so the handle slows near its goal. At
    // rate 5 and a frame of 0.02 s the share is 0.1: from 40 toward 80 degrees the first step is
    // 4, the next 3.6.
    const Quaternion turned = Quaternion::Slerp(transform->get_rotation(), goal, Time::get_deltaTime() * rate);
    Placement::SetRotation(lever, transform.Get(), turned, false);
}

/// The logged message step of a slerp lever: a line naming the message and the target, then the send.
void SendLogged(MonoBehaviour* lever, GameObject* target, String* message)
{
    // A missing target costs only the message: the caller has already flipped its state and played
    // its sound.
    if (Exists(target))
    {
        Debug::Log(Concat(GAME_TEXT(kLeverSendPrefix), message, GAME_TEXT(kLeverSendMiddle), target));
        UseZone::Send(target, message);
        return;
    }
    Debug::Log(Concat(GAME_TEXT(kLeverNoTargetPrefix), lever, GAME_TEXT(kLeverNoTargetSuffix)));
}
} // namespace

void Lever::Construct()
{
    MonoBehaviour::Construct();
    // A share per second rather than degrees per second; Update multiplies it by the frame time.
    turnSpeed = 5.0f;
}

void Lever::Start()
{
    inputPlayer = UseZone::KitPlayer(inputPlayerId);
    // Read once, so a later change of the mobile flag does not reach this lever.
    useVirtualButton = UseZone::IsMobile();
    // Both angle sets are assigned here, so values given to them before Start do not last.
    offAngles = Vector3{0.0f, 0.0f, -30.0f};
    onAngles = Vector3{0.0f, 0.0f, 60.0f};
    cameraShake = UseZone::MainCameraShake();
}

void Lever::Update()
{
    // The easing comes before the early returns below, so the handle still settles after the
    // player has left or while the lever is locked.
    Ref<Transform> turned = LeverPart(handle.Get());
    // LerpAngle takes the short way round the circle. A handle at -30 may read back as 330; a
    // plain blend toward 60 would sweep back through 270 degrees, while this one goes forward
    // through 90.
    const float z = Mathf::LerpAngle(turned->get_eulerAngles().z, on ? onAngles.z : offAngles.z,
                                     Time::get_deltaTime() * turnSpeed);
    // X and y are written as zero, so a handle can't keep a tilt on those axes.
    Placement::SetEuler(this, turned.Get(), Vector3{0.0f, 0.0f, z});

    if (checkGesture && gestureOwner->gestureBusy && Exists(gestureOwner))
        return;
    // Every source is tested together with the player inside and the lever usable: the flags first, so a
    // lever nobody stands at reads no input.
    if (!playerInside || !usable)
        return;
    // Each source returns once it has fired. Two sources pressed in one frame would otherwise call
    // Use twice, and the second flip would undo the first.
    if (!useVirtualButton && UseZone::EngineActionDown())
        return Use();
    if (useVirtualButton && UseZone::VirtualActionDown())
        return Use();
    if (UseZone::KitInteractPressed(inputPlayer.Get()))
        Use();
}

void Lever::OnTriggerEnter2D(Ref<Collider2D> other)
{
    // Returning early keeps other colliders from touching the action claim as well as the flag.
    if (!UseZone::IsPlayer(other.Get()))
        return;
    playerInside = true;
    UseZone::ClaimAction(true);
}

void Lever::OnTriggerExit2D(Ref<Collider2D> other)
{
    if (!UseZone::IsPlayer(other.Get()))
        return;
    playerInside = false;
    UseZone::ClaimAction(false);
}

void Lever::Use()
{
    // Tested again although Update has checked usable, because Use can also be reached without
    // Update. The used flag is set by every use but blocks only one-shot levers.
    if (!usable || (oneShot && used))
        return;
    used = true;
    if (shakeOnUse)
        UseZone::Shake(cameraShake.Get(), shakeDuration, shakeAmount, shakeDecrease);
    UseZone::OwnAudio(this)->PlayNow();
    // The state flips before anything is sent, so a receiver that looks at this lever sees the new
    // state. Without a target list the lever still flips and sounds.
    on = !on;
    if (targets == nullptr)
        return;
    const ArrayRef<GameObject*> driven(targets);
    const ArrayRef<String*> sent(messages);
    // The two lists run in parallel: message i goes to target i, so messages needs an entry at the
    // index of each existing target.
    for (int32_t i = 0; i < driven.Length(); ++i)
    {
        if (Exists(driven[i]))
            UseZone::Send(driven[i].Get(), sent[i].Get());
    }
}

// Changes the state without sound, shake or messages, and works on a locked lever too. Update then
// eases the handle over, and a one-shot lever counts as used afterwards.
void Lever::FlipSilently()
{
    if (oneShot && used)
        return;
    used = true;
    on = !on;
}

void Lever::Unlock()
{
    usable = true;
}

// Blocks Use but leaves the on state and playerInside alone, so after Unlock a player still
// standing there can pull at once. The collider is switched on here, and Unlock does not switch it
// off.
void Lever::Lock()
{
    usable = false;
    EnableBoxCollider();
}

void Lever::EnableBoxCollider()
{
    GetComponentOf<BoxCollider2D>(this)->set_enabled(true);
}

void SlerpLever::Construct()
{
    MonoBehaviour::Construct();
    turnSpeed = 5.0f;
    // Placeholders until Start writes the real rotations.
    offRotation = Quaternion::get_identity();
    onRotation = Quaternion::get_identity();
}

void SlerpLever::Start()
{
    inputPlayer = UseZone::KitPlayer(inputPlayerId);
    useVirtualButton = UseZone::IsMobile();
    offRotation = Quaternion::Euler(0.0f, 0.0f, 40.0f);
    onRotation = Quaternion::Euler(0.0f, 0.0f, 80.0f);
    cameraShake = UseZone::MainCameraShake();
    indicatorRenderer = GetComponentOf<SpriteRenderer>(indicator);
}

void SlerpLever::Update()
{
    // A press made outside the trigger or on a locked lever is dropped, not kept for later.
    if (LeverPressed(useVirtualButton, inputPlayer.Get()) && playerInside && usable)
        Use();
    // Written each frame, so Unlock only has to set the flag and the indicator follows.
    indicatorRenderer->set_color(usable ? usableColour : lockedColour);
    // Runs after Use, so the handle already turns toward the new goal in the frame of the press.
    SlerpHandle(this, handle.Get(), on ? onRotation : offRotation, turnSpeed);
}

void SlerpLever::OnTriggerEnter2D(Ref<Collider2D> other)
{
    if (UseZone::IsPlayer(other.Get()))
        playerInside = true;
}

void SlerpLever::OnTriggerExit2D(Ref<Collider2D> other)
{
    if (UseZone::IsPlayer(other.Get()))
        playerInside = false;
}

void SlerpLever::Use()
{
    if (!usable || (oneShot && used))
        return;
    used = true;
    if (shakeOnUse)
        UseZone::Shake(cameraShake.Get(), shakeDuration, shakeAmount, shakeDecrease);
    UseZone::OwnAudio(this)->PlayNow();
    on = !on;
    SendLogged(this, target.Get(), message);
    GetComponentOf<Animator>(this)->SetTrigger(GAME_TEXT(kActionBTrigger));
    // PlayEffect follows one second after the pull. Nothing here cancels an earlier schedule.
    Invoke(GAME_TEXT(kSlerpLeverLaterStep), 1.0f);
}

void SlerpLever::PlayEffect()
{
    effect->PlayWithChildren();
}

void SlerpLever::Unlock()
{
    usable = true;
}

// Makes the lever ignore presses until the player enters the trigger again.
void SlerpLever::ClearInside()
{
    playerInside = false;
}

void SlidingLever::Construct()
{
    MonoBehaviour::Construct();
    turnSpeed = 5.0f;
    offRotation = Quaternion::get_identity();
    onRotation = Quaternion::get_identity();
}

void SlidingLever::Start()
{
    inputPlayer = UseZone::KitPlayer(inputPlayerId);
    useVirtualButton = UseZone::IsMobile();
    offRotation = Quaternion::Euler(0.0f, 0.0f, 40.0f);
    onRotation = Quaternion::Euler(0.0f, 0.0f, 0.0f);
    cameraShake = UseZone::MainCameraShake();
}

void SlidingLever::Update()
{
    if (LeverPressed(useVirtualButton, inputPlayer.Get()) && playerInside && usable)
        Use();
    SlerpHandle(this, handle.Get(), on ? onRotation : offRotation, turnSpeed);
    Ref<Transform> slid = LeverPart(slider.Get());
    // The marker is read anew each frame, so the slider follows a marker that moves.
    const Vector3 goal = LeverPart(on ? onMarker : offMarker)->get_position();
    // The slider uses the handle's share: 2 units from the marker, at speed 5 and 0.02 s, it moves
    // 0.2 and then 0.18.
    Placement::SetWorld3D(this, slid.Get(), Vector3::Lerp(slid->get_position(), goal, Time::get_deltaTime() * turnSpeed));
}

void SlidingLever::OnTriggerEnter2D(Ref<Collider2D> other)
{
    if (UseZone::IsPlayer(other.Get()))
        playerInside = true;
    UseZone::ClaimAction(true);
}

void SlidingLever::OnTriggerExit2D(Ref<Collider2D> other)
{
    if (UseZone::IsPlayer(other.Get()))
        playerInside = false;
    UseZone::ClaimAction(false);
}

// Unlike SlerpLever::Use this logs nothing, raises no animator trigger and schedules no effect; a
// missing target is passed over in silence.
void SlidingLever::Use()
{
    if (!usable || (oneShot && used))
        return;
    used = true;
    if (shakeOnUse)
        UseZone::Shake(cameraShake.Get(), shakeDuration, shakeAmount, shakeDecrease);
    UseZone::OwnAudio(this)->PlayNow();
    on = !on;
    if (Exists(target))
        UseZone::Send(target.Get(), message);
}

void SlidingLever::Unlock()
{
    usable = true;
}

void Lamp::Construct()
{
    MonoBehaviour::Construct();
    autoOffDelay = 1.0f;
}

void Lamp::Awake()
{
    inputPlayer = UseZone::KitPlayer(inputPlayerId);
    soundObject = GameObject::Find(GAME_TEXT(kSoundEffectsObject));
    useVirtualButton = UseZone::IsMobile();
    if (!Exists(bulb))
    {
        Ref<Transform> child = get_transform()->Find(GAME_TEXT(kLampBulbChild));
        bulb = GetComponentOf<SpriteRenderer>(child.Get());
    }
}

void Lamp::Update()
{
    if (!playerInside)
        return;
    const bool engine = !useVirtualButton && UseZone::EngineActionDown();
    const bool virtualButton = useVirtualButton && UseZone::VirtualActionDown();
    // The sources are joined into one test, so several presses in a frame still toggle the lamp
    // once.
    if (engine || virtualButton || UseZone::KitInteractPressed(inputPlayer.Get()))
        Toggle();
}

void Lamp::Toggle()
{
    if (Exists(soundObject))
        GetComponentOf<SoundEffects>(soundObject)->PlayEffect(7);
    // Cancelling first restarts the countdown. With a delay of 1 s, a lamp lit at 0, put out at
    // 0.4 and lit again at 0.8 goes dark at 1.8; a leftover schedule would end it at 1.0.
    CancelInvoke(GAME_TEXT(kLampTurnOffStep));
    Invoke(GAME_TEXT(kLampTurnOffStep), autoOffDelay);
    on = !on;
    bulb->set_color(on ? onColour : offColour);
    glow->set_enabled(on);
    Ref<AudioSource> hum = UseZone::OwnAudio(this);
    if (on)
        hum->PlayNow();
    else
        hum->Stop();
}

// Sets the dark state outright rather than flipping it, so it ends dark whatever state the lamp
// was in.
void Lamp::TurnOff()
{
    on = false;
    bulb->set_color(offColour);
    glow->set_enabled(false);
    UseZone::OwnAudio(this)->Stop();
    if (Exists(soundObject))
        GetComponentOf<SoundEffects>(soundObject)->PlayEffect(6);
}

void Lamp::OnTriggerEnter2D(Ref<Collider2D> other)
{
    if (UseZone::IsPlayer(other.Get()))
        playerInside = true;
    UseZone::ClaimAction(true);
}

void Lamp::OnTriggerExit2D(Ref<Collider2D> other)
{
    if (UseZone::IsPlayer(other.Get()))
        playerInside = false;
    UseZone::ClaimAction(false);
}

void LeverStateTint::Start()
{
    sprite = GetComponentOf<SpriteRenderer>(this);
}

void LeverStateTint::Update()
{
    // Polled each frame, so Lock and Unlock need not tell the tint about a change.
    sprite->set_color(lever->usable ? usableColour : lockedColour);
}

void SlidingLeverStateTint::Update()
{
    // Both components are looked up each frame, while LeverStateTint keeps its sprite from Start.
    Ref<SlidingLever> watched = GetComponentOf<SlidingLever>(leverObject);
    GetComponentOf<SpriteRenderer>(this)->set_color(watched->usable ? usableColour : lockedColour);
}

void InfoSign::Update()
{
    // The button only opens: pressing it while the panel shows does nothing. Exists has to come
    // before the panel's active state is read.
    if (Input::GetButtonDown(GAME_TEXT(kInfoButton)) && playerInside && Exists(panel) && !panel->get_activeSelf())
        panel->SetActive(true);
}

void InfoSign::OnTriggerEnter2D(Ref<Collider2D> other)
{
    if (UseZone::IsPlayer(other.Get()))
        playerInside = true;
}

void InfoSign::OnTriggerExit2D(Ref<Collider2D> other)
{
    if (!UseZone::IsPlayer(other.Get()) || !Exists(panel))
        return;
    playerInside = false;
    panel->SetActive(false);
}
} // namespace Game
