// The drum lock panel's controls: the knob buttons' half-second readiness and the knob each name turns, the
// display's three positions and tilts (and no step once moved off them), the door that slides two units
// down, the wrap trigger that takes only drum tiles, the check button's right and wrong colours, the
// close-up zone, and the panel cursor over them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Game/Progress/ProgressData.h"
#include "Game/Puzzles/PuzzleData.h"
#include "Game/Tests/StagedLevelScene.h"
#include "Runtime/Objects/Managers/TagManager.h"

using namespace GameTests;
namespace QE = QuarnEngine;

namespace lock_panel_tests
{
// Builds the panel's parts around one drum lock and drives them by direct calls, and in the last
// two tests through the panel cursor's keys. Knob buttons turn the lock and step the display; the
// check button reads the lock, then closes the close-up and opens the door. Because these parts
// share m_Lock, a turn made through one is seen by the others. Many parts refuse input for a while
// after they start or after a press, so the tests run the clock between presses or set a `ready`
// flag by hand. SetUp stores the static mobile flag and TearDown puts it back.
class LockPanelScene : public StagedLevelScene
{
protected:
    void SetUp() override
    {
        StagedLevelScene::SetUp();
        // Fills m_Player and m_Controller, so it must come before the lookup of the animated child
        // below.
        MakePlayer();
        QE::Transform* sprite = m_Player->get_transform()->Find(tollan::NewString(Game::Data::kAnimatedChildName)).Get();
        // The close-up switches off the audio source on the animated child, so one is put there
        // for the tests to watch.
        m_PlayerAudio = AddTo<QE::AudioSource>(sprite->get_gameObject().Get());
        // The flag is a static and not part of the scene. Its old value is kept so that the change
        // does not reach tests that run later.
        m_WasMobile = Game::GameFlags::Statics()->isMobile;
        Game::GameFlags::Statics()->isMobile = false;
        m_Lock = AddBehaviour<Game::DrumCombinationLock>("Lock");
        m_Lock->knobA = MakePoint("Knob A", 0.0f, 0.0f)->get_transform();
        m_Lock->knobB = MakePoint("Knob B", 0.0f, 0.0f)->get_transform();
        // Holds the addresses of the lock's separate tile fields in index order, so that the loop
        // can fill them by number.
        QE::Ref<QE::Transform>* tiles[15] = {&m_Lock->tile0,  &m_Lock->tile1,  &m_Lock->tile2,  &m_Lock->tile3,
                                     &m_Lock->tile4,  &m_Lock->tile5,  &m_Lock->tile6,  &m_Lock->tile7,
                                     &m_Lock->tile8,  &m_Lock->tile9,  &m_Lock->tile10, &m_Lock->tile11,
                                     &m_Lock->tile12, &m_Lock->tile13, &m_Lock->tile14};
        // Three columns of five: k / 5 gives the column and k % 5 the row, 1.15 apart. Tile 7, for
        // example, stands at x = 1 and y = 2 * 1.15 = 2.3.
        for (int k = 0; k < 15; ++k)
            *tiles[k] = MakePoint(Game::Data::kDrumTileNames[k], float(k / 5), 1.15f * float(k % 5))->get_transform();
        // One of the display's three positions; from a place off all three it would refuse to
        // step.
        QE::GameObject* piece = MakePoint("Display Piece", 8.8f, -0.09f);
        m_Display = AddRun<Game::StepDisplay>(MakePoint("Display", 0.0f, 0.0f));
        m_Display->target = piece->get_transform();
    }
    void TearDown() override
    {
        Game::GameFlags::Statics()->isMobile = m_WasMobile;
        StagedLevelScene::TearDown();
    }
    /// The close-up zone over the lock, its view object at (0, 20) moved to (0, 0) in the close-up.
    Game::PuzzleCloseUp* MakeCloseUp()
    {
        m_View = MakePoint("Lock View", 0.0f, 20.0f);
        auto* closeUp = AddRun<Game::PuzzleCloseUp>(MakePoint("Lock Zone", 0.0f, 0.0f));
        closeUp->viewObject = m_View->get_transform();
        // The spots differ only in y, 20 and 0, so the view's y tells whether the close-up is
        // open.
        closeUp->exitSpot = MakePoint("Exit Spot", 0.0f, 20.0f)->get_transform();
        closeUp->closeUpSpot = MakePoint("Close-up Spot", 0.0f, 0.0f)->get_transform();
        closeUp->lockPuzzle = m_Lock;
        return closeUp;
    }
    /// A door whose blocker is a bare behaviour, and the check button over the lock, the close-up and the door.
    Game::ColourCheckButton* MakeCheck(Game::PuzzleCloseUp* closeUp)
    {
        QE::GameObject* root = MakePoint("Lock Door", 0.0f, 0.0f);
        QE::GameObject* panel = MakePoint("Door Panel", 0.0f, 0.0f);
        // The panel hangs under the door's root, so the tests measure its slide as a local
        // position.
        SetParent(panel, root);
        m_Door = AddRun<Game::SlideDoor>(root);
        m_Door->door = panel->get_transform();
        m_Door->blocker = AddTo<Game::ControlLock>(MakePoint("Door Blocker", 0.0f, 0.0f));
        QE::GameObject* object = MakePoint("Check", 0.0f, 0.0f);
        AddTo<QE::SpriteRenderer>(object);
        AddTo<QE::AudioSource>(object);
        auto* check = AddRun<Game::ColourCheckButton>(object);
        check->lock = m_Lock;
        check->lockPanel = closeUp;
        check->door = m_Door;
        // Each state has its own pair of red and green: wrong is 1 and 0, right is 0 and 1,
        // neutral is 0.5 and 0.5, and the untouched white sprite is 1 and 1. CheckRed and
        // CheckGreen rely on this.
        check->wrongColour = QE::Color{1.0f, 0.0f, 0.0f, 1.0f};
        check->rightColour = QE::Color{0.0f, 1.0f, 0.0f, 1.0f};
        check->neutralColour = QE::Color{0.5f, 0.5f, 0.5f, 1.0f};
        return check;
    }
    float CheckRed(Game::ColourCheckButton* check) const { return check->spriteRenderer->get_color().r; }
    float CheckGreen(Game::ColourCheckButton* check) const { return check->spriteRenderer->get_color().g; }
    bool m_WasMobile = false;
    QE::AudioSource* m_PlayerAudio = nullptr;
    QE::GameObject* m_View = nullptr;
    Game::SlideDoor* m_Door = nullptr;

