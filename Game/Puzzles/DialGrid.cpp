// The dial grid: the random pattern table with its all-rest and all-shifted rows, the dials that pick a row,
// the pins that show it and the check button that ends the puzzle.
#include "Game/Game.h"
#include "Game/GameData.h"
#include "Game/Puzzles/PuzzleData.h"
#include "ScriptingAPI/SDK/Script.h"

namespace Game
{
namespace QE = QuarnEngine;

namespace dial_grid
{
// Fills a table of 36 rows and 18 columns, shows the row chosen by two dials on the pins, and lets
// a check button end the puzzle once the solving row has been shown. Pressing a dial steps its
// state and calls Show, which picks the row, may raise solved and sends each pin its cell. Dials,
// pins and button only set targets on such events and glide to them in their own updates. The
// check button reads solved, then gives control back to the player and messages its targets.
constexpr int32_t kRows = 36;
constexpr int32_t kColumns = 18;
/// Dial A at 4 and dial B at 6.
constexpr int32_t kSolvingRow = 24;
// Two dials of six positions address 36 rows, so kRows has to stay the square of this number.
constexpr int32_t kDialPositions = 6;


QE::Vector3 LocalPosition(QE::Component* owner)
{
    return owner->get_transform()->get_localPosition();
}
} // namespace dial_grid

void DialGridDisplay::Construct()
{
    cells = QE::ArrayRef<int32_t>::New(dial_grid::kRows * dial_grid::kColumns);
    row = 1;
}

void DialGridDisplay::Start()
{
    // The table has to be filled before Show sends a row. With both dials at 1 that is row 1,
    // which is all ones.
    Fill();
    Show();
}

void DialGridDisplay::Fill()
{
    QE::ArrayRef<int32_t> table(cells);
    for (int32_t i = 0; i < dial_grid::kRows; ++i)
        for (int32_t j = 0; j < dial_grid::kColumns; ++j)
        {
            // The solving row, index 23, keeps this 0 in each column. A random row could come out
            // all zero too, but Show tests the row number and not the pattern.
            int32_t value = 0;
            if (i == 0)
                value = 1;
            else if (i != dial_grid::kSolvingRow - 1)
                value = QE::Random::RandomRangeInt(0, 2);
            table[i * dial_grid::kColumns + j] = value;
        }
}

void DialGridDisplay::SelectRow()
{
    const int32_t a = dialA->state;
    const int32_t b = dialB->state;
    // A dial outside 1 to 6 leaves the last valid row selected, which keeps the table index in
    // Show within bounds.
    if (a < 1 || a > dial_grid::kDialPositions || b < 1 || b > dial_grid::kDialPositions)
        return;
    // Dial A picks a block of six rows and dial B the row in it: A at 4 and B at 6 give 3 * 6 + 6
    // = 24.
    row = (a - 1) * dial_grid::kDialPositions + b;
}

void DialGridDisplay::Show()
{
    SelectRow();
    // Show only raises solved and never lowers it; once it is up, GridDial::Press ignores further
    // presses.
    if (row == dial_grid::kSolvingRow)
        solved = true;
    QE::ArrayRef<int32_t> table(cells);
    // Rows count from 1 and lie one after another, so row 24 starts at cell 23 * 18 = 414.
    for (int32_t c = 0; c < dial_grid::kColumns; ++c)
        SendCell(c, table[static_cast<int64_t>(row - 1) * dial_grid::kColumns + c]);
}

void DialGridDisplay::SendCell(int32_t column, int32_t value)
{
    QE::Ref<QE::Component> pin = QE::ArrayRef<QE::Component*>(pins)[column];
    pin->SendMessage(QE::ManagedText<Data::kPinStateMessage>(), QE::Box(value),
                              QE::SendMessageOptions::RequireReceiver);
}

void DialGridDisplay::MarkSolved()
{
    // Lets the check button work without the solving row having been shown.
    solved = true;
}

void GridDial::Construct()
{
    state = 1;
    turnSpeed = 1.0f;
    QE::ArrayRef<float> table = QE::ArrayRef<float>::New(dial_grid::kDialPositions);
    for (int32_t i = 0; i < dial_grid::kDialPositions; ++i)
        table[i] = Data::kDialAngles[i];
    angles = table;
}

void GridDial::Start()
{
    targetAngle = angles[0];
}

void GridDial::Update()
{
    QE::Ref<QE::Transform> transform(get_transform());
    const float z = transform->get_eulerAngles().z;
    // Each frame covers a share of the angle still left, so the turn slows as it nears the target.
    // LerpAngle goes the shorter way round across 360 degrees.
    const float angle = QE::Mathf::LerpAngle(z, targetAngle, QE::Time::get_deltaTime() * turnSpeed);
    transform->set_rotation(QE::Quaternion::Euler(0.0f, 0.0f, angle));
}

void GridDial::Press()
{
    QE::Ref<DialGridDisplay> display(grid);
    if (display->solved)
        return;
    QE::GetComponentOf<QE::AudioSource>(this)->Play(0);
    // The state has to step before Show, which reads both dials to choose the row.
    Step();
    display->Show();
}

void GridDial::Step()
{
    const int32_t old = state;
    state = old == dial_grid::kDialPositions ? 1 : old + 1;
    // States count from 1 and angles from 0, so the old state is the index of the new angle: going
    // from 2 to 3 reads angles[2], and going from 6 to 1 reads angles[0].
    targetAngle = angles[old == dial_grid::kDialPositions ? 0 : old];
}

void GridPin::Construct()
{
    speed = 1.0f;
    showsOne = true;
    direction = 1;
}

void GridPin::Start()
{
    QE::Ref<QE::Transform> transform(get_transform());
    // A pin flipped by a negative y scale shifts the other way: with direction 1 and a rest y of
    // 0.5 it goes to 0.38 instead of 0.62.
    if (transform->get_localScale().y < 0.0f)
        direction = -direction;
    restY = transform->get_localPosition().y;
    shiftedY = restY + static_cast<float>(direction) * 0.12f;
    targetY = restY;
}

void GridPin::Update()
{
    const QE::Vector3 p = dial_grid::LocalPosition(this);
    get_transform()->set_localPosition(
        QE::Vector3{p.x, QE::Mathf::Lerp(p.y, targetY, QE::Time::get_deltaTime() * speed), p.z});
}

void GridPin::SetState(int32_t value)
{
    // Values other than 0 and 1 leave the pin's target as it is.
    if (value == 0)
    {
        showsOne = false;
        targetY = shiftedY;
    }
    else if (value == 1)
    {
        showsOne = true;
        targetY = restY;
    }
}

void GridCheckButton::Construct()
{
    slideSpeed = 2.0f;
}

void GridCheckButton::Start()
{
    restX = dial_grid::LocalPosition(this).x;
    pressedX = restX + 2.3f;
    targetX = restX;
    if (!QE::Exists(playerController))
    {
        QE::Ref<QE::GameObject> player(QE::GameObject::Find(QE::ManagedText<Data::kPlayerName>()));
        playerController = QE::GetComponentOf<KitCharacterController>(&*player);
    }
    QE::Ref<QE::GameObject> sprite{playerController->spriteObject};
    playerAudio = QE::GetComponentOf<QE::AudioSource>(&*sprite);
}

void GridCheckButton::Update()
{
    const QE::Vector3 p = dial_grid::LocalPosition(this);
    get_transform()->set_localPosition(
        QE::Vector3{QE::Mathf::Lerp(p.x, targetX, QE::Time::get_deltaTime() * slideSpeed), p.y, p.z});
}

void GridCheckButton::Press()
{
    // The done flag keeps a second press from replaying the clips and scheduling Finish again.
    if (!grid->solved || done)
        return;
    QE::Ref<QE::AudioSource> audio(QE::GetComponentOf<QE::AudioSource>(this));
    for (QE::Ref<QE::AudioClip> clip : QE::ArrayRef<QE::AudioClip*>(clips))
        audio->PlayOneShot(clip, 1.0f);
    done = true;
    targetX = pressedX;
    Invoke(QE::ManagedText<Data::kFinishStep>(), 0.5f);
}

void GridCheckButton::Finish()
{
    panel->SetActive(false);
    playerController->set_enabled(true);
    playerAudio->set_enabled(true);
    QE::ArrayRef<QE::String*> names(messages);
    QE::ArrayRef<QE::GameObject*> receivers(targets);
    // The panel is already closed and the player enabled by now; lists that are empty or differ in
    // length only skip the messages.
    if (names.Length() != receivers.Length() || names.Length() == 0)
        return;
    for (int32_t i = 0; i < names.Length(); ++i)
    {
        QE::ArrayRef<float> arguments(values);
        // A value that is missing or 0 sends the message without an argument, so a receiver cannot
        // be handed 0 this way. With values {0, 2.5} the first message goes bare and the second
        // carries 2.5.
        if (i < arguments.Length() && arguments[i] != 0.0f)
        {
            float value = arguments[i];
            receivers[i]->SendMessage(names[i].Get(), QE::Box(value),
                                               QE::SendMessageOptions::RequireReceiver);
        }
        else
            receivers[i]->SendMessageName(names[i].Get());
    }
}
} // namespace Game
