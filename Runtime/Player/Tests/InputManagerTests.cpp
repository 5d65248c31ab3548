// InputManager: the axis rules as a table of frames, key edges between frames, key names, and the stored
// layout (buttons as key names, the UI axes added to data of the first layout).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Platform/Shell/MonotonicClock.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Tests/StoredDataSupport.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
// Seconds on the fake clock that Now returns. No test sets it back, so it runs on from one test to
// the next.
double gNow = 0.0;
double Now()
{
    return gNow;
}

// Runs an InputManager on a clock the test controls, so that the length of a frame is known. Frame
// ends one input frame and starts the next, and Step also processes the new frame's input. The
// TimeManager is a fixture member that sits in its global slot for the length of a test.
class InputFrames : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The fake clock and the slot are in place before the first call on the time manager, so
        // the frame lengths come from gNow alone.
        SetMonotonicClockSource(&Now);
        SetManagerInSlot(kTimeManagerSlot, &time);
        time.ResetTime();
        // Two frames bring time out of its reset steps; every later frame is 0.02 s long.
        Frame();
        Frame();
    }
    void TearDown() override
    {
        // The slot holds the address of a fixture member, so it is cleared before the fixture is
        // destroyed and the address goes stale.
        SetManagerInSlot(kTimeManagerSlot, nullptr);
        SetMonotonicClockSource(nullptr);
    }

    void Frame()
    {
        // This ends the key edges of the finished frame. A test that must see an edge set since
        // the last frame therefore calls ProcessInput directly, because Step would end the edge
        // first.
        input.InputEndFrame();
        gNow += 0.02;
        time.Update();
    }
    void Step()
    {
        Frame();
        input.ProcessInput();
    }
    InputAxis& KeyboardHorizontal() { return input.GetAxes()[0]; }
    InputAxis& JoystickVertical() { return input.GetAxes()[10]; }

    TimeManager time{kMemBaseObject, kCreateObjectDefault};
    InputManager input{kMemBaseObject, kCreateObjectDefault};
};

