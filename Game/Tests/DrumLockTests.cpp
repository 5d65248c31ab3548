// The drum lock: five turns bring a drum round and move its tiles down by 5.75, the opening counts modulo
// five, the wrap to the top, the knobs' rotations, and the buttons' names and cooldown.
#include <gtest/gtest.h>

#include <string>

#include "Game/Tests/WaterTestScene.h"

using namespace GameTests;
namespace QE = QuarnEngine;

namespace drum_lock_tests
{
// Builds a lock with two knobs and fifteen tiles, five to each of three drums, and runs one frame
// so that it has started before a test begins. The tests turn drums through Turn, which skips the
// cooldown, or through buttons, which obey it. They read the outcome from the drum counts, the
// tile targets and the solved flag.
class DrumScene : public PuzzleScene
{
protected:
    void SetUp() override
    {
        PuzzleScene::SetUp();
        m_Lock = AddBehaviour<Game::DrumCombinationLock>("Lock");
        m_Lock->knobA = NewNamedObject("Knob A")->get_transform();
        m_Lock->knobB = NewNamedObject("Knob B")->get_transform();
        // The lock has fifteen separate tile fields. Listing their addresses in order lets one
        // loop fill them, and entry k has to be tile k for the positions below to fit.
        QE::Ref<QE::Transform>* tiles[15] = {&m_Lock->tile0,  &m_Lock->tile1,  &m_Lock->tile2,  &m_Lock->tile3,
                                     &m_Lock->tile4,  &m_Lock->tile5,  &m_Lock->tile6,  &m_Lock->tile7,
                                     &m_Lock->tile8,  &m_Lock->tile9,  &m_Lock->tile10, &m_Lock->tile11,
                                     &m_Lock->tile12, &m_Lock->tile13, &m_Lock->tile14};
        for (int k = 0; k < 15; ++k)
        {
            QE::GameObject* tile = NewNamedObject(("Tile " + std::to_string(k)).c_str());
            // k / 5 is the drum and k % 5 the place on it, 1.15 apart: tile 7 lies on the second
            // drum at y 2 * 1.15 = 2.3.
            tile->get_transform()->set_localPosition(QE::Vector3{float(k / 5), 1.15f * float(k % 5), 0.0f});
            *tiles[k] = tile->get_transform();
            m_Tiles[k] = tile->get_transform().Get();
        }
        // Comes after the tiles are placed, as the targets the tests read are expected to match
        // these positions.
        RunFrame();
    }
    /// One accepted turn of the drum: the cooldown made ready first.
    void Turn(int drum)
    {
        m_Lock->ready = true;
        m_Lock->TurnWheel(drum);
    }
    Game::DrumWheelButton* MakeButton(const char* name)
    {
        QE::GameObject* go = NewNamedObject(name);
        AddComponentTo<QE::AudioSource>(go);
        auto* button = AddComponentTo<Game::DrumWheelButton>(go);
        button->lockPuzzle = m_Lock;
        return button;
    }
    Game::DrumCombinationLock* m_Lock = nullptr;
    QE::Transform* m_Tiles[15] = {};
};
} // namespace drum_lock_tests

using namespace drum_lock_tests;

TEST_F(DrumScene, FiveTurnsBringADrumRoundAndItsTilesDownByFiveSteps)
{
    const float before = m_Lock->tileTarget7.y;
    // Five turns of 1.15 make 5.75, so tile 7's target goes from 2.3 to -3.45, while the count
    // runs 1, 2, 3, 4, 5 and back to 1.
    for (int i = 0; i < 5; ++i)
        Turn(2);
    EXPECT_EQ(m_Lock->drumB, 1);
    EXPECT_NEAR(m_Lock->tileTarget7.y, before - 5.75f, 1e-4);
    EXPECT_FLOAT_EQ(m_Lock->tileTarget2.y, 2.3f) << "drum A untouched";

    m_Lock->TileWrapped(m_Tiles[7]);
    EXPECT_FLOAT_EQ(m_Lock->tileTarget7.y, 2.3f);
    EXPECT_FLOAT_EQ(m_Tiles[7]->get_localPosition().y, 2.3f);
}

TEST_F(DrumScene, TheLockOpensOnTurnsCongruentToZeroOneAndFourModuloFive)
{
    // The second case adds five turns to each drum of the first and must open too. The third is
    // wrong only in drum C, the fourth only in drum A.
    const struct
    {
        int a, b, c;
        bool solved;
    } cases[] = {{0, 1, 4, true}, {5, 6, 9, true}, {0, 1, 3, false}, {1, 1, 4, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.a) + " " + std::to_string(c.b) + " " + std::to_string(c.c));
        // All cases share one lock, so the counts go back to 1 each time. From there 0, 1 and 4
        // turns give 1, 2 and 5, and so do 5, 6 and 9.
        m_Lock->drumA = m_Lock->drumB = m_Lock->drumC = 1;
        for (int i = 0; i < c.a; ++i)
            Turn(1);
        for (int i = 0; i < c.b; ++i)
            Turn(2);
        for (int i = 0; i < c.c; ++i)
            Turn(3);
        // Comes last, once the three drums stand at their counts, because solved is read right
        // after it.
        Turn(4);
        EXPECT_EQ(m_Lock->solved, c.solved);
    }
}

TEST_F(DrumScene, ButtonsTurnTheirDrumOncePerCooldownAndAStrangerNone)
{
    Game::DrumWheelButton* b = MakeButton("Drum B");
    Game::DrumWheelButton* stranger = MakeButton("Drum Z");
    for (int i = 0; i < 20; ++i)
        RunFrame();
    ASSERT_TRUE(m_Lock->ready);
    b->Activate();
    b->Activate();
    EXPECT_EQ(m_Lock->drumB, 2) << "two presses within the cooldown turn once";
    stranger->Activate();
    EXPECT_FALSE(stranger->ready) << "its cooldown started";
    for (int i = 0; i < 20; ++i)
        RunFrame();
    // Both counts start at 1, so a sum of 2 means neither moved. Drum B is left out because the
    // other button turned it.
    EXPECT_EQ(m_Lock->drumA + m_Lock->drumC, 2) << "the stranger turned nothing";
    EXPECT_TRUE(b->ready);
}

TEST_F(DrumScene, TheKnobsStepThroughTheirThreeRotationsAndRound)
{
    // The knob starts at position 1. Four turns take it through 2, 3, 1 and 2, so 143 belongs to
    // position 2, 233 to 3 and 0 to 1.
    const float expected[] = {143.0f, 233.0f, 0.0f, 143.0f};
    for (float z : expected)
    {
        m_Lock->TurnKnob(1);
        const QE::Quaternion want = QE::Quaternion::Euler(0.0f, 0.0f, z);
        // A dot product near 1 means the two rotations agree, without reading Euler angles back.
        EXPECT_GT(QE::Quaternion::Dot(m_Lock->knobATarget, want), 0.999999f) << z;
    }
    EXPECT_EQ(m_Lock->knobAPosition, 2);
    // TurnKnob alone left drum A at 1. A press taken up by Update moves both the knob and its
    // drum.
    m_Lock->pressA = true;
    m_Lock->ready = true;
    m_Lock->Update();
    EXPECT_EQ(m_Lock->knobAPosition, 3);
    EXPECT_EQ(m_Lock->drumA, 2);
}
