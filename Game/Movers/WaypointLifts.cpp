// The stop lifts, the toggle, simple, message and auto-return lifts, the counterweight lift and the
// two-speed slider.
#include <array>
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
/// The stop children's names, stop 1 first.
String* StopChildName(int32_t number)
{
    switch (number)
    {
    case 1: return GAME_TEXT(kLiftStop1Child);
    case 2: return GAME_TEXT(kLiftStop2Child);
    case 3: return GAME_TEXT(kLiftStop3Child);
    default: return GAME_TEXT(kLiftStop4Child);
    }
}

// The index of 1 matches the first target set in StartStopLift. An approach of 1 is a full
// interpolation step, so by default the car is placed on its stop in one frame.
template <class L, std::size_t N>
void ConstructStopLift(L* lift)
{
    lift->approach = 1.0f;
    lift->interval = 1.0f;
    lift->stopIndex = 1;
}

// The array holds pointers to the lift's own stop fields, so the lookups fill the lift itself.
// Their order matters: entry 0 receives the child for stop 1.
template <class L, std::size_t N>
void StartStopLift(L* lift, std::array<Ref<Transform>*, N> stops)
{
    Ref<Transform> self = lift->get_transform();
    lift->car = self->Find(GAME_TEXT(kLiftCarChild));
    lift->target = self->Find(StopChildName(1));
    for (std::size_t i = 0; i < N; ++i)
        *stops[i] = self->Find(StopChildName(int32_t(i) + 1));
    // Starts the chain of timed stops; NextStopOf keeps it going.
    lift->Invoke(GAME_TEXT(kNextStopStep), lift->interval);
}

template <class L>
void UpdateStopLift(L* lift)
{
    Ref<Transform> car = lift->car;
    const Vector3 goal = lift->target->get_position();
    // The car covers the fraction approach of the remaining way each frame: at 0.25, from 0 toward
    // 8, it reaches 2 and then 3.5.
    Placement::SetWorld3D(lift, car.Get(), Vector3::Lerp(car->get_position(), goal, lift->approach));
}

template <class L, std::size_t N>
void NextStopOf(L* lift, std::array<Transform*, N> stops)
{
    UseZone::OwnAudio(lift)->PlayOneShot(lift->stopSound, 1.0f);
    // A scene index outside the stops counts on as managed integers do, wrapping at the end of the range.
    lift->stopIndex = lift->stopIndex == int32_t(N) ? 1 : int32_t(uint32_t(lift->stopIndex) + 1u);
    // With three stops, index 1 becomes 2 and takes stops[1], while index 3 wraps to 1 and takes
    // stops[0]. Outside the range the old target is kept and a line is logged.
    if (lift->stopIndex >= 1 && lift->stopIndex <= int32_t(N))
        lift->target = stops[std::size_t(lift->stopIndex - 1)];
    else
        Debug::Log(GAME_TEXT(kStopLiftIndexLog));
    // Scheduled outside the branch above, so an index out of range does not end the chain.
    lift->Invoke(GAME_TEXT(kNextStopStep), lift->interval);
}

/// The local (x, y) of a marker object.
Vector2 MarkerLocal(Ref<GameObject> marker)
{
    return Placement::Local2D(marker->get_transform());
}

/// B when the target is A, else A.
Vector2 ToggledTarget(Vector2 target, Vector2 a, Vector2 b)
{
    // Works because the lifts only store copies of a or b as their target. If both markers
    // coincide, the target stays where it is.
    return target == a ? b : a;
}

// A lift without an audio source of its own moves silently.
void PlayIfAny(Component* lift)
{
    if (AudioSource* source = UseZone::OwnAudio(lift).Get())
        source->PlayNow();
}

