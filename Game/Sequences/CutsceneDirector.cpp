// The cutscene director's three sequences and their steps, and the periodic trigger of a staged actor.
#include <cstdint>

#include "Game/Game.h"
#include "Game/Player/PlayerData.h"
#include "Game/Progress/ProgressData.h"
#include "Game/Sequences/SequenceData.h"
#include "Game/Interactables/UseZone.h"
#include "Game/Progress/ProgressStore.h"

namespace Game
{
using namespace QuarnEngine;

namespace
{
/// One cue of a sequence: the step's name and its delay from the start.
struct SequenceCue
{
    // Passed to Invoke, which finds the step by this text, so it must match the name of a director
    // method exactly.
    const char* name;
    // Seconds from the ScheduleCues call, not from the cue before: 13.0 followed by 14.0 is a gap
    // of one second.
    float delay;
};

// StartSequence1 starts the fade out itself, at alpha 2 per second, so a clear screen is black
// after 0.5 s. The cues from 1.0 to 1.25 s then set the stage unseen, and the fade back starts at
// 1.5 s. EndSequence, at 20.0 s, returns control to the player.
constexpr SequenceCue kSequence1[] = {
    {Data::kCue1, 1.0f},   {Data::kCue2, 1.2f},   {Data::kCue3, 1.25f},   {Data::kCue4, 1.25f},
    {Data::kCueFadeIn, 1.5f}, {Data::kCue5, 4.0f}, {Data::kCue6, 6.0f},   {Data::kCue7, 10.0f},
    {Data::kCue8, 13.0f},  {Data::kCue9, 14.0f},  {Data::kCue10, 18.0f},  {Data::kCue11, 20.0f},
};
// With the fader at speed 1, the fade begun at 0.1 s is complete at 0.6 s, just as the actor is
// placed. No cue restores the player: it stays frozen until the scene load at 32.0 s, three
// seconds after the last fade out begins.
constexpr SequenceCue kSequence2[] = {
    {Data::kCueFadeOut, 0.1f}, {Data::kCueM, 0.6f},   {Data::kCueFadeIn, 1.4f}, {Data::kCue12, 2.0f},
    {Data::kCue13, 11.5f},     {Data::kCue14, 12.0f}, {Data::kCue15, 13.0f},    {Data::kCueFadeOut, 29.0f},
    {Data::kCue16, 32.0f},
};
// Kept apart from kSequence3 so that these two cues are already pending when StartSequence3 hides
// its objects.
constexpr SequenceCue kSequence3Opening[] = {{Data::kCueFadeOut, 0.2f}, {Data::kCueM, 0.6f}};
// These delays count from the same moment as the opening's, so the fade back at 1.2 s comes 0.6 s
// after the actor is placed. The screen fades out again two seconds before the scene load.
constexpr SequenceCue kSequence3[] = {
    {Data::kCueFadeIn, 1.2f}, {Data::kCue17, 2.0f},      {Data::kCue18, 4.0f},
    {Data::kCue19, 9.0f},     {Data::kCueFadeOut, 21.0f}, {Data::kCue20, 23.0f},
};

// Taking the table by reference deduces its length, so a row added to a table is scheduled without
// a count to update.
template <std::size_t N>
void ScheduleCues(MonoBehaviour* director, const SequenceCue (&cues)[N])
{
    for (const SequenceCue& cue : cues)
        director->Invoke(Store::Text(cue.name), cue.delay);
}

/// The camera follow's target and the zoom's size of a focus step.
void Focus(Ref<CameraFollow> follow, Ref<Transform> target, Ref<CameraZoom> zoom, float size)
{
    // The follow script keeps the Transform, not a position, so moving that object later also
    // moves what the camera follows.
    follow->target = target;
    zoom->SetTargetSize(size);
}

/// Turns the player to face right when it faces left.
void FaceRight(KitCharacterController* player)
{
    Ref<KitCharacterController> checked = player;
    if (!checked->facingRight)
        checked->Flip();
}

// Switches the whole object, so its scripts and colliders go on and off with its picture.
void SetShown(Ref<GameObject> object, bool shown)
{
    object->SetActive(shown);
}
} // namespace

void PeriodicAnimatorTrigger::Construct()
{
    MonoBehaviour::Construct();
    // With the first tick 2 s after Start, the default gives triggers at 2, 12 and 22 s.
    period = 10.0f;
}

void PeriodicAnimatorTrigger::Start()
{
    Ref<Transform> child = get_transform()->Find(GAME_TEXT(kAnimatedChildName));
    // Going through operator-> makes a missing child fail here, at start, and not at the first
    // tick.
    animator = GetComponentOf<Animator>(child.operator->());
    Invoke(GAME_TEXT(kTickStep), 2.0f);
}

void PeriodicAnimatorTrigger::Tick()
{
    animator->SetTrigger(GAME_TEXT(kPeriodicTrigger));
    // Each tick schedules the next, so a changed period counts from the following tick. If setting
    // the trigger raises, the chain ends.
    Invoke(GAME_TEXT(kTickStep), period);
}

// Leaves the pending tick alone, so the extra trigger does not shift the regular rhythm.
void PeriodicAnimatorTrigger::FireExtra()
{
    animator->SetTrigger(GAME_TEXT(kPeriodicExtraTrigger));
}

void CutsceneDirector::Start()
{
    // FreezePlayer and PlayerPose use this animator, so no sequence may start before Start has
    // run.
    Ref<Transform> child = player->get_transform()->Find(GAME_TEXT(kAnimatedChildName));
    playerAnimator = GetComponentOf<Animator>(child.operator->());
}

void CutsceneDirector::OnTriggerEnter2D(Ref<Collider2D> other)
{
    // An entry while not armed is not remembered: the player has to enter again once the director
    // is armed.
    if (UseZone::IsPlayer(other.Get()) && armed)
        StartSequence1();
}

void CutsceneDirector::StartSequence1()
{
    // Multiplied by the direction of 2 or -2, this makes a full fade last 0.5 s. The speed stays
    // for later fades too.
    fader->fadeSpeed = 1.0f;
    Debug::Log(GAME_TEXT(kSequence1Log));
    musicSource->set_volume(0.0f);
    FreezePlayer();
    FadeOut();
    ScheduleCues(this, kSequence1);
}

void CutsceneDirector::StartSequence2()
{
    Debug::Log(GAME_TEXT(kSequence2Log));
    FreezePlayer();
    ScheduleCues(this, kSequence2);
}

void CutsceneDirector::StartSequence3()
{
    // Started only by the level's message (a lever's), never from a key or a debug control.
    Debug::Log(GAME_TEXT(kSequence3Log));
    FreezePlayer();
    ScheduleCues(this, kSequence3Opening);
    SetShown(hideA.Get(), false);
    SetShown(hideB.Get(), false);
    ScheduleCues(this, kSequence3);
}

void CutsceneDirector::FreezePlayer()
{
    Ref<KitCharacterController> frozen = player;
    // Cleared before the controller is switched off, because a disabled controller no longer
    // updates its own input.
    frozen->horizontalInput = 0.0f;
    frozen->set_enabled(false);
    Ref<Animator> pose = playerAnimator;
    // The animator goes on running with its last values. Speed 0 and grounded make the player
    // stand, even when it was caught running or in mid-jump.
    pose->SetFloat(GAME_TEXT(kAnimatorSpeed), 0.0f);
    pose->SetBool(GAME_TEXT(kAnimatorGrounded), true);
    SetShown(controlsObject.Get(), false);
}

void CutsceneDirector::RestorePlayer()
{
    player->set_enabled(true);
    SetShown(controlsObject.Get(), true);
}

void CutsceneDirector::FadeOut()
{
    // A positive direction raises alpha towards black, and its size multiplies the speed: at the
    // fader's default 0.8, alpha gains 1.6 a second and is full after 0.625 s.
    fader->SetDirection(2);
}

void CutsceneDirector::FadeIn()
{
    fader->SetDirection(-2);
}

// The entry point that the fade cue reaches by name; renaming it means changing kCueFadeOut as
// well.
void CutsceneDirector::FadeToBlack()
{
    FadeOut();
}

void CutsceneDirector::FadeFromBlack()
{
    FadeIn();
}

void CutsceneDirector::FocusNear()
{
    Debug::Log(GAME_TEXT(kFocusNearLog));
    Focus(followScript.Get(), focusNear.Get(), cameraZoom.Get(), 2.0f);
}

void CutsceneDirector::FocusFar()
{
    Debug::Log(GAME_TEXT(kFocusFarLog));
    Focus(followScript.Get(), focusFar.Get(), cameraZoom.Get(), 3.0f);
}

void CutsceneDirector::ZoomOut()
{
    // Changes the size only; the camera keeps following its current target.
    cameraZoom->SetTargetSize(3.0f);
}

void CutsceneDirector::EndSequence()
{
    // The cue at 18.0 s has already done this. Repeating it leaves the camera on the far target
    // whichever focus step ran last.
    FocusFar();
    RestorePlayer();
}

void CutsceneDirector::PlaceActorAtA()
{
    ambienceSource->set_volume(0.7f);
    // Works although the controller is disabled, since Flip is called directly and not from its
    // update.
    FaceRight(player.Get());
    actor->set_position(spotA->get_position());
}

void CutsceneDirector::PlaceActorAtB()
{
    FaceRight(player.Get());
    actor->set_position(spotB->get_position());
}

void CutsceneDirector::RaiseActors()
{
    animatorB->SetBool(GAME_TEXT(kActorRaisedBool), true);
    animatorC->SetBool(GAME_TEXT(kActorRaisedBool), true);
    // An empty list is fine, but a null entry raises and leaves the entries after it shown.
    ArrayRef<GameObject*> hidden(hideOnRaise);
    for (int32_t i = 0; i < hidden.Length(); ++i)
        SetShown(hidden[i].Get(), false);
}

void CutsceneDirector::AnimateA()
{
    animatorA->SetBool(GAME_TEXT(kActorAnimateBool), true);
}

void CutsceneDirector::MoveFocusUp()
{
    // Relative to the parent. In sequence 1 the camera has followed this object since 4.0 s, so
    // the shift at 6.0 s and the one at 14.0 s move the view without a change of target.
    focusNear->set_localPosition(Vector3{3.0f, 2.0f, 0.0f});
}

void CutsceneDirector::MoveFocusDown()
{
    focusNear->set_localPosition(Vector3{-1.0f, 1.6f, 0.0f});
}

void CutsceneDirector::Show1()
{
    SetShown(show1.Get(), true);
}

void CutsceneDirector::Show2()
{
    SetShown(show2.Get(), true);
}

void CutsceneDirector::Show3()
{
    SetShown(show3.Get(), true);
}

void CutsceneDirector::CueActorA()
{
    PlayClip(clip4);
    // In sequence 1 this falls at 12.0 s. It uses the same source, so clip3 replaces clip4 if that
    // is still playing.
    Invoke(GAME_TEXT(kCue21), 2.0f);
    animatorA->SetTrigger(GAME_TEXT(kActorFirstTrigger));
}

void CutsceneDirector::PlayerPose()
{
    playerAnimator->SetBool(GAME_TEXT(kPlayerPoseBool), true);
}

void CutsceneDirector::RevealShow4()
{
    PlayClip(clip1);
    SetShown(show4.Get(), true);
}

void CutsceneDirector::LoadFirstScene()
{
    Store::LoadScene(GAME_TEXT(kCutsceneFirstScene));
}

void CutsceneDirector::LoadSecondScene()
{
    Store::LoadScene(GAME_TEXT(kCutsceneSecondScene));
}

void CutsceneDirector::PlayClip6()
{
    PlayClip(clip6);
}

void CutsceneDirector::PlayClip3()
{
    PlayClip(clip3);
}

void CutsceneDirector::TriggerPeriodic()
{
    periodicTrigger->FireExtra();
}

void CutsceneDirector::CueActorB()
{
    PlayClip(clip5);
    // An index into the shared clips, so that list needs at least seven entries. The effect plays
    // on the other object's source and can overlap clip5.
    soundEffects->PlayEffect(Data::kCutsceneEffect);
    animatorA->SetTrigger(GAME_TEXT(kActorSecondTrigger));
}

void CutsceneDirector::RevealShow5()
{
    Ref<AudioSource> own = UseZone::OwnAudio(this);
    own->set_clip(clip2);
    // Set here because PlayClip leaves the volume alone. It stays at 0.4 for clips played on this
    // source afterwards.
    own->set_volume(0.4f);
    own->PlayNow();
    SetShown(show5.Get(), true);
}

void CutsceneDirector::PlayClip(Ref<AudioClip> clip)
{
    // The director's clips share its one source, so a new clip takes the place of the last one.
    Ref<AudioSource> own = UseZone::OwnAudio(this);
    own->set_clip(clip);
    own->PlayNow();
}
} // namespace Game