    Game::KnobButton* MakeKnob(const char* name)
    {
        // The button picks its knob by the name of its object, so the name given here decides what
        // a press turns.
        QE::GameObject* object = MakePoint(name, 0.0f, 0.0f);
        AddTo<QE::AudioSource>(object);
        auto* knob = AddRun<Game::KnobButton>(object);
        knob->lock = m_Lock;
        knob->display = m_Display;
        return knob;
    }
    Game::DrumCombinationLock* m_Lock = nullptr;
    Game::StepDisplay* m_Display = nullptr;
};

// Compares each coordinate on its own, with just enough slack for float rounding.
bool Near(QE::Vector2 a, float x, float y)
{
    return std::fabs(a.x - x) < 1e-5f && std::fabs(a.y - y) < 1e-5f;
}
} // namespace lock_panel_tests

using namespace lock_panel_tests;

TEST_F(LockPanelScene, AKnobButtonTakesAPressEveryHalfSecondAndTurnsTheKnobItsNameGives)
{
    Game::KnobButton* knobA = MakeKnob(Game::Data::kKnobButtonA);
    Game::KnobButton* knobB = MakeKnob(Game::Data::kKnobButtonB);
    Game::KnobButton* stranger = MakeKnob("Knob Button C");
    RunFrame();
    // The knob positions count from 1, so 1 here means that nothing has been turned.
    knobA->Press();
    EXPECT_EQ(m_Lock->knobAPosition, 1) << "no press in the first half second";
    RunSeconds(0.5);
    ASSERT_TRUE(knobA->ready);
    knobA->Press();
    EXPECT_EQ(m_Lock->knobAPosition, 2);
    EXPECT_TRUE(Near(m_Display->targetPosition, 9.3f, -0.09f)) << "knob A steps the display's position";
    knobA->Press();
    EXPECT_EQ(m_Lock->knobAPosition, 2) << "a second press within the half second is refused";

    // Readiness belongs to each button: knob A has just been pressed, yet knob B still takes its
    // own press.
    knobB->Press();
    EXPECT_EQ(m_Lock->knobBPosition, 2);
    // The dot product of two unit quaternions is the cosine of half the angle between them, so
    // 0.999999 allows about 0.16 degrees.
    EXPECT_GT(QE::Quaternion::Dot(m_Display->targetRotation, QE::Quaternion::Euler(0.0f, 0.0f, -15.0f)), 0.999999f)
        << "knob B tilts the display";
    EXPECT_EQ(m_Lock->knobAPosition, 2);

    stranger->Press();
    EXPECT_FALSE(stranger->ready) << "any other name spends the press and turns nothing";
    EXPECT_EQ(m_Lock->knobAPosition, 2);
    EXPECT_EQ(m_Lock->knobBPosition, 2);

    // The wait makes knob A ready again. Otherwise the press would be refused before it got as far
    // as the missing lock.
    RunSeconds(0.5);
    knobA->lock = nullptr;
    EXPECT_EQ(RaisedBy([&] { knobA->Press(); }), "System.NullReferenceException");
    EXPECT_FALSE(knobA->ready) << "the press was spent before the lock was reached";
    EXPECT_TRUE(Exceptions().empty()) << Exceptions().front();
}

