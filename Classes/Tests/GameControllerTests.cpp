// The pads' poll: what each kind of controller reports to the input manager in one frame, pause presses on
// exactly one frame, the controllers' names, and the window's pads as controllers that keep their identity.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Classes/Input/GameControllerPoll.h"
#include "Platform/Display/WindowGamePads.h"
#include "Platform/Shell/GameControllers.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/ShellGlue/Services/InputSources.h"

namespace
{
// Gives each test its own input manager and a record of the controllers it registers. The tests
// drive the poll frame by frame and read results back through the manager, so what they check is
// what a game would see.
class GameControllerPoll : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The poll takes no arguments and the tests read `input`, so the manager has to be in its
        // slot before the first poll.
        SetManagerInSlot(kInputManagerSlot, &input);
        ResetJoystickPoll();
    }
    void TearDown() override
    {
        for (GameController* controller : connected)
            DisconnectGameController(controller);
        // An empty list takes away the window's pads, so a pad set by one test does not take
        // joystick 1 in the next.
        SetWindowGamePads({});
        SetManagerInSlot(kInputManagerSlot, nullptr);
    }
    // The order of calls sets the numbering: the first controller connected is joystick 1, the
    // second joystick 2.
    GameController& Connect(GameController& controller)
    {
        ConnectGameController(&controller);
        connected.push_back(&controller);
        return controller;
    }
    // "joystick 2 button 4" asks about one joystick, while "joystick button 4" is down when any
    // joystick holds that button.
    bool Key(const char* name) const { return input.GetKey(KeyNameToKeyCode(name)); }
    /// One frame's poll on a fresh frame of input.
    void Poll()
    {
        input.InputEndFrame();
        QuarnUpdateJoysticks();
    }

    InputManager input{kMemBaseObject, kCreateObjectDefault};
    std::vector<GameController*> connected;
};

// Both profile flags are set. A test that wants a basic pad clears `extendedGamepad` and leaves
// `gamepad` on.
GameController Extended(const char* vendor = "Pad")
{
    GameController controller;
    controller.extendedGamepad = true;
    controller.gamepad = true;
    controller.vendorName = vendor;
    return controller;
}

