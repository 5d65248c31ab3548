// The lock panel's knob buttons, the display piece they step, the sliding door and the drum tiles' wrap
// trigger.
#include "Game/Game.h"
#include "Game/Puzzles/PuzzleData.h"
#include "Game/Interactables/UseZone.h"

namespace Game
{
namespace QE = QuarnEngine;

namespace lock_panel
{
// Ties the lock panel's knob buttons to what they move. A press turns a knob in the lock and steps
// the display piece, whose position or tilt then glides to the new target in Update. The door
// likewise slides to a target that Open changes, and a trigger reports drum tiles to the lock so
// that they return to the top. Position and tilt each run round a set of three, always stepping
// from the current target.
constexpr float kPressCooldown = 0.5f;
constexpr float kSamePosition = 9.9999994e-11f;
constexpr float kSameRotation = 0.999999f;
constexpr int32_t kSteps = 3;

/// The half-second countdown both buttons share: `ready` is raised once it runs out.
void TickPressCooldown(float& cooldown, QE::BoolField& ready)
{
    cooldown -= QE::Time::get_deltaTime();
    if (cooldown < 0.0f)
    {
        cooldown = kPressCooldown;
        ready = true;
    }
}

bool SamePosition(QE::Vector2 a, QE::Vector2 b)
{
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy < kSamePosition;
}

bool SameRotation(QE::Quaternion a, QE::Quaternion b)
{
    return QE::Quaternion::Dot(a, b) > kSameRotation;
}

/// The entry after the one `current` equals, round from the third to the first; `current` itself when it
/// equals none of the three.
template <typename T, typename Same>
T NextOfThree(QE::ManagedArray* entries, T current, Same same)
{
    // The array needs at least three entries. A match at index 2 returns entry 0, and a match at
    // index 0 returns entry 1.
    QE::ArrayRef<T> set(entries);
    for (int32_t i = 0; i < kSteps; ++i)
        if (same(current, set[i]))
            return set[i == kSteps - 1 ? 0 : i + 1];
    return current;
}

void PlayOwnAudio(QE::Component* self)
{
    if (QE::AudioSource* audio = UseZone::OwnAudio(self).Get(); QE::Exists(audio))
        audio->PlayNow();
}
} // namespace lock_panel

void StepDisplay::Construct()
{
    QE::MonoBehaviour::Construct();
    speed = 1.0f;
    positions = QE::ArrayRef<QE::Vector2>::New(lock_panel::kSteps);
    QE::ArrayRef<QE::Quaternion> identity = QE::ArrayRef<QE::Quaternion>::New(lock_panel::kSteps);
    // A new array holds all-zero quaternions, which are not rotations, so each entry is set to the
    // identity.
    for (int32_t i = 0; i < lock_panel::kSteps; ++i)
        identity[i] = QE::Quaternion::get_identity();
    rotations = identity;
    targetRotation = QE::Quaternion::get_identity();
}

void StepDisplay::Start()
{
    QE::ArrayRef<QE::Vector2> at = QE::ArrayRef<QE::Vector2>::New(lock_panel::kSteps);
    at[0] = QE::Vector2{8.3f, -0.09f};
    at[1] = QE::Vector2{8.8f, -0.09f};
    at[2] = QE::Vector2{9.3f, -0.09f};
    positions = at;
    QE::ArrayRef<QE::Quaternion> tilts = QE::ArrayRef<QE::Quaternion>::New(lock_panel::kSteps);
    tilts[0] = QE::Quaternion::Euler(0.0f, 0.0f, 0.0f);
    tilts[1] = QE::Quaternion::Euler(0.0f, 0.0f, -15.0f);
    tilts[2] = QE::Quaternion::Euler(0.0f, 0.0f, 15.0f);
    rotations = tilts;
    // The piece starts at the middle position and the first tilt. Position therefore steps from
    // 8.8 to 9.3, then 8.3, and tilt from 0 to -15, then 15 degrees.
    targetPosition = at[1];
    targetRotation = tilts[0];
}

void StepDisplay::Update()
{
    if (positionRequest)
    {
        // The request is lowered before the step, so each one counts once. Both kinds can be
        // served in one frame, ahead of Move.
        positionRequest = false;
        CyclePosition();
    }
    if (rotationRequest)
    {
        rotationRequest = false;
        CycleRotation();
    }
    Move();
}

void StepDisplay::Move()
{
    QE::Ref<QE::Transform> piece(target);
    const float dt = QE::Time::get_deltaTime();
    const QE::Vector3 p = piece->get_localPosition();
    const QE::Vector2 moved = QE::Vector2::MoveTowards(QE::Vector2{p.x, p.y}, targetPosition, dt * speed);
    piece->set_localPosition(QE::Vector3{moved.x, moved.y, 0.0f});
    // At speed 1 the piece turns 20 degrees a second: from 0 to -15 takes 0.75 seconds and from
    // -15 to 15 takes 1.5.
    piece->set_localRotation(QE::Quaternion::RotateTowards(piece->get_localRotation(), targetRotation,
                                                           dt * speed * 20.0f));
}

void StepDisplay::CyclePosition()
{
    // Steps from the target and not from where the piece is, so a press in mid-glide still moves
    // on by one entry.
    targetPosition = lock_panel::NextOfThree<QE::Vector2>(positions.Get(), targetPosition, lock_panel::SamePosition);
}

void StepDisplay::CycleRotation()
{
    targetRotation = lock_panel::NextOfThree<QE::Quaternion>(rotations.Get(), targetRotation, lock_panel::SameRotation);
}

void KnobButton::Construct()
{
    QE::MonoBehaviour::Construct();
    cooldown = lock_panel::kPressCooldown;
}

void KnobButton::Update()
{
    lock_panel::TickPressCooldown(cooldown, ready);
}

void KnobButton::Press()
{
    if (!ready)
        return;
    lock_panel::PlayOwnAudio(this);
    ready = false;
    QE::String* name = get_gameObject()->get_name();
    // The object's name decides which knob turns; with another name the press only plays the sound
    // and uses up the cooldown.
    if (QE::TextEquals(name, Data::kKnobButtonA))
    {
        // The lock and the display keep separate state, so both have to step on the same press to
        // stay matched.
        lock->TurnKnob(1);
        display->CyclePosition();
    }
    else if (QE::TextEquals(name, Data::kKnobButtonB))
    {
        lock->TurnKnob(2);
        display->CycleRotation();
    }
}

void SlideDoor::Construct()
{
    QE::MonoBehaviour::Construct();
    speed = 1.0f;
    openPosition = QE::Vector2{0.0f, -2.0f};
}

void SlideDoor::Start()
{
    // Start sets both places again, so values given to them earlier do not last; only the speed
    // can be tuned from outside.
    closedPosition = QE::Vector2{0.0f, 0.0f};
    openPosition = QE::Vector2{0.0f, -2.0f};
    targetPosition = closedPosition;
    QE::Ref<QE::Camera> camera(QE::Camera::get_main());
    cameraShake = QE::GetComponentOf<CameraShake>(&*camera);
}

void SlideDoor::Update()
{
    QE::Ref<QE::Transform> panel(door);
    const QE::Vector3 p = panel->get_localPosition();
    const QE::Vector2 moved =
        QE::Vector2::MoveTowards(QE::Vector2{p.x, p.y}, targetPosition, QE::Time::get_deltaTime() * speed);
    panel->set_localPosition(QE::Vector3{moved.x, moved.y, 0.0f});
}

void SlideDoor::Open()
{
    lock_panel::PlayOwnAudio(this);
    if (shakeOnOpen)
        cameraShake->Shake(shakeDuration, shakeAmount, shakeDecrease);
    // The blocker goes at once, while the panel needs 2 seconds at speed 1 to slide its 2 units.
    blocker->set_enabled(false);
    opened = true;
    // A second call replays the sound and any shake but leaves the door where it is heading.
    targetPosition = openPosition;
}

void TileWrapTrigger::OnTriggerEnter2D(QE::Ref<QE::Collider2D> other)
{
    QE::Ref<QE::Collider2D> entered(other);
    // Colliders without the tile tag are ignored; TileWrapped then finds the tile's target by the
    // name of its transform.
    if (entered->CompareTag(QE::ManagedText<Data::kDrumTileTag>()))
        lock->TileWrapped(entered->get_transform());
}
} // namespace Game
