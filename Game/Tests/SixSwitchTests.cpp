// The six-switch panel: the limit of three on, the switches' names, the solving press and its finish a second
// later, and the cursor's wrap and checked selection.
#include <gtest/gtest.h>

#include <string>

#include "Game/Tests/WaterTestScene.h"

using namespace GameTests;
namespace QE = QuarnEngine;

namespace six_switch_tests
{
constexpr int32_t kSwitchKeyRight = 275;
constexpr int32_t kSwitchKeyLeft = 276;
constexpr int32_t kSwitchKeySpace = 32;

class SwitchScene : public PuzzleScene
{
protected:
    void TearDown() override
    {
        // The game's flags are process-wide: give the next test the touch default back.
        Game::GameFlags::Statics()->isMobile = true;
        PuzzleScene::TearDown();
    }
    void SetUp() override
    {
        PuzzleScene::SetUp();
        Game::PuzzleSwitch::Statics()->switchesOn = 0;
        Game::GameFlags::Statics()->isMobile = false;
        AddComponentTo<Game::CameraShake>(AddMainCamera());
        QE::GameObject* player = NewNamedObject("Player");
        player->SetActive(false);
        m_Player = AddComponentTo<Game::KitCharacterController>(player);
        QE::GameObject* sprite = NewNamedObject("Sprite");
        m_PlayerAudio = AddComponentTo<QE::AudioSource>(sprite);
        m_Player->spriteObject = sprite;
        m_Player->set_enabled(false);
        m_PlayerAudio->set_enabled(false);

        m_Door = AddBehaviour<Game::GameFlags>("Door");
        QE::ArrayRef<QE::GameObject*> shown = QE::ArrayRef<QE::GameObject*>::New(2);
        shown[0] = NewNamedObject("Closed");
        shown[1] = NewNamedObject("Open");
        m_Door->objects = shown;
        m_Blocker = NewNamedObject("Blocker");
        QE::GameObject* panel = NewNamedObject("Panel");
        m_Puzzle = AddComponentTo<Game::SixSwitchPuzzle>(panel);
        AddComponentTo<QE::AudioSource>(panel);
        m_Puzzle->messageTarget = m_Door->get_gameObject();
        m_Puzzle->message = tollan::NewString("ShowNext");
        m_Puzzle->blocker = m_Blocker;
        m_Puzzle->player = m_Player;
        m_Puzzle->playerAudio = m_PlayerAudio;
        for (int i = 0; i < 6; ++i)
            m_Lamps[i] = NewNamedObject("Lamp");
        for (int i = 0; i < 6; ++i)
            m_Switches[i] = MakeSwitch(("Switch " + std::to_string(i + 1)).c_str());
    }
    Game::PuzzleSwitch* MakeSwitch(const char* name)
    {
        QE::GameObject* go = NewNamedObject(name);
        auto* s = AddComponentTo<Game::PuzzleSwitch>(go);
        AddComponentTo<QE::AudioSource>(go);
        s->puzzle = m_Puzzle;
        s->indicator1 = m_Lamps[0];
        s->indicator2 = m_Lamps[1];
        s->indicator3 = m_Lamps[2];
        s->indicator4 = m_Lamps[3];
        s->indicator5 = m_Lamps[4];
        s->indicator6 = m_Lamps[5];
        return s;
    }
    std::string States() const
    {
        const bool on[] = {m_Puzzle->switchOn1, m_Puzzle->switchOn2, m_Puzzle->switchOn3,
                           m_Puzzle->switchOn4, m_Puzzle->switchOn5, m_Puzzle->switchOn6};
        std::string s;
        for (int i = 0; i < 6; ++i)
            s += on[i] == m_Lamps[i]->get_activeSelf() ? (on[i] ? '1' : '0') : '?';
        return s;
    }
    Game::KitCharacterController* m_Player = nullptr;
    QE::AudioSource* m_PlayerAudio = nullptr;
    Game::GameFlags* m_Door = nullptr;
    QE::GameObject* m_Blocker = nullptr;
    Game::SixSwitchPuzzle* m_Puzzle = nullptr;
    QE::GameObject* m_Lamps[6] = {};
    Game::PuzzleSwitch* m_Switches[6] = {};
};
} // namespace six_switch_tests

using namespace six_switch_tests;