TEST_F(GameControllerPoll, EachProfileReportsItsSticksButtonsAndMotion)
{
    struct Axis
    {
        // Joysticks count from 1 here and axes from 0, unlike the index passed to
        // QuarnGetJoystickName, where 0 is joystick 1.
        int joystick, axis;
        float value;
    };
    struct KeyState
    {
        const char* name;
        bool down;
    };
    struct Case
    {
        const char* name;
        std::function<void(GameController& first, GameController& second)> setUp;
        std::vector<Axis> axes;
        std::vector<KeyState> keys;
    };
    // Buttons report twice, as an axis and as a key with the same number, and the two can differ:
    // a trigger at 0.5 that is not pressed reads 1.0 on axis 11 while key 11 stays up.
    const Case cases[] = {
        {"the left stick pushed up is a negative axis 1",
         [](GameController& first, GameController&) { first.elements.leftThumbstick[1] = 1.0f; },
         {{1, 1, -1.0f}, {1, 0, 0.0f}},
         {}},
        {"a half-pressed trigger is axis 1 and a released key",
         [](GameController& first, GameController&) { first.elements.rightTrigger = {0.5f, false}; },
         {{1, 11, 1.0f}},
         {{"joystick 1 button 11", false}, {"joystick button 11", false}}},
        {"motion after the buttons: gravity x takes axis 15",
         [](GameController& first, GameController&) {
             // Button X is held to show the overlap: gravity x replaces its value on axis 15,
             // which reads 0.25 and not 1.0, yet key 15 stays down.
             first.elements.buttonX = {1.0f, true};
             first.hasMotion = true;
             first.motion.gravity[0] = 0.25f;
             first.motion.attitude[3] = 0.5f;
         },
         {{1, 15, 0.25f}, {1, 27, 0.5f}},
         {{"joystick 1 button 15", true}}},
        {"a button of the second joystick is any joystick's",
         [](GameController&, GameController& second) { second.elements.dpadUp = {1.0f, true}; },
         {{2, 4, 1.0f}, {1, 4, 0.0f}},
         {{"joystick 2 button 4", true}, {"joystick 1 button 4", false}, {"joystick button 4", true}}},
        {"a basic pad's d-pad is its stick and it has no triggers",
         [](GameController& first, GameController&) {
             first.extendedGamepad = false;
             first.elements.dpadRight = {1.0f, true};
             first.elements.dpadDown = {1.0f, true};
             // Fully pressed on purpose: without the extended profile, axis 10 must still read 0
             // and key 10 stay up.
             first.elements.leftTrigger = {1.0f, true};
         },
         {{1, 0, 1.0f}, {1, 1, 1.0f}, {1, 5, 1.0f}, {1, 10, 0.0f}},
         {{"joystick 1 button 10", false}, {"joystick 1 button 5", true}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // All cases share one fixture, so input left by the previous case has to be cleared here.
        input.Reset();
        GameController first = Extended(), second = Extended();
        c.setUp(first, second);
        Connect(first);
        Connect(second);
        Poll();
        for (const Axis& axis : c.axes)
            EXPECT_FLOAT_EQ(input.GetJoystickPosition(axis.joystick, axis.axis), axis.value) << axis.joystick << "/" << axis.axis;
        for (const KeyState& key : c.keys)
            EXPECT_EQ(Key(key.name), key.down) << key.name;
        // Both controllers are locals of this loop pass, so they are unregistered before they go
        // out of scope. That also lets the next case start again at joystick 1, and clearing the
        // record keeps TearDown from disconnecting them again.
        DisconnectGameController(&first);
        DisconnectGameController(&second);
        connected.clear();
    }
}

TEST_F(GameControllerPoll, APausePressShowsOnExactlyOneFrameAndTwoCancel)
{
    GameController pad = Extended();
    Connect(pad);
    Poll(); // the poll installs the pause handler
    ASSERT_TRUE(pad.pausedHandler);
    pad.PressPause();
    Poll();
    EXPECT_TRUE(Key("joystick 1 button 0"));
    EXPECT_TRUE(Key("joystick button 0"));
    // No press came since the last poll, so button 0 must be up again.
    Poll();
    EXPECT_FALSE(Key("joystick 1 button 0"));
    // Two presses between polls leave the same result as none.
    pad.PressPause();
    pad.PressPause();
    Poll();
    EXPECT_FALSE(Key("joystick 1 button 0"));

    // A fifth controller has no pause slot.
    std::vector<GameController> more(4, Extended());
    // With `pad` still connected these are joysticks 2 to 5, so `more[3]` is the fifth. The vector
    // has its full size already, so the addresses registered here stay valid.
    for (GameController& controller : more)
        Connect(controller);
    Poll();
    more[3].PressPause();
    Poll();
    EXPECT_FALSE(Key("joystick 5 button 0"));
    EXPECT_FALSE(Key("joystick button 0"));
}

TEST_F(GameControllerPoll, NamesTellTheProfileTheConnectionAndTheVendor)
{
    GameController wireless = Extended("Acme");
    // Differs from the first pad only in its vendor name, so that name alone turns "wireless" into
    // "unknown".
    GameController forwarded = Extended("Forwarded Pad");
    GameController wired = Extended("Case");
    wired.extendedGamepad = false;
    wired.attachedToDevice = true;
    Connect(wireless);
    Connect(forwarded);
    Connect(wired);
    ASSERT_EQ(QuarnGetJoystickCount(), 3);
    const struct
    {
        int32_t index;
        int32_t size;
        std::string expected;
    } cases[] = {
        {0, 128, "[extended,wireless] joystick 1 by Acme"},
        {1, 128, "[extended,unknown] joystick 2 by Forwarded Pad"},
        {2, 128, "[basic,wired] joystick 3 by Case"},
        {0, 10, "[extended,"}, // cut, without a terminator
        {7, 128, "unknown"},
    };
    for (const auto& c : cases)
    {
        // One byte longer than the largest size passed, so the byte just past the limit can be
        // checked too.
        char buffer[129];
        // A filler other than zero tells a written terminator from an untouched byte.
        std::memset(buffer, 'z', sizeof(buffer));
        QuarnGetJoystickName(c.index, buffer, c.size);
        EXPECT_EQ(std::string(buffer, c.expected.size()), c.expected);
        // A name shorter than the size is terminated: "unknown" has 7 characters, so byte 7 is
        // zero. "[extended," fills all 10, so byte 10 must still be 'z'.
        EXPECT_EQ(buffer[c.expected.size()], c.expected.size() < size_t(c.size) ? '\0' : 'z') << c.expected;
    }

    // The engine's name list goes through the installed module.
    const JoystickServices services{&QuarnUpdateJoysticks, &QuarnGetJoystickCount, &QuarnGetJoystickName};
    SetJoystickServices(&services);
    std::vector<std::string> names;
    GetJoystickNames(names);
    // `services` is a local, so its pointer is withdrawn before the test returns.
    SetJoystickServices(nullptr);
    EXPECT_EQ(names, (std::vector<std::string>{cases[0].expected, cases[1].expected, cases[2].expected}));
}

TEST_F(GameControllerPoll, TheWindowsPadsAreControllersThatKeepTheirIdentityWhileConnected)
{
    WindowGamePad pad;
    pad.id = 7;
    pad.name = "Desk Pad";
    // The window's y axis grows downwards, while a controller's stick is positive upwards and
    // negated by the poll. Down at 0.5 must therefore come out as +0.5.
    pad.axes[kPadAxisLeftY] = 0.5f; // down
    pad.axes[kPadAxisRightTrigger] = 0.75f;
    SetWindowGamePads({pad});
    const std::vector<GameController*> first = GetGameControllers();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_TRUE(first[0]->extendedGamepad);
    EXPECT_EQ(first[0]->vendorName, "Desk Pad");
    Poll();
    EXPECT_FLOAT_EQ(input.GetJoystickPosition(1, 1), 0.5f) << "down on the pad is down for the engine";
    EXPECT_TRUE(Key("joystick 1 button 11")) << "past half way";

    // Start held over two frames presses pause once.
    pad.buttons[kPadButtonStart] = true;
    // The list holds copies, so a change to `pad` counts only once it is passed again.
    SetWindowGamePads({pad});
    Poll();
    EXPECT_TRUE(Key("joystick 1 button 0"));
    // Start is still held in the same list; only its going down counts as a press.
    Poll();
    EXPECT_FALSE(Key("joystick 1 button 0"));

    WindowGamePad other;
    other.id = 9;
    other.name = "Second";
    SetWindowGamePads({pad, other});
    const std::vector<GameController*> both = GetGameControllers();
    ASSERT_EQ(both.size(), 2u);
    // Compares addresses, not contents: the pad with id 7 keeps its controller object when the
    // list is replaced by a longer one.
    EXPECT_EQ(both[0], first[0]) << "the same controller while connected";
    SetWindowGamePads({other}); // the first goes: the second becomes joystick 1
    ASSERT_EQ(GetGameControllers().size(), 1u);
    EXPECT_EQ(GetGameControllers()[0]->vendorName, "Second");
}
} // namespace
