// The capture trap at the end of the game: the completion key, the frozen and caged player, the zoom, the
// end menu four seconds on with its first button selected, and the cage's shake, captured once however often the
// player walks in.
#include <gtest/gtest.h>

#include <cmath>

#include "Game/GameData.h"
#include "Game/Hazards/HazardData.h"
#include "Game/Player/PlayerData.h"
#include "Game/Progress/ProgressData.h"
#include "Game/Tests/StagedLevelScene.h"

using namespace GameTests;
namespace QE = QuarnEngine;

namespace capture_tests
{
// The fixture stages everything a capture touches in the state opposite to the one it should end
// in, so that each step of the trap shows as a change. Tests then call the trap's trigger handler
// directly and let frames run for the timed part.
class CaptureScene : public StagedLevelScene
{
protected:
    void SetUp() override
    {
        // The base scene comes first, then the player, since the cage is looked up among the
        // player's children.
        StagedLevelScene::SetUp();
        MakePlayer();
        m_Cage = m_Player->get_transform()->Find(tollan::NewString(Game::Data::kDipChildName))->get_gameObject().Get();
        // The capture switches this renderer off, which the first test reads back.
        AddTo<QE::SpriteRenderer>(m_Cage);
        AddTo<Game::ControlLock>(MakePoint(Game::Data::kFaderName, 0.0f, 0.0f));
        m_Zoom = AddTo<Game::CameraZoom>(MakePoint("Zoom Camera", 0.0f, 0.0f));
        m_EndMenu = MakePoint("End Menu", 0.0f, 0.0f);
        m_MenuButton = AddTo<QE::Button>(m_EndMenu);
        // Its event system wakes with it, as the level's does.
        AddTo<QE::EventSystem>(m_EndMenu);
        // Deactivated only after its components are added, so the button and event system come to
        // life when the trap shows the menu.
        m_EndMenu->SetActive(false);
        m_Captured = MakePoint("Captured", 0.0f, 0.0f);
        m_Captured->SetActive(false);
        m_Hidden = MakePoint("Hidden", 0.0f, 0.0f);
        m_Stranger = MakeCollider("Crate");
    }

    void TearDown() override
    {
        // The active event system is static and would otherwise carry over into the next test.
        QE::EventSystem::set_activeSystem(nullptr);
        StagedLevelScene::TearDown();
    }

    /// The trap with its cage point at (5, 1); `hide` names the object it hides.
    Game::CaptureTrap* MakeTrap(bool hide)
    {
        QE::GameObject* object = MakePoint("Capture Trap", 3.0f, 0.0f);
        // The point is attached before the script is added, because the trap looks for it in Awake
        // and raises without it. The trap stands at x = 3 and the cage is expected at x = 5, so
        // the point's place counts in world space, not as an offset giving 8.
        SetParent(MakePoint(Game::Data::kCagePointChild, 5.0f, 1.0f), object);
        auto* trap = AddRun<Game::CaptureTrap>(object);
        // These fields are filled after Awake has run, so the trap can use them only later, when
        // it captures.
        trap->endMenu = m_EndMenu;
        trap->capturedObject = m_Captured;
        trap->zoomTarget = m_Zoom->get_gameObject();
        if (hide)
            trap->hideObject = m_Hidden;
        return trap;
    }

    /// Runs `seconds` and counts the frames in which the cage moved, checking each place it takes.
    int CountShakes(double seconds)
    {
        int moves = 0;
        QE::Vector3 last = m_Cage->get_transform()->get_position();
        // Ending half a frame early puts the limit between two frames, so rounding in the summed
        // time cannot add or drop one: 3.9 s is 195 frames of 0.02 s.
        const double until = m_Now + seconds - kFrameSeconds / 2;
        while (m_Now < until)
        {
            RunFrame();
            const QE::Vector3 at = m_Cage->get_transform()->get_position();
            // The distance is taken from the cage point and not from the last place, so shakes
            // that added up and let the cage drift would fail here.
            EXPECT_LE(std::fabs(at.x - 5.0f), 0.1f + 1e-5f);
            EXPECT_LE(std::fabs(at.y - 1.0f), 0.1f + 1e-5f);
            EXPECT_EQ(at.z, 0.0f);
            // An exact comparison works because a cage left alone keeps the same floats.
            if (at.x != last.x || at.y != last.y)
                ++moves;
            last = at;
        }
        return moves;
    }