TEST_F(LockPanelScene, TheDisplayStepsRoundItsThreePlacesAndStopsOnceMovedOffThem)
{
    RunFrame();
    EXPECT_TRUE(Near(m_Display->targetPosition, 8.8f, -0.09f));
    // Four steps from 8.8 go once round the three places and one further, which shows the wrap
    // from 8.3 back to 8.8.
    const float expectedX[] = {9.3f, 8.3f, 8.8f, 9.3f};
    for (float x : expectedX)
    {
        // The request is a flag that the display takes and clears in its next frame.
        m_Display->positionRequest = true;
        RunFrame();
        EXPECT_FALSE(m_Display->positionRequest);
        EXPECT_TRUE(Near(m_Display->targetPosition, x, -0.09f)) << x;
    }
    // The tilt goes from 0 to -15, 15 and back to 0. No frame runs in this loop, so only the
    // target turns and the piece itself stays level.
    const float expectedZ[] = {-15.0f, 15.0f, 0.0f};
    for (float z : expectedZ)
    {
        m_Display->CycleRotation();
        EXPECT_GT(QE::Quaternion::Dot(m_Display->targetRotation, QE::Quaternion::Euler(0.0f, 0.0f, z)), 0.999999f)
            << z;
    }

    // The piece slides at `speed` units a second and tilts at 20 degrees a second, z kept at 0.
    QE::Transform* piece = m_Display->target.Get();
    // Starts the piece one step short of the 9.3 target, with a z that the display must bring back
    // to 0.
    piece->set_localPosition(QE::Vector3{8.8f, -0.09f, 3.0f});
    m_Display->CycleRotation();
    // In 0.2 s the piece goes from 8.8 to 9.0, at one unit a second, and tilts by 20 * 0.2 = 4 of
    // its 15 degrees. Angle gives the size of the turn without its sign.
    RunSeconds(0.2);
    const QE::Vector3 at = piece->get_localPosition();
    EXPECT_NEAR(at.x, 9.0f, 1e-3f);
    EXPECT_EQ(at.z, 0.0f);
    EXPECT_NEAR(QE::Quaternion::Angle(piece->get_localRotation(), QE::Quaternion::get_identity()), 4.0f, 0.05f);

    m_Display->targetPosition = QE::Vector2{1.0f, 1.0f};
    m_Display->CyclePosition();
    EXPECT_TRUE(Near(m_Display->targetPosition, 1.0f, 1.0f)) << "off the three positions: no step";
    m_Display->targetRotation = QE::Quaternion::Euler(0.0f, 0.0f, 40.0f);
    m_Display->CycleRotation();
    EXPECT_GT(QE::Quaternion::Dot(m_Display->targetRotation, QE::Quaternion::Euler(0.0f, 0.0f, 40.0f)), 0.999999f);
    EXPECT_TRUE(Exceptions().empty()) << Exceptions().front();
}

