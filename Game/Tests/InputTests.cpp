// The input kit's player over the engine's keys, and the virtual-input registry with its two back ends.
#include <gtest/gtest.h>

#include "Game/Input/InputData.h"
#include "Game/Tests/GameTestScene.h"
#include "Runtime/Player/TimeManager.h"

using namespace GameTests;
namespace QE = QuarnEngine;
using QuarnEngine::operator""_ms;

namespace input_tests
{
// Engine key codes. Space and up belong to the jump action, the arrows and the two letters to the
// horizontal axis.
constexpr int32_t kSpace = 32;
constexpr int32_t kKeyUp = 273;
constexpr int32_t kKeyRight = 275;
constexpr int32_t kKeyLeft = 276;
constexpr int32_t kKeyA = 97;
constexpr int32_t kKeyD = 100;

// Fixture for reading actions through player 0. The helpers fetch the player anew on each call and
// read the state of the current frame, so a test calls Jumped from inside the RunFrame callback,
// where a press made just before is seen.
class InputKitScene : public GameTestScene
{
protected:
    Game::InputKitPlayer* Player() { return Game::InputKit::Players()->PlayerById(0).Get(); }
    float Axis() { return Player()->ActionAxis(QE::ManagedText<Game::Data::kHorizontalAction>()); }
    bool Jumped() { return Player()->ActionPressed(QE::ManagedText<Game::Data::kJumpAction>()); }
};

// Fixture for the virtual-input registry, whose back end and entries are static and shared by all
// tests. Tests set the frame number by hand with AtFrame, since button edges are judged by frame
// count, and they remove several of the names they register.
class VirtualInputScene : public GameTestScene
{
protected:
    void TearDown() override
    {
        // Mode 1 is the touch back end that these tests expect at their start. A test that
        // switched to the device back end would otherwise leave it to the next one.
        Game::VirtualInputRegistry::SelectBackend(1);
        GameTestScene::TearDown();
    }
    /// The engine's frame count set as the player loop sets it.
    void AtFrame(int32_t frame) { m_Time->SetFrameCount(frame); }
};
} // namespace input_tests

using namespace input_tests;

TEST_F(InputKitScene, OnlyPlayerZeroExistsAndKeepsItsIdentity)
{
    Game::InputKitPlayerRegistry* players = Game::InputKit::Players().Get();
    ASSERT_NE(players, nullptr);
    EXPECT_EQ(players, Game::InputKit::Players());
    EXPECT_NE(players->PlayerById(0), nullptr);
    // Two calls must give the same object, not two equal ones. Other ids give null and do not
    // raise.
    EXPECT_EQ(players->PlayerById(0), players->PlayerById(0));
    EXPECT_EQ(players->PlayerById(1), nullptr);
    EXPECT_EQ(players->PlayerById(-1), nullptr);
}

TEST_F(InputKitScene, AnActionFiresOnceAPressHoweverLongTheKeyIsHeld)
{
    // Space held for five frames, then up arrow, both keys of the jump action: one report per press.
    std::vector<bool> reported;
    // One entry per frame, where a key of -1 means that nothing changes. Space goes down in the
    // first frame and up in the fifth; the up arrow goes down in the sixth and is still held in
    // the seventh. Reports are therefore due in the first and sixth frames.
    const std::vector<std::pair<int32_t, bool>> changes = {{kSpace, true}, {-1, false}, {-1, false}, {-1, false},
                                                           {kSpace, false}, {kKeyUp, true}, {-1, false}};
    for (const auto& [key, down] : changes)
    {
        if (key >= 0)
            SetKey(key, down);
        // Read inside the frame, because the report of a press lasts for that frame alone.
        RunFrame([&] { reported.push_back(Jumped()); });
    }
    EXPECT_EQ(reported, (std::vector<bool>{true, false, false, false, false, true, false}));
    // An unknown action name and a null one both read as not pressed and raise nothing.
    EXPECT_FALSE(Player()->ActionPressed("Unknown"_ms));
    EXPECT_FALSE(Player()->ActionPressed(nullptr));
}

TEST_F(InputKitScene, TheInteractActionTakesEReturnAndAPadsAButNotItsPauseButton)
{
    constexpr int32_t kKeyE = 101, kKeyReturn = 13, kPadA = 344, kPadPause = 330, kKeyF = 102;
    const struct
    {
        int32_t key;
        bool interacts;
    } keys[] = {{kKeyE, true}, {kKeyReturn, true}, {kPadA, true}, {kPadPause, false}, {kKeyF, false}};
    for (const auto& entry : keys)
    {
        bool reported = false;
        SetKey(entry.key, true);
        RunFrame([&] { reported = Player()->ActionPressed(QE::ManagedText<Game::Data::kInteractAction>()); });
        // The release gets a frame of its own, so the next key starts with nothing held and its
        // press is not mixed with this one.
        SetKey(entry.key, false);
        RunFrame();
        EXPECT_EQ(reported, entry.interacts) << "key " << entry.key;
    }
}