TEST_F(InputFrames, KeyAxisRules)
{
    const int32_t right = KeyNameToKeyCode("right");
    const int32_t left = KeyNameToKeyCode("left");
    struct Case
    {
        const char* what;
        float start;
        bool holdRight;
        bool holdLeft;
        float value;
        float raw;
    };
    // A rate of 3 per second moves the value by 0.06 in a 0.02 s frame, so 0.5 falls to 0.44. A
    // step that would pass its limit stops there: 0.05 - 0.06 gives 0, and -0.99 - 0.06 gives -1.
    // The snap uses up its frame, ending at 0 and not at 0.06. The raw value ignores all this: 1
    // for right, -1 for left, 0 for both or neither.
    const Case cases[] = {
        {"one frame of right from rest", 0.0f, true, false, 0.06f, 1.0f},
        {"right against a negative value snaps to 0", -0.5f, true, false, 0.0f, 1.0f},
        {"both keys keep the value", 0.4f, true, true, 0.4f, 0.0f},
        {"release falls by gravity", 0.05f, false, false, 0.0f, 0.0f},
        {"gravity stops at 0, never below", 0.5f, false, false, 0.44f, 0.0f},
        {"left clamps at -1", -0.99f, false, true, -1.0f, -1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The reset comes before the start value is written, so that it cannot disturb it.
        input.ResetInput();
        KeyboardHorizontal().value = c.start;
        input.SetKeyState(right, c.holdRight);
        input.SetKeyState(left, c.holdLeft);
        Step();
        EXPECT_NEAR(KeyboardHorizontal().value, c.value, 1e-5f);
        EXPECT_EQ(KeyboardHorizontal().rawValue, c.raw);
    }
}

TEST_F(InputFrames, HoldingRightReachesOneInAboutAThirdOfASecond)
{
    input.SetKeyState(KeyNameToKeyCode("right"), true);
    int frames = 0;
    // The bound of 100 frames ends the loop even if the value never reaches 1.
    while (KeyboardHorizontal().value < 1.0f && frames < 100)
    {
        Step();
        ++frames;
    }
    // At 0.06 a frame, 16 frames give 0.96 and the 17th would give 1.02, which is clamped to 1.
    // That is 0.34 s.
    EXPECT_EQ(frames, 17);
    Step();
    EXPECT_EQ(input.GetAxis("Horizontal"), 1.0f);
}

TEST_F(InputFrames, TheLargestMagnitudeWinsAndTheFirstAxisWinsTies)
{
    struct Case
    {
        float keyboard;
        float joystick;
        float expected;
    };
    for (const Case& c : {Case{0.6f, -0.7f, -0.7f}, Case{0.7f, -0.7f, 0.7f}, Case{0.0f, 0.0f, 0.0f}})
    {
        // Axes 0 and 9 share the name "Horizontal", so GetAxis has to choose between them. The
        // values are written without a Step, which would recompute them from the keys and the
        // stick. In the first case -0.7 beats 0.6 and keeps its sign; in the second the magnitudes
        // tie and the keyboard axis, earlier in the list, wins.
        KeyboardHorizontal().value = c.keyboard;
        input.GetAxes()[9].value = c.joystick;
        EXPECT_EQ(input.GetAxis("Horizontal"), c.expected) << c.keyboard << " " << c.joystick;
    }
    EXPECT_EQ(input.GetAxis("No such axis"), 0.0f);
    EXPECT_FALSE(input.GetButton("No such axis"));
}

TEST_F(InputFrames, JoystickDeadZoneAndInversion)
{
    struct Case
    {
        float reading;
        float value;
    };
    // The dead zone is 0.19 and the rest is rescaled to start from 0: 0.1 lies inside and gives 0,
    // while 0.5 gives 0.31 / 0.81 = 0.3827, negated by the inversion. A reading of 2 is clamped to
    // -1, but rawValue keeps the unclamped -2.
    for (const Case& c : {Case{0.1f, 0.0f}, Case{0.5f, -(0.5f - 0.19f) / 0.81f}, Case{2.0f, -1.0f}})
    {
        input.SetJoystickPosition(1, 1, c.reading);
        Step();
        EXPECT_NEAR(JoystickVertical().value, c.value, 1e-5f) << c.reading;
        EXPECT_NEAR(JoystickVertical().rawValue, -c.reading, 1e-6f);
    }
    input.SetJoystickPosition(1, 1, 0.5f);
    Step();
    EXPECT_NEAR(input.GetAxisRaw("Vertical"), -0.3827f, 1e-4f) << "a joystick axis's raw reading is its value";
    // Positions outside the table read as 0, even straight after 1 was written to them.
    input.SetJoystickPosition(12, 0, 1.0f);
    input.SetJoystickPosition(0, 28, 1.0f);
    EXPECT_EQ(input.GetJoystickPosition(12, 0), 0.0f);
    EXPECT_EQ(input.GetJoystickPosition(0, 28), 0.0f);
}

TEST_F(InputFrames, MouseAxesReadTheirDeltaComponent)
{
    float* delta = input.GetMouseDelta();
    delta[0] = 10.0f;
    delta[1] = -20.0f;
    delta[2] = 3.0f;
    delta[3] = 4.0f;
    input.ProcessInput();
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 1.0f);
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse Y"), -2.0f);
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse ScrollWheel"), 0.4f) << "axis 2 reads the vertical scroll";
    // The scroll components are crossed: axis 2 took delta[3], and axis 3 takes delta[2], so 3
    // becomes 0.3 at a factor of 0.1. The axis is a copy, which leaves the manager's own list as
    // it was.
    InputAxis horizontalScroll = input.GetAxes()[8];
    horizontalScroll.axis = 3;
    horizontalScroll.Update(input, 0.02f);
    EXPECT_FLOAT_EQ(horizontalScroll.value, 0.3f);
}

TEST_F(InputFrames, APressAndReleaseBetweenFramesIsSeenForOneFrame)
{
    const int32_t space = KeyNameToKeyCode("space");
    input.SetKeyState(space, true);
    input.SetKeyState(space, false);
    // Both edges are set before this one call. GetKey still reports the key as held although it is
    // already up, so code that polls once a frame does not miss a quick tap.
    input.ProcessInput();
    EXPECT_TRUE(input.GetKeyDown(space));
    EXPECT_TRUE(input.GetKeyUp(space));
    EXPECT_TRUE(input.GetKey(space));
    EXPECT_TRUE(input.GetButtonDown("Jump"));
    Step();
    EXPECT_FALSE(input.GetKeyDown(space));
    EXPECT_FALSE(input.GetKeyUp(space));
    EXPECT_FALSE(input.GetKey(space));
}

