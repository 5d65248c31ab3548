// The drum lock: the drums' counters and sliding tiles, the wrap of the tile leaving the bottom, the knobs'
// three rotations, and the buttons that turn the drums once per cooldown.
#include <cstring>

#include "Game/Game.h"
#include "Game/Puzzles/PuzzleData.h"
#include "ScriptingAPI/SDK/Script.h"

namespace Game
{
namespace QE = QuarnEngine;

namespace drum_lock
{
// Runs a lock of three drums with five tiles each and two knobs with three rotations. Turning a
// drum lowers the targets of its tiles and steps its counter, and the lock counts as solved while
// the counters read 1, 2 and 5; the knobs have no part in that test. Update moves tiles and knobs
// towards their targets, and TileWrapped sends a tile from the bottom back to the top. Start has
// to run before the first turn, since it takes the tile targets from where the tiles stand.
constexpr float kDrumStep = 1.15f;
// Two drum steps of 1.15 above local y 0.
constexpr float kWrappedY = 2.3f;
constexpr int32_t kKnobPositions = 3;

// Index k means the same tile here, in kTargets and in kDrumTileNames, and drum d owns entries (d
// - 1) * 5 to d * 5 - 1, so drum 2 has tiles 5 to 9. The three tables have to keep one order.
QE::Ref<QE::Transform> DrumCombinationLock::*const kTiles[15] = {&DrumCombinationLock::tile0, &DrumCombinationLock::tile1, &DrumCombinationLock::tile2, &DrumCombinationLock::tile3, &DrumCombinationLock::tile4, &DrumCombinationLock::tile5, &DrumCombinationLock::tile6, &DrumCombinationLock::tile7, &DrumCombinationLock::tile8, &DrumCombinationLock::tile9, &DrumCombinationLock::tile10, &DrumCombinationLock::tile11, &DrumCombinationLock::tile12, &DrumCombinationLock::tile13, &DrumCombinationLock::tile14};
QE::Vector2 DrumCombinationLock::*const kTargets[15] = {&DrumCombinationLock::tileTarget0, &DrumCombinationLock::tileTarget1, &DrumCombinationLock::tileTarget2, &DrumCombinationLock::tileTarget3, &DrumCombinationLock::tileTarget4, &DrumCombinationLock::tileTarget5, &DrumCombinationLock::tileTarget6, &DrumCombinationLock::tileTarget7, &DrumCombinationLock::tileTarget8, &DrumCombinationLock::tileTarget9, &DrumCombinationLock::tileTarget10, &DrumCombinationLock::tileTarget11, &DrumCombinationLock::tileTarget12, &DrumCombinationLock::tileTarget13, &DrumCombinationLock::tileTarget14};

QE::ArrayRef<QE::Quaternion> Rotations(float first, float second, float third)
{
    QE::ArrayRef<QE::Quaternion> set = QE::ArrayRef<QE::Quaternion>::New(kKnobPositions);
    set[0] = QE::Quaternion::Euler(0.0f, 0.0f, first);
    set[1] = QE::Quaternion::Euler(0.0f, 0.0f, second);
    set[2] = QE::Quaternion::Euler(0.0f, 0.0f, third);
    return set;
}

bool Same(QE::Quaternion a, QE::Quaternion b)
{
    // Equal unit quaternions have a dot product of 1; the threshold leaves room for rounding.
    return QE::Quaternion::Dot(a, b) > 0.999999f;
}

/// The rotation after `target` in its set of three, round from the third to the first.
QE::Quaternion NextRotation(QE::ManagedArray* rotations, QE::Quaternion target)
{
    QE::ArrayRef<QE::Quaternion> set(rotations);
    if (Same(target, set[0]))
        return set[1];
    if (Same(target, set[1]))
        return set[2];
    if (Same(target, set[2]))
        return set[0];
    // A target that matches none of the three stays put, so the knob does not jump.
    return target;
}

int32_t DrumOfName(QE::String* name)
{
    if (QE::TextEquals(name, Data::kDrumButtonA))
        return 1;
    if (QE::TextEquals(name, Data::kDrumButtonB))
        return 2;
    if (QE::TextEquals(name, Data::kDrumButtonC))
        return 3;
    // Zero stands for a name that belongs to no drum button.
    return 0;
}
} // namespace drum_lock

void DrumCombinationLock::Construct()
{
    knobAPosition = knobBPosition = 1;
    knobTurnSpeed = 400.0f;
    drumA = drumB = drumC = 1;
    knobATarget = knobBTarget = QE::Quaternion::get_identity();
    cooldown = 0.3f;
    tileSpeed = 6.0f;
}

void DrumCombinationLock::Start()
{
    knobARotations = drum_lock::Rotations(0.0f, 143.0f, 233.0f);
    knobBRotations = drum_lock::Rotations(21.0f, 147.0f, 235.0f);
    knobATarget = knobARotations[0];
    knobBTarget = knobBRotations[0];
    knobAPosition = knobBPosition = drumA = drumB = drumC = 1;
    solved = false;
    for (int32_t k = 0; k < 15; ++k)
    {
        // Each target starts at its tile's own place, so nothing moves before the first turn.
        const QE::Vector3 p = (this->*drum_lock::kTiles[k])->get_localPosition();
        this->*drum_lock::kTargets[k] = QE::Vector2{p.x, p.y};
    }
}

void DrumCombinationLock::TickCooldown()
{
    cooldown -= QE::Time::get_deltaTime();
    if (cooldown < 0.0f)
    {
        cooldown = 0.3f;
        ready = true;
    }
}

void DrumCombinationLock::Update()
{
    TickCooldown();
    // One request is served per frame, A before B before C; the others stay raised for later
    // frames. A served request is cleared even when TurnWheel refuses it during the cooldown.
    if (pressA)
    {
        TurnKnob(1);
        pressA = false;
        TurnWheel(1);
    }
    else if (pressB)
    {
        pressB = false;
        TurnWheel(2);
    }
    else if (pressC)
    {
        pressC = false;
        TurnWheel(3);
    }
    MoveTiles();
    RotateKnobs();
}

void DrumCombinationLock::TurnWheel(int32_t drum)
{
    // The flag is shared by the three drums, so turning one holds back the others as well until
    // TickCooldown raises it again.
    if (!ready)
        return;
    ready = false;
    int32_t* counters[] = {&drumA, &drumB, &drumC};
    if (drum >= 1 && drum <= 3)
    {
        // Only the targets drop here; MoveTiles brings the tiles after them. For drum 2 this runs
        // over k = 5 to 9.
        for (int32_t k = (drum - 1) * 5; k < drum * 5; ++k)
            (this->*drum_lock::kTargets[k]).y -= drum_lock::kDrumStep;
        int32_t& counter = *counters[drum - 1];
        // The counter goes from 5 back to 1. With all drums at 1, the solution takes no turn of A,
        // one of B and four of C.
        counter = counter == 5 ? 1 : counter + 1;
    }
    CheckSolved();
}

void DrumCombinationLock::CheckSolved()
{
    // Recomputed at each accepted turn, so turning a drum past its number makes solved false
    // again.
    solved = drumA == 1 && drumB == 2 && drumC == 5;
}

void DrumCombinationLock::TurnKnob(int32_t knob)
{
    if (knob == 1)
    {
        // The position number and the target rotation step separately and agree because both start
        // at the first of three and wrap after the third.
        knobAPosition = knobAPosition == drum_lock::kKnobPositions ? 1 : knobAPosition + 1;
        knobATarget = drum_lock::NextRotation(knobARotations.Get(), knobATarget);
    }
    else if (knob == 2)
    {
        knobBPosition = knobBPosition == drum_lock::kKnobPositions ? 1 : knobBPosition + 1;
        knobBTarget = drum_lock::NextRotation(knobBRotations.Get(), knobBTarget);
    }
}

void DrumCombinationLock::TileWrapped(QE::Ref<QE::Transform> tile)
{
    // The target has to go to the top together with the tile: if only the tile moved, MoveTiles
    // would pull it back down through the drum.
    QE::Ref<QE::Transform> wrapped(tile);
    QE::String* name = wrapped->get_name();
    for (int32_t k = 0; k < 15; ++k)
        if (QE::TextEquals(name, Data::kDrumTileNames[k]))
        {
            (this->*drum_lock::kTargets[k]).y = drum_lock::kWrappedY;
            break;
        }
    wrapped->set_localPosition(QE::Vector3{wrapped->get_localPosition().x, drum_lock::kWrappedY, 0.0f});
}

void DrumCombinationLock::MoveTiles()
{
    // At a speed of 6 a drum step of 1.15 takes about 0.19 seconds, so the tiles settle within the
    // 0.3 second cooldown.
    const float step = QE::Time::get_deltaTime() * tileSpeed;
    for (int32_t k = 0; k < 15; ++k)
    {
        QE::Ref<QE::Transform> tile(this->*drum_lock::kTiles[k]);
        const QE::Vector3 p = tile->get_localPosition();
        const QE::Vector2 moved = QE::Vector2::MoveTowards(QE::Vector2{p.x, p.y}, this->*drum_lock::kTargets[k], step);
        tile->set_localPosition(QE::Vector3{moved.x, moved.y, 0.0f});
    }
}

void DrumCombinationLock::RotateKnobs()
{
    const float degrees = QE::Time::get_deltaTime() * knobTurnSpeed;
    QE::Ref<QE::Transform> a(knobA);
    a->set_rotation(QE::Quaternion::RotateTowards(a->get_rotation(), knobATarget, degrees));
    QE::Ref<QE::Transform> b(knobB);
    b->set_rotation(QE::Quaternion::RotateTowards(b->get_rotation(), knobBTarget, degrees));
}

void DrumWheelButton::Construct()
{
    cooldown = 0.3f;
    ready = true;
}

void DrumWheelButton::Activate()
{
    if (!ready)
        return;
    ready = false;
    // The button's own pause starts before the name is checked, so a button with an unknown name
    // still plays its sound and waits.
    StartCoroutine_Auto(Reload());
    if (QE::AudioSource* audio = (QE::GetComponentOf<QE::AudioSource>(this)).Get(); QE::Object::op_Implicit(audio))
        audio->PlayNow();
    const int32_t drum = drum_lock::DrumOfName(get_gameObject()->get_name());
    if (drum == 0)
        return;
    // The lock applies its own cooldown too, so a turn can be refused here after the sound has
    // played.
    lockPuzzle->TurnWheel(drum);
}

QE::ManagedObject* DrumWheelButton::Reload()
{
    // The coroutine is suspended here for the cooldown, and only its resumption makes the button
    // usable again.
    co_yield QE::New<QE::WaitForSeconds>(cooldown);
    ready = true;
}
} // namespace Game