TEST_F(LockPanelScene, AnOpenedDoorLiftsItsBlockerShakesTheCameraAndSlidesTwoUnitsDown)
{
    QE::GameObject* camera = AddMainCamera();
    // The test never hands the shake to the door; the check on cameraShake shows that the door
    // finds it on the main camera.
    auto* shake = AddTo<Game::CameraShake>(camera);
    QE::GameObject* root = MakePoint("Lock Door", 0.0f, 0.0f);
    QE::GameObject* panel = MakePoint("Door Panel", 0.0f, 0.0f);
    SetParent(panel, root);
    QE::Behaviour* blocker = AddTo<Game::ControlLock>(MakePoint("Door Blocker", 0.0f, 0.0f));
    auto* door = AddRun<Game::SlideDoor>(root);
    door->door = panel->get_transform();
    door->blocker = blocker;
    door->shakeOnOpen = true;
    door->shakeDuration = 0.5f;
    door->shakeAmount = 0.1f;
    door->shakeDecrease = 1.0f;
    RunSeconds(0.5);
    EXPECT_EQ(door->cameraShake, shake);
    EXPECT_EQ(panel->get_transform()->get_localPosition().y, 0.0f) << "closed, it stays";
    door->Open();
    EXPECT_TRUE(door->opened);
    EXPECT_FALSE(blocker->get_enabled());
    // Read straight after Open, before a frame can use up any of the duration.
    EXPECT_EQ(shake->duration, 0.5f);
    RunSeconds(1.0);
    EXPECT_NEAR(panel->get_transform()->get_localPosition().y, -1.0f, 1e-3f) << "one unit a second";
    // 2.5 s after opening, the slide would have reached -2.5 at one unit a second. The exact -2
    // shows that it stops at its end.
    RunSeconds(1.5);
    EXPECT_EQ(panel->get_transform()->get_localPosition().y, -2.0f);

    door->blocker = nullptr;
    // The door is open already, and Open still reaches for its blocker.
    EXPECT_EQ(RaisedBy([&] { door->Open(); }), "System.NullReferenceException");
    EXPECT_TRUE(Exceptions().empty()) << Exceptions().front();
}

TEST_F(LockPanelScene, TheWrapTriggerSendsOnlyDrumTilesBackToTheTop)
{
    // Makes the tag known to the tag manager before it is given to the tile below.
    m_Tags->RegisterDefaultTag(::TagManager::kFirstCustomTag, Game::Data::kDrumTileTag);
    auto* trigger = AddRun<Game::TileWrapTrigger>(MakePoint("Wrap", 0.0f, -1.0f));
    trigger->lock = m_Lock;
    RunFrame();
    QE::Collider2D* tile = MakeCollider("Tile 7", 1.0f, -1.0f);
    // Named like a tile and put in the same place, so that the missing tag is the only reason to
    // leave it alone.
    QE::Collider2D* crate = MakeCollider("Tile 8", 1.0f, -1.0f);
    tile->get_gameObject()->set_tag(QE::ManagedText<Game::Data::kDrumTileTag>());
    trigger->OnTriggerEnter2D(crate);
    EXPECT_EQ(crate->get_transform()->get_localPosition().y, -1.0f) << "untagged: left alone";
    trigger->OnTriggerEnter2D(tile);
    EXPECT_EQ(tile->get_transform()->get_localPosition().y, 2.3f);
    // The lock's target for the tile moves along with the tile. If it stayed lower, the lock would
    // go on steering toward the old height.
    EXPECT_EQ(m_Lock->tileTarget7.y, 2.3f);
    EXPECT_TRUE(Exceptions().empty()) << Exceptions().front();
}

