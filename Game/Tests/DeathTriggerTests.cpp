// The death triggers on a small level: the respawn and reload chains step by step in game time, the hazard
// trigger's modes, the death count (frozen players, the hundredth death, a count at the int limit) and the
// marker object.
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "Game/GameData.h"
#include "Game/Hazards/HazardData.h"
#include "Game/Progress/ProgressData.h"
#include "Game/Tests/LevelTestScene.h"

using namespace GameTests;
namespace QE = QuarnEngine;
namespace Data = Game::Data;

namespace
{
// A level with one player, a fader and a respawn point, where tests call a trigger's entry by hand
// and then let game time run. An entry changes speed, freeze and count at once, while the rest
// follows in timed steps, so a second entry needs either enough time or the flags cleared by hand.
class DeathTriggerLevel : public LevelTestScene
{
protected:
    void SetUp() override
    {
        LevelTestScene::SetUp();
        MakePlayer();
        // Differs from the respawn point in all three coordinates. A respawn must give (1, 2, -1):
        // x and y from the point, z kept from the player.
        m_Player->get_transform()->set_position(QE::Vector3{8.0f, 3.0f, -1.0f});
        m_Fader = MakeFader();
        // A value that no step sets, so the checks for 30 and -5 are false until their fades
        // begin.
        m_Fader->direction = -1;
        m_Achievements = MakeAchievements();
        m_Respawn = MakePoint(Data::kRespawnPointNames[0], 1.0f, 2.0f, 5.0f);
    }

    // Returns a trigger that has already had its first frame, in which it finds the player's
    // animator. The mode is set before that frame; fields a test changes later are read at the
    // entry.
    Game::DeathTrigger* MakeTrigger(bool respawnMode)
    {
        auto* trigger = AddBehaviour<Game::DeathTrigger>("Spikes");
        trigger->respawnMode = respawnMode;
        AddAudioSource(trigger);
        // The three arrays belong together by index. Empty ones mean an entry sends nothing; the
        // message test replaces two of them.
        trigger->messages = QE::ArrayRef<tollan::String*>::New(0);
        trigger->messageTargets = QE::ArrayRef<QE::GameObject*>::New(0);
        trigger->messageValues = QE::ArrayRef<float>::New(0);
        RunFrame();
        return trigger;
    }

    QE::Vector3 PlayerAt() const { return m_Player->get_transform()->get_position(); }

    Game::ScreenFader* m_Fader = nullptr;
    Game::OnlineCenterAchievements* m_Achievements = nullptr;
    QE::GameObject* m_Respawn = nullptr;
};

/// One step of a chain: from `seconds` of game time after the entry on, `done` holds; before it, not.
struct ChainStep
{
    // Counted from the test's MarkTime call. Steps are listed in rising order, as the walk cannot
    // go back.
    double seconds;
    const char* what;
    std::function<bool()> done;
};

// Checks each step twice, 0.06 s before and 0.06 s after its time, which pins the moment to a
// window of 0.12 s. The condition must be false until its step, so a state that already holds at
// the entry cannot serve as one.
void WalkChain(LevelTestScene& level, std::function<void(double)> runUntil, const std::vector<ChainStep>& steps)
{
    for (const ChainStep& step : steps)
    {
        // Steps closer than 0.12 s overlap: after the one at 1.9 s the time is about 1.96, already
        // past the 1.94 asked for the one at 2.0 s. The check then happens at 1.96, still before
        // the step. A gap of 0.06 s or less would break it.
        runUntil(step.seconds - 0.06);
        EXPECT_FALSE(step.done()) << step.what << " before " << step.seconds << " s";
        runUntil(step.seconds + 0.06);
        EXPECT_TRUE(step.done()) << step.what << " at " << step.seconds << " s";
    }
}
} // namespace

