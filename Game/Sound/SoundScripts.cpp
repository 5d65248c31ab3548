// The sound effects, the pause screen and the small trigger and timer scripts.
#include "Game/Game.h"
#include "Game/GameData.h"
#include "Game/Player/PlayerData.h"
#include "Game/Progress/ProgressData.h"
#include "Game/Sound/SoundData.h"
#include "ScriptingAPI/SDK/Script.h"

namespace Game
{
namespace QE = QuarnEngine;

namespace
{
/// Whether the collider entering is the player's (by its name).
bool IsPlayerCollider(QE::Ref<QE::Collider2D> other)
{
    // The name is the whole test: another object with the player's name would count as the player.
    return QE::TextEquals(other->get_name(), Data::kPlayerName);
}


// The result can be null. Callers that treat the sound as optional test it with Exists; the others
// need the source to be there.
QE::Ref<QE::AudioSource> OwnAudio(QE::Ref<QE::Component> component)
{
    return QE::GetComponentOf<QE::AudioSource>(component);
}

QE::GameObject* PlayerObject()
{
    return (QE::GameObject::Find(QE::ManagedText<Data::kPlayerName>())).Get();
}

/// The Animator of the direct child of `owner` with the animated-child name (a missing child raises).
QE::Animator* AnimatedChildAnimator(QE::Ref<QE::Transform> owner)
{
    // Dereferencing the child before the lookup makes a missing child raise here, so callers do
    // not get a null animator for it.
    QE::Ref<QE::Transform> child{owner->Find(QE::ManagedText<Data::kAnimatedChildName>())};
    return (QE::GetComponentOf<QE::Animator>(&*child)).Get();
}
} // namespace

void SoundEffects::PlayEffect(int32_t index)
{
    // The index comes straight from the caller and must lie within clips; with 3 clips, 0 to 2 are
    // valid.
    QE::AudioClip* clip = (QE::ArrayRef<QE::AudioClip*>(clips)[index]).Get();
    // A one-shot leaves the source's own clip in place and lets effects overlap.
    OwnAudio(this)->PlayOneShot(clip, 1.0f);
}

void PauseMenu::Start()
{
    // A source set in the scene wins; the search by name is only the fallback.
    if (!QE::Exists(musicSource))
    {
        QE::Ref<QE::GameObject> music(QE::GameObject::Find(QE::ManagedText<Data::kMusicName>()));
        musicSource = QE::GetComponentOf<QE::AudioSource>(&*music);
    }
    // Saved once here and not in Pause, so a second Pause cannot store the 0 and 0.1 that the
    // first one set. Resume therefore returns to the values at start, not to those just before the
    // pause.
    savedTimeScale = QE::Time::get_timeScale();
    savedVolume = musicSource->get_volume();
}

void PauseMenu::Pause()
{
    QE::Debug::Log(QE::ManagedText<Data::kPausedText>());
    paused = true;
    pausePanel->SetActive(true);
    // Delta time becomes 0, so timers that subtract it, such as TimedTrap's and IdleFidget's,
    // stand still during the pause.
    QE::Time::set_timeScale(0.0f);
    musicSource->set_volume(0.1f);
}

void PauseMenu::Resume()
{
    QE::Debug::Log(QE::ManagedText<Data::kResumedText>());
    paused = false;
    pausePanel->SetActive(false);
    QE::Time::set_timeScale(savedTimeScale);
    musicSource->set_volume(savedVolume);
}

void PauseMenu::TogglePause()
{
    // Pause and Resume both keep this flag themselves, so the toggle stays right when they are
    // also called directly.
    if (paused)
        Resume();
    else
        Pause();
}

void DelayedMessages::OnTriggerEnter2D(QE::Ref<QE::Collider2D> other)
{
    QE::String* name = other->get_name();
    if (!QE::TextEquals(name, Data::kPlayerName) && !QE::TextEquals(name, Data::kCompanionName))
        return;
    if (onceOnly && fired)
        return;
    // Marked at the entry and not in Send, so a second entry during the delay schedules nothing.
    if (onceOnly)
        fired = true;
    // Without onceOnly, each entry schedules a Send of its own.
    Invoke(QE::ManagedText<Data::kSendStep>(), delay);
}

void DelayedMessages::Send()
{
    if (!soundPlayed)
    {
        // Set even when there is no source. Later Sends pass on the messages without the sound.
        soundPlayed = true;
        if (QE::AudioSource* audio = OwnAudio(this).Get(); QE::Exists(audio))
            audio->PlayNow();
    }
    QE::ArrayRef<QE::GameObject*> receivers(targets);
    QE::ArrayRef<QE::String*> names(messages);
    // Targets and messages pair up by index. With 3 targets and 2 messages nothing is sent, though
    // the sound has already played.
    if (receivers.Length() == 0 || names.Length() != receivers.Length())
        return;
    QE::ArrayRef<int32_t> numbers(values);
    for (int32_t i = 0; i < receivers.Length(); ++i)
    {
        // An empty values list means messages without an argument. Otherwise target i gets value
        // i, so the list needs at least as many entries as there are targets.
        if (numbers.Length() == 0)
        {
            receivers[i]->SendMessageName(names[i].Get());
            continue;
        }
        int32_t value = numbers[i];
        receivers[i]->SendMessage(names[i].Get(), QE::Box(value),
                                           QE::SendMessageOptions::RequireReceiver);
    }
}

void TimedTrap::Construct()
{
    rearmTime = 5.0f;
    // Armed from the start, so the first entry fires without waiting out the rearm time.
    armed = true;
}

void TimedTrap::Start()
{
    animator = QE::GetComponentOf<QE::Animator>(this);
    timer = rearmTime;
}

void TimedTrap::Update()
{
    // Runs on below zero while the trap is armed; the value matters only once the trap has fired.
    timer -= QE::Time::get_deltaTime();
    if (timer <= 0.0f && !armed)
    {
        timer = rearmTime;
        armed = true;
    }
}

void TimedTrap::OnTriggerEnter2D(QE::Ref<QE::Collider2D> other)
{
    if (!IsPlayerCollider(other) || !armed)
        return;
    if (QE::AudioSource* audio = OwnAudio(this).Get(); QE::Exists(audio))
        audio->PlayOneShot(warnClip, 1.0f);
    if (QE::Exists(particlesC))
        particlesC->PlayWithChildren();
    armed = false;
    // The timer may be far below zero by now; without this reset the next Update would rearm the
    // trap at once. Rearming counts from the entry, not from Fire: with a rearm time of 5 and a
    // fire delay of 1, the trap fires at 1 s, its second burst comes at 2.2 s, and it is ready at
    // about 5 s.
    timer = rearmTime;
    Invoke(QE::ManagedText<Data::kFireStep>(), fireDelay);
}

void TimedTrap::Fire()
{
    if (QE::AudioSource* audio = OwnAudio(this).Get(); QE::Exists(audio))
        audio->PlayOneShot(fireClip, 1.0f);
    animator->SetTrigger(QE::ManagedText<Data::kTrapFireTrigger>());
    particlesA->PlayWithChildren();
    Invoke(QE::ManagedText<Data::kFireSecondStep>(), 1.2f);
}

void TimedTrap::FireSecond()
{
    particlesB->PlayWithChildren();
}

void IdleFidget::Construct()
{
    // Counts only if the watched controller is disabled from the first update; an enabled one
    // replaces it with 15.
    timer = 10.0f;
}

void IdleFidget::Start()
{
    if (!QE::Exists(watched))
        watched = QE::GetComponentOf<KitCharacterController>(this);
}

void IdleFidget::Update()
{
    if (watched->get_enabled())
    {
        // Restarted on each frame with the controller enabled, so a fidget needs 15 unbroken
        // seconds without control.
        timer = 15.0f;
        return;
    }
    timer -= QE::Time::get_deltaTime();
    if (timer >= 0.0f)
        return;
    animator->SetTrigger(idleAlternate ? QE::ManagedText<Data::kAnimatorIdleA>()
                                                : QE::ManagedText<Data::kAnimatorIdleB>());
    // Swaps the two idle triggers, so the same one is not set twice running.
    idleAlternate = !idleAlternate;
    timer = 15.0f;
}

void AnimatorBoolAtStart::Start()
{
    if (!active)
        return;
    animator = AnimatedChildAnimator(get_transform());
    animator->SetBool(QE::ManagedText<Data::kAtStartBool>(), true);
}

void SpeedZone::Construct()
{
    // Taken from the base speed at construction: a base of 2.0 gives a zone speed of 2.2.
    zoneSpeed = GameFlags::Statics()->baseSpeed + 0.2f;
}

void SpeedZone::Start()
{
    // A controller set by the scene skips both lookups, so the animator then keeps whatever the
    // scene gave it.
    if (!QE::Exists(playerController))
    {
        QE::Ref<QE::GameObject> player(PlayerObject());
        playerController = QE::GetComponentOf<KitCharacterController>(&*player);
        playerAnimator = AnimatedChildAnimator(player->get_transform());
    }
    normalSpeed = GameFlags::Statics()->baseSpeed;
}

void SpeedZone::OnTriggerEnter2D(QE::Ref<QE::Collider2D> other)
{
    if (IsPlayerCollider(other))
        EnterZone();
}

void SpeedZone::OnTriggerExit2D(QE::Ref<QE::Collider2D> other)
{
    if (IsPlayerCollider(other))
        LeaveZone();
}

void SpeedZone::EnterZone()
{
    if (QE::Exists(playerController))
        playerController->maxSpeed = zoneSpeed;
    if (QE::Exists(playerAnimator))
        playerAnimator->SetBool(QE::ManagedText<Data::kSpeedZoneBool>(), true);
}

void SpeedZone::LeaveZone()
{
    QE::Debug::Log(QE::Concat(Data::kNormalSpeedText, normalSpeed));
    // Goes back to the base speed read at Start, not to the speed the player had on entering.
    playerController->maxSpeed = normalSpeed;
    playerAnimator->SetBool(QE::ManagedText<Data::kSpeedZoneBool>(), false);
}

void ControlPanel::Start()
{
    if (!QE::Exists(playerController))
    {
        QE::Ref<QE::GameObject> player(PlayerObject());
        playerController = QE::GetComponentOf<KitCharacterController>(&*player);
    }
    QE::Ref<QE::GameObject> animated{playerController->spriteObject};
    playerAudio = QE::GetComponentOf<QE::AudioSource>(&*animated);
}

void ControlPanel::OpenFor(QE::Ref<QE::GameObject> sender)
{
    // Ignores other senders and a panel that is already showing, so a repeated call neither
    // replays the sound nor disables the player again.
    if (!QE::Exists(panel) || sender != expectedObject || panel->get_activeSelf())
        return;
    open = true;
    if (QE::AudioSource* audio = OwnAudio(this).Get(); QE::Exists(audio))
        audio->PlayNow();
    panel->SetActive(true);
    playerController->set_enabled(false);
    playerAudio->set_enabled(false);
}

void ControlPanel::CloseFor(QE::Ref<QE::GameObject> sender)
{
    // The open flag limits closing to a panel opened through OpenFor; one activated by other means
    // stays up.
    if (!QE::Exists(panel) || sender != expectedObject || !panel->get_activeSelf() || !open)
        return;
    open = false;
    panel->SetActive(false);
    playerController->set_enabled(true);
    playerAudio->set_enabled(true);
}

void ControlPanel::Update() {}

void FlagShownObject::Start()
{
    if (!QE::Exists(shownObject))
    {
        QE::Ref<QE::Transform> child{get_transform()->Find(QE::ManagedText<Data::kFlagShownChildName>())};
        shownObject = child->get_gameObject();
    }
    // The flag is read once, at start; a later change does not show or hide the object.
    shownObject->SetActive(GameFlags::Statics()->flag2);
}

void DelayedPing::Construct()
{
    delay = 1.0f;
}

void DelayedPing::Start()
{
    Invoke(QE::ManagedText<Data::kPingStep>(), delay);
}

void DelayedPing::Ping()
{
    // Sent without a value, and the target must have a method of that name.
    target->SendMessage(QE::ManagedText<Data::kPingMessage>(), nullptr, QE::SendMessageOptions::RequireReceiver);
}

void NameSound::OnTriggerEnter2D(QE::Ref<QE::Collider2D> other)
{
    if (QE::TextEquals(other->get_name(), Data::kNameSoundName))
        OwnAudio(this)->PlayNow();
}

void NameLogger::OnTriggerEnter2D(QE::Ref<QE::Collider2D> other)
{
    QE::Debug::Log(other->get_name());
}

void MusicSwitch::MusicOff()
{
    // Only clears the flag; no source is stopped here.
    GameFlags::Statics()->flag11 = false;
}
} // namespace Game