TEST_F(LockPanelScene, TheCheckButtonShowsWrongForAMomentOrRightThenLeavesTheCloseUpAndOpensTheDoor)
{
    AddTo<Game::CameraShake>(AddMainCamera());
    Game::PuzzleCloseUp* closeUp = MakeCloseUp();
    Game::ColourCheckButton* check = MakeCheck(closeUp);
    RunFrame();
    closeUp->Enter();
    ASSERT_TRUE(closeUp->inCloseUp);
    EXPECT_EQ(m_View->get_transform()->get_localPosition().y, 0.0f);
    EXPECT_FALSE(m_Controller->get_enabled());
    EXPECT_FALSE(m_PlayerAudio->get_enabled());

    check->Press();
    // A press that counted would have shown the wrong colour, whose green is 0.
    EXPECT_EQ(CheckGreen(check), 1.0f) << "white at first: no press in the first half second";
    RunSeconds(0.5);
    check->Press();
    EXPECT_EQ(CheckRed(check), 1.0f);
    EXPECT_EQ(CheckGreen(check), 0.0f) << "wrong";
    RunSeconds(0.3);
    EXPECT_EQ(CheckRed(check), 1.0f) << "still wrong at 0.3 s";
    RunSeconds(0.2);
    EXPECT_EQ(CheckRed(check), 0.5f) << "neutral after 0.4 s";
    // Long enough to pass the 1 s and 2 s steps that follow a right answer, and so to show that a
    // wrong one schedules neither.
    RunSeconds(2.0);
    EXPECT_FALSE(m_Door->opened);
    EXPECT_TRUE(closeUp->inCloseUp);

    // Drums B once and C four times read 1, 2, 5.
    for (int drum : {2, 3, 3, 3, 3})
    {
        // A turn makes the lock wait before it takes the next one, so the flag is set by hand to
        // turn five times without running frames. The drums start at 1: one turn of drum 2 gives
        // 2, four turns of drum 3 give 5, and drum 1 is left alone.
        m_Lock->ready = true;
        m_Lock->TurnWheel(drum);
    }
    ASSERT_TRUE(m_Lock->solved);
    check->ready = true;
    check->Press();
    EXPECT_EQ(CheckGreen(check), 1.0f);
    EXPECT_TRUE(Logged(Game::Data::kLockCheckRightLog));
    // The readings after the right answer fall at 0.5 s, 1.1 s and 2.1 s: colour back to neutral,
    // then panel closed with the door still shut, then door open.
    RunSeconds(0.5);
    EXPECT_EQ(CheckGreen(check), 0.5f);
    RunSeconds(0.6);
    EXPECT_FALSE(closeUp->inCloseUp) << "the panel closes at 1.0 s";
    EXPECT_EQ(m_View->get_transform()->get_localPosition().y, 20.0f);
    EXPECT_TRUE(m_Controller->get_enabled());
    EXPECT_FALSE(m_Door->opened);
    RunSeconds(1.0);
    EXPECT_TRUE(m_Door->opened) << "and the door opens at 2.0 s";
    closeUp->Enter();
    EXPECT_FALSE(closeUp->inCloseUp) << "a solved lock does not open its close-up again";
    EXPECT_TRUE(Exceptions().empty()) << Exceptions().front();
}

namespace lock_panel_tests
{
// Key codes for SetKey. In the panel, jump backs out, interact works the selected item, and right
// and left step the cursor.
constexpr int32_t kPanelJumpKey = 32;
constexpr int32_t kPanelInteractKey = 101;
constexpr int32_t kPanelRightKey = 275;
constexpr int32_t kPanelLeftKey = 276;
} // namespace lock_panel_tests