// The trigger is armed again at 2.0 s but the player stays frozen until 4.5 s. Entries of a frozen
// player are not counted, so the same death cannot count twice in that gap.
TEST_F(DeathTriggerLevel, TheRespawnChainRunsItsStepsAtTheirTimes)
{
    Game::DeathTrigger* trigger = MakeTrigger(true);
    // Marked right before the entry, so the times below are seconds since the death.
    MarkTime();
    EXPECT_EQ(trigger->playerAnimator, m_PlayerAnimator);
    EXPECT_FALSE(PlayerParam(Data::kDeathTrigger));
    trigger->OnTriggerEnter2D(m_PlayerCollider);
    EXPECT_EQ(QE::Time::get_timeScale(), 0.5f);
    EXPECT_TRUE(m_Controller->frozen);
    EXPECT_TRUE(PlayerParam(Data::kDeathTrigger));
    EXPECT_EQ(PrefInt(Data::kDeathCountKey), 1);
    EXPECT_TRUE(Logged("deaths: 1"));
    WalkChain(*this, [this](double t) { RunUntil(t); },
              {{1.5, "fade to black", [&] { return m_Fader->direction == 30; }},
               {1.9, "back at the respawn point",
                [&] {
                    // z must still be the player's own -1, not the point's 5, and normal speed
                    // must be back together with the move.
                    const QE::Vector3 at = PlayerAt();
                    return at.x == 1.0f && at.y == 2.0f && at.z == -1.0f && QE::Time::get_timeScale() == 1.0f;
                }},
               {2.0, "re-armed", [&] { return !trigger->triggered; }},
               {2.5, "revived",
                [&] { return PlayerParam(Data::kReviveTrigger) && !PlayerParam(Data::kDeathTrigger); }},
               {3.7, "fading back in", [&] { return m_Fader->direction == -5; }},
               {4.5, "unfrozen", [&] { return !m_Controller->frozen; }}});
    EXPECT_TRUE(Exceptions().empty()) << Exceptions().front();
}

// Shares its start with the respawn chain: half speed, freeze, death animation, fade at 1.5 s and
// re-arming at 2.0 s. It parts at 2.5 s, where the scene is requested instead of the player being
// revived.
TEST_F(DeathTriggerLevel, TheReloadChainFadesAndReloadsAtFullSpeed)
{
    Game::DeathTrigger* trigger = MakeTrigger(false);
    MarkTime();
    trigger->OnTriggerEnter2D(m_PlayerCollider);
    EXPECT_EQ(QE::Time::get_timeScale(), 0.5f);
    EXPECT_TRUE(m_Controller->frozen);
    EXPECT_TRUE(PlayerParam(Data::kDeathTrigger));
    WalkChain(*this, [this](double t) { RunUntil(t); },
              {{1.5, "fade to black", [&] { return m_Fader->direction == 30; }},
               {2.0, "re-armed", [&] { return !trigger->triggered; }},
               {2.5, "the scene reloads at full speed",
                [&] { return Logged(SceneRequest("")) && QE::Time::get_timeScale() == 1.0f; }}});
    // The reload shows up as a logged request and the staged scene stays, so the player can still
    // be read.
    EXPECT_EQ(PlayerAt().x, 8.0f) << "the reload chain leaves the player where he died";
}

TEST_F(DeathTriggerLevel, AFrozenPlayerIsNotCountedAndTheHundredthDeathAndLaterOnesReport)
{
    Game::DeathTrigger* trigger = MakeTrigger(true);
    // An ignored entry must not set the triggered flag either, or the counted entry that follows
    // at once would be lost.
    m_Controller->frozen = true;
    trigger->OnTriggerEnter2D(m_PlayerCollider);
    // The key must not exist at all, which is stricter than a count of zero.
    EXPECT_FALSE(HasPref(Data::kDeathCountKey));
    EXPECT_FALSE(trigger->triggered);

    m_Controller->frozen = false;
    // The next entry makes this 99, the last count that reports nothing.
    SetPrefInt(Data::kDeathCountKey, 98);
    trigger->OnTriggerEnter2D(m_PlayerCollider);
    // Answers are delivered before the log is read; otherwise a report still under way would look
    // like none.
    DeliverAnswers();
    EXPECT_EQ(LoggedCount(Data::kReportedText), 0) << "the 99th death reports nothing";
    for (int death = 100; death <= 101; ++death)
    {
        // Longer than the respawn chain, whose last step comes at 4.5 s. By then the trigger is
        // armed and the player unfrozen, so the next entry counts.
        RunSeconds(5.0);
        trigger->OnTriggerEnter2D(m_PlayerCollider);
        DeliverAnswers();
        EXPECT_EQ(PrefInt(Data::kDeathCountKey), death);
        // Each death from the hundredth on reports again: count 100 gives one log entry, 101 gives
        // two. The list checked after the loop still names the achievement once.
        EXPECT_EQ(LoggedCount(Data::kReportedText), death - 99);
    }
    EXPECT_EQ(Reported(), std::vector<std::string>{Data::kHundredDeathsAchievement});
}

