// The cutscene director: the armed trigger, the sequences' timed cues (freeze, fades, focus, restore), the
// actor placement that turns the player to the right once, the actors' and the player's animator parameters,
// the periodic trigger, and steps with missing pieces.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "Game/Player/PlayerData.h"
#include "Game/Progress/ProgressData.h"
#include "Game/Sequences/SequenceData.h"
#include "Game/Tests/StagedLevelScene.h"

using namespace GameTests;
namespace QE = QuarnEngine;

namespace cutscene_tests
{
// Stages a director with its references filled before any frame has run. Each test calls RunFrame
// first, because the director picks up the player's animator during that frame. Tests then call
// the director's steps directly or let game time pass, and read the outcome from the staged
// objects, so one starting value per object matters: it has to differ from what a cue leaves
// behind.
class DirectorScene : public StagedLevelScene
{
protected:
    void SetUp() override
    {
        StagedLevelScene::SetUp();
        MakePlayer();
        m_Fader = MakeFader();
        m_Controls = MakePoint("Controls", 0.0f, 0.0f);
        m_Music = AddTo<QE::AudioSource>(MakePoint("Music Source", 0.0f, 0.0f));
        // Any volume but zero would do: sequence 1 is expected to bring it to 0, which could not
        // be seen from a silent source.
        m_Music->set_volume(0.8f);
        QE::GameObject* object = MakePoint("Director", 0.0f, 0.0f);
        AddTo<QE::AudioSource>(object);
        m_Director = AddRun<Game::CutsceneDirector>(object);
        m_Director->fader = m_Fader;
        // The three animators sit on separate objects, so a test can tell which actor a step
        // switched.
        m_Director->animatorA = AddPropAnimator(MakePoint("Actor A", 0.0f, 0.0f));
        m_Director->animatorB = AddPropAnimator(MakePoint("Actor B", 0.0f, 0.0f));
        m_Director->animatorC = AddPropAnimator(MakePoint("Actor C", 0.0f, 0.0f));
        m_Director->player = m_Controller;
        m_Director->controlsObject = m_Controls;
        m_Director->followScript = AddTo<Game::CameraFollow>(MakePoint("Follow", 0.0f, 0.0f));
        m_Director->followScript->target = m_Player->get_transform();
        m_Director->cameraZoom = AddTo<Game::CameraZoom>(MakePoint("Zoom", 0.0f, 0.0f));
        // Sequence 1 later moves this point from x = 1 to x = 3, while the far point keeps its
        // place as the last focus.
        m_Director->focusNear = MakePoint("Near", 1.0f, 1.0f)->get_transform();
        m_Director->focusFar = MakePoint("Far", 9.0f, 1.0f)->get_transform();
        // An empty array, not null: RaiseActors goes through it and ends without an exception.
        m_Director->hideOnRaise = QE::ArrayRef<QE::GameObject*>::New(0);
        m_Director->musicSource = m_Music;
        m_Director->ambienceSource = AddTo<QE::AudioSource>(MakePoint("Ambience", 0.0f, 0.0f));
        m_Director->actor = MakePoint("Actor", 0.0f, 0.0f)->get_transform();
        // The two spots share y = 2 and differ in the sign of x, so the actor's x tells which
        // placement ran.
        m_Director->spotA = MakePoint("Spot A", 4.0f, 2.0f)->get_transform();
        m_Director->spotB = MakePoint("Spot B", -4.0f, 2.0f)->get_transform();
        m_Director->show1 = MakePoint("Show 1", 0.0f, 0.0f);
        // Starts inactive so that the cue that shows it has something to change.
        m_Director->show1->SetActive(false);
        m_Director->hideA = MakePoint("Hide A", 0.0f, 0.0f);
        m_Director->hideB = MakePoint("Hide B", 0.0f, 0.0f);
        QE::GameObject* periodic = MakePoint("Periodic", 0.0f, 0.0f);
        // The periodic trigger takes its animator from a child of this name, so the child is named
        // and parented before the component is added.
        QE::GameObject* periodicChild = MakePoint(Game::Data::kAnimatedChildName, 0.0f, 0.0f);
        SetParent(periodicChild, periodic);
        m_PeriodicAnimator = AddPropAnimator(periodicChild);
        m_Director->periodicTrigger = AddTo<Game::PeriodicAnimatorTrigger>(periodic);
    }