    QE::GameObject* m_Cage = nullptr;
    Game::CameraZoom* m_Zoom = nullptr;
    QE::GameObject* m_EndMenu = nullptr;
    QE::Button* m_MenuButton = nullptr;
    QE::GameObject* m_Captured = nullptr;
    QE::GameObject* m_Hidden = nullptr;
    QE::Collider2D* m_Stranger = nullptr;
};
} // namespace capture_tests

using namespace capture_tests;

TEST_F(CaptureScene, TheCaptureFreezesAndCagesThePlayerAndShowsTheEndMenuFourSecondsOn)
{
    Game::CaptureTrap* trap = MakeTrap(true);
    // MakeTrap sets none of these references; the trap finds them itself, before any frame has
    // run.
    EXPECT_EQ(trap->player, m_Player);
    EXPECT_EQ(trap->playerController, m_Controller);
    EXPECT_EQ(trap->cagedSprite, m_Cage);
    EXPECT_EQ(trap->playerAnimator, m_PlayerAnimator);
    EXPECT_EQ(trap->cagePosition.x, 5.0f);
    EXPECT_EQ(trap->jitterCentre.y, 1.0f);
    RunFrame();
    trap->OnTriggerEnter2D(m_Stranger);
    EXPECT_FALSE(trap->active) << "only the player is caught";

    // The speed is made nonzero first, so that the zero read below can only come from the capture.
    CharacterAnimator::SetFloat(m_PlayerAnimator, Game::Data::kAnimatorSpeed, 1.5f);
    // No frame runs between this call and the checks up to the cage's position, so all those
    // effects happen inside the handler.
    trap->OnTriggerEnter2D(m_PlayerCollider);
    EXPECT_EQ(PrefInt(Game::Data::kGameCompletedKey), 1);
    EXPECT_TRUE(trap->active);
    EXPECT_EQ(CharacterAnimator::Float(m_PlayerAnimator, Game::Data::kAnimatorSpeed), 0.0f);
    EXPECT_TRUE(PlayerParam(Game::Data::kCapturedBool)) << "the captured pose";
    EXPECT_EQ(m_Zoom->targetSize, 4.0f);
    EXPECT_FALSE(m_Controller->get_enabled());
    EXPECT_FALSE(m_Hidden->get_activeSelf());
    EXPECT_TRUE(m_Captured->get_activeSelf());
    EXPECT_FALSE(RendererEnabled(m_Cage));
    const QE::Vector3 caged = m_Cage->get_transform()->get_position();
    EXPECT_EQ(caged.x, 5.0f);
    EXPECT_EQ(caged.y, 1.0f);
    EXPECT_EQ(caged.z, 0.0f);

    // 3.9 s here and 0.2 s below bracket the four-second mark with 0.1 s to spare on each side.
    EXPECT_EQ(CountShakes(3.9), 0) << "the cage keeps still for four seconds";
    EXPECT_FALSE(m_EndMenu->get_activeSelf());
    EXPECT_FALSE(m_MenuButton->get_isSelected());
    RunSeconds(0.2);
    EXPECT_TRUE(m_EndMenu->get_activeSelf());
    EXPECT_TRUE(m_MenuButton->get_isSelected()) << "the menu's first button is selected for navigation";
    // A null event system has to end the test here, as the next line dereferences it.
    ASSERT_NE(QE::EventSystem::get_activeSystem().Get(), nullptr);
    EXPECT_EQ(QE::EventSystem::get_activeSystem()->get_selection().Get(), m_EndMenu);
    EXPECT_EQ(LoggedCount(Game::Data::kEndMenuLog), 1);
    // Counting starts about 4.1 s after the capture; three seconds at one shake a second give 3,
    // with one either way for where the window falls.
    const int shakes = CountShakes(3.0);
    EXPECT_GE(shakes, 2) << "once a second";
    EXPECT_LE(shakes, 4);
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(Exceptions().empty()) << Exceptions().front();
}

