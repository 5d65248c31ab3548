// Progress in the preferences: the collectible count and the new game, saved positions, level progress,
// collectibles, the progress menu, and the achievements reporter and its panel.
#include <gtest/gtest.h>

#include <climits>

#include "Game/GameData.h"
#include "Game/Menus/MenuData.h"
#include "Game/Progress/ProgressData.h"
#include "Game/Tests/LevelTestScene.h"

using namespace GameTests;
namespace QE = QuarnEngine;
namespace Data = Game::Data;

namespace
{
// Gives the progress tests the preference key of a numbered collectible, a counter with its panel
// wired up, and label text as UTF-8. The tests write preferences, run the component's start or
// call it directly, and then read back preferences, label text, log lines or reports. Reports are
// answered later, so DeliverAnswers has to run before a test looks at them.
class ProgressLevel : public LevelTestScene
{
protected:
    // The number follows the prefix without padding: Key(3) is the prefix and "3". A collectible
    // with collectibleId 3 stores under the same key.
    static std::string Key(int n) { return Data::kCollectiblePrefix + std::to_string(n); }

    /// A counter with its panel's five parts.
    Game::CollectibleCounter* MakeCounter()
    {
        auto* counter = AddBehaviour<Game::CollectibleCounter>(Data::kCollectibleCounterName);
        counter->panelPartA = AddBehaviour<QE::UIText>("PartA");
        counter->panelPartB = AddBehaviour<QE::UIText>("PartB");
        counter->panelPartC = AddBehaviour<QE::UIText>("PartC");
        counter->panelPartD = AddBehaviour<QE::UIText>("PartD");
        // The count label is a Text, unlike the four UIText parts, and is the one TextOf can read.
        counter->countLabel = AddBehaviour<QE::Text>("Count");
        return counter;
    }
    static std::string TextOf(QE::Text* label) { return tollan::StringToUTF8(label->get_text()); }
};
} // namespace

TEST_F(ProgressLevel, TheCounterAddsTheStoredValuesAndOnlyExactlyAllReport)
{
    MakeAchievements();
    Game::CollectibleCounter* counter = MakeCounter();
    RunFrame();
    counter->Show();
    EXPECT_EQ(TextOf(counter->countLabel.Get()), "0") << "no key stored";
    EXPECT_TRUE(counter->panelPartA->get_enabled());

    // 25 keys of 1 and one of 2 add up to 27. Keys 0 and 27 lie just outside the range, so
    // counting either would give 28 or 29.
    for (int n = 1; n <= 26; ++n)
        SetPrefInt(Key(n), n == 26 ? 2 : 1);
    SetPrefInt(Key(0), 1);
    SetPrefInt(Key(27), 1);
    counter->Show();
    // Answers are delivered before checking that nothing was reported; otherwise a report still on
    // its way would go unnoticed.
    DeliverAnswers();
    EXPECT_EQ(TextOf(counter->countLabel.Get()), "27") << "a 2 counts twice; keys 0 and 27 are not counted";
    EXPECT_TRUE(Reported().empty());

    // Brings the sum to exactly 26, the one total that reports.
    SetPrefInt(Key(26), 1);
    counter->Show();
    DeliverAnswers();
    EXPECT_EQ(TextOf(counter->countLabel.Get()), "26");
    EXPECT_EQ(Reported(), std::vector<std::string>{Data::kCollectorAchievement});

    // A hostile store: every key at the int limits; the sum saturates rather than wrapping round.
    for (int n = 1; n <= 26; ++n)
        SetPrefInt(Key(n), INT_MAX);
    // In wrapping 32-bit arithmetic 26 times INT_MAX would come out as -26, so the label shows
    // whether the sum saturates.
    counter->Show();
    EXPECT_EQ(TextOf(counter->countLabel.Get()), std::to_string(INT_MAX));
    for (int n = 1; n <= 26; ++n)
        SetPrefInt(Key(n), INT_MIN);
    // The lower end matters as well: 26 times INT_MIN would wrap to exactly 0, which looks the
    // same as an empty store.
    counter->Show();
    EXPECT_EQ(TextOf(counter->countLabel.Get()), std::to_string(INT_MIN));

    RunSeconds(5.1);
    EXPECT_FALSE(counter->panelPartA->get_enabled()) << "hidden five seconds after the first show";
}