    Game::ScreenFader* m_Fader = nullptr;
    QE::GameObject* m_Controls = nullptr;
    QE::AudioSource* m_Music = nullptr;
    Game::CutsceneDirector* m_Director = nullptr;
    QE::Animator* m_PeriodicAnimator = nullptr;
};
} // namespace cutscene_tests

using namespace cutscene_tests;

// Walks sequence 1 once from a direct call, then starts it again through the armed trigger. The
// waits add up to 1.52, 4.02, 6.02, 13.02 and 20.02 s, so each check comes shortly after the cue
// it looks for; changing one wait shifts all the checks after it.
TEST_F(DirectorScene, SequenceOneStartsFromTheTriggerOnlyWhenArmedAndRunsItsCues)
{
    RunFrame();
    m_Director->OnTriggerEnter2D(m_PlayerCollider);
    EXPECT_TRUE(m_Controller->get_enabled()) << "not armed: the trigger starts nothing";
    EXPECT_FALSE(Logged(Game::Data::kSequence1Log));

    // The armed flag is tested on the trigger's path only, so this call must start the sequence
    // with the flag still unset. The checks up to the first wait cover what happens at once.
    m_Director->StartSequence1();
    EXPECT_TRUE(Logged(Game::Data::kSequence1Log)) << "a direct call runs unarmed";
    EXPECT_FALSE(m_Controller->get_enabled());
    EXPECT_FALSE(m_Controls->get_activeSelf());
    EXPECT_EQ(m_Music->get_volume(), 0.0f);
    EXPECT_EQ(m_Fader->fadeSpeed, 1.0f);
    EXPECT_EQ(m_Fader->direction, 2);
    RunSeconds(1.52);
    EXPECT_EQ(m_Fader->direction, -2) << "faded back in at 1.5 s";
    EXPECT_EQ(m_Director->actor->get_position().x, 4.0f) << "placed at A at 1 s";
    RunSeconds(2.5);
    EXPECT_EQ(m_Director->followScript->target, m_Director->focusNear);
    EXPECT_EQ(m_Director->cameraZoom->targetSize, 2.0f);
    RunSeconds(2.0);
    // The point was staged at x = 1, so the camera's target itself has moved while the follow
    // script still points at it.
    EXPECT_EQ(m_Director->focusNear->get_localPosition().x, 3.0f) << "moved up at 6 s";
    RunSeconds(7.0);
    EXPECT_TRUE(m_Director->show1->get_activeSelf()) << "shown at 13 s";
    EXPECT_FALSE(m_Controller->get_enabled()) << "frozen until the end";
    RunSeconds(7.0);
    EXPECT_EQ(m_Director->followScript->target, m_Director->focusFar);
    EXPECT_EQ(m_Director->cameraZoom->targetSize, 3.0f);
    EXPECT_TRUE(m_Controller->get_enabled()) << "restored at 20 s";
    EXPECT_TRUE(m_Controls->get_activeSelf());

    m_Director->armed = true;
    // The first run already logged the same text; without clearing it the last check would pass
    // even if the trigger did nothing.
    ClearLog();
    m_Director->OnTriggerEnter2D(m_PlayerCollider);
    EXPECT_TRUE(Logged(Game::Data::kSequence1Log)) << "armed: the trigger starts it";
}

