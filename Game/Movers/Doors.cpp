// The sliding door and the message-driven movers, arms and props.
#include <cmath>
#include <cstdint>

#include "Game/Game.h"
#include "Game/Interactables/InteractableData.h"
#include "Game/Interactables/UseZone.h"
#include "Game/Movers/MoverPlacement.h"

namespace Game
{
using namespace QuarnEngine;

namespace
{
/// The world position of a marker object (a missing one raises).
Vector3 MarkerPosition(Ref<GameObject> marker)
{
    return marker->get_transform()->get_position();
}

/// Eases `moved`'s world position toward `goal`.
void EaseWorld(MonoBehaviour* owner, Transform* moved, Vector3 goal, float speed)
{
    Ref<Transform> checked = moved;
    // The step covers a share of what is left, so the motion slows near the goal: at speed 6 and a
    // 0.02 s frame the share is 0.12, and a gap of 10 shrinks by 1.2, then by 1.056.
    Placement::SetWorld3D(owner, checked.Get(), Placement::Eased(checked->get_position(), goal, speed));
}

/// The required own audio source.
AudioSource* DoorAudio(Component* self)
{
    return (UseZone::OwnAudio(self)).Get();
}
} // namespace

void SlidingDoor::Construct()
{
    MonoBehaviour::Construct();
    speed = 3.0f;
    toggleDelay = 0.3f;
}

void SlidingDoor::Start()
{
    door = get_transform()->Find(GAME_TEXT(kDoorChild))->get_gameObject();
    // Marker positions are read once, so moving a marker later has no effect. They are later
    // written as the leaf's own local position, so markers and leaf need the same parent frame.
    positionA = markerA->get_transform()->get_localPosition();
    positionB = markerB->get_transform()->get_localPosition();
    target = positionA;
}

void SlidingDoor::Update()
{
    Ref<Transform> leaf = door->get_transform();
    Placement::SetLocal3D(this, leaf.Get(), Placement::Stepped(leaf->get_localPosition(), target, speed));
}

void SlidingDoor::ToggleDelayed()
{
    Invoke(GAME_TEXT(kToggleStep), toggleDelay);
}

void SlidingDoor::Toggle()
{
    // The choice tests the target, not where the leaf is, so a toggle in mid-slide turns the door
    // round at once. With autoReturn set, a toggle while heading for B leaves the target alone.
    if (target == positionA)
    {
        target = positionB;
        PlayMoveSound();
    }
    else if (!autoReturn)
    {
        target = positionA;
        PlayMoveSound();
    }
    // Scheduled on each call with autoReturn, even when B was already the target. A returnDelay of
    // exactly 0 schedules nothing, and B stays the target until something calls ReturnToA.
    if (autoReturn && returnDelay != 0.0f)
        Invoke(GAME_TEXT(kReturnToAStep), returnDelay);
}

void SlidingDoor::ReturnToA()
{
    target = positionA;
    PlayMoveSound();
}

// Lets one move sound play at a time: a request during the clip is dropped, not queued, while the
// door still moves. With a 1.5 s clip, a reversal after 1 s is silent.
void SlidingDoor::PlayMoveSound()
{
    if (soundBusy)
        return;
    soundBusy = true;
    DoorAudio(this)->PlayOneShot(moveSound, 1.0f);
    Invoke(GAME_TEXT(kSoundDoneStep), moveSound->get_length());
}

void SlidingDoor::SoundDone()
{
    soundBusy = false;
}

void AutoReturnMover::Start()
{
    target = markerA;
}

void AutoReturnMover::Update()
{
    // The marker is read again each frame, so the mover follows a marker that itself moves.
    EaseWorld(this, get_transform().Get(), MarkerPosition(target.Get()), speed);
}

void AutoReturnMover::Toggle()
{
    const bool was = toggled;
    toggled = !was;
    if (was)
    {
        target = markerA;
        return;
    }
    target = markerB;
    Invoke(GAME_TEXT(kResetToAStep), returnDelay);
}

void AutoReturnMover::ResetToA()
{
    // The flag is cleared together with the target, so the next Toggle heads for B again instead
    // of taking the branch back to A.
    toggled = false;
    target = markerA;
}

void MarkerToggleMover::Start()
{
    targetPosition = MarkerPosition(markerA.Get());
}

void MarkerToggleMover::Update()
{
    EaseWorld(this, get_transform().Get(), targetPosition, speed);
}

void MarkerToggleMover::Toggle()
{
    Debug::Log(GAME_TEXT(kMarkerMoverLog));
    atB = !atB;
    // atB already holds the new state here, so a change from false to true picks markerB. The
    // position is copied, so a marker that moves afterwards is not followed until the next call.
    targetPosition = MarkerPosition((atB ? markerB : markerA).Get());
}

void OneWayMover::Start()
{
    targetPosition = MarkerPosition(markerA.Get());
}

void OneWayMover::Update()
{
    // The object moved is `mover`, not the one that carries this behaviour.
    EaseWorld(this, mover->get_transform().Get(), targetPosition, speed);
}

void OneWayMover::GoToB()
{
    targetPosition = MarkerPosition(markerB.Get());
    Debug::Log(GAME_TEXT(kMarkerMoverLog));
}

void OneWaySoundMover::Construct()
{
    MonoBehaviour::Construct();
    speed = 6.0f;
}

void OneWaySoundMover::Start()
{
    target = markerA;
}

void OneWaySoundMover::Update()
{
    EaseWorld(this, get_transform().Get(), MarkerPosition(target.Get()), speed);
}

void OneWaySoundMover::GoToB()
{
    target = markerB;
    const ArrayRef<AudioClip*> sounds(clips);
    // An empty clip list means a silent ride; otherwise the first clip is the one played.
    if (sounds.Length() != 0)
        DoorAudio(this)->PlayOneShot(sounds[0], 1.0f);
}

void WaypointFollower::Start()
{
    const ArrayRef<GameObject*> points(waypoints);
    count = 0;
    current = startIndex;
    target = points[startIndex];
    if (points.Length() != 0)
        count = points.Length();
}

void WaypointFollower::Update()
{
    EaseWorld(this, get_transform().Get(), MarkerPosition(target.Get()), speed);
}

// Steps to the next waypoint and wraps after the last: with a count of 3, current goes 0, 1, 2, 0.
// Update only eases toward the target, so the route advances by calls to this method.
void WaypointFollower::NextWaypoint()
{
    // In 64 bits: a scene count of the int minimum has no count - 1 of its own.
    if (int64_t(current) < int64_t(count) - 1)
        current += 1;
    else
        current = 0;
    target = ArrayRef<GameObject*>(waypoints)[current];
}

void MarkerStepMover::Construct()
{
    MonoBehaviour::Construct();
    speed = 0.1f;
}

void MarkerStepMover::Start()
{
    // A marker that is already set is kept; a missing one is looked up by name under the parent,
    // as a sibling of this object. Siblings share a local frame, which the step in Update relies
    // on.
    if (!Exists(markerA))
        markerA = get_transform()->get_parent()->Find(GAME_TEXT(kMarkerAChild));
    if (!Exists(markerB))
        markerB = get_transform()->get_parent()->Find(GAME_TEXT(kMarkerBChild));
    target = markerA;
}

void MarkerStepMover::Update()
{
    if (goRequest)
    {
        // Cleared before the call so that one request gives one ride. The target changes before
        // the step below, so the mover sets off in this same frame.
        goRequest = false;
        GoToB();
    }
    Placement::SetLocal2D(this, get_transform().Get(),
                          Placement::Stepped(Placement::Local2D(get_transform().Get()), Placement::Local2D(target.Get()), speed));
}

void MarkerStepMover::GoToB()
{
    DoorAudio(this)->PlayNow();
    target = markerB;
}

void LinkedMover::Construct()
{
    MonoBehaviour::Construct();
    speed = 0.1f;
}

void LinkedMover::Start()
{
    target = markerA;
}

void LinkedMover::Update()
{
    if (goRequest)
    {
        goRequest = false;
        GoToB();
    }
    Ref<Transform> moved = mover;
    Placement::SetLocal2D(this, moved.Get(), Placement::Eased(Placement::Local2D(moved.Get()), Placement::Local2D(target.Get()), speed));
}

void LinkedMover::GoToB()
{
    target = markerB;
    linkedPlatform->Open();
}

void LinkedMover::Drop()
{
    DoorAudio(this)->PlayNow();
    // A body that is no longer kinematic is moved by physics, so gravity can take it.
    body->set_isKinematic(false);
}

void CountingButton::Construct()
{
    MonoBehaviour::Construct();
    speed = 1.0f;
    pressesNeeded = 5;
}

void CountingButton::Start()
{
    upPosition = Placement::Local2D(cap.Get());
    // The pressed place is measured from where the cap stands at the start: a cap at y 0.5 goes
    // down to 0.4.
    downPosition = Vector2{upPosition.x, upPosition.y - 0.1f};
    targetPosition = upPosition;
}

void CountingButton::Update()
{
    Ref<Transform> pressed = cap;
    Placement::SetLocal2D(this, pressed.Get(), Placement::Stepped(Placement::Local2D(pressed.Get()), targetPosition, speed));
    // Hit reads this stored value, so a press counts according to the body's state at the last
    // Update.
    bodyDynamic = !body->get_isKinematic();
}

void CountingButton::Hit()
{
    DoorAudio(this)->PlayNow();
    FlipCap();
    // Each hit makes two flips, one now and one a second later, so once no flip is pending the cap
    // is back up, even when hits overlap.
    Invoke(GAME_TEXT(kFlipCapStep), 1.0f);
    effect->PlayWithChildren();
    if (!bodyDynamic)
        return;
    // Counting on past the int maximum wraps, as managed integers do.
    presses = int32_t(uint32_t(presses) + 1u);
    // The count is not reset, so with 5 needed, the fifth, sixth and later counted presses each
    // trigger the linked mover a second later.
    if (presses >= pressesNeeded)
    {
        Debug::Log(GAME_TEXT(kCountingButtonLog));
        Invoke(GAME_TEXT(kTriggerLinkedStep), 1.0f);
    }
}

void CountingButton::FlipCap()
{
    targetPosition = targetPosition == upPosition ? downPosition : upPosition;
}

void CountingButton::TriggerLinked()
{
    linkedMover->GoToB();
}

void Raiser::RaiseStep()
{
    Ref<Transform> raised = get_transform();
    const Vector3 p = raised->get_position();
    // The raise is a jump without easing, and calls add up: from y 1 to 3.1, then to 5.2.
    Placement::SetWorld3D(this, raised.Get(), Vector3{p.x, p.y + 2.1f, p.z});
}

void SwingingArm::Construct()
{
    MonoBehaviour::Construct();
    logReverse = true;
}

void SwingingArm::Update()
{
    Ref<Transform> arm = get_transform();
    // The speed is subtracted, so a positive one lowers the angle: 40 degrees at speed 30 becomes
    // 39.4 after 0.02 s. The clamp holds the arm at a limit until Reverse flips the sign.
    const float z = Mathf::Clamp(arm->get_eulerAngles().z - Time::get_deltaTime() * angularSpeed, minAngle, maxAngle);
    Placement::SetEuler(this, arm.Get(), Vector3{0.0f, 0.0f, z});
}

void SwingingArm::Reverse()
{
    if (logReverse)
        Debug::Log(GAME_TEXT(kSwingingArmLog));
    if (Exists(reverseClip))
        DoorAudio(this)->PlayOneShot(reverseClip, 1.0f);
    reversed = !reversed;
    angularSpeed = -angularSpeed;
}

void TimedSpinner::Construct()
{
    MonoBehaviour::Construct();
    spinSpeed = 50.0f;
}

void TimedSpinner::Update()
{
    if (!spinning)
        return;
    const float degrees = Time::get_deltaTime() * spinSpeed;
    // RotateSelf does not pass through the Placement setters, so the finite check and the one-time
    // warning are made here.
    if (!std::isfinite(degrees))
        return Placement::WarnNonFinite(this);
    get_transform()->RotateSelf(Vector3{0.0f, 0.0f, degrees});
}

void TimedSpinner::Spin()
{
    spinning = true;
    Invoke(GAME_TEXT(kStopSpinStep), spinDuration);
}

void TimedSpinner::StopSpin()
{
    spinning = false;
}
} // namespace Game
