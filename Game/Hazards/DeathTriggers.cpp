// The two death triggers: the death, then the chain of steps scheduled by name that fades out, puts the
// player back or loads a scene, revives, fades in, unfreezes and re-arms.
#include "Game/GameData.h"
#include "Game/Hazards/HazardData.h"
#include "Game/Progress/ProgressData.h"
#include "Game/Hazards/DeathSupport.h"
#include "Game/Progress/ProgressStore.h"
#include "ScriptingAPI/Core/TypedComponentLookup.h"

namespace Game
{
namespace QE = QuarnEngine;
using Store::Text;

namespace
{
/// The game's speed while a death plays.
constexpr float kDeathTimeScale = 0.5f;
/// Fader directions: quickly to black, and back in.
constexpr int32_t kToBlack = 30;
constexpr int32_t kBackIn = -5;
/// The shared sound effect of a hazard trigger's first touch.
constexpr int32_t kFirstTouchEffect = 4;

QE::ManagedObject* BoxedFloat(float value)
{
    return QE::Box(value);
}
} // namespace

void DeathTrigger::Construct()
{
    respawnMode = true;
    stepDelay = 1.5f;
    triggered = false;
}

void DeathTrigger::Start()
{
    // Taken before a death slows the game and put back by ReloadScene and ReturnToRespawn. A scene
    // entered at a slowed scale would save that as its normal one.
    savedTimeScale = QE::Time::get_timeScale();
    if (!QE::Exists(player))
        player = QE::GameObject::Find(QE::ManagedText<Data::kPlayerName>());
    playerAnimator = Deaths::PlayerAnimator(player);
    fader = QE::GameObject::Find(QE::ManagedText<Data::kFaderName>());
    soundEffects = QE::GameObject::Find(QE::ManagedText<Data::kSoundEffectsName>());
    // An assigned point wins; the search by name is only the fallback and may leave this null.
    if (!QE::Exists(respawnPoint))
        respawnPoint = Deaths::FindRespawnPoint(this);
    cameraShake = Deaths::MainCameraShake();
    achievements = Store::FindAchievements(Data::kAchievementsMissingText);
}

void DeathTrigger::OnTriggerEnter2D(QE::Ref<QE::Collider2D> other)
{
    if (Store::NameIs(other, Data::kDeathMarkerName))
    {
        QE::Ref<QE::Transform> parent = other->get_transform()->get_parent();
        // Switching off the parent takes the marker along with everything else below it.
        Store::SetActive(parent.operator->(), false);
        if (QE::Exists(signalAnimator))
        {
            signalAnimator->SetBool(QE::ManagedText<Data::kSignalBool>(), true);
            Store::PlayRequiredSound(signalAnimator.Get());
        }
    }
    // Read afresh on each entry, because another trigger may have frozen or released the player
    // since; without a player the last value stays.
    if (QE::Exists(player))
        playerFrozen = Deaths::Frozen(player.Get());
    // Both flags are needed. With a delay of 1.5 this trigger is re-armed at 2 s but the player is
    // unfrozen only at 4.5 s, and in between the frozen flag alone prevents a second death.
    if (playerFrozen || triggered || !Store::NameIs(other, Data::kPlayerName))
        return;

    const int32_t count = Deaths::NextCount();
    // Stored before the report, so the count is kept even if a null reporter raises.
    Deaths::StoreCount(count);
    Deaths::ReportHundredth(achievements, count);
    Store::PlayRequiredSound(this);
    if (playExtraSound)
        QE::GetComponentOf<QE::AudioSource>(this)->PlayOneShot(extraSound, 1.0f);
    if (shakeOnDeath && QE::Exists(cameraShake))
        cameraShake->Shake(shakeDuration, shakeAmount, shakeDecrease);
    triggered = true;
    Invoke(QE::ManagedText<Data::kStepRearm>(), stepDelay + 0.5f);
    if (!respawnMode)
    {
        QE::Debug::Log(QE::ManagedText<Data::kReloadText>());
        SlowAndMark();
        BeginReload();
    }
    else
    {
        QE::Debug::Log(QE::ManagedText<Data::kRespawnText>());
        BeginRespawn();
    }

    QE::ArrayRef<QE::String*> names(messages);
    QE::ArrayRef<QE::GameObject*> receivers(messageTargets);
    const int32_t length = names.Length();
    // Messages go out only when names and receivers match in number; otherwise none is sent, and
    // the death already begun goes on.
    if (length == 0 || length != receivers.Length())
        return;
    QE::ArrayRef<float> values(messageValues);
    for (int32_t i = 0; i < length; ++i)
    {
        QE::Ref<QE::GameObject> receiver = receivers[i];
        // The value list may be shorter than the others. For three messages with the values 2.5
        // and 0, the first is sent with 2.5 and the other two without a value, so a zero cannot be
        // passed on.
        if (i < values.Length() && values[i] != 0.0f)
            receiver->SendMessageValue(names[i].Get(), BoxedFloat(values[i]));
        else
            receiver->SendMessageName(names[i].Get());
    }
}

void DeathTrigger::SlowAndMark()
{
    QE::Time::set_timeScale(kDeathTimeScale);
    if (!QE::Exists(player))
        player = QE::GameObject::Find(QE::ManagedText<Data::kPlayerName>());
    // The animator is optional for this step, while Revive needs it.
    if (QE::Exists(playerAnimator))
        playerAnimator->SetTrigger(QE::ManagedText<Data::kDeathTrigger>());
}

// No unfreeze or revival is scheduled, since the reload replaces the scene's player. With a delay
// of 1.5 the fade starts at 1.5 s and the scene loads at 2.5 s, which leaves a second for the
// fade.
void DeathTrigger::BeginReload()
{
    Deaths::SetFrozen(player.Get(), true);
    Invoke(QE::ManagedText<Data::kStepFadeToBlack>(), stepDelay);
    Invoke(QE::ManagedText<Data::kStepReloadScene>(), stepDelay + 1.0f);
}

// The steps are not listed in running order. With a delay of 1.5 they run as fade out at 1.5 s,
// move at 1.9, revive at 2.5, fade in at 3.7 and unfreeze at 4.5. The move has to stay between the
// two fades to be hidden, and the unfreeze after it.
void DeathTrigger::BeginRespawn()
{
    QE::Time::set_timeScale(kDeathTimeScale);
    Deaths::SetFrozen(player.Get(), true);
    SlowAndMark();
    Invoke(QE::ManagedText<Data::kStepRevive>(), stepDelay + 1.0f);
    Invoke(QE::ManagedText<Data::kStepFadeToBlack>(), stepDelay);
    Invoke(QE::ManagedText<Data::kStepFadeBackIn>(), stepDelay + 2.2f);
    Invoke(QE::ManagedText<Data::kStepUnfreeze>(), stepDelay + 3.0f);
    Invoke(QE::ManagedText<Data::kStepReturnToRespawn>(), stepDelay + 0.4f);
}

void DeathTrigger::Revive()
{
    QE::Ref<QE::Animator> animator(playerAnimator);
    // A death trigger the animator has not yet consumed would stay pending and could play the
    // death again after the revival.
    animator->ResetTrigger(QE::ManagedText<Data::kDeathTrigger>());
    animator->SetTrigger(QE::ManagedText<Data::kReviveTrigger>());
}

void DeathTrigger::ReloadScene()
{
    // The time scale outlives a scene load, so it is restored first; otherwise the new scene's
    // triggers would save the slowed value.
    QE::Time::set_timeScale(savedTimeScale);
    QE::Debug::Log(QE::ManagedText<Data::kReloadingSceneText>());
    Store::LoadScene(Store::ActiveSceneName());
}

// Normal speed returns with the move, ahead of the revival, the fade in and the unfreeze.
void DeathTrigger::ReturnToRespawn()
{
    QE::Time::set_timeScale(savedTimeScale);
    Deaths::MoveToPoint(player, respawnPoint);
}

void DeathTrigger::Rearm() { triggered = false; }
void DeathTrigger::Unfreeze() { Deaths::SetFrozen(player.Get(), false); }
// The fades only write a direction; the fader's object does the fading itself.
void DeathTrigger::FadeFromBlack() { Deaths::FaderOf(fader)->direction = kBackIn; }
void DeathTrigger::FadeToBlack() { Deaths::FaderOf(fader)->direction = kToBlack; }

void HazardTrigger::Awake()
{
    achievements = Store::FindAchievements(Data::kAchievementsMissingText);
}

void HazardTrigger::Start()
{
    savedTimeScale = QE::Time::get_timeScale();
    fader = QE::GameObject::Find(QE::ManagedText<Data::kFaderName>());
    // Unlike DeathTrigger, the animator is taken from an assigned object and not from the player's
    // named child.
    QE::Ref<QE::GameObject> sprite(playerSpriteObject);
    playerAnimator = QE::GetComponentOf<QE::Animator>(sprite);
    soundEffects = QE::GameObject::Find(QE::ManagedText<Data::kSoundEffectsName>());
    cameraShake = Deaths::MainCameraShake();
}

void HazardTrigger::Update() {}

void HazardTrigger::OnTriggerEnter2D(QE::Ref<QE::Collider2D> other)
{
    QE::Ref<QE::GameObject> body = player;
    // The entering object is matched by name, not identity: any collider whose object shares the
    // player's name counts as the player.
    const bool entered = QE::TextEquals(other->get_name(), body->get_name());
    if (Store::NameIs(body, Data::kPlayerName))
    {
        playerFrozen = Deaths::Frozen(body.Get());
        // While the player is frozen the trigger ignores every collider, not just the player's.
        if (playerFrozen)
            return;
    }
    if (entered && firstTouchArmed)
    {
        // This limits only the sound effect to one per 2 s; the death below does not look at the
        // flag.
        firstTouchArmed = false;
        Invoke(QE::ManagedText<Data::kStepRearmFirstTouch>(), 2.0f);
        QE::GetComponentOf<SoundEffects>(soundEffects)->PlayEffect(kFirstTouchEffect);
    }
    if (entered && QE::Exists(messageTarget) && !QE::IsNullOrEmpty(message) &&
        sendMessageOnDeath)
        messageTarget->SendMessageName(message);
    if (entered)
    {
        // The slowed scale is undone at the end of the scheduled chains, in ReturnToRespawn or
        // LoadTargetScene, so a new way out of this method needs a restore of its own.
        QE::Time::set_timeScale(kDeathTimeScale);
        Store::PlayOwnSound(this);
        const int32_t count = Deaths::NextCount();
        Deaths::ReportHundredth(achievements, count);
        Deaths::StoreCount(count);
        if (shakeOnDeath)
            cameraShake->Shake(shakeDuration, shakeAmount, shakeDecrease);
    }

    // The flags rank differently by case: without the sequence, loading wins over respawning; with
    // it, respawning wins over loading. The order of the branches below carries this rule.
    const bool respawn = respawnOnDeath, sequence = playDeathSequence, load = loadSceneOnDeath;
    if (entered && load && !sequence)
        Invoke(QE::ManagedText<Data::kStepLoadTargetScene>(), stepDelay);
    else if ((entered && !respawn && !sequence && !load) || !QE::Exists(player) || !QE::Exists(defaultRespawnPoint))
    {
        // The player's entry slowed the game: the object that goes away takes no step that would restore it.
        if (entered)
            QE::Time::set_timeScale(savedTimeScale);
        // A missing default respawn point sends any entering object here unless the load branch
        // took it. With the player and the point in place, an object other than the player matches
        // no branch and is left alone.
        QE::Object::DestroyNow(Store::ObjectOf(other));
    }
    else if (entered && respawn && !sequence)
        Invoke(QE::ManagedText<Data::kStepStartRespawn>(), stepDelay);
    else if (entered && respawn && sequence)
    {
        if (Deaths::Frozen(player.Get()))
            return;
        Deaths::SetFrozen(player.Get(), true);
        playerAnimator->SetTrigger(QE::ManagedText<Data::kDeathTrigger>());
        Invoke(QE::ManagedText<Data::kStepStartRespawn>(), stepDelay);
        // The fade starts half a second ahead of StartRespawn, which asks for it again. With a
        // delay of 2 the fade starts at 1.5 s, the move comes at 2.5, the revival at 3 and the
        // unfreeze at 4.
        Invoke(QE::ManagedText<Data::kStepFadeToBlack>(), stepDelay - 0.5f);
    }
    else if (entered && load && sequence)
    {
        if (Deaths::Frozen(player.Get()))
            return;
        Invoke(QE::ManagedText<Data::kStepFadeToBlack>(), stepDelay - 0.2f);
        // No unfreeze follows on this path, because the loaded scene replaces the frozen player.
        Deaths::SetFrozen(player.Get(), true);
        playerAnimator->SetTrigger(QE::ManagedText<Data::kDeathTrigger>());
        Invoke(QE::ManagedText<Data::kStepLoadTargetScene>(), stepDelay);
    }
    else if (entered && sequence && !respawn && !load)
        // The death sequence alone schedules no step that would restore the slowed game.
        QE::Time::set_timeScale(savedTimeScale);
}

// The move at 0.5 s must come before the fade in at 1 s, or the player would be seen jumping to
// the respawn point; control returns last.
void HazardTrigger::StartRespawn()
{
    FadeToBlack();
    Invoke(QE::ManagedText<Data::kStepReviveAndFadeIn>(), 1.0f);
    Invoke(QE::ManagedText<Data::kStepUnfreeze>(), 2.0f);
    Invoke(QE::ManagedText<Data::kStepReturnToRespawn>(), 0.5f);
}

void HazardTrigger::ReviveAndFadeIn()
{
    // The respawn without a death sequence ends here too, so the animator is needed even when no
    // death was played.
    playerAnimator->SetTrigger(QE::ManagedText<Data::kReviveTrigger>());
    Deaths::FaderOf(fader)->direction = kBackIn;
}

void HazardTrigger::FadeToBlack() { Deaths::FaderOf(fader)->direction = kToBlack; }
// Also runs after a respawn that never froze the player, where writing false changes nothing.
void HazardTrigger::Unfreeze() { Deaths::SetFrozen(player.Get(), false); }

void HazardTrigger::ReturnToRespawn()
{
    bool atCheckpoint = false;
    // The checkpoint counts only if its point is assigned and the marker below the player is
    // switched on; otherwise the default point is used.
    if (QE::Exists(checkpointRespawnPoint))
    {
        QE::Ref<QE::GameObject> named = QE::GameObject::Find(QE::ManagedText<Data::kPlayerName>());
        QE::Ref<QE::Transform> marker = named->get_transform()->Find(QE::ManagedText<Data::kCheckpointMarkerName>());
        // The marker has to exist even while no checkpoint is reached, as an inactive child,
        // because it is used without a check.
        atCheckpoint = marker->get_gameObject()->get_activeSelf();
    }
    Deaths::MoveToPoint(player, atCheckpoint ? checkpointRespawnPoint : defaultRespawnPoint);
    QE::Time::set_timeScale(savedTimeScale);
}

void HazardTrigger::LoadTargetScene()
{
    // The entry slowed the game; the next scene's triggers take the time scale they find as their own.
    QE::Time::set_timeScale(savedTimeScale);
    Store::LoadScene(sceneToLoad);
}

void HazardTrigger::RearmFirstTouch() { firstTouchArmed = true; }
} // namespace Game
