// The close-up zone in front of a lock or the numbered tiles: the view moved to its close-up spot and the
// player's control taken while the player stands in it, refused once the puzzle is solved.
#include "Game/Game.h"
#include "Game/GameData.h"
#include "Game/Player/PlayerData.h"
#include "Game/Progress/ProgressData.h"
#include "Game/Puzzles/PuzzleData.h"
#include "ScriptingAPI/SDK/Script.h"

namespace Game
{
namespace QE = QuarnEngine;

namespace puzzle_close_up
{
// The player's collider entering or leaving the trigger starts or ends the close-up, and inCloseUp
// records which side it is on. Start must have run first, because Enter and Exit use the
// controller, audio source and animator it looks up. Exit gives back the controller and audio
// source that Enter switched off.
bool IsPlayer(QE::Ref<QE::Collider2D> other)
{
    return QE::TextEquals(other->get_name(), Data::kPlayerName);
}

// Copies a local position, so the two coincide on screen only when view and spot share the same
// parent space.
void PlaceAt(QE::Ref<QE::Transform> view, QE::Ref<QE::Transform> spot)
{
    const QE::Vector3 to = spot->get_localPosition();
    view->set_localPosition(to);
}
} // namespace puzzle_close_up

void PuzzleCloseUp::Start()
{
    if (!QE::Object::op_Implicit(playerController))
    {
        QE::Ref<QE::GameObject> found(QE::GameObject::Find(QE::ManagedText<Data::kPlayerName>()));
        playerController = QE::GetComponentOf<KitCharacterController>(&*found);
    }
    QE::Ref<QE::Transform> animated{playerController->get_transform()->Find(QE::ManagedText<Data::kAnimatedChildName>())};
    playerAudio = QE::GetComponentOf<QE::AudioSource>(&*animated);
    playerAnimator = QE::GetComponentOf<QE::Animator>(&*animated);
}

void PuzzleCloseUp::Update() {}

void PuzzleCloseUp::OnTriggerEnter2D(QE::Ref<QE::Collider2D> other)
{
    if (puzzle_close_up::IsPlayer(other))
        Enter();
}

void PuzzleCloseUp::OnTriggerExit2D(QE::Ref<QE::Collider2D> other)
{
    if (puzzle_close_up::IsPlayer(other))
        Exit();
}

// The lock puzzle is asked first and the other puzzle only when no lock is set; with neither, the
// zone does nothing.
void PuzzleCloseUp::Enter()
{
    if (QE::Object::op_Implicit(lockPuzzle))
    {
        if (inCloseUp || lockPuzzle->solved)
            return;
    }
    else if (QE::Object::op_Implicit(otherPuzzle))
    {
        if (inCloseUp || otherPuzzle->solved)
            return;
    }
    else
        return;
    SetPrompt(false);
    inCloseUp = true;
    if (QE::Object::op_Implicit(viewObject))
        puzzle_close_up::PlaceAt(viewObject, closeUpSpot);
    playerController->set_enabled(false);
    playerAudio->set_enabled(false);
    // The disabled controller no longer drives the animator, so the speed is zeroed here.
    playerAnimator->SetFloat(QE::ManagedText<Data::kAnimatorSpeed>(), 0.0f);
}

// Does nothing outside a close-up, so walking out of the trigger after an earlier exit does not
// move the view again.
void PuzzleCloseUp::Exit()
{
    if (!inCloseUp)
        return;
    SetPrompt(true);
    inCloseUp = false;
    if (QE::Object::op_Implicit(viewObject))
        puzzle_close_up::PlaceAt(viewObject, exitSpot);
    playerController->set_enabled(true);
    playerAudio->set_enabled(true);
}

void PuzzleCloseUp::SetPrompt(bool show)
{
    if (!QE::Object::op_Implicit(promptObject))
        return;
    QE::Debug::Log(QE::Concat(Data::kCloseUpPromptLog, show));
    promptObject->SetActive(show);
}
} // namespace Game
