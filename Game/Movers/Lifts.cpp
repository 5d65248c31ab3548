// The timed lift, the shuttle lift, the lever-called lift, the timed elevator and the ping-pong mover.
#include "Game/Game.h"
#include "Game/Interactables/InteractableData.h"
#include "Game/Interactables/UseZone.h"
#include "Game/Movers/MoverPlacement.h"

namespace Game
{
using namespace QuarnEngine;

namespace
{
/// Plays the behaviour's own audio source when it has one.
void PlayLiftSound(Component* lift)
{
    if (AudioSource* source = UseZone::OwnAudio(lift).Get())
        source->PlayNow();
}

/// Snaps onto `target` within `snapDistance`; then, unless `always` or already equal, eases toward it.
void SnapThenEase(MonoBehaviour* lift, Vector2 target, float speed, float snapDistance, bool always)
{
    Ref<Transform> platform = lift->get_transform();
    Vector2 position = Placement::Local2D(platform.Get());
    // Easing covers only a part of the gap each frame, so the last bit is closed by a jump: with a
    // snapDistance of 0.1, a lift 0.08 away is put right on the target.
    if (Vector2::Distance(position, target) < snapDistance)
    {
        Placement::SetLocal2D(lift, platform.Get(), target);
        // Read back so that the test below sees the snapped place. With the old value it would
        // still differ from the target, and the eased point would overwrite the snap.
        position = Placement::Local2D(platform.Get());
    }
    if (always || position != target)
        Placement::SetLocal2D(lift, platform.Get(), Placement::Eased(position, target, speed));
}

/// Sets `usable` of the lift's two call levers (each when set).
void SetCallLevers(CallLift* lift, bool usable)
{
    if (Exists(lift->slidingLeverObject))
        GetComponentOf<SlidingLever>(lift->slidingLeverObject)->usable = usable;
    if (Exists(lift->lever))
        lift->lever->usable = usable;
}
} // namespace

void TimedLift::Construct()
{
    MonoBehaviour::Construct();
    speed = 10.0f;
    returnDelay = 2.0f;
    snapDistance = 0.1f;
    interval = 5.0f;
}

void TimedLift::Start()
{
    target = Placement::Local2D(markerA.Get());
    // The first ride starts after a full interval, not at once.
    timer = interval;
}

void TimedLift::Update()
{
    timer -= Time::get_deltaTime();
    if (timer <= 0.0f)
    {
        timer = interval;
        GoToB();
        // With the defaults the lift leaves for B at about 5 s, turns back at 7 s and leaves again
        // at 10 s, since the timer restarts at departure.
        Invoke(GAME_TEXT(kGoToAStep), returnDelay);
    }
    SnapThenEase(this, target, speed, snapDistance, false);
}

void TimedLift::GoToB()
{
    PlayLiftSound(this);
    target = Placement::Local2D(markerB.Get());
}

void TimedLift::GoToA()
{
    PlayLiftSound(this);
    target = Placement::Local2D(markerA.Get());
}

void ShuttleLift::Construct()
{
    MonoBehaviour::Construct();
    speed = 3.0f;
    snapDistance = 0.05f;
    interval = 3.0f;
}

void ShuttleLift::Start()
{
    target = Placement::Local2D(markerA.Get());
    timer = interval;
    // The timer stands still until Begin runs, so the first swap comes after startDelay plus
    // interval: a delay of 2 s and an interval of 3 s give 5 s.
    Invoke(GAME_TEXT(kBeginStep), startDelay);
}

void ShuttleLift::Begin()
{
    running = true;
}

void ShuttleLift::Update()
{
    if (!running)
        return;
    timer -= Time::get_deltaTime();
    if (timer <= 0.0f)
    {
        timer = interval;
        PlayLiftSound(this);
        const Vector2 a = Placement::Local2D(markerA.Get());
        // Exact equality works because target was copied from the same marker. If marker A has
        // moved since, the test fails and the lift heads for A's new place.
        target = target == a ? Placement::Local2D(markerB.Get()) : a;
    }
    SnapThenEase(this, target, speed, snapDistance, false);
}

void CallLift::Construct()
{
    MonoBehaviour::Construct();
    speed = 1.0f;
    returnDelay = 5.0f;
}

void CallLift::Start()
{
    const Vector2 a = Placement::Local2D(markerA.Get());
    // The low marker gives only the height: with A at (4, 1) and the low marker at y -3, the lift
    // starts toward (4, -3).
    target = Exists(lowMarker) ? Vector2{a.x, Placement::Local2D(lowMarker.Get()).y} : a;
}

void CallLift::Update()
{
    // Moving comes before the request, so a ride asked for by goRequest begins on the next frame.
    SnapThenEase(this, target, speed, 0.02f, true);
    if (goRequest)
    {
        goRequest = false;
        GoToB();
    }
}

void CallLift::GoToB()
{
    PlayLiftSound(this);
    // The levers stay unusable from here until ReleaseLevers runs.
    SetCallLevers(this, false);
    // A ride is horizontal: only x comes from the marker, and the lift keeps its present height.
    // From (0, 2) with B at (8, 5) the target is (8, 2).
    target = Vector2{Placement::Local2D(markerB.Get()).x, Placement::Local2D(get_transform().Get()).y};
    // One return per ride: a call during a ride drops the return and the release it had pending, so the
    // ride is extended instead of being pulled back by an earlier call's return.
    CancelInvoke(GAME_TEXT(kGoToAStep));
    CancelInvoke(GAME_TEXT(kReleaseLeversStep));
    Invoke(GAME_TEXT(kGoToAStep), returnDelay);
}

void CallLift::GoToA()
{
    PlayLiftSound(this);
    // The release is timed from the start of the return, not from arrival: with the default delay,
    // a call at 0 s returns at 5 s and frees the levers at 6 s.
    Invoke(GAME_TEXT(kReleaseLeversStep), 1.0f);
    target = Vector2{Placement::Local2D(markerA.Get()).x, Placement::Local2D(get_transform().Get()).y};
}

void CallLift::ReleaseLevers()
{
    if (sendOnRelease && Exists(releaseTarget) && !IsNullOrEmpty(releaseMessage))
        UseZone::Send(releaseTarget.Get(), releaseMessage);
    SetCallLevers(this, true);
}

void CallLift::ToggleHeight()
{
    PlayLiftSound(this);
    if (!Exists(lowMarker) || !Exists(highMarker))
        return;
    const float low = Placement::Local2D(lowMarker.Get()).y;
    // Only the height changes, so a horizontal ride goes on. A target at any height other than low
    // goes to low first: with low 0 and high 4, a target at 2 goes to 0, then to 4.
    target.y = target.y != low ? low : Placement::Local2D(highMarker.Get()).y;
}

void TimedElevator::Start()
{
    Ref<Transform> self = get_transform();
    // Markers and platform are children of this object, so they share one local frame. Update
    // moves the platform child, and the markers stay put.
    positionA = Placement::Local2D((self->Find(GAME_TEXT(kMarkerAChild))).Get());
    positionB = Placement::Local2D((self->Find(GAME_TEXT(kMarkerBChild))).Get());
    target = positionA;
    platform = self->Find(GAME_TEXT(kElevatorPlatformChild));
    Invoke(GAME_TEXT(kSwapStep), firstDelay);
}

void TimedElevator::Update()
{
    const float speed = target == positionA ? speedToA : speedToB;
    Ref<Transform> moved = platform;
    Placement::SetLocal2D(this, moved.Get(), Placement::Stepped(Placement::Local2D(moved.Get()), target, speed));
    // An exact comparison is enough because Stepped lands on its target exactly. This ends the
    // looping motor sound once the platform is back at A's height.
    if (moved->get_localPosition().y == positionA.y)
    {
        if (AudioSource* source = UseZone::OwnAudio(this).Get())
            source->Stop();
    }
}

// Each run schedules the next, so the cycle keeps itself going with two alternating waits. With
// firstDelay 1, waitAfterLeavingA 4 and waitAfterLeavingB 6, the platform leaves A at 1 s, B at 5
// s and A again at 11 s.
void TimedElevator::Swap()
{
    if (target == positionA)
    {
        // The landing is timed from departure and does not check the position, so landDelay has to
        // match the travel time to B.
        Invoke(GAME_TEXT(kLandStep), landDelay);
        target = positionB;
        Invoke(GAME_TEXT(kSwapStep), waitAfterLeavingA);
        return;
    }
    if (AudioSource* source = UseZone::OwnAudio(this).Get())
    {
        source->set_clip(motorClip);
        source->set_loop(true);
        source->PlayNow();
    }
    target = positionA;
    Invoke(GAME_TEXT(kSwapStep), waitAfterLeavingB);
}

void TimedElevator::Land()
{
    if (AudioSource* source = UseZone::OwnAudio(this).Get())
    {
        source->set_clip(landClip);
        // The motor and the landing share one source, so each sets both clip and loop before
        // playing; without this line the landing clip would repeat.
        source->set_loop(false);
        source->PlayNow();
    }
    if (Exists(dust))
        dust->PlayWithChildren();
}

void PingPongMover::Construct()
{
    MonoBehaviour::Construct();
    speed = 1.0f;
    interval = 5.0f;
    easeOut = true;
}

void PingPongMover::Start()
{
    if (!Exists(markerA) || !Exists(markerB))
    {
        Debug::Log(GAME_TEXT(kPingPongNoMarkersLog));
        // Leaving here means no swap is ever scheduled by Start, so markers that are set later do
        // not start the cycle.
        return;
    }
    positionA = Placement::Local2D(markerA.Get());
    positionB = Placement::Local2D(markerB.Get());
    target = positionA;
    // Swaps come at 2 s, then every interval: 2, 7, 12 with the default of 5.
    InvokeRepeating(GAME_TEXT(kSwapStep), 2.0f, interval);
}

void PingPongMover::Update()
{
    if (!Exists(markerA) || !Exists(markerB))
    {
        Debug::Log(GAME_TEXT(kPingPongStillNoMarkersLog));
        return;
    }
    const Vector2 position = Placement::Local2D(get_transform().Get());
    Placement::SetLocal2D(this, get_transform().Get(),
                          easeOut ? Placement::Eased(position, target, speed) : Placement::Stepped(position, target, speed));
}

void PingPongMover::Swap()
{
    UseZone::OwnAudio(this)->PlayNow();
    if (target == positionA)
    {
        if (Exists(effect))
            effect->PlayWithChildren();
        // The way to B is eased and the way back to A runs at constant speed; Update picks the
        // approach by this flag.
        easeOut = true;
        target = positionB;
        return;
    }
    easeOut = false;
    target = positionA;
}
} // namespace Game