/// Eases `moved`'s world y toward `height` (x kept, z 0).
void EaseHeight(MonoBehaviour* lift, Ref<GameObject> moved, float height, float factor)
{
    Ref<Transform> transform = moved->get_transform();
    const Vector2 from = Placement::World2D(transform.Get());
    // Starting and ending at the same x keeps the motion vertical: from y 2 toward 6 with factor
    // 0.25 gives y 3.
    const Vector2 to = Vector2::Lerp(from, Vector2{from.x, height}, factor);
    Placement::SetWorld3D(lift, transform.Get(), Vector3{to.x, to.y, 0.0f});
}
} // namespace

void FourStopLift::Construct()
{
    MonoBehaviour::Construct();
    ConstructStopLift<FourStopLift, 4>(this);
}

void FourStopLift::Start()
{
    // Listed in stop order, because the position in the list decides which named child each field
    // receives.
    StartStopLift<FourStopLift, 4>(this, {&stop1, &stop2, &stop3, &stop4});
}

void FourStopLift::Update()
{
    UpdateStopLift(this);
}

void FourStopLift::NextStop()
{
    // The same order as in Start is needed here, since the stop is picked by stopIndex - 1.
    NextStopOf<FourStopLift, 4>(this, {stop1.Get(), stop2.Get(), stop3.Get(), stop4.Get()});
}

void ThreeStopLift::Construct()
{
    MonoBehaviour::Construct();
    ConstructStopLift<ThreeStopLift, 3>(this);
}

void ThreeStopLift::Start()
{
    StartStopLift<ThreeStopLift, 3>(this, {&stop1, &stop2, &stop3});
}

void ThreeStopLift::Update()
{
    UpdateStopLift(this);
}

void ThreeStopLift::NextStop()
{
    // The template count of 3 is also the index at which the lift wraps back to stop 1.
    NextStopOf<ThreeStopLift, 3>(this, {stop1.Get(), stop2.Get(), stop3.Get()});
}

void TwoStopLift::Construct()
{
    MonoBehaviour::Construct();
    ConstructStopLift<TwoStopLift, 2>(this);
}

void TwoStopLift::Start()
{
    StartStopLift<TwoStopLift, 2>(this, {&stop1, &stop2});
}

void TwoStopLift::Update()
{
    UpdateStopLift(this);
}

void TwoStopLift::NextStop()
{
    NextStopOf<TwoStopLift, 2>(this, {stop1.Get(), stop2.Get()});
}

void ToggleLift::Construct()
{
    MonoBehaviour::Construct();
    speed = 1.0f;
}

void ToggleLift::Start()
{
    // The marker positions are read once, so moving a marker later does not move the end. They are
    // local, like the lift's own position, and so must share its frame of reference.
    positionA = MarkerLocal(markerA.Get());
    positionB = MarkerLocal(markerB.Get());
    targetPosition = positionA;
}

void ToggleLift::Update()
{
    Placement::SetLocal2D(this, get_transform().Get(),
                          Placement::Eased(Placement::Local2D(get_transform().Get()), targetPosition, speed));
}

void ToggleLift::Toggle()
{
    // A call in mid-trip reverses the lift, since only the target is compared, not the position.
    targetPosition = ToggledTarget(targetPosition, positionA, positionB);
}

void SimpleLift::Construct()
{
    MonoBehaviour::Construct();
    speed = 1.0f;
}

void SimpleLift::Start()
{
    positionA = MarkerLocal(markerA.Get());
    positionB = MarkerLocal(markerB.Get());
    targetPosition = positionA;
}

void SimpleLift::Update()
{
    Placement::SetLocal2D(this, get_transform().Get(),
                          Placement::Stepped(Placement::Local2D(get_transform().Get()), targetPosition, speed));
}

void SimpleLift::GoToB()
{
    // Only the trip to B has a sound; GoToA changes the target silently.
    PlayIfAny(this);
    targetPosition = positionB;
}

void SimpleLift::GoToADelayed()
{
    Invoke(GAME_TEXT(kGoToAStep), 0.1f);
}

void SimpleLift::GoToA()
{
    targetPosition = positionA;
}

void MessageLift::Construct()
{
    MonoBehaviour::Construct();
    speed = 1.0f;
}

