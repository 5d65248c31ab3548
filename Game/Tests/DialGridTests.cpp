// The dial grid: its table's fixed rows, the one solving pair, the dials' wrap and shorter turn, the pins'
// shift (down when mirrored), a short pin list, and the check button's finish with fewer values than
// messages.
#include <gtest/gtest.h>

#include <cmath>

#include "Game/Tests/WaterTestScene.h"

using namespace GameTests;
namespace QE = QuarnEngine;

namespace dial_grid_tests
{
// Sets up a grid, two dials and a row of pins for the tests below. MakeGrid wires them together,
// and the tests then set dial states and call Show, or press a dial as a player would. The result
// is read from the grid's row, its solved flag and the pins that Shifted counts. MakeGrid comes
// before any use of m_Grid or the dials, which are null until then.
class DialScene : public PuzzleScene
{
protected:
    /// The grid with its two dials and `pinCount` pins in a row, started (filled and shown at row 1).
    void MakeGrid(int pinCount = 18)
    {
        m_Grid = AddBehaviour<Game::DialGridDisplay>("Grid");
        m_DialA = MakeDial("Dial A");
        m_DialB = MakeDial("Dial B");
        m_Grid->dialA = m_DialA;
        m_Grid->dialB = m_DialB;
        m_DialA->grid = m_DialB->grid = m_Grid;
        QE::ArrayRef<QE::Component*> pins = QE::ArrayRef<QE::Component*>::New(pinCount);
        for (int i = 0; i < pinCount; ++i)
        {
            QE::GameObject* go = NewNamedObject("Pin");
            go->get_transform()->set_localPosition(QE::Vector3{float(i), 1.0f, 0.0f});
            m_Pins.push_back(AddComponentTo<Game::GridPin>(go));
            m_Pins.back()->Start();
            pins[i] = m_Pins.back();
        }
        // The grid gets its pins only after each has run Start, at height 1. The array's length is
        // the pin count, so a test can make it shorter than a row of the table.
        m_Grid->pins = pins;
    }
    Game::GridDial* MakeDial(const char* name)
    {
        QE::GameObject* go = NewNamedObject(name);
        AddComponentTo<QE::AudioSource>(go);
        auto* dial = AddComponentTo<Game::GridDial>(go);
        dial->Start();
        return dial;
    }
    // Counts the pins whose showsOne is false. It covers every pin MakeGrid made, since nothing
    // empties m_Pins.
    int Shifted() const
    {
        int shifted = 0;
        for (Game::GridPin* pin : m_Pins)
            shifted += pin->showsOne ? 0 : 1;
        return shifted;
    }
    Game::DialGridDisplay* m_Grid = nullptr;
    Game::GridDial* m_DialA = nullptr;
    Game::GridDial* m_DialB = nullptr;
    std::vector<Game::GridPin*> m_Pins;
};
} // namespace dial_grid_tests

using namespace dial_grid_tests;

TEST_F(DialScene, OnlyDialsAtFourAndSixShiftEveryPinAndSolve)
{
    MakeGrid();
    RunFrame();
    EXPECT_EQ(m_Grid->row, 1);
    EXPECT_EQ(Shifted(), 0) << "row 1 rests every pin";
    QE::ArrayRef<int32_t> cells(m_Grid->cells);
    // One row for each of the 6 x 6 dial pairs and 18 cells to a row, one per pin: 648 cells in
    // all.
    for (int i = 0; i < 36 * 18; ++i)
        EXPECT_TRUE(cells[i] == 0 || cells[i] == 1);
    // Solved stays set once reached: the first pair that sets it is the solving one.
    int solvedAt = 0;
    // The loops run on past the solving pair to 6 and 6. The checks after them rely on that: dial
    // A stands at 6 and the row at 36.
    for (int a = 1; a <= 6; ++a)
        for (int b = 1; b <= 6; ++b)
        {
            m_DialA->state = a;
            m_DialB->state = b;
            m_Grid->Show();
            // Rows count from 1. Dial A picks a block of six and dial B the place in it, so 4 and
            // 6 give 3 * 6 + 6 = 24.
            EXPECT_EQ(m_Grid->row, (a - 1) * 6 + b);
            if (m_Grid->solved && solvedAt == 0)
            {
                // Packs the pair into two decimal digits, 4 and 6 as 46. Zero can stand for "not
                // yet" because both states start at 1.
                solvedAt = a * 10 + b;
                EXPECT_EQ(Shifted(), 18);
            }
        }
    EXPECT_EQ(solvedAt, 46);
    // Solved, the dials refuse to turn; a state outside 1-6 leaves the row as it was.
    EXPECT_EQ(RaisedBy([&] { m_DialA->Press(); }), "");
    EXPECT_EQ(m_DialA->state, 6);
    // By the row formula 7 and 6 would give 42, past the 36 rows, so the row has to stay at 36.
    m_DialA->state = 7;
    m_Grid->SelectRow();
    EXPECT_EQ(m_Grid->row, 36);
    EXPECT_TRUE(Exceptions().empty());
}