TEST_F(LockPanelScene, ThePanelCursorStepsScalesWorksItsItemsAndLeavesOnBack)
{
    AddTo<Game::CameraShake>(AddMainCamera());
    Game::PuzzleCloseUp* closeUp = MakeCloseUp();
    Game::ColourCheckButton* check = MakeCheck(closeUp);
    Game::KnobButton* knob = MakeKnob(Game::Data::kKnobButtonA);
    Game::KnobButton* knobB = MakeKnob(Game::Data::kKnobButtonB);
    // The items stand at x = 0, 2, 4 and 6 in list order, so the mark's x shows which one is
    // selected.
    knobB->get_transform()->set_position(QE::Vector3{4.0f, 0.0f, 0.0f});
    knob->get_transform()->set_position(QE::Vector3{2.0f, 0.0f, 0.0f});
    check->get_transform()->set_position(QE::Vector3{6.0f, 0.0f, 0.0f});

    QE::GameObject* object = MakePoint("Panel Cursor", 0.0f, 0.0f);
    auto* cursor = AddRun<Game::PanelCursor>(object);
    cursor->owner = closeUp;
    cursor->controlLock = AddTo<Game::ControlLock>(MakePoint("Cursor Lock", 0.0f, 0.0f));
    QE::GameObject* mark = MakePoint("Cursor Mark", 0.0f, 0.0f);
    AddTo<QE::SpriteRenderer>(mark);
    cursor->cursorMark = mark->get_transform();
    // The cursor's index counts from 1, so index 1 is items[0], the bare item. The others are the
    // two knob buttons and the check button.
    QE::ArrayRef<QE::Component*> items = QE::ArrayRef<QE::Component*>::New(4);
    items[0] = MakePoint("Bare Item", 0.0f, 0.0f)->get_transform();
    items[1] = knob;
    items[2] = knobB;
    items[3] = check;
    cursor->items = items;
    RunFrame();
    closeUp->Enter();
    // Down for one frame and up for the next, so that two taps in a row are two presses and not
    // one long hold.
    auto tap = [&](int32_t key) {
        SetKey(key, true);
        RunFrame();
        SetKey(key, false);
        RunFrame();
    };
    // A tap once the cursor's 0.2 s cooldown has run out.
    auto act = [&](int32_t key) {
        RunSeconds(0.22);
        tap(key);
    };

    // Both taps fall in the cursor's first second. They are dropped, not kept for later, as the
    // index is still 1 afterwards.
    tap(kPanelInteractKey);
    tap(kPanelRightKey);
    EXPECT_EQ(cursor->index, 1) << "neither steps nor presses in the first second";
    RunSeconds(1.0);
    // The selected item is a plain transform with nothing to press. The press does nothing to it
    // but still starts the cooldown, so the step that follows at once is refused.
    tap(kPanelInteractKey);
    EXPECT_TRUE(Exceptions().empty()) << "a bare item is not activated";
    tap(kPanelRightKey);
    EXPECT_EQ(cursor->index, 1) << "the press set the cooldown";

    // The key to tap, then the index, mark scale and mark x expected. Right wraps from 4 to 1 and
    // left from 1 to 4. The scale goes by place in the list and not by kind of item: the knob
    // buttons at 2 and 3 get 1.1 and 0.7.
    struct Step
    {
        int32_t key;
        int32_t index;
        float scale;
        float x;
    } steps[] = {
        {kPanelRightKey, 2, 1.1f, 2.0f},
        {kPanelRightKey, 3, 0.7f, 4.0f},
        {kPanelRightKey, 4, 0.7f, 6.0f},
        {kPanelRightKey, 1, 1.1f, 0.0f},
        {kPanelLeftKey, 4, 0.7f, 6.0f},
        {kPanelLeftKey, 3, 0.7f, 4.0f},
        {kPanelLeftKey, 2, 1.1f, 2.0f},
    };
    for (const Step& step : steps)
    {
        act(step.key);
        EXPECT_EQ(cursor->index, step.index);
        EXPECT_EQ(mark->get_transform()->get_localScale().x, step.scale) << step.index;
        EXPECT_EQ(mark->get_transform()->get_position().x, step.x) << step.index;
    }
    // The steps end on index 2, knob A. One step right is knob B and one more the check button,
    // which finds the lock unsolved.
    act(kPanelInteractKey);
    EXPECT_EQ(m_Lock->knobAPosition, 2) << "the knob button is pressed";
    act(kPanelRightKey);
    act(kPanelInteractKey);
    EXPECT_EQ(m_Lock->knobBPosition, 2) << "the second knob button is pressed";
    act(kPanelRightKey);
    act(kPanelInteractKey);
    EXPECT_EQ(CheckGreen(check), 0.0f) << "the check button checks: wrong";

    cursor->controlLock->locked = true;
    tap(kPanelJumpKey);
    EXPECT_TRUE(closeUp->inCloseUp) << "a locked cursor does not back out";
    cursor->controlLock->locked = false;
    tap(kPanelJumpKey);
    EXPECT_FALSE(closeUp->inCloseUp);
    EXPECT_TRUE(m_Controller->get_enabled());
    EXPECT_TRUE(Logged(Game::Data::kPanelCursorBackLog));

    RunSeconds(0.5);
    // One past the last item: index 5 means items[4] in an array of four. The error is raised
    // inside the frame, so it is looked for in the log and not with RaisedBy.
    cursor->index = 5;
    closeUp->Enter();
    RunFrame();
    ASSERT_FALSE(Exceptions().empty());
    EXPECT_NE(Exceptions().back().find("IndexOutOfRangeException"), std::string::npos) << Exceptions().back();
}