void MessageLift::Start()
{
    // Looked up once and used by both GoDown and ReturnToTop.
    cameraShake = UseZone::MainCameraShake();
    positionA = MarkerLocal(markerA.Get());
    positionB = MarkerLocal(markerB.Get());
    targetPosition = positionA;
}

void MessageLift::Update()
{
    Ref<Transform> self = get_transform();
    Placement::SetLocal2D(this, self.Get(), Placement::Stepped(Placement::Local2D(self.Get()), targetPosition, speed));
    // Read after the step, so the motor stops in the same frame in which the lift arrives.
    const Vector3 position = self->get_localPosition();
    Ref<AudioSource> motor = UseZone::OwnAudio(this);
    // The ends are widened to three dimensions with z 0, so the lift counts as arrived only while
    // its local z is 0 as well. Either end will do, not just the current target.
    if (position == Vector2::ToVector3(positionA) || position == Vector2::ToVector3(positionB))
    {
        moving = false;
        motor->Stop();
        return;
    }
    moving = true;
    // Starting it only when it is silent keeps the sound from beginning again every frame.
    if (!motor->get_isPlaying())
        motor->PlayNow();
}

void MessageLift::GoDown()
{
    // The moving flag dates from the last Update, so the message goes out only if the lift was at
    // rest at an end when called.
    if (Exists(notifyTarget) && !IsNullOrEmpty(message) && !moving)
        UseZone::Send(notifyTarget.Get(), message);
    targetPosition = positionB;
    // The shaken flag allows one shake per descent, however often GoDown is called; ReturnToTop
    // clears it.
    if (shakeOnDown && !shaken)
    {
        shaken = true;
        UseZone::Shake(cameraShake.Get(), shakeDuration, shakeAmount, shakeDecrease);
    }
}

void MessageLift::ReturnToTopDelayed()
{
    Invoke(GAME_TEXT(kReturnToTopStep), 2.0f);
}

void MessageLift::ReturnToTop()
{
    targetPosition = positionA;
    // Puts the lift at A in one jump. The target is set to A as well, or the next Update would
    // carry it off toward B again.
    Placement::SetLocal2D(this, get_transform().Get(), positionA);
    UseZone::Send(resetTarget.Get(), GAME_TEXT(kLiftResetMessage));
    UseZone::Shake(cameraShake.Get(), 0.0f, 0.01f, 0.005f);
    shaken = false;
}

void AutoReturnLift::Construct()
{
    MonoBehaviour::Construct();
    speed = 1.0f;
    returnDelay = 2.0f;
    smooth = true;
    snapDistance = 0.02f;
}

void AutoReturnLift::Start()
{
    positionA = MarkerLocal(markerA.Get());
    positionB = MarkerLocal(markerB.Get());
    targetPosition = positionA;
}

void AutoReturnLift::Update()
{
    Ref<Transform> self = get_transform();
    const Vector2 position = Placement::Local2D(self.Get());
    // Without smooth the lift moves in plain steps. With it, the lift eases until it is within
    // snapDistance and is then set exactly on the target: at the default 0.02, a gap of 0.5 eases
    // and one of 0.01 snaps.
    if (!smooth)
        Placement::SetLocal2D(this, self.Get(), Placement::Stepped(position, targetPosition, speed));
    else if (Vector2::Distance(position, targetPosition) > snapDistance)
        Placement::SetLocal2D(this, self.Get(), Placement::Eased(position, targetPosition, speed));
    else
        Placement::SetLocal2D(this, self.Get(), targetPosition);
    // Handled after the move, so the new target takes effect from the next frame.
    if (goRequest)
    {
        goRequest = false;
        Go();
    }
}

void AutoReturnLift::Go()
{
    UseZone::OwnAudio(this)->PlayNow();
    // With a soundTime of zero or less no stop is scheduled, and the sound runs as long as its
    // source plays it.
    if (soundTime > 0.0f)
        Invoke(GAME_TEXT(kStopSoundStep), soundTime);
    for (Ref<ParticleSystem> system : ArrayRef<ParticleSystem*>(particles))
        system->PlayWithChildren();
    targetPosition = ToggledTarget(targetPosition, positionA, positionB);
    // The return is a toggle, not a fixed trip to A: from A, Go sends the lift to B, and the
    // toggle two seconds later (by default) sends it back.
    if (autoReturn)
        Invoke(GAME_TEXT(kToggleWithSoundStep), returnDelay);
}

