// The lock's close-up zone and the panel's check button.
#include "Game/Game.h"
#include "Game/GameData.h"
#include "Game/Interactables/UseZone.h"

namespace Game
{
namespace QE = QuarnEngine;

namespace lock_close_up
{
// Takes the player into a close-up of the lock on entering the zone and back out on leaving it,
// and judges the lock from the panel's check button. Enter and Exit mirror each other through
// inCloseUp: one hides the prompt, moves the view and disables the player's controller and audio,
// the other undoes this. The check button tints itself by the verdict and, when the lock is
// solved, schedules closing the panel and then opening the door.
bool IsPlayer(QE::Collider2D* other)
{
    return QE::TextEquals(QE::Ref(other)->get_name(), Data::kPlayerName);
}

/// `view` to `spot`'s local position; nothing without a view, a null-reference exception without the spot.
void PlaceAt(QE::Transform* view, QE::Transform* spot)
{
    if (UseZone::Alive(view))
        view->set_localPosition(QE::Ref(spot)->get_localPosition());
}
} // namespace lock_close_up

void PuzzleCloseUp::Start()
{
    QE::Ref<QE::GameObject> player(QE::GameObject::Find(GAME_TEXT(kPlayerName)));
    // An assigned controller is kept, while the audio source and animator are taken from the
    // player's animated child each time.
    if (!UseZone::Alive(playerController))
        playerController = QE::GetComponentOf<KitCharacterController>(&*player);
    QE::Ref<QE::Transform> child(player->get_transform()->Find(GAME_TEXT(kAnimatedChildName)));
    playerAudio = QE::GetComponentOf<QE::AudioSource>(&*child);
    playerAnimator = QE::GetComponentOf<QE::Animator>(&*child);
}

void PuzzleCloseUp::Update() {}

void PuzzleCloseUp::OnTriggerEnter2D(QE::Collider2D* other)
{
    if (lock_close_up::IsPlayer(other))
        Enter();
}

void PuzzleCloseUp::OnTriggerExit2D(QE::Collider2D* other)
{
    if (lock_close_up::IsPlayer(other))
        Exit();
}

void PuzzleCloseUp::Enter()
{
    // A solved lock no longer opens the close-up, and a repeated entry must not run the switch
    // twice.
    if (!UseZone::Alive(lockPuzzle) || inCloseUp || lockPuzzle->solved)
        return;
    SetPrompt(false);
    inCloseUp = true;
    lock_close_up::PlaceAt(viewObject, closeUpSpot);
    QE::Ref(playerController)->set_enabled(false);
    QE::Ref(playerAudio)->set_enabled(false);
    // A character without an animator has no speed to settle.
    if (UseZone::Alive(playerAnimator))
        playerAnimator->SetFloatString(GAME_TEXT(kAnimatorSpeed), 0.0f);
}

void PuzzleCloseUp::Exit()
{
    // Leaving the zone without an open close-up does nothing. Without this test, walking away from
    // a solved lock would bring the prompt back.
    if (!inCloseUp)
        return;
    SetPrompt(true);
    inCloseUp = false;
    lock_close_up::PlaceAt(viewObject, exitSpot);
    QE::Ref(playerController)->set_enabled(true);
    QE::Ref(playerAudio)->set_enabled(true);
}

void PuzzleCloseUp::SetPrompt(bool show)
{
    // Without a prompt object the log line is skipped too.
    if (!UseZone::Alive(promptObject))
        return;
    QE::Debug::Log(show ? GAME_TEXT(kCloseUpPromptShown) : GAME_TEXT(kCloseUpPromptHidden));
    promptObject->SetActive(show);
}

void ColourCheckButton::Construct()
{
    QE::MonoBehaviour::Construct();
    cooldown = 0.5f;
}

void ColourCheckButton::Start()
{
    spriteRenderer = QE::GetComponentOf<QE::SpriteRenderer>(this);
}

void ColourCheckButton::Update()
{
    // The countdown keeps running between presses, so ready rises at most half a second or so
    // after a press used it up.
    cooldown -= QE::Time::get_deltaTime();
    if (cooldown < 0.0f)
    {
        cooldown = 0.5f;
        ready = true;
    }
}

void ColourCheckButton::Press()
{
    if (!ready)
        return;
    QE::AudioSource* audio = UseZone::OwnAudio(this);
    if (UseZone::Alive(audio))
        audio->PlayNow();
    ready = false;
    QE::AudioClip* clip = nullptr;
    // The lock is read at the moment of the press; turning it afterwards does not change the steps
    // already scheduled.
    if (QE::Ref(lock)->solved)
    {
        QE::Debug::Log(GAME_TEXT(kLockCheckRightLog));
        QE::Ref(spriteRenderer)->set_color(rightColour);
        // The three delays all count from the press: the colour resets first, the panel closes 0.6
        // seconds later and the door opens one second after that.
        Invoke(GAME_TEXT(kResetColourStep), 0.4f);
        Invoke(GAME_TEXT(kClosePanelStep), 1.0f);
        Invoke(GAME_TEXT(kOpenDoorStep), 2.0f);
        clip = rightClip;
    }
    else
    {
        QE::Ref(spriteRenderer)->set_color(wrongColour);
        // A wrong answer leaves panel and door alone and only returns the button to its neutral
        // colour.
        Invoke(GAME_TEXT(kResetColourStep), 0.4f);
        clip = wrongClip;
    }
    if (UseZone::Alive(audio))
    {
        audio->set_clip(clip);
        audio->PlayNow();
    }
}

void ColourCheckButton::ResetColour()
{
    QE::Ref(spriteRenderer)->set_color(neutralColour);
}

void ColourCheckButton::OpenDoor()
{
    QE::Ref(door)->Open();
}

void ColourCheckButton::ClosePanel()
{
    QE::Ref(lockPanel)->Exit();
}
} // namespace Game
