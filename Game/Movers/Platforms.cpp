// The waypoint mover, the shuttles, the platform rider and the carrier zone.
#include "Game/Game.h"
#include "Game/Interactables/InteractableData.h"
#include "Game/Interactables/UseZone.h"
#include "Game/Movers/MoverPlacement.h"

namespace Game
{
using namespace QuarnEngine;

namespace
{
// Reads the world position afresh on each call, so the shuttles follow end points that move.
Vector3 PointOf(Ref<GameObject> point)
{
    return point->get_transform()->get_position();
}

/// Steps `mover`'s world position toward `goal` at `speed`.
void StepShuttle(MonoBehaviour* owner, Ref<GameObject> mover, Vector3 goal, float speed)
{
    Ref<Transform> moved = mover->get_transform();
    Placement::SetWorld3D(owner, moved.Get(), Placement::Stepped(moved->get_position(), goal, speed));
}

/// Plays clip `index` of `clips` once at full volume on the own audio source (checked access).
void PlayShuttleClip(Component* owner, ManagedArray* clips, int32_t index)
{
    // The index must exist in the array: the trip and the loop use clips 0 and 1, the call uses 0
    // to 2.
    AudioClip* clip = (ArrayRef<AudioClip*>(clips)[index]).Get();
    UseZone::OwnAudio(owner)->PlayOneShot(clip, 1.0f);
}

/// The trip's turn, shared by the trip and the loop: out to B with both sounds and the particles, or back.
template <class S>
void TurnShuttle(S* shuttle)
{
    // The direction comes from the current target, not from where the shuttle stands: bound for A
    // it departs for B, otherwise it heads back to A.
    if (Object::op_Equality(shuttle->currentTarget, shuttle->pointA))
    {
        // Steps are scheduled by name on the shuttle itself, so a class using this template needs
        // its own particle and second-clip steps.
        shuttle->Invoke(GAME_TEXT(kPlayParticlesStep), shuttle->particleDelay);
        shuttle->currentTarget = shuttle->pointB;
        PlayShuttleClip(shuttle, shuttle->clips.Get(), 0);
        shuttle->Invoke(GAME_TEXT(kPlayClip1Step), 0.1f);
        return;
    }
    shuttle->currentTarget = shuttle->pointA;
    PlayShuttleClip(shuttle, shuttle->clips.Get(), 0);
}

/// Whether the collider's game object has one of the carrier's names.
bool Carried(CarrierZone* zone, Ref<Collider2D> other)
{
    // The player passes without a name comparison; other objects are carried only if they match
    // one of the two extra names.
    if (UseZone::IsPlayer(other))
        return true;
    String* name = other->get_gameObject()->get_name();
    return TextEquals(name, zone->extraName1) || TextEquals(name, zone->extraName2);
}
} // namespace

void WaypointMover::Construct()
{
    MonoBehaviour::Construct();
    speed = 1.0f;
}

void WaypointMover::Start()
{
    // Zero counts as unset and becomes 1. An index outside 1 to 3 leaves currentTarget as it was.
    if (waypointIndex == 0)
        waypointIndex = 1;
    if (waypointIndex == 1)
        currentTarget = waypoint1;
    else if (waypointIndex == 2)
        currentTarget = waypoint2;
    else if (waypointIndex == 3)
        currentTarget = waypoint3;
}

void WaypointMover::Advance()
{
    const int32_t old = waypointIndex;
    // The index cycles 1, 2, 3, 1. The addition is done unsigned because signed overflow at the
    // largest value would be undefined.
    waypointIndex = old == 3 ? 1 : int32_t(uint32_t(old) + 1u);
    // Chosen from the old index, to match the new one: from 2 the index becomes 3 and the target
    // waypoint3. Outside 0 to 3 the target is kept while the index counts on.
    if (old == 1)
        currentTarget = waypoint2;
    else if (old == 2)
        currentTarget = waypoint3;
    else if (old == 0 || old == 3)
        currentTarget = waypoint1;
}

void WaypointMover::Update()
{
    // Served before the step below, so the platform already moves toward the new waypoint in this
    // frame.
    if (advanceRequested)
    {
        advanceRequested = false;
        Advance();
    }
    Ref<Transform> self = get_transform();
    Placement::SetLocal2D(this, self.Get(),
                          Placement::Stepped(Placement::Local2D(self.Get()), Placement::Local2D(currentTarget.Get()), speed));
}

void TimedShuttle::Start()
{
    currentTarget = pointA;
    // The shuttle heads for A first; the first switch, after firstDelay, sends it to B.
    Invoke(GAME_TEXT(kSwitchTargetStep), firstDelay);
}

void TimedShuttle::Update()
{
    // The object moved is the platform reference, while the switching sound comes from this
    // component's own audio source.
    Ref<Transform> moved = platform;
    Placement::SetLocal2D(this, moved.Get(),
                          Placement::Stepped(Placement::Local2D(moved.Get()), Placement::Local2D(currentTarget.Get()), speed));
}

void TimedShuttle::SwitchTarget()
{
    if (AudioSource* source = UseZone::OwnAudio(this).Get())
        source->PlayNow();
    currentTarget = Object::op_Equality(currentTarget, pointA) ? pointB : pointA;
    // Tested after the swap, so the particles go with the turn back to A and not with the
    // departure for B. Either system may be absent.
    if (Object::op_Equality(currentTarget, pointA))
    {
        if (Exists(particlesA))
            particlesA->PlayWithChildren();
        if (Exists(particlesB))
            particlesB->PlayWithChildren();
    }
    // Each switch schedules the next, so a changed interval takes effect from the following
    // switch, and the chain runs on by itself.
    Invoke(GAME_TEXT(kSwitchTargetStep), interval);
}

void ShuttleTrip::Construct()
{
    MonoBehaviour::Construct();
    speed = 6.0f;
}

void ShuttleTrip::Start()
{
    currentTarget = pointA;
    armed = true;
}

void ShuttleTrip::Update()
{
    // Reaching B turns the trip round without a pause. Nothing similar happens at A, where the
    // mover waits for the next Activate.
    if (PointOf(mover.Get()) == PointOf(pointB.Get()))
        Turn();
    StepShuttle(this, mover.Get(), PointOf(currentTarget.Get()), speed);
}

void ShuttleTrip::Turn()
{
    TurnShuttle(this);
}

void ShuttleTrip::Activate()
{
    // Calls within a second of an accepted one are dropped, so repeated activation cannot stack up
    // turns in that time. The rearm time is fixed and does not depend on startDelay.
    if (!armed)
        return;
    armed = false;
    Invoke(GAME_TEXT(kRearmStep), 1.0f);
    Invoke(GAME_TEXT(kTurnStep), startDelay);
}

void ShuttleTrip::PlayClip1()
{
    PlayShuttleClip(this, clips.Get(), 1);
}

void ShuttleTrip::Rearm()
{
    armed = true;
}

void ShuttleTrip::PlayParticles()
{
    if (Exists(particles))
        particles->PlayWithChildren();
}

void ShuttleCall::Construct()
{
    MonoBehaviour::Construct();
    speed = 6.0f;
}

void ShuttleCall::Start()
{
    currentTarget = pointA;
}

void ShuttleCall::Update()
{
    const bool towardB = Object::op_Equality(currentTarget, pointB);
    // The way to A runs at a quarter of the speed: with the default 6, that is 1.5.
    StepShuttle(this, mover.Get(), PointOf(currentTarget.Get()), towardB ? speed : speed * 0.25f);
}

void ShuttleCall::GoToA()
{
    // Only the target changes, so a call in mid-trip reverses the shuttle from where it is.
    currentTarget = pointA;
    PlayShuttleClip(this, clips.Get(), 2);
}

void ShuttleCall::GoToB()
{
    currentTarget = pointB;
    PlayShuttleClip(this, clips.Get(), 0);
    // The second clip follows the first by 0.4 s, on the way to B only.
    Invoke(GAME_TEXT(kPlayClip1Step), 0.4f);
}

void ShuttleCall::PlayClip1()
{
    PlayShuttleClip(this, clips.Get(), 1);
}

void ShuttleLoop::Construct()
{
    MonoBehaviour::Construct();
    speed = 10.0f;
    loopDelay = 5.0f;
    loopRate = 2.0f;
}

void ShuttleLoop::Start()
{
    currentTarget = pointA;
    atA = true;
    // With the defaults Depart is tried after 5 s and then every 2 s; a try made away from A does
    // nothing, so the real stay at A depends on when the next try falls.
    InvokeRepeating(GAME_TEXT(kDepartStep), loopDelay, loopRate);
}

void ShuttleLoop::Update()
{
    const Vector3 position = PointOf(mover.Get());
    // Refreshed every frame before the move, so Depart judges by the position at the latest
    // Update.
    atA = position == PointOf(pointA.Get());
    if (position == PointOf(pointB.Get()))
        Turn();
    StepShuttle(this, mover.Get(), PointOf(currentTarget.Get()), speed);
}

void ShuttleLoop::Turn()
{
    TurnShuttle(this);
}

void ShuttleLoop::Depart()
{
    if (!atA)
        return;
    // Cleared at once so that another Depart before the next Update cannot schedule a second turn,
    // which would cancel the first.
    atA = false;
    Invoke(GAME_TEXT(kTurnStep), 0.0f);
}

void ShuttleLoop::PlayClip1()
{
    PlayShuttleClip(this, clips.Get(), 1);
}

void ShuttleLoop::PlayParticles()
{
    if (Exists(particles))
        particles->PlayWithChildren();
}

void PlatformRider::Update()
{
    if (!Exists(rider))
        return;
    Ref<KitCharacterController> controller = GetComponentOf<KitCharacterController>(rider);
    Ref<Rigidbody2D> body = GetComponentOf<Rigidbody2D>(platform);
    // Passes on the platform's horizontal velocity every frame. The steering in CharacterBody adds
    // it only while addedVelocityActive is set.
    controller->addedVelocityX = body->get_velocity().x;
}

void PlatformRider::OnTriggerEnter2D(Ref<Collider2D> other)
{
    if (!UseZone::IsPlayer(other.Get()))
        return;
    rider = other->get_gameObject();
    // Parenting makes the rider move with the platform; keeping the world pose avoids a jump at
    // the moment of contact.
    other->get_transform()->SetParentKeepingWorldPose(platform->get_transform());
}

void PlatformRider::OnTriggerExit2D(Ref<Collider2D> other)
{
    if (!UseZone::IsPlayer(other.Get()))
        return;
    // Forgetting the rider ends the velocity feed in Update; the last value written to the
    // controller stays there.
    rider = nullptr;
    other->get_transform()->SetParentKeepingWorldPose(nullptr);
}

void CarrierZone::OnTriggerEnter2D(Ref<Collider2D> other)
{
    if (Carried(this, other.Get()))
        other->get_transform()->SetParentKeepingWorldPose(get_transform());
}

void CarrierZone::OnTriggerExit2D(Ref<Collider2D> other)
{
    // Leaving puts the object at the top of the hierarchy, whatever parent it had before it
    // entered.
    if (Carried(this, other.Get()))
        other->get_transform()->SetParentKeepingWorldPose(nullptr);
}
} // namespace Game