TEST(KeyNames, NamesAndCodes)
{
    struct Case
    {
        const char* name;
        int32_t code;
    };
    // Names are case-sensitive, and an unknown or empty one gives 0. Numbered names are a base
    // plus an offset: joystick 11 button 19 is 350 + 20 * 10 + 19 = 569, and world 95 is 160 + 95
    // = 255.
    for (const Case& c : {Case{"%", 0}, Case{"A", 0}, Case{"a", 97}, Case{"joystick 11 button 19", 569},
                          Case{"mouse 0", 323}, Case{"joystick button 0", 330}, Case{"world 95", 255},
                          Case{"[+]", 270}, Case{"", 0}, Case{"undo", 322}})
        EXPECT_EQ(KeyNameToKeyCode(c.name), c.code) << c.name;
    // Codes above the table, below 0 or without a name give an empty string, not null. Code 37 is
    // the character "%", which has no entry in either direction.
    EXPECT_STREQ(KeyCodeToKeyName(600), "");
    EXPECT_STREQ(KeyCodeToKeyName(-1), "");
    EXPECT_STREQ(KeyCodeToKeyName(37), "");
    EXPECT_STREQ(KeyCodeToKeyName(284), "f3");
}

/// The stored form of an input manager of the first layout: the same axes, class version 1.
struct StoredInputManagerV1
{
    // The type string and the field name equal those of InputManager, so its reader takes this
    // data for its own older form.
    static const char* GetTypeString() { return "InputManager"; }
    InputManager::AxisList m_Axes;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(m_Axes, "m_Axes", TransferMetaFlags(0x0800));
    }
};

TEST(InputManagerStored, FirstLayoutDataGainsExactlyTheThreeUIAxes)
{
    InputManager source(kMemBaseObject, kCreateObjectDefault);
    StoredInputManagerV1 stored;
    // Four axes are stored, so a result of 7 means three were appended. The target starts with its
    // longer default list, which shows that the read replaces the list.
    stored.m_Axes.assign(source.GetAxes().begin(), source.GetAxes().begin() + 4);
    for (bool tolerant : {true, false})
    {
        InputManager target(kMemBaseObject, kCreateObjectDefault);
        ASSERT_TRUE(PlayerTests::ReadStored(stored, target, tolerant));
        const InputManager::AxisList& axes = target.GetAxes();
        ASSERT_EQ(axes.size(), tolerant ? 7u : 4u) << "only the tolerant read of old data appends";
        if (tolerant)
        {
            EXPECT_EQ(std::string(axes[4].GetName().c_str()), "Submit");
            EXPECT_EQ(std::string(axes[5].GetName().c_str()), "Submit");
            EXPECT_EQ(std::string(axes[6].GetName().c_str()), "Cancel");
        }
    }
}

TEST(InputManagerStored, ButtonsTravelAsKeyNamesAndComeBackAsCodes)
{
    InputManager source(kMemBaseObject, kCreateObjectDefault);
    source.GetAxes()[0].positiveButton = KeyNameToKeyCode("joystick 3 button 7");
    source.GetAxes()[0].altNegativeButton = 600; // no name: stored as "", read back as none
    InputManager copy(kMemBaseObject, kCreateObjectDefault);
    // Starting empty means that whatever the copy holds afterwards came through the stream.
    copy.GetAxes().clear();
    PlayerTests::CopyThroughStream(source, copy);
    ASSERT_EQ(copy.GetAxes().size(), source.GetAxes().size());
    for (size_t i = 0; i < copy.GetAxes().size(); ++i)
    {
        // The loop leaves out positiveButton and altNegativeButton, the two fields changed on axis
        // 0, which are checked after it.
        const InputAxis& a = source.GetAxes()[i];
        const InputAxis& b = copy.GetAxes()[i];
        EXPECT_EQ(b.GetName(), a.GetName());
        EXPECT_EQ(b.GetNameHash(), a.GetNameHash());
        EXPECT_EQ(b.negativeButton, a.negativeButton);
        EXPECT_EQ(b.altPositiveButton, a.altPositiveButton);
        EXPECT_EQ(b.type, a.type);
        EXPECT_EQ(b.sensitivity, a.sensitivity);
        EXPECT_EQ(b.invert, a.invert);
    }
    // Joystick 3 is the third block of 20 codes from 350, so button 7 is 397.
    EXPECT_EQ(copy.GetAxes()[0].positiveButton, 350 + 20 * 2 + 7);
    EXPECT_EQ(copy.GetAxes()[0].altNegativeButton, 0);
}
} // namespace