TEST_F(SwitchScene, AFourthSwitchIsRefusedButTurningOffIsAlwaysAccepted)
{
    for (int lamp = 0; lamp < 6; ++lamp)
        m_Lamps[lamp]->SetActive(false);
    const struct
    {
        int pressed; ///< 1-6, or 0 for a switch of another name
        const char* states;
        int on;
    } presses[] = {
        {1, "100000", 1}, {2, "110000", 2}, {4, "110100", 3}, {5, "110100", 3}, {2, "100100", 2},
        {5, "100110", 3}, {0, "100110", 3}, {4, "100010", 2},
    };
    Game::PuzzleSwitch* stranger = MakeSwitch("Switch 7");
    for (const auto& p : presses)
    {
        SCOPED_TRACE(p.pressed);
        (p.pressed == 0 ? stranger : m_Switches[p.pressed - 1])->Toggle();
        EXPECT_EQ(States(), p.states);
        EXPECT_EQ(Game::PuzzleSwitch::Statics()->switchesOn, p.on);
        EXPECT_FALSE(m_Puzzle->solved);
    }
}

TEST_F(SwitchScene, TheSolvingPressChimesAtOnceAndReturnsControlASecondLater)
{
    m_Puzzle->playerAudio = nullptr;
    RunFrame();
    EXPECT_EQ(m_Puzzle->playerAudio, m_PlayerAudio) << "found on the player's sprite at start";
    EXPECT_NE(m_Puzzle->cameraShake, nullptr);
    const int before = m_Door->currentIndex;
    m_Switches[0]->Toggle();
    m_Switches[2]->Toggle();
    m_Switches[5]->Toggle();
    EXPECT_TRUE(m_Puzzle->solved);
    for (int frame = 0; frame < 49; ++frame)
        RunFrame();
    EXPECT_EQ(m_Door->currentIndex, before) << "not yet";
    EXPECT_FALSE(m_Player->get_enabled());
    RunFrame();
    RunFrame();
    EXPECT_NE(m_Door->currentIndex, before);
    EXPECT_TRUE(m_Player->get_enabled());
    EXPECT_TRUE(m_PlayerAudio->get_enabled());
    EXPECT_FALSE(QE::Object::op_Implicit(m_Blocker));
    m_Switches[1]->Toggle();
    EXPECT_FALSE(m_Puzzle->switchOn2) << "a solved panel refuses every switch";
    for (const std::string& e : Exceptions())
        ADD_FAILURE() << e;
}

TEST_F(SwitchScene, TheCursorWrapsBothWaysAndTheBackActionClosesThePanel)
{
    auto* panel = AddBehaviour<Game::SwitchPanel>("Cursor Panel");
    AddComponentTo<QE::AudioSource>(panel->get_gameObject().Get());
    QE::GameObject* lock = NewNamedObject("Lock");
    panel->controlLock = AddComponentTo<Game::ControlLock>(lock);
    panel->panel = m_Puzzle->get_gameObject();
    panel->cursor = NewObjectWith("Cursor", "SpriteRenderer")->get_transform();
    QE::ArrayRef<QE::Transform*> slots = QE::ArrayRef<QE::Transform*>::New(6);
    QE::ArrayRef<Game::PuzzleSwitch*> switches = QE::ArrayRef<Game::PuzzleSwitch*>::New(6);
    for (int i = 0; i < 6; ++i)
    {
        slots[i] = m_Switches[i]->get_transform();
        slots[i]->set_position(QE::Vector3{float(i), 0.0f, 0.0f});
        switches[i] = m_Switches[i];
    }
    panel->slots = slots;
    panel->switches = switches;
    panel->player = m_Player;
    panel->cooldown = -1.0f;
    auto press = [&](int32_t key) {
        SetKey(key, true);
        RunFrame();
        SetKey(key, false);
        for (int i = 0; i < 12; ++i)
            RunFrame();
    };
    RunFrame();
    press(kSwitchKeyLeft);
    EXPECT_EQ(panel->selected, 6) << "left from switch 1";
    EXPECT_FLOAT_EQ(panel->cursor->get_position().x, 5.0f);
    press(kSwitchKeyRight);
    EXPECT_EQ(panel->selected, 1) << "right from the last";
    press(kSwitchKeyRight);
    EXPECT_EQ(panel->selected, 2);

    panel->selected = 7;
    EXPECT_EQ(RaisedBy([&] { panel->ActivateSelected(); }), "System.IndexOutOfRangeException");
    panel->selected = 0;
    EXPECT_EQ(RaisedBy([&] { panel->ActivateSelected(); }), "System.IndexOutOfRangeException");
    panel->selected = 1;

    press(kSwitchKeySpace);
    EXPECT_FALSE(m_Puzzle->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(m_Player->get_enabled());
}