TEST_F(DirectorScene, PlacingTheActorTurnsALeftFacingPlayerOnce)
{
    RunFrame();
    // The left-facing pass comes first and leaves the scale mirrored: s becomes -s. The second
    // pass then starts from -s, facing right, and must leave it alone.
    for (bool facingRight : {false, true})
    {
        m_Controller->facingRight = facingRight;
        // Read anew in each pass, since writing the facingRight field above does not touch the
        // scale.
        const float scaleX = m_Player->get_transform()->get_localScale().x;
        m_Director->PlaceActorAtA();
        EXPECT_TRUE(m_Controller->facingRight);
        const float after = m_Player->get_transform()->get_localScale().x;
        EXPECT_EQ(after, facingRight ? scaleX : -scaleX) << "facing right " << facingRight;
        m_Director->PlaceActorAtA();
        EXPECT_EQ(m_Player->get_transform()->get_localScale().x, after) << "a second placement turns nothing";
    }
    // Read after four placements at A and before the one at B, so the value belongs to the
    // placement at A.
    EXPECT_FLOAT_EQ(m_Director->ambienceSource->get_volume(), 0.7f);
    EXPECT_EQ(m_Director->actor->get_position().y, 2.0f);
    m_Director->PlaceActorAtB();
    EXPECT_EQ(m_Director->actor->get_position().x, -4.0f);
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(Exceptions().empty()) << Exceptions().front();
}

TEST_F(DirectorScene, RaisingWithNothingToHideStopsAndMissingPiecesEndOnlyTheirStep)
{
    RunFrame();
    EXPECT_EQ(RaisedBy([&] { m_Director->RaiseActors(); }), "");
    // New slots are null. With hideA in slot 0 and slot 1 left null, the loop hides the first
    // object and raises on the second.
    m_Director->hideOnRaise = QE::ArrayRef<QE::GameObject*>::New(2);
    // The wrapper refers to the same array the director holds, so writing through it changes what
    // RaiseActors sees.
    QE::ArrayRef<QE::GameObject*>(m_Director->hideOnRaise)[0] = m_Director->hideA;
    EXPECT_EQ(RaisedBy([&] { m_Director->RaiseActors(); }), "System.NullReferenceException");
    EXPECT_FALSE(m_Director->hideA->get_activeSelf()) << "the entries before the null one are hidden";

    // Sequence 3 with no actor to place at B: that cue fails, the others still run.
    m_Director->hideA->SetActive(true);
    // Only the cue that places the actor at B needs this reference. The two objects are hidden in
    // the call itself, before any time passes.
    m_Director->actor = nullptr;
    m_Director->StartSequence3();
    EXPECT_FALSE(m_Director->hideA->get_activeSelf());
    EXPECT_FALSE(m_Director->hideB->get_activeSelf());
    // Long enough for the cues at 1.2 s and 2 s, and for the failing placement.
    RunSeconds(2.1);
    // Exceptions caught by RaisedBy earlier in the test are not in this list, which holds those
    // raised while frames run.
    EXPECT_EQ(Exceptions().size(), 1u) << "the placement at B";
    EXPECT_EQ(m_Fader->direction, -2) << "faded back in at 1.2 s";
    EXPECT_EQ(m_Director->cameraZoom->targetSize, 3.0f) << "zoomed out at 2 s";
}

