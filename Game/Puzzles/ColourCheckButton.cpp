// The lock panel's check button.
#include "Game/Game.h"
#include "Game/Puzzles/PuzzleData.h"
#include "Game/Interactables/UseZone.h"

namespace Game
{
namespace QE = QuarnEngine;

// Judges the lock when pressed and shows the verdict by colour and sound. A right answer also
// schedules three named steps: the colour resets after 0.4 seconds, the panel closes after 1 and
// the door opens after 2. A wrong answer only schedules the colour reset. Update raises the ready
// flag that Press needs and uses up.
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
    // The countdown runs whether or not the button was pressed, and Press does not restart it.
    // With 0.1 seconds left at a press, the button is ready again after about 0.1 seconds.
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
    QE::AudioSource* audio = UseZone::OwnAudio(this).Get();
    if (QE::Exists(audio))
        audio->PlayNow();
    ready = false;
    QE::AudioClip* clip = nullptr;
    if (lock->solved)
    {
        QE::Debug::Log(GAME_TEXT(kLockCheckRightLog));
        spriteRenderer->set_color(rightColour);
        Invoke(GAME_TEXT(kResetColourStep), 0.4f);
        Invoke(GAME_TEXT(kClosePanelStep), 1.0f);
        Invoke(GAME_TEXT(kOpenDoorStep), 2.0f);
        clip = rightClip.Get();
    }
    else
    {
        spriteRenderer->set_color(wrongColour);
        Invoke(GAME_TEXT(kResetColourStep), 0.4f);
        clip = wrongClip.Get();
    }
    if (QE::Exists(audio))
    {
        audio->set_clip(clip);
        audio->PlayNow();
    }
}

void ColourCheckButton::ResetColour()
{
    spriteRenderer->set_color(neutralColour);
}

void ColourCheckButton::OpenDoor()
{
    door->Open();
}

void ColourCheckButton::ClosePanel()
{
    lockPanel->Exit();
}
} // namespace Game