TEST_F(ProgressLevel, ANewGameZeroesEveryKeyAndLoadsTheMenu)
{
    auto* reset = AddBehaviour<Game::ProgressReset>("NewGame");
    AddAudioSource(reset);
    RunFrame();
    // Every key is given a value other than zero first, so the zeros read later must come from the
    // reset.
    for (int n = 1; n <= 26; ++n)
        SetPrefInt(Key(n), 1);
    for (const char* key : {Data::kLevelsUnlockedKey, Data::kGameCompletedKey, Data::kDeathCountKey})
        SetPrefInt(key, 9);
    reset->StartNewGame();
    for (int n = 1; n <= 26; ++n)
        EXPECT_EQ(PrefInt(Key(n)), 0) << Key(n);
    for (const char* key : {Data::kLevelsUnlockedKey, Data::kGameCompletedKey, Data::kDeathCountKey})
    {
        // A missing key could also read as 0, so HasPref checks that the key is written as zero
        // and not deleted.
        EXPECT_TRUE(HasPref(key));
        EXPECT_EQ(PrefInt(key), 0) << key;
    }
    EXPECT_TRUE(Logged(SceneRequest(Data::kMenuScene)));
    Game::CollectibleCounter* counter = MakeCounter();
    // The counter is made only after the reset and reads the store itself, which confirms that
    // both sides use the same keys.
    counter->Show();
    EXPECT_EQ(TextOf(counter->countLabel.Get()), "0");
}

TEST_F(ProgressLevel, ASavedPositionIsUsedOnceAndOnlyAFlagOfOneCounts)
{
    struct Case
    {
        int flag;
        bool coordinates;
        float expectedX, expectedY;
        int flagAfter;
    };
    // Flag 1 moves the crate to the stored point and is cleared to 0. Flag 2 is not taken as set:
    // the crate stays at (9, 9) and the flag stays 2. Flag 1 with zero coordinates still counts,
    // and moves the crate to the origin.
    for (const Case& c : std::vector<Case>{{1, true, 4.0f, 5.0f, 0}, {2, true, 9.0f, 9.0f, 2}, {1, false, 0.0f, 0.0f, 0}})
    {
        SCOPED_TRACE("flag " + std::to_string(c.flag) + (c.coordinates ? " with" : " without") + " coordinates");
        QE::GameObject* crate = MakePoint("Crate", 9.0f, 9.0f, 3.0f);
        // The slot is written before the holder's first frame, since that is when the holder
        // applies it.
        SetPrefInt(Data::kSlotAFlagKey, c.flag);
        SetPrefFloat(Data::kSlotAXKey, c.coordinates ? 4.0f : 0.0f);
        SetPrefFloat(Data::kSlotAYKey, c.coordinates ? 5.0f : 0.0f);
        auto* holder = AddBehaviour<Game::SavedPositions>(Data::kSavedPositionsName);
        holder->objectA = crate;
        holder->objectB = MakePoint("Other", 7.0f, 7.0f);
        RunFrame();
        const QE::Vector3 at = crate->get_transform()->get_position();
        EXPECT_EQ(at.x, c.expectedX);
        EXPECT_EQ(at.y, c.expectedY);
        // Only x and y are stored. A restored crate lands at z 0, while one left alone keeps its
        // 3.
        EXPECT_EQ(at.z, c.flag == 1 ? 0.0f : 3.0f);
        EXPECT_EQ(PrefInt(Data::kSlotAFlagKey), c.flagAfter);
    }
}

TEST_F(ProgressLevel, ACheckpointSavesTheSlotsItIsSetFor)
{
    MakePlayer();
    auto* holder = AddBehaviour<Game::SavedPositions>(Data::kSavedPositionsName);
    MakePoint("Crate", 3.0f, 4.0f);
    QE::GameObject* lift = MakePoint("Lift", 6.0f, 7.0f);
    struct Case
    {
        bool saveA, saveB;
        int flagA, flagB;
    };
    // The first row shows that slot B depends on slot A: saveB alone saves nothing. Slot A can be
    // saved by itself, and B only together with it.
    for (const Case& c : std::vector<Case>{{false, true, 0, 0}, {true, false, 1, 0}, {true, true, 1, 1}})
    {
        // Both flags are cleared on each pass, because the checkpoint of the pass before may have
        // set them.
        SetPrefInt(Data::kSlotAFlagKey, 0);
        SetPrefInt(Data::kSlotBFlagKey, 0);
        auto* checkpoint = AddBehaviour<Game::PositionCheckpoint>("Checkpoint");
        // The two slots are given their objects differently: the first by name, the second by a
        // direct reference to its transform.
        checkpoint->trackedName = tollan::NewString("Crate");
        checkpoint->second = lift->get_transform();
        checkpoint->saveA = c.saveA;
        checkpoint->saveB = c.saveB;
        RunFrame();
        EXPECT_EQ(checkpoint->savedPositions, holder);
        checkpoint->OnTriggerEnter2D(MakeCollider("Box"));
        EXPECT_EQ(PrefInt(Data::kSlotAFlagKey), 0) << "only the player saves";
        checkpoint->OnTriggerEnter2D(m_PlayerCollider);
        EXPECT_EQ(PrefInt(Data::kSlotAFlagKey), c.flagA);
        EXPECT_EQ(PrefInt(Data::kSlotBFlagKey), c.flagB);
    }
    // Crate and lift differ in every coordinate (3, 4 and 6, 7), so a mixed-up slot or axis would
    // give another number.
    EXPECT_EQ(PrefFloat(Data::kSlotAXKey), 3.0f);
    EXPECT_EQ(PrefFloat(Data::kSlotBYKey), 7.0f);
}

