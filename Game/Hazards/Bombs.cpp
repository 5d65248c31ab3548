// The bombs, the thrower, the stomping press, the breakable wall, the hanging drop, the drop trap and the
// walker. The blocking role is the 2D box collider, the falling role the 2D circle collider.
#include <cstddef>
#include <cstdint>

#include "Game/Game.h"
#include "Game/GameData.h"
#include "Game/Hazards/HazardData.h"
#include "Game/Interactables/InteractableData.h"
#include "Game/Progress/ProgressData.h"
#include "Game/Puzzles/PuzzleData.h"
#include "Game/Interactables/UseZone.h"

namespace Game
{
using namespace QuarnEngine;

namespace
{
/// The component that blocks the way (switched off when a wall breaks or a drop is released).
Ref<Behaviour> BlockingPart(Ref<GameObject> object)
{
    return GetComponentOf<BoxCollider2D>(object);
}

/// The component that lets a released body fall through what held it.
Ref<Behaviour> FallingPart(Ref<GameObject> object)
{
    return GetComponentOf<CircleCollider2D>(object);
}

/// Plays the particle system with its children (a null one raises).
void PlayBurst(Ref<ParticleSystem> particles)
{
    particles->Play(true);
}

/// Whether the collider's object bears `name` (a null collider raises).
template <std::size_t N>
bool ColliderNamed(Ref<Collider2D> other, const char (&name)[N])
{
    return TextEquals(other->get_name(), name);
}
} // namespace

void TimedBomb::Construct()
{
    MonoBehaviour::Construct();
    fuse = 5.0f;
}

// The whole life of the bomb is scheduled here: with the constructed fuse of 5 the collider arms
// at 0.3 s, the blast comes at 5 s and the parts go at 5.2 s. The fuse is read only now, so a
// value written after Start changes nothing.
void TimedBomb::Start()
{
    body = GetComponentOf<Rigidbody2D>(this);
    // The result of Find is used at once, so the bomb's object needs this child.
    flash = get_transform()->Find(GAME_TEXT(kBombFlashChild))->get_gameObject();
    flash->SetActive(false);
    cameraShake = UseZone::MainCameraShake();
    armingCollider = GetComponentOf<CircleCollider2D>(this);
    Invoke(GAME_TEXT(kArmStep), 0.3f);
    Invoke(GAME_TEXT(kExplodeStep), fuse);
    Invoke(GAME_TEXT(kHidePartsStep), fuse + 0.2f);
}

// Start fetches the collider but does not switch it off, so this delay matters only for a bomb set
// up with the collider disabled.
void TimedBomb::Arm()
{
    armingCollider->set_enabled(true);
}

// The object is hidden and stilled rather than destroyed, so that its sound and bursts can play
// out; it goes 5 s later.
void TimedBomb::Explode()
{
    Ref<AudioSource> audio = UseZone::OwnAudio(this);
    audio->set_pitch(Random::Range(0.8f, 1.2f));
    audio->PlayNow();
    GetComponentOf<SpriteRenderer>(this)->set_enabled(false);
    armingCollider->set_enabled(false);
    // With its collider off the body would fall through the ground, so it is taken out of the
    // simulation and the effects stay in place.
    body->set_isKinematic(true);
    if (shakeOnExplode)
        UseZone::Shake(cameraShake.Get(), shakeDuration, shakeAmount, shakeDecrease);
    // All four particle systems must be assigned: a null one raises here, before the flash is
    // shown and the destruction scheduled.
    PlayBurst(particles1.Get());
    PlayBurst(particles2.Get());
    PlayBurst(particles3.Get());
    PlayBurst(particles4.Get());
    flash->SetActive(true);
    Invoke(GAME_TEXT(kHideFlashStep), 0.2f);
    Object::Destroy(get_gameObject(), 5.0f);
}

// Scheduled by Start and not by Explode, at fuse + 0.2, which is about when HideFlash runs too.
void TimedBomb::HideParts()
{
    partA->SetActive(false);
    partB->SetActive(false);
}

void TimedBomb::HideFlash()
{
    flash->SetActive(false);
}

// The fuse of 3 replaces the bomb's own 5 on each thrown copy; the spreads are half-widths around
// the base velocity.
void BombThrower::Construct()
{
    MonoBehaviour::Construct();
    fuse = 3.0f;
    spreadX = 3.0f;
    spreadY = 1.5f;
}

// Throws a copy of the prefab from the thrower's position. With a baseVelocityX of 2 and the
// constructed spread of 3, the horizontal speed falls between -1 and 5.
void BombThrower::Throw()
{
    // The debug button that throws on a click waits for the managed immediate-mode GUI; `showDebugButton`
    // stays off unless a scene sets it.
    Object* copy = (Object::InstantiateAt(bombPrefab, get_transform()->get_position(), Quaternion::get_identity())).Get();
    // The copy is handled as the body itself, and its game object is reached through it below.
    Ref<Rigidbody2D> thrown = As<Rigidbody2D>(copy);
    const float vx = Random::Range(-spreadX, spreadX) + baseVelocityX;
    const float vy = Random::Range(-spreadY, spreadY) + baseVelocityY;
    thrown->set_velocity(Vector2{vx, vy});
    // The spin follows the base velocity and not the random one: a base of 2 gives -600 on every
    // throw, and a base of 0 gives no spin.
    thrown->set_angularVelocity(baseVelocityX * -300.0f);
    // This must be written before the copy's Start runs, since Start schedules the blast from it.
    // The prefab needs a TimedBomb beside its body.
    GetComponentOf<TimedBomb>(thrown->get_gameObject())->fuse = fuse;
}

void StompTrap::Awake()
{
    cameraShake = UseZone::MainCameraShake();
}

void StompTrap::OnTriggerEnter2D(Ref<Collider2D> other)
{
    const bool heavy = ColliderNamed(other.Get(), Data::kDeathMarkerName);
    if (!heavy && !UseZone::IsPlayer(other.Get()))
        return;
    animator->SetTrigger(GAME_TEXT(kStompTrigger));
    // The animation plays on every accepted entry, but sound and shake stop after the first heavy
    // one. For player, heavy, player the press moves three times and is heard twice.
    if (!heavyArrived)
    {
        Invoke(GAME_TEXT(kPlaySoundStep), 0.7f);
        Invoke(GAME_TEXT(kShakeCameraStep), 1.3f);
    }
    // Set only after the check above, so the heavy object's own first stomp still sounds and
    // shakes.
    if (heavy)
        heavyArrived = true;
}

void StompTrap::PlaySound()
{
    UseZone::OwnAudio(this)->PlayNow();
}

void StompTrap::ShakeCamera()
{
    if (shakeOnStomp)
        UseZone::Shake(cameraShake.Get(), shakeDuration, shakeAmount, shakeDecrease);
}

void Breakable::Construct()
{
    MonoBehaviour::Construct();
    hitsLeft = 4;
    cooldown = 1.7f;
}

void Breakable::Awake()
{
    animator = GetComponentOf<Animator>(animatedObject);
    cameraShake = UseZone::MainCameraShake();
    source = UseZone::OwnAudio(this);
}

void Breakable::Update()
{
    // The value runs on below zero without a floor; only its sign is read.
    cooldown -= Time::get_deltaTime();
}

void Breakable::OnTriggerEnter2D(Ref<Collider2D> other)
{
    if (!UseZone::IsPlayer(other.Get()) || !(cooldown < 0.0f))
        return;
    source->PlayNow();
    // At most one hit counts per 1.8 s, however often the player leaves and enters the trigger.
    cooldown = 1.8f;
    animator->SetTrigger(GAME_TEXT(kHitTrigger));
    Hit();
}

// The count before the decrement decides: from 4, the first three hits leave 3, 2 and 1 and
// return, and the fourth reads 1 and breaks the wall.
void Breakable::Hit()
{
    const int32_t h = hitsLeft;
    hitsLeft = h - 1;
    if (h > 1)
        return;
    animator->SetTrigger(GAME_TEXT(kBreakTrigger));
    // The way opens at once, while the break animation has only been triggered; the messages and
    // the shake follow later.
    BlockingPart(get_gameObject())->set_enabled(false);
    Invoke(GAME_TEXT(kSendAllStep), messageDelay);
    Invoke(GAME_TEXT(kShakeCameraStep), 1.6f);
}

void Breakable::ShakeCamera()
{
    UseZone::Shake(cameraShake.Get(), 0.1f, 0.05f, 0.003f);
}

// Receivers and messages are paired by index. The loop runs over the receivers, so there must be
// at least as many messages; extra messages are ignored.
void Breakable::SendAll()
{
    ArrayRef<GameObject*> receivers(targets);
    ArrayRef<String*> names(messages);
    if (receivers.Length() == 0 || names.Length() == 0)
        return;
    for (int32_t i = 0; i < receivers.Length(); ++i)
        UseZone::Send(receivers[i].Get(), names[i].Get());
}

void HangingDrop::Construct()
{
    MonoBehaviour::Construct();
    hitsLeft = 3;
    cooldown = 2.0f;
}

void HangingDrop::Update()
{
    cooldown -= Time::get_deltaTime();
}

void HangingDrop::OnTriggerEnter2D(Ref<Collider2D> other)
{
    // Unlike the breakable wall, a cooldown of exactly zero lets the hit through.
    if (released || cooldown > 0.0f || !UseZone::IsPlayer(other.Get()))
        return;
    cooldown = 2.0f;
    animator->SetTrigger(GAME_TEXT(kHitTrigger));
    const int32_t h = hitsLeft;
    hitsLeft = h - 1;
    // With 3 hits the third one reads 1 and schedules the release. `released` is set only half a
    // second later, and the 2 s cooldown set above keeps further hits out until then.
    if (h <= 1)
        Invoke(GAME_TEXT(kReleaseStep), 0.5f);
}

void HangingDrop::Release()
{
    released = true;
    Ref<Rigidbody2D> held = body;
    held->set_isKinematic(false);
    // Detached from its holder, the falling body no longer follows the holder's transform or goes
    // away with it.
    held->get_transform()->set_parent(nullptr);
    FallingPart(held->get_gameObject())->set_enabled(true);
    // Detaching changes only the parent, so the body's own child is still found below it.
    held->get_transform()->Find(GAME_TEXT(kDropGlowChild))->get_gameObject()->SetActive(true);
}

void DropTrap::Start()
{
    animator = GetComponentOf<Animator>(animatedObject);
    player = GameObject::Find(GAME_TEXT(kPlayerName));
    soundObject = GameObject::Find(GAME_TEXT(kSoundEffectsName));
    cameraShake = UseZone::MainCameraShake();
}

// With a delay, AnimateAndShake and PlayDropSound run together later; without one, the sound and
// the animation start here and the camera is not shaken.
void DropTrap::OnTriggerEnter2D(Ref<Collider2D> other)
{
    if (!UseZone::IsPlayer(other.Get()) || triggered)
        return;
    // Set before anything is scheduled, so another entry during the delay cannot start a second
    // drop.
    triggered = true;
    if (delay != 0.0f)
    {
        Invoke(GAME_TEXT(kAnimateAndShakeStep), delay);
        Invoke(GAME_TEXT(kPlayDropSoundStep), delay);
        return;
    }
    PlayDropSound();
    animator->SetTrigger(GAME_TEXT(kDropTrigger));
}

void DropTrap::AnimateAndShake()
{
    animator->SetTrigger(GAME_TEXT(kDropTrigger));
    if (shakeOnDrop)
        UseZone::Shake(cameraShake.Get(), shakeDuration, shakeAmount, shakeDecrease);
}

// Besides the sound this schedules the fall itself, so the drop depends on this step being run.
// With a delay of 1 the body comes loose 3 s after the player's entry.
void DropTrap::PlayDropSound()
{
    GetComponentOf<SoundEffects>(soundObject)->PlayEffect(Data::kDropEffect);
    Invoke(GAME_TEXT(kReleaseDropStep), 2.0f);
}

void DropTrap::Rearm()
{
    triggered = false;
}

void DropTrap::ReleaseDrop()
{
    Ref<GameObject> dropped = dropObject;
    GetComponentOf<Rigidbody2D>(dropped.operator->())->set_isKinematic(false);
    // The box collider goes together with the kinematic state, so the loosened body no longer
    // blocks through it.
    BlockingPart(dropped)->set_enabled(false);
}

void DropTrap::DestroyTarget()
{
    Object::DestroyNow(destroyTarget);
}

void Walker::Construct()
{
    MonoBehaviour::Construct();
    maxVelocityX = 3.0f;
    pushForce = 1.0f;
    direction = 1;
}

// Pushes the walker along its direction, then clamps only the horizontal speed; the vertical part
// is written back as read, so falling is not affected. With a maximum of 3, a speed of 3.4 becomes
// 3.
void Walker::Update()
{
    Ref<Rigidbody2D> walker = GetComponentOf<Rigidbody2D>(this);
    const float push = Time::get_deltaTime() * pushForce * float(direction);
    walker->AddForce(Vector2{push, 0.0f});
    const Vector2 velocity = walker->get_velocity();
    float vx = velocity.x;
    if (vx < minVelocityX)
        vx = minVelocityX;
    else if (vx > maxVelocityX)
        vx = maxVelocityX;
    walker->set_velocity(Vector2{vx, velocity.y});
}

void Walker::OnTriggerEnter2D(Ref<Collider2D> other)
{
    if (!ColliderNamed(other.Get(), Data::kTurnMarkerName) || turning)
        return;
    // Further turn markers are ignored for 2 s, so touching the same marker again while walking
    // off does not turn the walker back.
    turning = true;
    Invoke(GAME_TEXT(kEndTurnStep), 2.0f);
    direction = -direction;
    Ref<Transform> self = get_transform();
    Vector3 scale = self->get_localScale();
    // Negating the x scale mirrors the walker and keeps its size: 1.5 becomes -1.5 and, at the
    // next turn, 1.5 again.
    scale.x = -scale.x;
    self->set_localScale(scale);
}

void Walker::EndTurn()
{
    turning = false;
}

// The audio source is optional here: a walker without one stays silent.
void Walker::PlaySound()
{
    if (AudioSource* audio = UseZone::OwnAudio(this).Get(); Exists(audio))
        audio->PlayNow();
}
} // namespace Game