TEST_F(InputKitScene, TheHorizontalAxisIsMinusOneZeroOrOne)
{
    struct Case
    {
        std::vector<int32_t> held;
        float axis;
    };
    // The two keys of one side do not add up: right with D gives 1, not 2. Opposite sides cancel
    // even across the pairs, so A with the right arrow gives 0.
    const Case cases[] = {{{}, 0.0f},         {{kKeyRight}, 1.0f},          {{kKeyD}, 1.0f},
                          {{kKeyLeft}, -1.0f}, {{kKeyA}, -1.0f},             {{kKeyRight, kKeyLeft}, 0.0f},
                          {{kKeyRight, kKeyD}, 1.0f}, {{kKeyA, kKeyRight}, 0.0f}};
    for (const Case& c : cases)
    {
        for (int32_t key : c.held)
            SetKey(key, true);
        RunFrame([&] { EXPECT_EQ(Axis(), c.axis) << c.held.size() << " keys"; });
        // No extra frame is needed after the release. The axis follows the keys held, and the next
        // case's frame already sees these as up.
        for (int32_t key : c.held)
            SetKey(key, false);
    }
    EXPECT_EQ(Player()->ActionAxis(QE::ManagedText<Game::Data::kJumpAction>()), 0.0f) << "not an axis";
}

TEST_F(VirtualInputScene, AButtonReadsDownAndUpInTheFrameAfterOnly)
{
    tollan::String* name = "EdgeButton"_ms;
    // A fresh button: neither down nor up in the first frames.
    for (int32_t frame = 0; frame <= 3; ++frame)
    {
        // Starts at frame 0 on purpose. If a fresh button kept 0 as the frame of its last press,
        // frame 1 would be the frame after it and would wrongly read as a press.
        AtFrame(frame);
        EXPECT_FALSE(Game::VirtualInputRegistry::GetButtonDown(name)) << frame;
        EXPECT_FALSE(Game::VirtualInputRegistry::GetButtonUp(name)) << frame;
    }
    AtFrame(10);
    // Pressed in frame 10, the button reads as down in frame 11 and in no other frame checked
    // here.
    Game::VirtualInputRegistry::PressButton(name);
    EXPECT_FALSE(Game::VirtualInputRegistry::GetButtonDown(name)) << "not in the frame of the press";
    AtFrame(11);
    EXPECT_TRUE(Game::VirtualInputRegistry::GetButtonDown(name));
    EXPECT_TRUE(Game::VirtualInputRegistry::GetButton(name));
    // The button is still held. If this call recorded frame 11 as a new press, GetButtonDown would
    // be true again in frame 12.
    Game::VirtualInputRegistry::PressButton(name);
    AtFrame(12);
    EXPECT_FALSE(Game::VirtualInputRegistry::GetButtonDown(name)) << "a press while held does not restart it";
    // The held state drops at once, but the up edge follows the same rule as the press: released
    // in frame 12, reported in 13 and gone in 14.
    Game::VirtualInputRegistry::ReleaseButton(name);
    EXPECT_FALSE(Game::VirtualInputRegistry::GetButton(name));
    AtFrame(13);
    EXPECT_TRUE(Game::VirtualInputRegistry::GetButtonUp(name));
    AtFrame(14);
    EXPECT_FALSE(Game::VirtualInputRegistry::GetButtonUp(name));
}

TEST_F(VirtualInputScene, TheTouchBackEndMakesWhatIsAskedForAndAxesReadRawAlike)
{
    tollan::String* name = "TouchAxis"_ms;
    EXPECT_FALSE(Game::VirtualInputRegistry::AxisExists(name));
    // A query for an unknown axis answers 0 and registers the axis as a side effect, so the order
    // of these three checks matters.
    EXPECT_EQ(Game::VirtualInputRegistry::GetAxis(name), 0.0f);
    EXPECT_TRUE(Game::VirtualInputRegistry::AxisExists(name)) << "querying creates it";
    const float values[] = {0.25f, -1.0f, 1.0f, 0.0f};
    Game::VirtualInputRegistry::SetAxisValue(name, values[0]);
    EXPECT_EQ(Game::VirtualInputRegistry::GetAxis(name), values[0]);
    EXPECT_EQ(Game::VirtualInputRegistry::GetAxisRaw(name), values[0]);
    // The pushes go to the full values -1 and 1 whatever was set before, here 0.25.
    Game::VirtualInputRegistry::PushAxisNegative(name);
    EXPECT_EQ(Game::VirtualInputRegistry::GetAxisRaw(name), values[1]);
    Game::VirtualInputRegistry::PushAxisPositive(name);
    EXPECT_EQ(Game::VirtualInputRegistry::GetAxis(name), values[2]);
    Game::VirtualInputRegistry::CentreAxis(name);
    EXPECT_EQ(Game::VirtualInputRegistry::GetAxis(name), values[3]);
    Game::VirtualInputRegistry::RemoveAxis(name);
    EXPECT_FALSE(Game::VirtualInputRegistry::AxisExists(name));
    // Removing a name that was not registered does nothing, while a null name raises.
    Game::VirtualInputRegistry::RemoveAxis("NeverThere"_ms);
    EXPECT_EQ(RaisedBy([] { Game::VirtualInputRegistry::RemoveAxis(nullptr); }), "System.ArgumentNullException");
    EXPECT_EQ(RaisedBy([] { Game::VirtualInputRegistry::GetButtonDown(nullptr); }), "System.ArgumentNullException");

    // The pointer's parts are set one by one. The untouched y stays 0.
    Game::VirtualInputRegistry::SetPointerX(3.0f);
    Game::VirtualInputRegistry::SetPointerZ(-2.0f);
    const QE::Vector3 pointer = Game::VirtualInputRegistry::PointerPosition();
    EXPECT_EQ(pointer.x, 3.0f);
    EXPECT_EQ(pointer.y, 0.0f);
    EXPECT_EQ(pointer.z, -2.0f);
}