TEST_F(CaptureScene, WalkingInAgainCapturesOnce)
{
    Game::CaptureTrap* trap = MakeTrap(false);
    RunFrame();
    trap->OnTriggerEnter2D(m_PlayerCollider);
    RunSeconds(0.5);
    // Clearing the key makes a second write visible, since the first capture already left it at 1.
    SetPrefInt(Game::Data::kGameCompletedKey, 0);
    trap->OnTriggerEnter2D(m_PlayerCollider);
    EXPECT_EQ(PrefInt(Game::Data::kGameCompletedKey), 0) << "the key is not written again";
    // This brings the time to 4.2 s after the first capture. A second sequence begun at 0.5 s
    // would show its menu at about 4.5 s, inside the window counted next, and so would add a
    // second log line.
    RunSeconds(3.7);
    const int shakes = CountShakes(4.0);
    EXPECT_GE(shakes, 3);
    // One cycle gives about 4 shakes in four seconds, two cycles about 8.
    EXPECT_LE(shakes, 5) << "one shake cycle, not two beside each other";
    EXPECT_EQ(LoggedCount(Game::Data::kEndMenuLog), 1);
    EXPECT_TRUE(m_Hidden->get_activeSelf()) << "no hideObject: nothing is hidden";
    EXPECT_TRUE(Exceptions().empty()) << Exceptions().front();
}

TEST_F(CaptureScene, AMissingReferenceStopsTheCaptureAfterTheStepsBeforeIt)
{
    Game::CaptureTrap* trap = MakeTrap(true);
    // Clearing the reference after Awake makes the handler itself fail midway, with the key
    // already written and nothing rolled back.
    trap->zoomTarget = nullptr;
    RunFrame();
    EXPECT_EQ(RaisedBy([&] { trap->OnTriggerEnter2D(m_PlayerCollider); }), "System.NullReferenceException");
    EXPECT_EQ(PrefInt(Game::Data::kGameCompletedKey), 1) << "the preference write comes first";
    EXPECT_TRUE(m_Controller->get_enabled()) << "the steps after the zoom are not reached";
    EXPECT_FALSE(PlayerParam(Game::Data::kCapturedBool));
    EXPECT_FALSE(m_Captured->get_activeSelf());

    QE::GameObject* unnamed = MakePoint("Capture Trap Without Cage", 0.0f, 0.0f);
    // The exception raised above must be gone from the log, or the last check would pass without
    // the new trap.
    ClearLog();
    AddRun<Game::CaptureTrap>(unnamed);
    EXPECT_FALSE(Exceptions().empty()) << "the missing cage point raises in Awake";
}

TEST_F(CaptureScene, AMenuWithoutAButtonOfItsOwnSelectsTheFirstButtonBelowIt)
{
    Game::CaptureTrap* trap = MakeTrap(false);
    QE::GameObject* canvas = MakePoint("End Canvas", 0.0f, 0.0f);
    QE::GameObject* again = MakePoint("Play Again", 0.0f, 0.0f);
    QE::GameObject* title = MakePoint("Title", 0.0f, 0.0f);
    // The order of these two calls makes "Play Again" the first child, and with it the button that
    // is to be selected.
    SetParent(again, canvas);
    SetParent(title, canvas);
    auto* first = AddTo<QE::Button>(again);
    auto* second = AddTo<QE::Button>(title);
    AddTo<QE::EventSystem>(canvas);
    canvas->SetActive(false);
    // The replacement takes effect because the trap reads the field when it captures. The
    // fixture's own menu stays inactive, so the canvas's event system is the one that wakes.
    trap->endMenu = canvas;
    RunFrame();
    trap->OnTriggerEnter2D(m_PlayerCollider);
    RunSeconds(4.2);
    EXPECT_TRUE(canvas->get_activeSelf());
    EXPECT_TRUE(first->get_isSelected());
    EXPECT_FALSE(second->get_isSelected());
    EXPECT_EQ(QE::EventSystem::get_activeSystem()->get_selection().Get(), again);
    EXPECT_TRUE(Exceptions().empty()) << Exceptions().front();
}