TEST_F(DialScene, ADialWrapsFromSixToOneTurningTheShorterWay)
{
    MakeGrid();
    RunFrame();
    // The dial starts at state 1, so five presses bring it to 6.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(RaisedBy([&] { m_DialA->Press(); }), "");
    EXPECT_EQ(m_DialA->state, 6);
    // No frame runs between the presses, so the rotation is set by hand. From 300 the target 0 is
    // 60 degrees away going up and 300 going down.
    m_DialA->get_transform()->set_rotation(QE::Quaternion::Euler(0.0f, 0.0f, 300.0f));
    m_DialA->Press();
    EXPECT_EQ(m_DialA->state, 1);
    EXPECT_FLOAT_EQ(m_DialA->targetAngle, 0.0f);
    // One Update has to stop short of the target: on reaching it the angle would read 0, and the
    // check for more than 300 would fail.
    m_DialA->turnSpeed = 10.0f;
    m_DialA->Update();
    const float z = m_DialA->get_transform()->get_eulerAngles().z;
    EXPECT_GT(z, 300.0f) << "up through 360, not back through 180";
}

TEST_F(DialScene, AMirroredPinShiftsDownAndAShortPinListStopsAtItsEnd)
{
    QE::GameObject* go = NewNamedObject("Mirrored Pin");
    go->get_transform()->set_localPosition(QE::Vector3{0.0f, 1.0f, 0.0f});
    go->get_transform()->set_localScale(QE::Vector3{1.0f, -1.0f, 1.0f});
    auto* pin = AddComponentTo<Game::GridPin>(go);
    pin->Start();
    pin->SetState(0);
    // The pin rests at y 1 and its y scale is negative, so state 0 takes 0.12 off: the target is
    // 0.88.
    EXPECT_FLOAT_EQ(pin->targetY, 1.0f - 0.12f);
    pin->SetState(5);
    EXPECT_FALSE(pin->showsOne) << "a value other than 0 or 1 changes nothing";

    // Dials at 4 and 6 select row 24, whose 18 cells shift every pin. With ten pins, indices 0 to
    // 9 are set and the lookup at 10 raises.
    MakeGrid(10);
    m_DialA->state = 4;
    m_DialB->state = 6;
    EXPECT_EQ(RaisedBy([&] { m_Grid->Show(); }), "System.IndexOutOfRangeException");
    EXPECT_EQ(Shifted(), 10) << "the pins before the end were set";
}

TEST_F(DialScene, TheCheckButtonFinishesOnceAndSendsValuesOnlyWhereItHasThem)
{
    MakeGrid();
    QE::GameObject* player = NewNamedObject("Player");
    player->SetActive(false);
    auto* controller = AddComponentTo<Game::KitCharacterController>(player);
    QE::GameObject* sprite = NewNamedObject("Sprite");
    AddComponentTo<QE::AudioSource>(sprite);
    controller->spriteObject = sprite;
    // Disabled here so that finding it enabled at the end proves the button's finish turned it on.
    controller->set_enabled(false);

    auto* zoom = AddComponentTo<Game::CameraZoom>(NewNamedObject("Zoom"));
    auto* cycler = AddComponentTo<Game::GameFlags>(NewNamedObject("Cycler"));
    QE::ArrayRef<QE::GameObject*> shown = QE::ArrayRef<QE::GameObject*>::New(2);
    shown[0] = NewNamedObject("One");
    shown[1] = NewNamedObject("Two");
    cycler->objects = shown;
    // The index counts from 1, so 1 stands for the first object and one ShowNext makes it 2.
    cycler->currentIndex = 1;

    auto* button = AddBehaviour<Game::GridCheckButton>("Check");
    AddComponentTo<QE::AudioSource>(button->get_gameObject().Get());
    button->grid = m_Grid;
    button->playerController = controller;
    button->panel = NewNamedObject("Panel");
    button->clips = QE::ArrayRef<QE::AudioClip*>::New(0);
    QE::ArrayRef<QE::GameObject*> targets = QE::ArrayRef<QE::GameObject*>::New(2);
    targets[0] = zoom->get_gameObject();
    targets[1] = cycler->get_gameObject();
    button->targets = targets;
    QE::ArrayRef<tollan::String*> messages = QE::ArrayRef<tollan::String*>::New(2);
    messages[0] = tollan::NewString("SetTargetSize");
    messages[1] = tollan::NewString("ShowNext");
    button->messages = messages;
    // One value for two messages: SetTargetSize at index 0 gets 2.5, while ShowNext at index 1 has
    // no value to go with it.
    QE::ArrayRef<float> values = QE::ArrayRef<float>::New(1);
    values[0] = 2.5f;
    button->values = values;
    RunFrame();
    // Drops whatever was logged so far, so the exceptions checked at the end come from the presses
    // and the frames after them.
    ClearLog();

    button->Press();
    EXPECT_FALSE(button->done) << "not solved yet";
    // Solves the grid directly, without turning the dials to 4 and 6, so that only the button is
    // under test.
    m_Grid->MarkSolved();
    button->Press();
    EXPECT_TRUE(button->done);
    EXPECT_FLOAT_EQ(button->targetX, button->restX + 2.3f);
    // At 0.02 s a frame this is 0.54 s, enough for the panel to close and the messages to go out.
    for (int frame = 0; frame < 27; ++frame)
        RunFrame();
    EXPECT_FALSE(button->panel->get_activeSelf());
    EXPECT_TRUE(controller->get_enabled());
    EXPECT_FLOAT_EQ(zoom->targetSize, 2.5f);
    EXPECT_EQ(cycler->currentIndex, 2) << "sent without an argument past the values";
    for (const std::string& e : Exceptions())
        ADD_FAILURE() << e;
}
