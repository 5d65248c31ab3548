// The drum lock panel's controls: the knob buttons' half-second readiness and the knob each name turns, the
// display's three positions and tilts (and no step once moved off them), the door that slides two units
// down, and the wrap trigger that takes only drum tiles.
#include <gtest/gtest.h>

#include <cmath>

#include "Game/GameData.h"
#include "Game/Tests/StagedLevelScene.h"
#include "Runtime/Objects/Managers/TagManager.h"

using namespace GameTests;
namespace QE = QuarnEngine;

namespace lock_panel_tests
{
class LockPanelScene : public StagedLevelScene
{
protected:
    void SetUp() override
    {
        StagedLevelScene::SetUp();
        m_Lock = AddBehaviour<Game::DrumCombinationLock>("Lock");
        m_Lock->knobA = MakePoint("Knob A", 0.0f, 0.0f)->get_transform();
        m_Lock->knobB = MakePoint("Knob B", 0.0f, 0.0f)->get_transform();
        QE::Transform** tiles[15] = {&m_Lock->tile0,  &m_Lock->tile1,  &m_Lock->tile2,  &m_Lock->tile3,
                                     &m_Lock->tile4,  &m_Lock->tile5,  &m_Lock->tile6,  &m_Lock->tile7,
                                     &m_Lock->tile8,  &m_Lock->tile9,  &m_Lock->tile10, &m_Lock->tile11,
                                     &m_Lock->tile12, &m_Lock->tile13, &m_Lock->tile14};
        for (int k = 0; k < 15; ++k)
            *tiles[k] = MakePoint(Game::Data::kDrumTileNames[k], float(k / 5), 1.15f * float(k % 5))->get_transform();
        QE::GameObject* piece = MakePoint("Display Piece", 8.8f, -0.09f);
        m_Display = AddRun<Game::StepDisplay>(MakePoint("Display", 0.0f, 0.0f));
        m_Display->target = piece->get_transform();
    }
    Game::KnobButton* MakeKnob(const char* name)
    {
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
    knobA->Press();
    EXPECT_EQ(m_Lock->knobAPosition, 1) << "no press in the first half second";
    RunSeconds(0.5);
    ASSERT_TRUE(knobA->ready);
    knobA->Press();
    EXPECT_EQ(m_Lock->knobAPosition, 2);
    EXPECT_TRUE(Near(m_Display->targetPosition, 9.3f, -0.09f)) << "knob A steps the display's position";
    knobA->Press();
    EXPECT_EQ(m_Lock->knobAPosition, 2) << "a second press within the half second is refused";

    knobB->Press();
    EXPECT_EQ(m_Lock->knobBPosition, 2);
    EXPECT_GT(QE::Quaternion::Dot(m_Display->targetRotation, QE::Quaternion::Euler(0.0f, 0.0f, -15.0f)), 0.999999f)
        << "knob B tilts the display";
    EXPECT_EQ(m_Lock->knobAPosition, 2);

    stranger->Press();
    EXPECT_FALSE(stranger->ready) << "any other name spends the press and turns nothing";
    EXPECT_EQ(m_Lock->knobAPosition, 2);
    EXPECT_EQ(m_Lock->knobBPosition, 2);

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
    const float expectedX[] = {9.3f, 8.3f, 8.8f, 9.3f};
    for (float x : expectedX)
    {
        m_Display->positionRequest = true;
        RunFrame();
        EXPECT_FALSE(m_Display->positionRequest);
        EXPECT_TRUE(Near(m_Display->targetPosition, x, -0.09f)) << x;
    }
    const float expectedZ[] = {-15.0f, 15.0f, 0.0f};
    for (float z : expectedZ)
    {
        m_Display->CycleRotation();
        EXPECT_GT(QE::Quaternion::Dot(m_Display->targetRotation, QE::Quaternion::Euler(0.0f, 0.0f, z)), 0.999999f)
            << z;
    }

    // The piece slides at `speed` units a second and tilts at 20 degrees a second, z kept at 0.
    QE::Transform* piece = m_Display->target;
    piece->set_localPosition(QE::Vector3{8.8f, -0.09f, 3.0f});
    m_Display->CycleRotation();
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
    EXPECT_EQ(shake->duration, 0.5f);
    RunSeconds(1.0);
    EXPECT_NEAR(panel->get_transform()->get_localPosition().y, -1.0f, 1e-3f) << "one unit a second";
    RunSeconds(1.5);
    EXPECT_EQ(panel->get_transform()->get_localPosition().y, -2.0f);

    door->blocker = nullptr;
    EXPECT_EQ(RaisedBy([&] { door->Open(); }), "System.NullReferenceException");
    EXPECT_TRUE(Exceptions().empty()) << Exceptions().front();
}

TEST_F(LockPanelScene, TheWrapTriggerSendsOnlyDrumTilesBackToTheTop)
{
    m_Tags->RegisterDefaultTag(::TagManager::kFirstCustomTag, Game::Data::kDrumTileTag);
    auto* trigger = AddRun<Game::TileWrapTrigger>(MakePoint("Wrap", 0.0f, -1.0f));
    trigger->lock = m_Lock;
    RunFrame();
    QE::Collider2D* tile = MakeCollider("Tile 7", 1.0f, -1.0f);
    QE::Collider2D* crate = MakeCollider("Tile 8", 1.0f, -1.0f);
    tile->get_gameObject()->set_tag(QE::ManagedText<Game::Data::kDrumTileTag>());
    trigger->OnTriggerEnter2D(crate);
    EXPECT_EQ(crate->get_transform()->get_localPosition().y, -1.0f) << "untagged: left alone";
    trigger->OnTriggerEnter2D(tile);
    EXPECT_EQ(tile->get_transform()->get_localPosition().y, 2.3f);
    EXPECT_EQ(m_Lock->tileTarget7.y, 2.3f);
    EXPECT_TRUE(Exceptions().empty()) << Exceptions().front();
}