TEST_F(ProgressLevel, LevelProgressOnlyRaisesTheUnlockedCount)
{
    // The result is the larger of the two: 12 stays when level 7 is played, while 3 rises to 4 at
    // level 4.
    for (const auto& [stored, level, after] : std::vector<std::tuple<int, int, int>>{{12, 7, 12}, {3, 4, 4}, {0, 1, 1}})
    {
        SetPrefInt(Data::kLevelsUnlockedKey, stored);
        auto* progress = AddBehaviour<Game::LevelProgress>("Progress");
        // Set before the frame, because the component raises the stored count when it starts.
        // Earlier passes leave their components in the scene; if the one for level 7 acted on
        // every frame, the second row would give 7 instead of 4.
        progress->levelNumber = level;
        RunFrame();
        EXPECT_EQ(PrefInt(Data::kLevelsUnlockedKey), after) << "level " << level << " after " << stored;
        EXPECT_EQ(progress->unlockedNow, after);
    }
}

TEST_F(ProgressLevel, AResetThenContinueStartsTheFirstLevelAndContinueFollowsTheCount)
{
    auto* menu = AddBehaviour<Game::ProgressMenu>("ProgressMenu");
    AddAudioSource(menu);
    menu->fallbackScene = tollan::NewString("Fallback");
    RunFrame();
    for (int n = 1; n <= 26; ++n)
        SetPrefInt(Key(n), 1);
    SetPrefInt(Data::kLevelsUnlockedKey, 9);
    menu->ResetProgress();
    EXPECT_EQ(PrefInt(Data::kLevelsUnlockedKey), 0);
    EXPECT_EQ(PrefInt(Key(13)), 0);
    // A count from 1 to 21 picks the scene at count minus one, so 7 gives index 6. A count of 0
    // starts the first level too, and anything above 21 or below 0 goes to the fallback scene.
    for (const auto& [stored, scene] : std::vector<std::pair<int, std::string>>{
             {0, Data::kLevelScenes[0]}, {1, Data::kLevelScenes[0]}, {7, Data::kLevelScenes[6]},
             {21, Data::kLevelScenes[20]}, {22, "Fallback"}, {-5, "Fallback"}})
    {
        // Some neighbouring rows expect the same scene, so the log must be emptied or a request
        // from the row before would satisfy the check.
        ClearLog();
        menu->fallbackScene = tollan::NewString("Fallback");
        SetPrefInt(Data::kLevelsUnlockedKey, stored);
        menu->Continue();
        EXPECT_TRUE(Logged(SceneRequest(scene))) << "levels unlocked " << stored;
    }
}

TEST_F(ProgressLevel, UnlockingTwiceMakesOneCallbackAndTwoReports)
{
    Game::OnlineCenterAchievements* achievements = MakeAchievements();
    achievements->Unlock(tollan::NewString(Data::kHundredDeathsAchievement));
    auto callback = Game::OnlineCenterAchievements::Statics()->s_UnlockCallback;
    // ASSERT stops the test here: if the callback were null, the later comparison of two nulls
    // would pass and prove nothing.
    ASSERT_NE(callback, nullptr);
    DeliverAnswers();
    achievements->Unlock(tollan::NewString(Data::kHundredDeathsAchievement));
    // The callback is kept in the statics and reused, so the second unlock must leave the same
    // object there while still sending its own report.
    EXPECT_EQ(Game::OnlineCenterAchievements::Statics()->s_UnlockCallback, callback);
    DeliverAnswers();
    EXPECT_EQ(LoggedCount(Data::kReportedText), 2);

    // The status of a report the platform answers later is the initial one.
    EXPECT_EQ(tollan::StringToUTF8(achievements->UnlockWithStatus(tollan::NewString(Data::kCollectorAchievement))),
              Data::kReportPendingText);
}