void AutoReturnLift::ToggleWithSound()
{
    UseZone::OwnAudio(this)->PlayNow();
    // Schedules nothing further, so an automatic return ends the cycle until the next Go.
    targetPosition = ToggledTarget(targetPosition, positionA, positionB);
}

void AutoReturnLift::StopSound()
{
    UseZone::OwnAudio(this)->Stop();
}

void CounterweightLift::Construct()
{
    MonoBehaviour::Construct();
    speed = 1.0f;
}

void CounterweightLift::Start()
{
    // World positions are stored here, as EaseHeight works in world space. Only their heights
    // steer the motion; the x values count just in Toggle's comparison.
    pointA = Placement::World2D(markerA->get_transform().Get());
    pointB = Placement::World2D(markerB->get_transform().Get());
    pointC = Placement::World2D(markerC->get_transform().Get());
    moverTarget = pointA;
    weightTarget = pointA;
}

void CounterweightLift::Update()
{
    const float dt = Time::get_deltaTime();
    EaseHeight(this, mover.Get(), moverTarget.y, speed * dt);
    // The counterweight eases at half the rate: at speed 1 and a frame of 0.02 s the factors are
    // 0.02 and 0.01.
    EaseHeight(this, counterweight.Get(), weightTarget.y, speed * 0.5f * dt);
}

void CounterweightLift::Toggle()
{
    PlayIfAny(this);
    // The two targets change as a pair: both at A, or the mover at B with the counterweight at C.
    // Testing the mover's target is therefore enough.
    if (moverTarget == pointA)
    {
        moverTarget = pointB;
        weightTarget = pointC;
        return;
    }
    moverTarget = pointA;
    weightTarget = pointA;
}

void TwoSpeedSlider::Construct()
{
    MonoBehaviour::Construct();
    outSpeed = 0.3f;
    backSpeed = 0.1f;
}

void TwoSpeedSlider::Start()
{
    currentSpeed = outSpeed;
    // The slider begins by heading for home, so it stays put if it already rests there.
    targetPosition = Placement::Local2D(homeMarker.Get());
    lastHeight = std::fabs(get_transform()->get_localPosition().y);
}

void TwoSpeedSlider::Update()
{
    Ref<Transform> self = get_transform();
    const float y = self->get_localPosition().y;
    lastChange = std::fabs(y - lastHeight);
    lastHeight = std::fabs(y);
    UseZone::OwnAudio(this)->set_volume(lastChange == 0.0f ? 0.0f : 0.7f);
    // Reaching the far marker sends the slider home without GoBack, so the speed and pitch set by
    // GoOut stay in force on that way back.
    if (self->get_localPosition() == farMarker->get_localPosition())
        targetPosition = Placement::Local2D(homeMarker.Get());
    Placement::SetLocal2D(this, self.Get(), Placement::Stepped(Placement::Local2D(self.Get()), targetPosition, currentSpeed));
}

void TwoSpeedSlider::GoOut()
{
    Ref<AudioSource> source = UseZone::OwnAudio(this);
    source->set_volume(0.7f);
    source->set_pitch(1.1f);
    currentSpeed = outSpeed;
    targetPosition = Placement::Local2D(farMarker.Get());
}

void TwoSpeedSlider::GoBack()
{
    Ref<AudioSource> source = UseZone::OwnAudio(this);
    source->set_volume(1.0f);
    source->set_pitch(0.9f);
    // Called explicitly, the return uses its own speed, by default a third of the outward one,
    // with a lower pitch to go with it.
    currentSpeed = backSpeed;
    targetPosition = Placement::Local2D(homeMarker.Get());
}
} // namespace Game