TEST_F(DeathTriggerLevel, TheCountFromAHostileStoreStaysInRange)
{
    Game::DeathTrigger* trigger = MakeTrigger(true);
    // The count stops at INT_MAX, since adding one there would overflow a signed int. Negative
    // counts are not reset, only raised by one: -5 becomes -4.
    for (const auto& [stored, expected] : std::vector<std::pair<int32_t, int32_t>>{
             {INT_MAX, INT_MAX}, {INT_MAX - 1, INT_MAX}, {-5, -4}, {INT_MIN, INT_MIN + 1}})
    {
        SetPrefInt(Data::kDeathCountKey, stored);
        // No game time passes between the entries, so no step of the chain clears these two flags;
        // the test does it to let the next entry count.
        trigger->triggered = false;
        m_Controller->frozen = false;
        trigger->OnTriggerEnter2D(m_PlayerCollider);
        EXPECT_EQ(PrefInt(Data::kDeathCountKey), expected) << "stored " << stored;
    }
    // The same key now holds a float. Reading it as an int gives 0, and the entry stores 0 + 1.
    SetPrefFloat(Data::kDeathCountKey, 3.5f);
    trigger->triggered = false;
    m_Controller->frozen = false;
    trigger->OnTriggerEnter2D(m_PlayerCollider);
    EXPECT_EQ(PrefInt(Data::kDeathCountKey), 1) << "a count stored as another kind reads as none";
}

// The marker is a collider known by its object's name, and its parent is what gets switched off.
// The player is frozen throughout, so this path depends neither on his state nor on the death
// count.
TEST_F(DeathTriggerLevel, TheMarkerDeactivatesItsParentWhateverElseHappens)
{
    Game::DeathTrigger* trigger = MakeTrigger(true);
    QE::GameObject* carrier = MakePoint("Crate", 0.0f, 0.0f);
    QE::Collider2D* marker = MakeCollider(Data::kDeathMarkerName);
    SetParent(marker->get_gameObject().Get(), carrier);
    m_Controller->frozen = true;
    trigger->OnTriggerEnter2D(marker);
    EXPECT_FALSE(carrier->get_activeSelf());
    EXPECT_FALSE(HasPref(Data::kDeathCountKey));

    // The signal animator switches on, its object's sound playing; without a sound the entry stops there.
    QE::GameObject* signal = MakePoint("Signal", 0.0f, 0.0f);
    trigger->signalAnimator = m_Character->AddPropTo(signal);
    // Switched on again before each entry, so a later inactive state comes from that entry and not
    // from the one before.
    carrier->SetActive(true);
    // The flag is set before the sound is played, so it is on even though the missing source
    // raises.
    EXPECT_EQ(RaisedBy([&] { trigger->OnTriggerEnter2D(marker); }), "System.NullReferenceException");
    EXPECT_TRUE(CharacterAnimator::Bool(trigger->signalAnimator.Get(), Data::kSignalBool));
    // Cleared so that the last check proves the second entry set it again.
    CharacterAnimator::Set(trigger->signalAnimator.Get(), Data::kSignalBool, false);
    AddAudioSource(trigger->signalAnimator.Get());
    carrier->SetActive(true);
    EXPECT_EQ(RaisedBy([&] { trigger->OnTriggerEnter2D(marker); }), "");
    EXPECT_FALSE(carrier->get_activeSelf());
    EXPECT_TRUE(CharacterAnimator::Bool(trigger->signalAnimator.Get(), Data::kSignalBool));
}

// All three names are the same, so the receivers alone show which sends took place.
TEST_F(DeathTriggerLevel, MessagesGoIndexForIndexAndANullTargetEndsTheSends)
{
    Game::DeathTrigger* trigger = MakeTrigger(true);
    // Receivers whose re-arm step shows the message arrived.
    auto* first = AddBehaviour<Game::HazardTrigger>("First");
    auto* third = AddBehaviour<Game::HazardTrigger>("Third");
    // Slot 1 of the targets is never filled and stays null: the send at 0 arrives, the one at 1
    // raises, the one at 2 is not reached.
    QE::ArrayRef<tollan::String*> names = QE::ArrayRef<tollan::String*>::New(3);
    QE::ArrayRef<QE::GameObject*> targets = QE::ArrayRef<QE::GameObject*>::New(3);
    for (int i = 0; i < 3; ++i)
        names[i] = tollan::NewString(Data::kStepRearmFirstTouch);
    targets[0] = first->get_gameObject();
    targets[2] = third->get_gameObject();
    // Assigned after the trigger's first frame, so the entry itself must read the arrays. The
    // values array stays empty, and the first message arrives all the same.
    trigger->messages = names;
    trigger->messageTargets = targets;
    EXPECT_EQ(RaisedBy([&] { trigger->OnTriggerEnter2D(m_PlayerCollider); }), "System.NullReferenceException");
    EXPECT_TRUE(first->firstTouchArmed);
    EXPECT_FALSE(third->firstTouchArmed) << "the send after the null target never ran";
    EXPECT_TRUE(trigger->triggered) << "the death itself went through";
}