TEST_F(ProgressLevel, TheAchievementListLineAndTheStartUpSignIn)
{
    Game::OnlineCenterAchievements* achievements = AddBehaviour<Game::OnlineCenterAchievements>(Data::kAchievementsName);
    RunFrame();
    DeliverAnswers();
    EXPECT_TRUE(Logged(Data::kSignedInText));
    EXPECT_TRUE(Logged(Data::kNoAchievementsText)) << "nothing reported yet";
    // Calls the handler directly with three default entries. The expected line holds just the
    // array's length, so the entries need no content.
    achievements->OnAchievementsLoaded(QE::ArrayRef<QE::OcAchievementData>::New(3));
    EXPECT_TRUE(Logged(std::string(Data::kAchievementsLoadedPrefix) + "3" + Data::kAchievementsLoadedSuffix));
}

TEST_F(ProgressLevel, AHiddenPanelHidesItsFourControlsAndStillWorks)
{
    Game::OnlineCenterAchievements* achievements = MakeAchievements();
    auto* panel = AddBehaviour<Game::AchievementDebugPanel>("DebugPanel");
    auto* status = AddBehaviour<QE::Text>("Status");
    auto* input = AddBehaviour<QE::InputField>("IdInput");
    panel->statusLabel = status;
    panel->controlA = AddBehaviour<QE::UIText>("ControlA");
    panel->controlB = AddBehaviour<QE::UIText>("ControlB");
    panel->idInput = input;
    panel->achievements = achievements;
    // Set before the first frame, because the panel hides its controls when it starts.
    panel->showPanel = false;
    RunFrame();
    // The casts give all four controls one type, which the braced list needs to be deduced.
    for (QE::Component* control : {static_cast<QE::Component*>(status), static_cast<QE::Component*>(input),
                                   static_cast<QE::Component*>(panel->controlA.Get()), static_cast<QE::Component*>(panel->controlB.Get())})
        EXPECT_FALSE(control->get_gameObject()->get_activeSelf()) << tollan::StringToUTF8(control->get_name());

    input->set_currentText(tollan::NewString(Data::kCollectorAchievement));
    panel->ReportFromInput();
    // Read before the answers are delivered, so the label must show the pending text at this
    // point.
    EXPECT_EQ(tollan::StringToUTF8(status->get_text()), Data::kReportPendingText);
    DeliverAnswers();
    EXPECT_EQ(Reported(), std::vector<std::string>{Data::kCollectorAchievement});
    panel->ResetAchievements();
    DeliverAnswers();
    EXPECT_EQ(tollan::StringToUTF8(status->get_text()), Data::kResetDoneText);
    EXPECT_TRUE(Reported().empty()) << "the reset reaches the local file";
}

TEST_F(ProgressLevel, ACollectibleTakenByThePlayerRaisesItsCollectTrigger)
{
    MakePlayer();
    MakeCounter();
    QE::GameObject* hoard = MakePoint("Hoard", 0.0f, 0.0f);
    QE::GameObject* holder = MakePoint("Holder", 0.0f, 0.0f);
    // Builds a small tree: the holder and the sparkle sit under the hoard, and the gem under the
    // holder. The sparkle is therefore a child of the gem's grandparent, not of the gem.
    SetParent(holder, hoard);
    QE::GameObject* item = MakePoint("Gem", 0.0f, 0.0f);
    SetParent(item, holder);
    QE::Animator* animator = AddPropAnimator(item);
    QE::GameObject* sparkle = MakePoint(Data::kSparkleChildName, 0.0f, 0.0f);
    SetParent(sparkle, hoard);
    sparkle->AddComponent(tollan::GetTypeObject(tollan::GetClassType(QE::ParticleSystem::ManagedClass())));
    // Added to the existing gem, which already has its animator and its place in the tree. The
    // cast through void* is unchecked, so the class named in the type object and the one in the
    // cast must stay the same.
    auto* collectible = static_cast<Game::Collectible*>(static_cast<void*>(
        item->AddComponent(tollan::GetTypeObject(tollan::GetClassType(Game::Collectible::ManagedClass()))).Get()));
    collectible->collectibleId = 3;
    collectible->vanishDelay = 1.0f;
    // Start is called by hand once the id and delay are set, and no frame runs in this test, so
    // the vanish delay never elapses before the checks.
    collectible->Start();
    EXPECT_EQ(collectible->animator, animator);
    collectible->OnTriggerEnter2D(MakeCollider("Crate"));
    EXPECT_FALSE(CharacterAnimator::Bool(animator, Data::kCollectTrigger));
    collectible->OnTriggerEnter2D(m_PlayerCollider);
    EXPECT_TRUE(CharacterAnimator::Bool(animator, Data::kCollectTrigger));
    EXPECT_EQ(PrefInt(Key(3)), 1);
    EXPECT_TRUE(Exceptions().empty()) << Exceptions().front();
}
