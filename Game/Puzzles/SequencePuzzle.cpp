// The numbered-tile puzzle: the pressed number checked against the one order, the tiles' lit colours, the six
// blocks moving to their raised or lowered spots, the reset after a wrong number and the finish after the
// last right one; the tiles sending their names and the cursor over the reachable tiles.
#include <cctype>
#include <cstdint>
#include <string>

#include "Game/Game.h"
#include "Game/GameData.h"
#include "Game/Input/InputData.h"
#include "Game/Progress/ProgressData.h"
#include "Game/Puzzles/PuzzleData.h"
#include "ScriptingAPI/SDK/Script.h"

namespace Game
{
namespace QE = QuarnEngine;

namespace sequence_puzzle
{
// A tile press sends its object name to the puzzle, which parses it, toggles that tile and looks
// the number up in the order table. A number in the table raises a block and widens the selector's
// reach, the last one solves, and any other number schedules a reset. The puzzle's Update moves
// the blocks towards the spots their raised flags call for. The selector works only during the
// close-up and shares reachableCount with the puzzle, which is how progress limits the tiles on
// offer.
constexpr int32_t kBlockCount = 6;

/// One right number of the order: the block it raises (0 for none: the last number solves) and the tiles then
/// reachable.
struct OrderStep
{
    int32_t number;
    int32_t block;
    int32_t reachable;
};
// No progress counter is kept: each number becomes reachable through the one before it. Number 1
// opens tiles up to 5, which brings in 4; 4 opens up to 9, which brings in 6; and so on until 21
// opens 25 and with it 24.
constexpr OrderStep kOrder[] = {{1, 6, 5}, {4, 5, 9}, {6, 4, 13}, {11, 3, 17}, {14, 2, 21}, {21, 1, 25}, {24, 0, 0}};

/// The text as a decimal integer (spaces around it and a sign allowed), 0 when it is none or out of range.
int32_t ParseNumber(QE::String* text)
{
    const std::string s = text == nullptr ? std::string() : QE::ToUTF8(text);
    size_t at = 0, end = s.size();
    while (at < end && std::isspace(static_cast<unsigned char>(s[at])))
        ++at;
    while (end > at && std::isspace(static_cast<unsigned char>(s[end - 1])))
        --end;
    bool negative = false;
    if (at < end && (s[at] == '+' || s[at] == '-'))
        negative = s[at++] == '-';
    if (at == end)
        return 0;
    int64_t value = 0;
    for (; at < end; ++at)
    {
        if (s[at] < '0' || s[at] > '9')
            return 0;
        value = value * 10 + (s[at] - '0');
        // One above INT32_MAX is let through so that -2147483648 can still be formed; stopping
        // here also keeps a long digit string from overflowing the 64-bit value.
        if (value > int64_t(INT32_MAX) + 1)
            return 0;
    }
    value = negative ? -value : value;
    // Positive 2147483648 passed the loop but does not fit, so it gives 0, while the same digits
    // with a minus sign are kept.
    return value > INT32_MAX ? 0 : static_cast<int32_t>(value);
}

/// Sets the clip on the object's own audio source and plays it; nothing without one.
void PlayClip(QE::Component* self, QE::AudioClip* clip)
{
    QE::AudioSource* audio = (QE::GetComponentOf<QE::AudioSource>(self)).Get();
    if (!QE::Object::op_Implicit(audio))
        return;
    audio->set_clip(clip);
    audio->PlayNow();
}

void SetTileColour(QE::GameObject* tile, QE::Color colour)
{
    QE::Ref<QE::GameObject> shown(tile);
    QE::GetComponentOf<QE::SpriteRenderer>(&*shown)->set_color(colour);
}
} // namespace sequence_puzzle

void SequencePuzzle::Construct()
{
    speed = 1.0f;
}

// Finds the player by name only when none is assigned; the audio source comes from the player's
// animated child.
void SequencePuzzle::Awake()
{
    if (!QE::Object::op_Implicit(player))
    {
        QE::Ref<QE::GameObject> found(QE::GameObject::Find(QE::ManagedText<Data::kPlayerName>()));
        player = QE::GetComponentOf<KitCharacterController>(&*found);
    }
    QE::Ref<QE::Transform> sprite{player->get_transform()->Find(QE::ManagedText<Data::kAnimatedChildName>())};
    playerAudio = QE::GetComponentOf<QE::AudioSource>(&*sprite);
}

void SequencePuzzle::Start()
{
    QE::Ref<QE::GameObject> first{QE::ArrayRef<QE::GameObject*>(tiles)[0]};
    // The first tile's colour stands for all of them, since resets paint each tile with it.
    normalColour = QE::GetComponentOf<QE::SpriteRenderer>(&*first)->get_color();
    litColour = QE::Color{0.3f, 0.3f, 0.3f, 1.0f};
    loweredPosition = QE::Vector2{-1.2f, 0.0f};
    raisedPosition = QE::Vector2{0.0f, 0.0f};
    QE::Ref<QE::Camera> camera(QE::Camera::get_main());
    cameraShake = QE::GetComponentOf<CameraShake>(&*camera);
}

void SequencePuzzle::Update()
{
    MoveBlocks();
}

// Moves each block at a steady speed whatever the frame rate. With speed 1 the 1.2 units between
// the lowered and raised spots take 1.2 seconds.
void SequencePuzzle::MoveBlocks()
{
    QE::ArrayRef<bool> up(raised);
    const float step = speed * QE::Time::get_deltaTime();
    // Block numbers start at 1 and index blocks directly, so its entry 0 is not used here, while
    // the flags start at 0. Number 1 raises block 6, which is raised[5] and blocks[6]. A shorter
    // flag array ends the loop early.
    for (int32_t k = 1; k <= sequence_puzzle::kBlockCount && up.Length() >= k; ++k)
    {
        QE::Ref<QE::GameObject> block{QE::ArrayRef<QE::GameObject*>(blocks)[k]};
        QE::Ref<QE::Transform> moved{block->get_transform()};
        const QE::Vector3 p = moved->get_localPosition();
        const QE::Vector2 to = QE::Vector2::MoveTowards(QE::Vector2{p.x, p.y}, up[k - 1] ? raisedPosition : loweredPosition, step);
        moved->set_localPosition(QE::Vector3{to.x, to.y, 0.0f});
    }
}

void SequencePuzzle::ReceiveNumber(QE::String* text)
{
    const int32_t n = sequence_puzzle::ParseNumber(text);
    QE::Debug::Log(QE::Concat(n));
    // The tile changes colour before the number is judged, so a wrong tile is lit too until the
    // reset.
    ToggleTile(n);
    for (const sequence_puzzle::OrderStep& step : sequence_puzzle::kOrder)
    {
        if (step.number != n)
            continue;
        if (step.block == 0)
        {
            Solve();
            return;
        }
        RaiseBlock(step.block);
        // The reach is assigned, not added to: after 6 it is 13, whatever it was before.
        selector->reachableCount = step.reachable;
        return;
    }
    // Reached only when the number is not in the table; the delay leaves the wrong tile showing
    // for 0.3 seconds.
    Invoke(QE::ManagedText<Data::kResetPuzzleStep>(), 0.3f);
}

void SequencePuzzle::ToggleTile(int32_t number)
{
    QE::ArrayRef<bool> lit(tileLit);
    // Widened before subtracting, so that even the lowest 32-bit number cannot overflow.
    const int64_t i = static_cast<int64_t>(number) - 1;
    const bool wasLit = lit[i];
    lit[i] = !wasLit;
    sequence_puzzle::SetTileColour((QE::ArrayRef<QE::GameObject*>(tiles)[i]).Get(), wasLit ? normalColour : litColour);
}

void SequencePuzzle::RaiseBlock(int32_t block)
{
    sequence_puzzle::PlayClip(this, stepClip.Get());
    QE::ArrayRef<bool>{raised}[static_cast<int64_t>(block) - 1] = true;
}

// Lowers only the flags; the blocks then slide back through MoveBlocks over the following frames.
// The reach returns to tile 1, and the tiles go back to unlit and their normal colour.
void SequencePuzzle::ResetPuzzle()
{
    sequence_puzzle::PlayClip(this, stepClip.Get());
    selector->reachableCount = 1;
    QE::ArrayRef<bool> up(raised);
    for (int32_t k = 0; k < up.Length(); ++k)
        up[k] = false;
    QE::ArrayRef<QE::GameObject*> all(tiles);
    QE::ArrayRef<bool> lit(tileLit);
    // The tile count drives the loop, so tileLit needs at least as many entries as tiles.
    for (int32_t k = 0; k < all.Length(); ++k)
    {
        lit[k] = false;
        sequence_puzzle::SetTileColour(all[k].Get(), normalColour);
    }
}

void SequencePuzzle::Solve()
{
    sequence_puzzle::PlayClip(this, solvedClip.Get());
    ShowSolved(true);
    solved = true;
    QE::Debug::Log(QE::ManagedText<Data::kSequenceSolvedLog>());
    // Finish has to come before DestroySelf, because destroying the object would drop its pending
    // calls; the two are 0.1 seconds apart.
    Invoke(QE::ManagedText<Data::kFinishStep>(), 0.4f);
    Invoke(QE::ManagedText<Data::kDestroySelfStep>(), 0.5f);
}

void SequencePuzzle::ShowSolved(bool on)
{
    QE::Debug::Log(QE::Concat(Data::kShowSolvedLog, on));
    solvedObject->SetActive(on);
}

void SequencePuzzle::Finish()
{
    finishDisables->set_enabled(false);
    // Gives the player control and sound again, as the close-up disabled them.
    player->set_enabled(true);
    playerAudio->set_enabled(true);
    messageTarget->SendMessage(QE::ManagedText<Data::kFinishStep>(), nullptr, QE::SendMessageOptions::RequireReceiver);
    if (shakeOnFinish)
        cameraShake->Shake(shakeDuration, shakeAmount, shakeDecrease);
}

void SequencePuzzle::DestroySelf()
{
    QE::Object::DestroyNow(get_gameObject());
}

// The object's name is the number sent, so a tile must be named with plain digits such as 14 for
// the puzzle to read it.
void NumberTile::Press()
{
    if (QE::AudioSource* audio = (QE::GetComponentOf<QE::AudioSource>(this)).Get(); QE::Object::op_Implicit(audio))
        audio->PlayNow();
    puzzle->SendMessage(QE::ManagedText<Data::kReceiveNumberMessage>(), get_gameObject()->get_name(),
                                 QE::SendMessageOptions::RequireReceiver);
}

// The selection counts from 1, and the one-second cooldown holds back the first step but not a
// press.
void TileSelector::Construct()
{
    selected = 1;
    reachableCount = 1;
    cooldown = 1.0f;
}

void TileSelector::Start()
{
    inputPlayer = InputKit::Players()->PlayerById(inputPlayerId);
    QE::Ref<QE::Transform> shown(cursor);
    QE::GetComponentOf<QE::SpriteRenderer>(&*shown)->set_enabled(!GameFlags::Statics()->isMobile);
}

void TileSelector::PressSelected()
{
    sequence_puzzle::PlayClip(this, pressClip.Get());
    // Slots are stored from 0, so selection 1 reads entry 0; a slot without a tile plays the sound
    // and does nothing more.
    QE::Ref<QE::Transform> slot{QE::ArrayRef<QE::Transform*>(tileSlots)[static_cast<int64_t>(selected) - 1]};
    NumberTile* tile = (QE::GetComponentOf<NumberTile>(slot->get_gameObject().Get())).Get();
    if (QE::Object::op_Implicit(tile))
        tile->Press();
}

void TileSelector::Update()
{
    cooldown -= QE::Time::get_deltaTime();
    if (!closeUp->inCloseUp || controlLock->locked)
        return;
    QE::Ref<InputKitPlayer> kit(inputPlayer);
    if (kit->ActionPressed(QE::ManagedText<Data::kInteractAction>()))
        PressSelected();
    else if (VirtualInputRegistry::GetButtonDown(QE::ManagedText<Data::kActionButton>()))
        PressSelected();
    if (kit->ActionAxis(QE::ManagedText<Data::kHorizontalAction>()) < -0.5f && cooldown < 0.0f)
    {
        cooldown = 0.2f;
        sequence_puzzle::PlayClip(this, moveClip.Get());
        // Wraps within the reachable tiles only: with 5 reachable, left from 1 goes to 5 and right
        // from 5 goes to 1.
        selected = selected == 1 ? reachableCount : selected - 1;
    }
    if (kit->ActionAxis(QE::ManagedText<Data::kHorizontalAction>()) > 0.5f && cooldown < 0.0f)
    {
        cooldown = 0.2f;
        sequence_puzzle::PlayClip(this, moveClip.Get());
        selected = selected == reachableCount ? 1 : selected + 1;
    }
    // A reset can shrink the reach under the selection. With tile 9 selected and the reach back at
    // 1, the cursor returns to tile 1 before the slot is read.
    if (reachableCount < selected)
        selected = 1;
    if (kit->ActionPressed(QE::ManagedText<Data::kPauseAction>()) || kit->ActionPressed(QE::ManagedText<Data::kJumpAction>()))
    {
        sequence_puzzle::PlayClip(this, closeClip.Get());
        QE::Debug::Log(QE::ManagedText<Data::kTilesClosedLog>());
        closeUp->Exit();
    }
    QE::Ref<QE::Transform> target{QE::ArrayRef<QE::Transform*>(tileSlots)[static_cast<int64_t>(selected) - 1]};
    cursor->set_position(target->get_position());
}
} // namespace Game