TEST_F(DirectorScene, TheStepsSwitchTheActorsAndThePlayersAnimatorParameters)
{
    namespace D = Game::Data;
    RunFrame();
    EXPECT_EQ(m_Director->playerAnimator, m_PlayerAnimator) << "the player's animated child's, at start";
    m_Director->soundEffects = AddTo<Game::SoundEffects>(m_Director->get_gameObject().Get());
    // One slot more than the index, so kCutsceneEffect is the last valid entry; its clip stays
    // null.
    m_Director->soundEffects->clips = QE::ArrayRef<QE::AudioClip*>::New(D::kCutsceneEffect + 1);

    // Both values are the opposite of what the freeze leaves: speed goes from 2 to 0 and grounded
    // from false to true.
    CharacterAnimator::SetFloat(m_PlayerAnimator, D::kAnimatorSpeed, 2.0f);
    CharacterAnimator::Set(m_PlayerAnimator, D::kAnimatorGrounded, false);
    m_Director->FreezePlayer();
    EXPECT_EQ(CharacterAnimator::Float(m_PlayerAnimator, D::kAnimatorSpeed), 0.0f);
    EXPECT_TRUE(PlayerParam(D::kAnimatorGrounded));

    // Each row names a step, and the one animator and parameter it must switch. Both cues act on
    // the first actor's animator and differ only in the trigger. RaiseActors switches two
    // animators, so its row covers the second actor and the third is checked after the loop.
    const struct
    {
        const char* step;
        std::function<void()> run;
        QE::Animator* animator;
        const char* parameter;
    } steps[] = {
        {"RaiseActors", [&] { m_Director->RaiseActors(); }, m_Director->animatorB.Get(), D::kActorRaisedBool},
        {"AnimateA", [&] { m_Director->AnimateA(); }, m_Director->animatorA.Get(), D::kActorAnimateBool},
        {"CueActorA", [&] { m_Director->CueActorA(); }, m_Director->animatorA.Get(), D::kActorFirstTrigger},
        {"CueActorB", [&] { m_Director->CueActorB(); }, m_Director->animatorA.Get(), D::kActorSecondTrigger},
        {"PlayerPose", [&] { m_Director->PlayerPose(); }, m_PlayerAnimator, D::kPlayerPoseBool},
        {"TriggerPeriodic", [&] { m_Director->TriggerPeriodic(); }, m_PeriodicAnimator, D::kPeriodicExtraTrigger},
    };
    for (const auto& step : steps)
    {
        // Checked before the step as well, so a parameter that was already set cannot pass for the
        // step's work.
        EXPECT_FALSE(CharacterAnimator::Bool(step.animator, step.parameter)) << step.step;
        EXPECT_EQ(RaisedBy(step.run), "") << step.step;
        EXPECT_TRUE(CharacterAnimator::Bool(step.animator, step.parameter)) << step.step;
        // Clears only the row's own animator, which is why the third actor's raised flag can still
        // be read below.
        CharacterAnimator::Set(step.animator, step.parameter, false);
    }
    EXPECT_TRUE(CharacterAnimator::Bool(m_Director->animatorC.Get(), D::kActorRaisedBool)) << "both actors rise";
    EXPECT_FALSE(CharacterAnimator::Bool(m_Director->animatorA.Get(), D::kActorRaisedBool));
    EXPECT_FALSE(CharacterAnimator::Bool(m_Director->animatorB.Get(), D::kActorAnimateBool)) << "only the first actor animates";

    // Without the actors' animators the raise stops before it hides anything.
    m_Director->animatorC = nullptr;
    // hideA is still active here, as the earlier raise had an empty array to go through.
    m_Director->hideOnRaise = QE::ArrayRef<QE::GameObject*>::New(1);
    QE::ArrayRef<QE::GameObject*>(m_Director->hideOnRaise)[0] = m_Director->hideA;
    EXPECT_EQ(RaisedBy([&] { m_Director->RaiseActors(); }), "System.NullReferenceException");
    EXPECT_TRUE(m_Director->hideA->get_activeSelf());
}

// Uses its own staged actor, with a period of 3 s. The first firing comes at a fixed 2 s and the
// period counts from there: 2, 2 + 3 = 5, 5 + 3 = 8.
TEST_F(DirectorScene, ThePeriodicTriggerFiresTwoSecondsInThenEveryPeriod)
{
    QE::GameObject* staged = MakePoint("Staged Actor", 0.0f, 0.0f);
    QE::GameObject* child = MakePoint(Game::Data::kAnimatedChildName, 0.0f, 0.0f);
    SetParent(child, staged);
    QE::Animator* animator = AddPropAnimator(child);
    auto* periodic = AddRun<Game::PeriodicAnimatorTrigger>(staged);
    periodic->period = 3.0f;
    // Marked before the first frame, so the times given to RunUntil count from the component's
    // start.
    MarkTime();
    RunFrame();
    EXPECT_EQ(periodic->animator, animator);
    // Fired at 2, 5 and 8 s, and in none of the spans between.
    for (const auto& [until, fired] : std::vector<std::pair<double, bool>>{
             {1.9, false}, {2.2, true}, {4.9, false}, {5.2, true}, {7.9, false}, {8.2, true}})
    {
        RunUntil(until);
        EXPECT_EQ(CharacterAnimator::Bool(animator, Game::Data::kPeriodicTrigger), fired) << until;
        // The parameter stays set until it is cleared, so without this the firing at 2 s would
        // still show at 4.9 s.
        CharacterAnimator::Reset(animator, Game::Data::kPeriodicTrigger);
    }
    EXPECT_TRUE(Exceptions().empty()) << Exceptions().front();
}
