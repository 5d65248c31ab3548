// Two-point and use-button movers, the sliding gate, falling platforms, the spinner, the constant and tilt
// movers and the follower.
#include "Game/Game.h"
#include "Game/Input/InputData.h"
#include "Game/Interactables/InteractableData.h"
#include "Game/Interactables/UseZone.h"
#include "Game/Movers/MoverPlacement.h"

namespace Game
{
using namespace QuarnEngine;

namespace
{
// Compares through the engine's own object equality, not raw pointers. The gate and the two-point
// mover use it to tell which end they are bound for.
bool SameTransform(Transform* a, Transform* b)
{
    return Object::op_Equality(a, b);
}

/// The use-button movers' press: flips the bound end and returns the new target's position.
template <class M>
void FlipUseButtonMover(M* mover)
{
    // The flag flips before the end is chosen, so it already names the new destination: bound for
    // A (atB false), a press makes it true and picks pointB.
    mover->atB = !mover->atB;
    Ref<GameObject> end = mover->atB ? mover->pointB : mover->pointA;
    // The end's position is copied at the press. If that end moves afterwards, the mover keeps
    // heading for the old spot until the next press.
    mover->targetPosition = end->get_transform()->get_position();
}

/// Eases the use-button mover's object toward its target.
template <class M>
void EaseUseButtonMover(M* mover)
{
    Ref<Transform> moved = mover->mover->get_transform();
    Placement::SetWorld3D(mover, moved.Get(), Placement::Eased(moved->get_position(), mover->targetPosition, mover->speed));
}

// Aims at A and leaves atB as it finds it, so the first press heads for B only if atB starts out
// false. The mobile test is made once here and holds for the mover's life.
template <class M>
void StartUseButtonMover(M* mover)
{
    mover->mobile = UseZone::IsMobile();
    mover->targetPosition = mover->pointA->get_transform()->get_position();
}

/// Variants 2 and 3: the press ignored on mobile, the hint shown exactly while bound for A.
template <class M>
void UpdateZonedMover(M* mover, bool logPress)
{
    // Only the press depends on the zone and the platform. The easing below runs every frame, so a
    // mover already under way finishes its trip after the player leaves.
    if (UseZone::EngineUseDown() && mover->inZone && !mover->mobile)
    {
        FlipUseButtonMover(mover);
        // Has to come after the flip, because it reads atB as the new destination.
        UseZone::SetRendererEnabled(mover->hint.Get(), !mover->atB);
        if (logPress)
            Debug::Log(GAME_TEXT(kUseButtonMoverLog));
    }
    EaseUseButtonMover(mover);
}

/// Moves `moved`'s local (x, y) toward `goal`'s, eased or stepped.
void ApproachLocal(MonoBehaviour* owner, Transform* moved, Transform* goal, float speed, bool eased)
{
    // Both positions are local, so they can be compared only if the moved object and the goal
    // share a parent or have parents that line up.
    const Vector2 from = Placement::Local2D(moved);
    const Vector2 to = Placement::Local2D(goal);
    Placement::SetLocal2D(owner, moved, eased ? Placement::Eased(from, to, speed) : Placement::Stepped(from, to, speed));
}

/// A named child of the behaviour's transform (null when there is none).
Transform* GateChild(Component* self, String* name)
{
    return self->get_transform()->Find(name).Get();
}

// The sound is optional: a gate without its own audio source skips it and still plays its particle
// effects.
void PlayGateEffects(SlidingGate* gate)
{
    if (AudioSource* source = UseZone::OwnAudio(gate).Get())
        source->PlayNow();
    for (Ref<ParticleSystem> effect : ArrayRef<ParticleSystem*>(gate->toggleEffects))
        effect->PlayWithChildren();
}

// Works out the open flag from the target, so callers must set the target first: bound for pointB
// gives true, bound for pointA gives false. The shake itself depends on shakeOnToggle, the flag
// does not.
void ShakeGate(SlidingGate* gate)
{
    gate->open = !SameTransform(gate->target.Get(), gate->pointA.Get());
    if (gate->shakeOnToggle)
        UseZone::Shake(gate->cameraShake.Get(), gate->shakeDuration, gate->shakeAmount, gate->shakeDecrease);
}
} // namespace

void TwoPointMover::Construct()
{
    MonoBehaviour::Construct();
    speed = 1.0f;
}

void TwoPointMover::Start()
{
    target = pointA;
    // Without autoStart the mover rests at A until toggleRequest is set. With it, one step is
    // scheduled by name half a second after Start.
    if (autoStart)
        Invoke(GAME_TEXT(kSwapStep), 0.5f);
}

void TwoPointMover::Update()
{
    // Measured before the request and the step are handled, so the volume reflects where the last
    // frame left the object. A swap made in this frame is heard from the next one.
    const bool away = get_transform()->get_localPosition() != target->get_localPosition();
    UseZone::OwnAudio(this)->set_volume(away ? 1.0f : 0.0f);
    // A one-shot request: it is cleared as it is served, so setting it several times between two
    // frames still gives a single swap.
    if (toggleRequest)
    {
        toggleRequest = false;
        Swap();
    }
    ApproachLocal(this, get_transform().Get(), target.Get(), speed, useLerp);
}

void TwoPointMover::Swap()
{
    // Any target other than A leads back to A, so the mover alternates A, B, A.
    target = SameTransform(target.Get(), pointA.Get()) ? pointB : pointA;
}

void UseButtonMover::Start()
{
    StartUseButtonMover(this);
}

void UseButtonMover::Update()
{
    // This variant has no mobile test, and a press leaves the hint alone; here the hint follows
    // the player entering and leaving.
    if (UseZone::EngineUseDown() && inZone)
        FlipUseButtonMover(this);
    EaseUseButtonMover(this);
}

// The zone state comes from outside through this call and PlayerLeft, unlike variants B and C,
// which watch their own trigger.
void UseButtonMover::PlayerEntered()
{
    inZone = true;
    // The suppress flag holds back only the hiding; PlayerLeft shows the hint either way.
    if (!hintSuppressed)
        UseZone::SetRendererEnabled(hint.Get(), false);
}

void UseButtonMover::PlayerLeft()
{
    inZone = false;
    UseZone::SetRendererEnabled(hint.Get(), true);
}

void UseButtonMoverB::Start()
{
    StartUseButtonMover(this);
}

void UseButtonMoverB::Update()
{
    UpdateZonedMover(this, true);
}

void UseButtonMoverB::OnTriggerEnter2D(Ref<Collider2D> other)
{
    if (UseZone::IsPlayer(other.Get()))
        inZone = true;
}

void UseButtonMoverB::OnTriggerExit2D(Ref<Collider2D> other)
{
    if (UseZone::IsPlayer(other.Get()))
        inZone = false;
}

void UseButtonMoverC::Start()
{
    StartUseButtonMover(this);
}

void UseButtonMoverC::Update()
{
    UpdateZonedMover(this, false);
}

void UseButtonMoverC::OnTriggerEnter2D(Ref<Collider2D> other)
{
    if (UseZone::IsPlayer(other.Get()))
        inZone = true;
}

void UseButtonMoverC::OnTriggerExit2D(Ref<Collider2D> other)
{
    if (UseZone::IsPlayer(other.Get()))
        inZone = false;
}

void SlidingGate::Construct()
{
    MonoBehaviour::Construct();
    speed = 1.0f;
}

void SlidingGate::Start()
{
    // References already set are kept; only missing ones are looked up among the children by name.
    if (!Exists(mover))
        mover = GateChild(this, GAME_TEXT(kGateLeafChild));
    if (!Exists(pointA))
        pointA = GateChild(this, GAME_TEXT(kMarkerAChild));
    if (!Exists(pointB))
        pointB = GateChild(this, GAME_TEXT(kMarkerBChild));
    // Must follow the lookups above, or the target could be taken from a pointA that is not yet
    // resolved.
    target = pointA;
    cameraShake = UseZone::MainCameraShake();
}

void SlidingGate::Update()
{
    if (toggleRequest)
    {
        toggleRequest = false;
        Toggle();
    }
    ApproachLocal(this, mover.Get(), target.Get(), speed, useLerp);
}

void SlidingGate::Toggle()
{
    PlayGateEffects(this);
    // The new target has to be in place before ShakeGate, which derives the open flag from it.
    target = SameTransform(target.Get(), pointA.Get()) ? pointB : pointA;
    ShakeGate(this);
}

void SlidingGate::Open()
{
    PlayGateEffects(this);
    // Unlike Toggle this names the end outright, so calling it on an open gate keeps it open but
    // plays the effects and the shake again.
    target = pointB;
    ShakeGate(this);
}

void SlidingGate::OpenAgain()
{
    Open();
}

void SlidingGate::RefreshOpen()
{
    // Brings the flag in line with the target without sound, particles or shake.
    open = !SameTransform(target.Get(), pointA.Get());
}

void ShakeThenFall::Construct()
{
    MonoBehaviour::Construct();
    jitterRate = 5.0f;
    jitterRange = 0.5f;
    fallDelay = 1.0f;
}

void ShakeThenFall::Start()
{
    // The rest position is taken once. Every jitter point is measured from it, so the shaking
    // cannot wander off however long it lasts.
    home = Placement::Local2D(get_transform().Get());
    jitterPoint = home;
}

void ShakeThenFall::Update()
{
    // Once Fall clears the flag this method stops writing the position, which leaves the falling
    // body to the physics.
    if (!shaking)
        return;
    // Covers a fraction of the way each frame: at rate 5 and a frame of 0.02 s, a tenth of the
    // remaining distance.
    Placement::SetLocal2D(this, get_transform().Get(),
                          Vector2::Lerp(Placement::Local2D(get_transform().Get()), jitterPoint, Time::get_deltaTime() * jitterRate));
    // Drawn after the move, so it is used from the next frame. With home x 2 and range 0.5 the new
    // x lies between 1.5 and 2.5.
    jitterPoint = home + Vector2{Random::Range(-jitterRange, jitterRange), Random::Range(-jitterRange, jitterRange)};
}

void ShakeThenFall::OnTriggerEnter2D(Ref<Collider2D> other)
{
    // The shaking test keeps a second touch from scheduling another fall while one is pending.
    if (!UseZone::IsPlayer(other.Get()) || shaking)
        return;
    shaking = true;
    Invoke(GAME_TEXT(kFallStep), fallDelay);
}

void ShakeThenFall::Fall()
{
    shaking = false;
    fallen = true;
    // A body that is no longer kinematic answers to gravity, which is what makes the platform
    // drop.
    GetComponentOf<Rigidbody2D>(this)->set_isKinematic(false);
}

// Puts back the flags and the kinematic body; the position is not changed here.
void ShakeThenFall::Restore()
{
    shaking = false;
    fallen = false;
    GetComponentOf<Rigidbody2D>(this)->set_isKinematic(true);
}

void DropParentOnTouch::Start()
{
    Ref<Transform> parent = get_transform()->get_parent();
    // The body that drops is the parent's, so this object must be the child of one that carries a
    // Rigidbody2D.
    parentBody = GetComponentOf<Rigidbody2D>(parent->get_gameObject());
    crackSource = UseZone::OwnAudio(this);
}

void DropParentOnTouch::OnTriggerEnter2D(Ref<Collider2D> other)
{
    if (!UseZone::IsPlayer(other.Get()))
        return;
    // The crack is due half a second before the release. Each entry by the player schedules both
    // again; crackPlayed limits the sound to once, and repeating the release changes nothing.
    Invoke(GAME_TEXT(kCrackStep), 0.5f);
    Invoke(GAME_TEXT(kReleaseStep), 1.0f);
}

void DropParentOnTouch::Release()
{
    parentBody->set_isKinematic(false);
}

void DropParentOnTouch::PlayCrack()
{
    Ref<AudioSource> source = crackSource;
    // The flag is set only after a sound has really started, so a missing clip does not use up the
    // one crack.
    if (!Exists(source->get_clip()) || crackPlayed)
        return;
    source->PlayNow();
    crackPlayed = true;
}

void Spinner::Construct()
{
    MonoBehaviour::Construct();
    angularSpeed = 1.0f;
    clockwise = true;
}

void Spinner::Update()
{
    // Written every frame, so the spin is held against whatever slows the body. The flag only
    // picks the sign: true gives +angularSpeed, false gives -angularSpeed.
    GetComponentOf<Rigidbody2D>(this)->set_angularVelocity(clockwise ? angularSpeed : -angularSpeed);
}

void ConstantMover::Construct()
{
    MonoBehaviour::Construct();
    speed = 1.0f;
}

void ConstantMover::Update()
{
    Ref<Transform> moved = get_transform();
    // Kept so that a step ending in a non-finite position can be undone below instead of leaving
    // the transform unusable.
    const Vector3 before = moved->get_position();
    // The step runs along the object's own x axis, so turning the object turns its course.
    moved->TranslateSelfXYZ(speed * Time::get_deltaTime(), 0.0f, 0.0f);
    if (!Placement::IsFinite(moved->get_position()))
    {
        moved->set_position(before);
        Placement::WarnNonFinite(this);
    }
}

void TiltAxisMover::Construct()
{
    MonoBehaviour::Construct();
    speedX = 0.1f;
    speedY = 0.1f;
    maxX = 3.0f;
    maxY = 1.0f;
}

void TiltAxisMover::Start()
{
    // The gyroscope stays off for the first five seconds. Update reads the acceleration instead,
    // so tilting is applied during that time as well.
    Input::get_gyro()->set_enabled(false);
    Invoke(GAME_TEXT(kEnableGyroStep), 5.0f);
}

void TiltAxisMover::EnableGyro()
{
    Input::get_gyro()->set_enabled(true);
}

void TiltAxisMover::Update()
{
    const float h = Input::GetAxis(GAME_TEXT(kHorizontalAxis));
    const float v = Input::GetAxis(GAME_TEXT(kVerticalAxis));
    if (logAxes)
        Debug::Log(Concat(GAME_TEXT(kTiltAxesPrefixX), h, GAME_TEXT(kTiltAxesPrefixY), v));
    Ref<Transform> moved = get_transform();
    const Vector3 before = moved->get_position();
    const float dt = Time::get_deltaTime();
    // The axis step stays in the plane: z 0 keeps an object off z 0 where it is.
    moved->TranslateSelfXYZ(h * speedX * dt, v * speedY * dt, 0.0f);
    const Vector3 tilt = Input::get_acceleration();
    // The calibration is the y reading that counts as level: with tiltCalibrationY at -0.6, a
    // reading of -0.6 gives no vertical movement.
    moved->TranslateSelfXYZ(tilt.x, tilt.y - tiltCalibrationY, 0.0f);
    if (logTilt)
        Debug::Log(Concat(GAME_TEXT(kTiltPrefixX), tilt.x, GAME_TEXT(kTiltPrefixY), tilt.y - tiltCalibrationY));
    const Vector3 placed = moved->get_position();
    // The bounds are world coordinates: with maxX 3, an x of 3.4 is brought back to 3. The depth
    // passes through unclamped.
    const Vector3 clamped{Mathf::Clamp(placed.x, minX, maxX), Mathf::Clamp(placed.y, minY, maxY), placed.z};
    // Tests the very value about to be stored. On failure both translations above are undone
    // together.
    if (!Placement::IsFinite(clamped))
    {
        moved->set_position(before);
        Placement::WarnNonFinite(this);
        return;
    }
    moved->set_position(clamped);
}

void FollowBeside::Construct()
{
    MonoBehaviour::Construct();
    offsetX = 0.5f;
    offsetY = 0.5f;
}

void FollowBeside::Update()
{
    Ref<Transform> followed = target->get_transform();
    const float facing = followed->get_localScale().x;
    const Vector3 p = followed->get_position();
    // The sign of the target's x scale picks the side: at x 4 with offset 0.5, a negative scale
    // gives 3.5, and zero or positive gives 4.5.
    const Vector3 placed{facing < 0.0f ? p.x - offsetX : p.x + offsetX, p.y + offsetY, p.z};
    Placement::SetWorld3D(this, get_transform().Get(), placed);
}
} // namespace Game