TEST_F(VirtualInputScene, ASecondRegistrationLogsAndKeepsTheFirst)
{
    auto first = QE::New<Game::VirtualAxisState>();
    first->ConstructNamed("Twice"_ms, false);
    auto second = QE::New<Game::VirtualAxisState>();
    second->ConstructFollowing("Twice"_ms);
    // The entry under a name is the first one added. The second call does not raise: it leaves the
    // first in place and logs one line with the name.
    Game::VirtualInputRegistry::AddAxis(first);
    Game::VirtualInputRegistry::AddAxis(second);
    EXPECT_EQ(Game::VirtualInputRegistry::FindAxis("Twice"_ms), first);
    ASSERT_EQ(LogLines().size(), 1u);
    EXPECT_NE(LogLines()[0].find("Twice"), std::string::npos) << LogLines()[0];
    auto button = QE::New<Game::VirtualButtonState>();
    button->ConstructFollowing("TwiceButton"_ms);
    Game::VirtualInputRegistry::AddButton(button);
    // Adding the very same object again also counts as a duplicate and brings the log to two
    // lines.
    Game::VirtualInputRegistry::AddButton(button);
    EXPECT_EQ(LogLines().size(), 2u);
    // A null axis raises NullReferenceException, unlike a null name in RemoveAxis, which raises
    // ArgumentNullException.
    EXPECT_EQ(RaisedBy([] { Game::VirtualInputRegistry::AddAxis(nullptr); }), "System.NullReferenceException");
    // The registry is static, so these entries would otherwise still be there for later tests.
    Game::VirtualInputRegistry::RemoveAxis("Twice"_ms);
    Game::VirtualInputRegistry::RemoveButton("TwiceButton"_ms);
}

TEST_F(VirtualInputScene, OnlyModesZeroAndOneSwitchAndTheDeviceBackEndRefusesToBeDriven)
{
    tollan::String* name = "Jump"_ms;
    Game::VirtualInputRegistry::SelectBackend(2);
    // Pressing works on the touch back end and raises on the device one, so success here proves
    // that mode 2 did not switch.
    Game::VirtualInputRegistry::PressButton("StillTouch"_ms);
    EXPECT_TRUE(Game::VirtualInputRegistry::ButtonExists("StillTouch"_ms)) << "mode 2 changes nothing";
    Game::VirtualInputRegistry::RemoveButton("StillTouch"_ms);

    Game::VirtualInputRegistry::SelectBackend(0);
    // All the calls that would set a button or an axis. The device back end only reads, so each of
    // them has to raise.
    const std::function<void()> drives[] = {
        [&] { Game::VirtualInputRegistry::PressButton(name); },   [&] { Game::VirtualInputRegistry::ReleaseButton(name); },
        [&] { Game::VirtualInputRegistry::PushAxisPositive(name); }, [&] { Game::VirtualInputRegistry::PushAxisNegative(name); },
        [&] { Game::VirtualInputRegistry::CentreAxis(name); },    [&] { Game::VirtualInputRegistry::SetAxisValue(name, 1.0f); }};
    for (const auto& drive : drives)
        EXPECT_EQ(RaisedBy(drive), "System.InvalidOperationException");
    // The refused press left no entry behind, yet the reads below still answer for the same name.
    EXPECT_FALSE(Game::VirtualInputRegistry::ButtonExists(name));
    // The device back end answers from the engine's own buttons.
    SetKey(kSpace, true);
    RunFrame([&] {
        EXPECT_TRUE(Game::VirtualInputRegistry::GetButton(name));
        EXPECT_TRUE(Game::VirtualInputRegistry::GetButtonDown(name));
    });
    SetKey(kSpace, false);
}