TEST_F(LockPanelScene, ThePanelCursorTurnsTheDrumOfTheWheelButtonItSelectsOncePerReload)
{
    Game::PuzzleCloseUp* closeUp = MakeCloseUp();
    // The wheel button is known by the name of its object, which here stands for drum B.
    QE::GameObject* wheelObject = MakePoint(Game::Data::kDrumButtonB, 0.0f, 0.0f);
    AddTo<QE::AudioSource>(wheelObject);
    auto* wheel = AddTo<Game::DrumWheelButton>(wheelObject);
    wheel->lockPuzzle = m_Lock;

    QE::GameObject* object = MakePoint("Panel Cursor", 0.0f, 0.0f);
    auto* cursor = AddRun<Game::PanelCursor>(object);
    cursor->owner = closeUp;
    cursor->controlLock = AddTo<Game::ControlLock>(MakePoint("Cursor Lock", 0.0f, 0.0f));
    QE::GameObject* mark = MakePoint("Cursor Mark", 0.0f, 0.0f);
    AddTo<QE::SpriteRenderer>(mark);
    cursor->cursorMark = mark->get_transform();
    // The wheel is the only item, so the cursor has it selected from the start and no step is
    // needed.
    QE::ArrayRef<QE::Component*> items = QE::ArrayRef<QE::Component*>::New(1);
    items[0] = wheel;
    cursor->items = items;
    RunFrame();
    closeUp->Enter();
    // Gets past the first second, in which the cursor takes no presses.
    RunSeconds(1.0);
    ASSERT_TRUE(m_Lock->ready);

    auto press = [&] {
        SetKey(kPanelInteractKey, true);
        RunFrame();
        SetKey(kPanelInteractKey, false);
        RunFrame();
    };
    press();
    EXPECT_EQ(m_Lock->drumB, 2) << "the cursor's press turns drum B";
    EXPECT_FALSE(wheel->ready) << "the wheel's reload runs";
    // Longer than the cursor's 0.2 s cooldown but shorter than the wheel's 0.3 s reload, so it is
    // the wheel that refuses the next press and not the cursor.
    RunSeconds(0.22);
    press();
    EXPECT_EQ(m_Lock->drumB, 2) << "a press within the wheel's 0.3 s reload turns nothing";
    // Covers the rest of the reload and also the cooldown that the refused press may have started
    // on the cursor.
    RunSeconds(0.4);
    EXPECT_TRUE(wheel->ready) << "the reload has finished";
    press();
    EXPECT_EQ(m_Lock->drumB, 3) << "after the reload the next press turns it again";
    // Lets the last reload run out, so that an error in it would still be caught by the check
    // below.
    RunSeconds(0.4);
    EXPECT_TRUE(Exceptions().empty()) << Exceptions().front();
}