namespace
{
/// A hazard trigger's modes: what the player's entry leads to.
struct HazardMode
{
    // The flags combine: with respawn or load set, the sequence flag only adds the freeze and the
    // death animation; alone it is an outcome of its own. No row sets respawn and load together.
    bool respawn, sequence, load;
    const char* outcome;
};
} // namespace

// Runs the modes one after another on the same player, with a new hazard trigger for each row.
// Whatever a row leaves on the player, the clock or the log has to be put back at the top of the
// loop.
TEST_F(DeathTriggerLevel, TheHazardTriggersModesEndInRespawnLoadOrDestructionAtFullSpeed)
{
    // The destroying row must stay last: it removes the player the other rows need, and the loop
    // ends with it.
    const std::vector<HazardMode> modes = {{true, false, false, "respawn"}, {true, true, false, "respawn"},
                                           {false, false, true, "load"},    {false, true, true, "load"},
                                           {false, true, false, "sequence"}, {false, false, false, "destroy"}};
    for (const HazardMode& mode : modes)
    {
        SCOPED_TRACE(std::string(mode.outcome) + (mode.sequence ? " with the death sequence" : ""));
        m_Player->get_transform()->set_position(QE::Vector3{8.0f, 3.0f, -1.0f});
        m_Controller->frozen = false;
        QE::Time::set_timeScale(1.0f);
        ClearLog();
        // Triggers stay set until cleared. A revive left over from the second row would fail the
        // third, which loads a scene and expects none.
        CharacterAnimator::Reset(m_PlayerAnimator, Data::kDeathTrigger);
        CharacterAnimator::Reset(m_PlayerAnimator, Data::kReviveTrigger);
        auto* hazard = AddBehaviour<Game::HazardTrigger>("Hazard");
        hazard->player = m_Player;
        hazard->playerSpriteObject = m_PlayerAnimator->get_gameObject();
        hazard->defaultRespawnPoint = m_Respawn;
        hazard->stepDelay = 1.0f;
        hazard->respawnOnDeath = mode.respawn;
        hazard->playDeathSequence = mode.sequence;
        hazard->loadSceneOnDeath = mode.load;
        hazard->sceneToLoad = tollan::NewString("NextLevel");
        RunFrame();
        MarkTime();
        hazard->OnTriggerEnter2D(m_PlayerCollider);
        EXPECT_EQ(PrefInt(Data::kDeathCountKey), 1);
        // Set back to zero so that the next row's entry also counts to 1.
        SetPrefInt(Data::kDeathCountKey, 0);
        // Compared as strings, since comparing two const char pointers would compare addresses.
        if (std::string(mode.outcome) == "sequence")
        {
            EXPECT_EQ(QE::Time::get_timeScale(), 1.0f) << "nothing else comes to restore the speed";
            continue;
        }
        if (std::string(mode.outcome) == "destroy")
        {
            EXPECT_EQ(QE::Time::get_timeScale(), 1.0f) << "restored at once";
            // Destruction takes effect at the end of the frame, so the player is looked up only
            // after one has run.
            RunFrame();
            // The pointer itself is still not null; op_Implicit is what tells that the object
            // behind it was destroyed.
            EXPECT_FALSE(QE::Object::op_Implicit(m_Player)) << "the player that entered is gone";
            break;
        }
        EXPECT_EQ(QE::Time::get_timeScale(), 0.5f);
        // Without the sequence the time still slows, but the player is neither frozen nor
        // animated.
        EXPECT_EQ(m_Controller->frozen, mode.sequence);
        EXPECT_EQ(PlayerParam(Data::kDeathTrigger), mode.sequence) << "the death animation plays in the sequence";
        // With a step delay of 1 s, all the steps checked below are done by 4 s.
        RunUntil(4.0);
        EXPECT_EQ(PlayerParam(Data::kReviveTrigger), std::string(mode.outcome) == "respawn");
        EXPECT_EQ(QE::Time::get_timeScale(), 1.0f);
        if (std::string(mode.outcome) == "respawn")
        {
            EXPECT_EQ(PlayerAt().x, 1.0f);
            EXPECT_FALSE(m_Controller->frozen);
            EXPECT_EQ(m_Fader->direction, -5);
        }
        else
            EXPECT_TRUE(Logged(SceneRequest("NextLevel")));
        EXPECT_TRUE(Exceptions().empty()) << Exceptions().front();
    }
}
