// Time, Input, Random and Debug bindings reached by their full texts: each family's checks, messages and
// defaults as tables, indices at their edges, the random generator from a fixed seed, and the log flags.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Shell/MonotonicClock.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Core/Utilities/GlobalRandom.h"
#include "Runtime/Loading/Settings/BuildSettings.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Scripting/Core/NativeOfWrapper.h"
#include "Runtime/Scripting/Bindings/Tests/BindingTestSupport.h"
#include "Runtime/Scripting/Bindings/Tests/ServiceBindingsFixture.h"
#include "Runtime/Scripting/Core/ScriptingArrays.h"
#include "Runtime/Scripting/Core/ScriptingObjectBridge.h"
#include "Runtime/ShellGlue/Services/InputSources.h"

using namespace BindingTests;

namespace
{
// Looks up native functions by their managed signature text, calls them directly and compares what
// they return, raise or log with the state behind them. The tests run on a fake clock that starts
// at 10 seconds and moves when a test changes gNow, so elapsed times are exact. Managers are
// installed in the test bodies rather than in SetUp, which lets a test first call a binding while
// its slot is empty. Touches, controllers and acceleration are set through free functions instead,
// and are put back afterwards. Steps within a test form a sequence: later expectations depend on
// earlier presses, scales and random draws.
double gNow = 0.0;
// The clock source is installed as a plain function pointer, so the fake time has to live at file
// level and not in the fixture.
double Now()
{
    return gNow;
}

using FloatGetter = float();
using IntCall = ScriptingBool(int32_t);
using StringBoolCall = ScriptingBool(ScriptingStringPtr);
using StringFloatCall = float(ScriptingStringPtr);

// Replaces the clock for the length of a test and clears the touches and controllers that a test
// may have published. The clock must be in place before a TimeManager is reset, because realtime
// since startup is counted from that reading: a reset at 10 read at 12 gives 2.
class TimeAndInputBindings : public ServiceBindingsFixture
{
protected:
    // The base set-up goes first because it registers the internal calls that the tests look up.
    // Setting gNow again here keeps one test's clock steps from shifting the start of the next.
    void SetUp() override
    {
        ServiceBindingsFixture::SetUp();
        SetMonotonicClockSource(&Now);
        gNow = 10.0;
    }
    // Undoes the process-wide state first, then lets the base class empty the filled manager
    // slots. A test that sets other global state, such as the last acceleration, has to restore it
    // itself.
    void TearDown() override
    {
        SetMonotonicClockSource(nullptr);
        PublishTouches(nullptr, 0);
        SetConnectedControllers({});
        ServiceBindingsFixture::TearDown();
    }
};
} // namespace

// Runs in three stages: reads with an empty slot, reads after a known run of frames, then a series
// of writes to the time scale. The second and third stages share one TimeManager.
TEST_F(TimeAndInputBindings, TimeReadsTheTimeManagerAndRefusesScalesOutsideTheRange)
{
    // These all return float and can share one loop; the frame count returns an int32_t and is
    // checked separately. The clock already stands at 10 here, so a realtime of 0 comes from the
    // empty slot and not from the clock.
    const char* getters[] = {"get_time()", "get_deltaTime()", "get_unscaledTime()", "get_unscaledDeltaTime()",
                             "get_fixedDeltaTime()", "get_smoothDeltaTime()", "get_timeScale()",
                             "get_realtimeSinceStartup()"};
    // Without a time manager every clock reads 0.
    for (const char* getter : getters)
        EXPECT_EQ(Binding<FloatGetter>((std::string("QuarnEngine.Time::") + getter).c_str())(), 0.0f) << getter;
    EXPECT_EQ(Binding<int32_t()>("QuarnEngine.Time::get_frameCount()")(), 0);

    TimeManager* time = InstallManager<TimeManager>(kTimeManagerSlot);
    time->ResetTime();
    // The clock moves before Update, so each of the four frames sees a step of 0.25 and the last
    // frame falls at 11.
    for (int frame = 0; frame < 4; ++frame)
    {
        gNow += 0.25;
        time->Update();
    }
    time->SetTimeScale(0.5f);
    // This second passes without an Update. It separates the values frozen at the last frame from
    // get_realtimeSinceStartup, which reads the clock when called: 12 - 10 = 2, not the 1 second
    // of the last frame.
    gNow += 1.0;
    // Rows with a literal fix the value itself, while rows that ask the manager check that the
    // binding passes on the right one of several similar values. The comparison is exact, so
    // doubles are narrowed to float here as the float getters must do.
    const struct
    {
        const char* getter;
        float expected;
    } reads[] = {
        {"get_time()", float(time->GetCurTime())},
        {"get_deltaTime()", time->GetDeltaTime()},
        {"get_unscaledTime()", float(time->GetRealtimeThisFrame())},
        {"get_unscaledDeltaTime()", float(time->GetUnscaledDeltaTime())},
        {"get_fixedDeltaTime()", 0.02f},
        {"get_smoothDeltaTime()", time->GetActiveTime().smoothDeltaTime},
        {"get_timeScale()", 0.5f},
        {"get_realtimeSinceStartup()", 2.0f},
    };
    for (const auto& r : reads)
        EXPECT_EQ(Binding<FloatGetter>((std::string("QuarnEngine.Time::") + r.getter).c_str())(), r.expected) << r.getter;
    EXPECT_EQ(Binding<int32_t()>("QuarnEngine.Time::get_frameCount()")(), time->GetFrameCount());
    // Without this the comparison above would also pass if both sides stayed at 0.
    EXPECT_GT(time->GetFrameCount(), 0);

    auto* setScale = Binding<void(float)>("QuarnEngine.Time::set_timeScale(System.Single)");
    const char* rangeError = "Time.timeScale is out of range. Needs to be between 0 and 100.";
    // The rows run in order on one manager, and kept is the scale in force after the write. A
    // refused value leaves the previous one: 100.5 follows 0, so 0 stays. The closing 3 shows that
    // refusals do not block a later valid write.
    const struct
    {
        float value;
        float kept;
    } scales[] = {
        {100.0f, 100.0f}, {0.0f, 0.0f}, {100.5f, 0.0f}, {-0.001f, 0.0f},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f}, {std::numeric_limits<float>::infinity(), 0.0f},
        {3.0f, 3.0f},
    };
    for (const auto& s : scales)
    {
        // Cleared per row, so that the count below covers this write alone and not the errors of
        // earlier rows.
        ScriptingTests::ClearLoggedEntries();
        setScale(s.value);
        EXPECT_EQ(time->GetTimeScale(), s.kept) << s.value;
        // Written as a negated range test so that NaN counts as refused. Comparisons with NaN are
        // false, so a test for value < 0 or value > 100 would let it through.
        const bool refused = !(s.value >= 0.0f && s.value <= 100.0f);
        EXPECT_EQ(CountLoggedExactly(rangeError, 1), refused ? 1 : 0) << s.value;
    }
}

// Separates two outcomes: a code within the range that is not pressed reads 0, and a code outside
// it raises. Key codes run up to 569 and mouse buttons from 0 to 6, so 570 and 7 are the first
// refused values above.
TEST_F(TimeAndInputBindings, KeysAndMouseButtonsAreCheckedBeforeTheStateIsRead)
{
    const Raised invalidKey{"System.ArgumentException", "Invalid KeyCode enum."};
    const Raised invalidButton{"System.ArgumentException", "Invalid mouse button index."};
    // Without an input manager valid codes read false.
    EXPECT_EQ(Binding<IntCall>("QuarnEngine.Input::GetKeyInt(QuarnEngine.KeyCode)")(32), 0);

    // The order of the following calls builds the state for the table. Keys set before
    // InputEndFrame lose their "down" flag, and those set after it keep theirs; 32 is therefore
    // held but reads 0 from GetKeyDownInt.
    InputManager* input = InstallManager<InputManager>(kInputManagerSlot);
    input->SetKeyState(32, true);  // held, pressed this frame
    input->SetKeyState(569, true);
    input->InputEndFrame();        // 569 stays held, its press is over
    input->SetKeyState(97, true);
    // A press and release within one frame must not be lost: both GetKeyInt and GetKeyDownInt
    // still read 1 for 97, although the key is already up.
    input->SetKeyState(97, false); // pressed and released this frame
    // Mouse buttons share the key state, with button n at code 323 + n. Buttons 0 and 6 are the
    // two ends of the valid range.
    input->SetKeyState(323, true); // mouse button 0
    input->SetKeyState(329, true); // mouse button 6

    const struct
    {
        const char* binding;
        int32_t argument;
        ScriptingBool expected;
        Raised raised;
    } cases[] = {
        {"QuarnEngine.Input::GetKeyInt(QuarnEngine.KeyCode)", 32, 1, {}},
        {"QuarnEngine.Input::GetKeyInt(QuarnEngine.KeyCode)", 569, 1, {}},
        {"QuarnEngine.Input::GetKeyInt(QuarnEngine.KeyCode)", 97, 1, {}},
        {"QuarnEngine.Input::GetKeyInt(QuarnEngine.KeyCode)", 0, 0, {}},
        {"QuarnEngine.Input::GetKeyInt(QuarnEngine.KeyCode)", 1, 0, {}},
        {"QuarnEngine.Input::GetKeyInt(QuarnEngine.KeyCode)", 570, 0, invalidKey},
        {"QuarnEngine.Input::GetKeyInt(QuarnEngine.KeyCode)", -1, 0, invalidKey},
        {"QuarnEngine.Input::GetKeyInt(QuarnEngine.KeyCode)", INT_MAX, 0, invalidKey},
        {"QuarnEngine.Input::GetKeyInt(QuarnEngine.KeyCode)", INT_MIN, 0, invalidKey},
        {"QuarnEngine.Input::GetKeyDownInt(QuarnEngine.KeyCode)", 32, 0, {}},
        {"QuarnEngine.Input::GetKeyDownInt(QuarnEngine.KeyCode)", 97, 1, {}},
        {"QuarnEngine.Input::GetKeyDownInt(QuarnEngine.KeyCode)", 0, 0, {}},
        {"QuarnEngine.Input::GetKeyDownInt(QuarnEngine.KeyCode)", 570, 0, invalidKey},
        {"QuarnEngine.Input::GetMouseButton(System.Int32)", 0, 1, {}},
        {"QuarnEngine.Input::GetMouseButton(System.Int32)", 6, 1, {}},
        {"QuarnEngine.Input::GetMouseButton(System.Int32)", 1, 0, {}},
        {"QuarnEngine.Input::GetMouseButton(System.Int32)", 7, 0, invalidButton},
        {"QuarnEngine.Input::GetMouseButton(System.Int32)", -1, 0, invalidButton},
        {"QuarnEngine.Input::GetMouseButton(System.Int32)", INT_MAX, 0, invalidButton},
        {"QuarnEngine.Input::GetMouseButtonDown(System.Int32)", 0, 1, {}},
        {"QuarnEngine.Input::GetMouseButtonDown(System.Int32)", 7, 0, invalidButton},
        {"QuarnEngine.Input::GetMouseButtonUp(System.Int32)", 0, 0, {}},
        {"QuarnEngine.Input::GetMouseButtonUp(System.Int32)", -1, 0, invalidButton},
    };
    // The binding is looked up again for every row, since the rows mix several functions that
    // share one signature.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.binding) + " " + std::to_string(c.argument));
        auto* call = Binding<IntCall>(c.binding);
        // Starts at a value that is neither 0 nor 1, so a call that leaves the result unset cannot
        // pass as a false. The result is compared just for rows that expect no exception, because
        // a raising call has no result to compare.
        ScriptingBool result = 0xAA;
        EXPECT_EQ(RaisedBy([&] { result = call(c.argument); }), c.raised);
        if (c.raised.className.empty())
        {
            EXPECT_EQ(result, c.expected);
        }
    }
    // The table saw GetMouseButtonUp(0) read 0 while the button was held; the release in the
    // current frame turns it to 1.
    input->SetKeyState(323, false);
    EXPECT_EQ(Binding<IntCall>("QuarnEngine.Input::GetMouseButtonUp(System.Int32)")(0), 1);
}

// Unknown key names raise, while unknown axis and button names read as 0. The test keeps both
// behaviours apart, and also covers the input properties that go straight to the manager.
TEST_F(TimeAndInputBindings, KeyNamesAxesAndButtonsGoByNameAndNullNamesFindNothing)
{
    InputManager* input = InstallManager<InputManager>(kInputManagerSlot);
    // No InputEndFrame follows in this test, so the space key stays "pressed this frame" for both
    // the key lookup and the button lookup further down.
    input->SetKeyState(32, true);
    auto* keyDown = Binding<StringBoolCall>("QuarnEngine.Input::GetKeyDownString(System.String)");
    // Key names are case-sensitive: "space" is found and "Space" raises. A null name gives the
    // same message as an empty one, with nothing between the two spaces.
    const struct
    {
        ScriptingStringPtr name;
        ScriptingBool expected;
        Raised raised;
    } names[] = {
        {CreateScriptingString("space"), 1, {}},
        {CreateScriptingString("a"), 0, {}},
        {CreateScriptingString("Space"), 0, {"System.ArgumentException", "Input Key named: Space is unknown"}},
        {CreateScriptingString(""), 0, {"System.ArgumentException", "Input Key named:  is unknown"}},
        {nullptr, 0, {"System.ArgumentException", "Input Key named:  is unknown"}},
    };
    for (const auto& n : names)
    {
        ScriptingBool result = 0xAA;
        // The assignment stands inside the lambda so that a raised exception is captured by
        // RaisedBy and the loop goes on with the next name.
        EXPECT_EQ(RaisedBy([&] { result = keyDown(n.name); }), n.raised) << ScriptingStringToUTF8(n.name);
        if (n.raised.className.empty())
        {
            EXPECT_EQ(result, n.expected) << ScriptingStringToUTF8(n.name);
        }
    }

    // The space key is the positive button of the default "Jump" axis.
    for (const char* name : {"Jump", "Horizontal", "NoSuchAxis"})
    {
        // One flag serves as the expected value for both held and pressed: Jump gives 1, the other
        // two give 0.
        const bool jump = std::string(name) == "Jump";
        ScriptingStringPtr text = CreateScriptingString(name);
        EXPECT_EQ(Binding<StringBoolCall>("QuarnEngine.Input::GetButton(System.String)")(text), jump) << name;
        EXPECT_EQ(Binding<StringBoolCall>("QuarnEngine.Input::GetButtonDown(System.String)")(text), jump) << name;
        EXPECT_EQ(Binding<StringBoolCall>("QuarnEngine.Input::GetButtonUp(System.String)")(text), 0) << name;
        // Axis values are compared with the manager's own answer for the same name, so this checks
        // the passing of the name and not the axis arithmetic.
        EXPECT_EQ(Binding<StringFloatCall>("QuarnEngine.Input::GetAxis(System.String)")(text), input->GetAxis(name));
        EXPECT_EQ(Binding<StringFloatCall>("QuarnEngine.Input::GetAxisRaw(System.String)")(text), input->GetAxisRaw(name));
    }
    EXPECT_EQ(Binding<StringBoolCall>("QuarnEngine.Input::GetButton(System.String)")(nullptr), 0);
    EXPECT_EQ(Binding<StringFloatCall>("QuarnEngine.Input::GetAxis(System.String)")(nullptr), 0.0f);

    // The mouse, the composition state and the touch switches.
    input->GetMousePosition()[0] = 12.0f;
    input->GetMousePosition()[1] = 34.0f;
    // Elements 2 and 3 of the mouse delta hold the scroll amounts, which the scroll binding
    // returns as x and y.
    input->GetMouseDelta()[2] = 1.5f;
    input->GetMouseDelta()[3] = -2.5f;
    // Starts with 9 in z so that the expected 0 proves that the binding writes the third component
    // too.
    Vector3f position{9.0f, 9.0f, 9.0f};
    Binding<void(Vector3f*)>("QuarnEngine.Input::INTERNAL_get_mousePosition(QuarnEngine.Vector3&)")(&position);
    EXPECT_EQ(position, (Vector3f{12.0f, 34.0f, 0.0f}));
    Vector2f scroll;
    Binding<void(Vector2f*)>("QuarnEngine.Input::INTERNAL_get_mouseScrollDelta(QuarnEngine.Vector2&)")(&scroll);
    EXPECT_EQ(scroll, (Vector2f{1.5f, -2.5f}));
    EXPECT_EQ(Binding<ScriptingBool()>("QuarnEngine.Input::get_mousePresent()")(), 0);
    Binding<void(ScriptingBool)>("QuarnEngine.Input::set_simulateMouseWithTouches(System.Boolean)")(0);
    EXPECT_EQ(Binding<ScriptingBool()>("QuarnEngine.Input::get_simulateMouseWithTouches()")(), 0);
    // Any non-zero managed bool has to be stored as true and read back as 1; passing 2 would show
    // up if the raw byte were kept.
    Binding<void(ScriptingBool)>("QuarnEngine.Input::set_simulateMouseWithTouches(System.Boolean)")(2);
    EXPECT_EQ(Binding<ScriptingBool()>("QuarnEngine.Input::get_simulateMouseWithTouches()")(), 1);
    Binding<void(int32_t)>("QuarnEngine.Input::set_imeCompositionMode(QuarnEngine.IMECompositionMode)")(2);
    EXPECT_EQ(input->GetIMECompositionMode(), 2);
    const Vector2f cursor{3.0f, 4.0f};
    Binding<void(const Vector2f*)>("QuarnEngine.Input::INTERNAL_set_compositionCursorPos(QuarnEngine.Vector2&)")(&cursor);
    EXPECT_EQ(input->GetCompositionCursorPos()[1], 4.0f);
    input->SetCompositionString("kana");
    EXPECT_EQ(ScriptingStringToUTF8(Binding<ScriptingStringPtr()>("QuarnEngine.Input::get_compositionString()")()), "kana");
    Binding<void(ScriptingBool)>("QuarnEngine.Input::set_multiTouchEnabled(System.Boolean)")(1);
    EXPECT_EQ(Binding<ScriptingBool()>("QuarnEngine.Input::get_multiTouchEnabled()")(), 1);
    Binding<void(ScriptingBool)>("QuarnEngine.Input::set_multiTouchEnabled(System.Boolean)")(0);
    EXPECT_EQ(Binding<int32_t()>("QuarnEngine.Input::mainGyroIndex_Internal()")(), 0);
    // The gyroscope switch is read back through a free function rather than the input manager, so
    // it is switched off again here and not left to the fixture.
    Binding<void(int32_t, ScriptingBool)>("QuarnEngine.Gyroscope::setEnabled_Internal(System.Int32,System.Boolean)")(0, 1);
    EXPECT_TRUE(IsGyroEnabled(0));
    Binding<void(int32_t, ScriptingBool)>("QuarnEngine.Gyroscope::setEnabled_Internal(System.Int32,System.Boolean)")(0, 0);
    EXPECT_FALSE(IsGyroEnabled(0));
}

// Needs no input manager: touches, controllers and acceleration come from the free functions that
// publish them. Valid touch indices run from 0 to the count minus 1, so with no touches even index
// 0 is refused.
TEST_F(TimeAndInputBindings, TouchesAreCopiedWithinTheCountAndControllersComeAsAnArray)
{
    auto* getTouch = Binding<void(int32_t, TouchRecord*)>("QuarnEngine.Input::GetTouch(System.Int32)");
    auto* touchCount = Binding<int32_t()>("QuarnEngine.Input::get_touchCount()");
    const Raised outOfBounds{"System.ArgumentException", "Index out of bounds."};
    TouchRecord record{};
    EXPECT_EQ(touchCount(), 0);
    EXPECT_EQ(RaisedBy([&] { getTouch(0, &record); }), outOfBounds);

    // The two records differ in finger id, and the second also has a position and tap count, so a
    // read of index 1 cannot be mistaken for index 0.
    TouchRecord touches[2] = {};
    touches[0].fingerId = 3;
    touches[1].fingerId = 8;
    touches[1].position[0] = 100.0f;
    touches[1].tapCount = 2;
    PublishTouches(touches, 2);
    EXPECT_EQ(touchCount(), 2);
    for (int32_t index : {-1, 2, INT_MAX, INT_MIN})
    {
        // A marker id that no published touch has. If a refused call wrote to the record before
        // checking the index, the marker would be gone.
        record.fingerId = -7;
        EXPECT_EQ(RaisedBy([&] { getTouch(index, &record); }), outOfBounds) << index;
        EXPECT_EQ(record.fingerId, -7) << "nothing is written for a refused index";
    }
    EXPECT_EQ(RaisedBy([&] { getTouch(1, &record); }), Raised{});
    EXPECT_EQ(record.fingerId, 8);
    EXPECT_EQ(record.position[0], 100.0f);
    EXPECT_EQ(record.tapCount, 2);

    auto* joystickNames = Binding<ScriptingArrayPtr()>("QuarnEngine.Input::GetJoystickNames()");
    ScriptingArrayPtr none = joystickNames();
    ASSERT_NE(none, nullptr) << "no controllers give an empty array";
    EXPECT_EQ(GetScriptingArrayLength(none), 0);
    // The second name is longer than the binding passes on: 300 characters come back as the first
    // 127.
    SetConnectedControllers({"Pad A", std::string(300, 'x')});
    ScriptingArrayPtr names = joystickNames();
    // Stops the test on a wrong length, because the element reads below use indices 0 and 1.
    ASSERT_EQ(GetScriptingArrayLength(names), 2);
    EXPECT_EQ(ScriptingStringToUTF8(reinterpret_cast<ScriptingStringPtr>(GetScriptingArrayObjectElement(names, 0))), "Pad A");
    EXPECT_EQ(ScriptingStringToUTF8(reinterpret_cast<ScriptingStringPtr>(GetScriptingArrayObjectElement(names, 1))),
              std::string(127, 'x'));

    float sample[3] = {0.1f, -0.2f, 0.3f};
    SetLastAcceleration(sample);
    Vector3f acceleration;
    Binding<void(Vector3f*)>("QuarnEngine.Input::INTERNAL_get_acceleration(QuarnEngine.Vector3&)")(&acceleration);
    EXPECT_EQ(acceleration, (Vector3f{0.1f, -0.2f, 0.3f}));
    // TearDown does not reset the acceleration, so the test puts it back to zero itself.
    const float zero[3] = {};
    SetLastAcceleration(zero);
}

// Recomputes every draw next to the binding and compares exactly, which also pins how many draws a
// call takes. One draw too many or too few on either side puts the remaining comparisons out of
// step.
TEST_F(TimeAndInputBindings, RandomNumbersFollowTheGeneratorFromAFixedSeed)
{
    auto* range = Binding<float(float, float)>("QuarnEngine.Random::Range(System.Single,System.Single)");
    auto* rangeInt = Binding<int32_t(int32_t, int32_t)>("QuarnEngine.Random::RandomRangeInt(System.Int32,System.Int32)");

    // The generator written out from its definition: seeded words, then xorshift steps.
    uint32_t x = 1234u, y = x * 1812433253u + 1u, z = y * 1812433253u + 1u, w = z * 1812433253u + 1u;
    // Advances the local copy by one draw. The words shift down before w is replaced, so z
    // receives the old w and the returned value is the new one.
    auto step = [&] {
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    };
    // The global state must get the same seed as x above, before the first call to a range
    // binding.
    SeedRandomState(GetGlobalRandomState(), 1234u);
    for (int i = 0; i < 200; ++i)
    {
        // The low 23 bits become a fraction f between 0 and 1. It weighs the minimum, not the
        // maximum: f = 0.25 gives 0.25 * -3 + 0.75 * 5 = 3, and f = 0 gives 5.
        const float f = float(step() & 0x7FFFFFu) * 1.1920930e-7f;
        const float value = range(-3.0f, 5.0f);
        ASSERT_EQ(value, f * -3.0f + (1.0f - f) * 5.0f) << i;
        ASSERT_GE(value, -3.0f);
        ASSERT_LE(value, 5.0f);
    }
    // Equal float bounds still advance the generator; equal integer bounds do not.
    EXPECT_EQ(range(2.0f, 2.0f), 2.0f);
    // Accounts for the draw that range(2, 2) took. The two integer calls below have no matching
    // step because equal integer bounds return at once.
    step();
    EXPECT_EQ(rangeInt(7, 7), 7);
    EXPECT_EQ(rangeInt(INT_MIN, INT_MIN), INT_MIN);
    // Equal bounds are left out, since they take no draw and would make the modulus below zero.
    // The extreme pairs have a span of 4294967295, which fits in uint32_t but not in int32_t.
    const struct
    {
        int32_t min;
        int32_t max;
    } bounds[] = {{0, 1}, {10, 0}, {-5, 5}, {0, 10}, {INT_MIN, INT_MAX}, {INT_MAX, INT_MIN}, {-1, INT_MAX}};
    for (const auto& b : bounds)
        for (int i = 0; i < 50; ++i)
        {
            const uint32_t draw = step();
            int32_t expected;
            // The first bound is included and the second is not, whichever is larger. With a draw
            // of 17, bounds -5 and 5 give -5 + 17 % 10 = 2, and bounds 10 and 0 give 10 - 17 % 10
            // = 3. Working in uint32_t avoids signed overflow for the extreme bounds.
            if (b.min < b.max)
                expected = int32_t(uint32_t(b.min) + draw % (uint32_t(b.max) - uint32_t(b.min)));
            else
                expected = int32_t(uint32_t(b.min) - draw % (uint32_t(b.min) - uint32_t(b.max)));
            const int32_t value = rangeInt(b.min, b.max);
            ASSERT_EQ(value, expected) << b.min << ".." << b.max;
            if (b.min < b.max)
                ASSERT_TRUE(value >= b.min && value < b.max) << value;
            else
                ASSERT_TRUE(value > b.max && value <= b.min) << value;
        }
    SeedRandomState(GetGlobalRandomState(), 99u);
    // The upper bound is excluded, so 0 to 1 has a single possible result whatever the draw is.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(rangeInt(0, 1), 0);
}

// Covers the log bindings from call to captured entry, then the debug build flag and a line
// drawing call.
TEST_F(TimeAndInputBindings, ScriptLogsCarryTheFlagsOfTheirLogTypeAndTheContextsID)
{
    auto* log = Binding<void(int32_t, ScriptingStringPtr, ScriptingObjectPtr)>(
        "QuarnEngine.DebugLogHandler::Internal_Log(QuarnEngine.LogType,System.String,QuarnEngine.Object)");
    ScriptingObjectPtr context = NewScriptingObject(Image().gameObject);
    // Gives the wrapper a recognisable id. The log entry should carry this number, and a null
    // context should give 0.
    SetInstanceIDOnScriptingWrapper(context, 4242);
    // Log types 7 and -1 lie outside the run 0 to 4 and get the same flags as type 1.
    const struct
    {
        int32_t logType;
        int32_t flags;
    } types[] = {{0, 0x4100}, {1, 0x204000}, {2, 0x4200}, {3, 0x4400}, {4, 0x24000}, {7, 0x204000}, {-1, 0x204000}};
    for (const auto& t : types)
    {
        ScriptingTests::ClearLoggedEntries();
        log(t.logType, CreateScriptingString("from a script"), context);
        // Null text must arrive as an empty message and still produce an entry, so two entries are
        // expected per type.
        log(t.logType, nullptr, nullptr);
        const std::vector<ScriptingTests::LoggedEntry> entries = ScriptingTests::LoggedEntries();
        // Stops here on a wrong count, as the checks below index both entries.
        ASSERT_EQ(entries.size(), 2u) << t.logType;
        EXPECT_EQ(entries[0].message, "from a script");
        EXPECT_EQ(entries[0].mode, t.flags) << t.logType;
        EXPECT_EQ(entries[0].instanceID, 4242);
        EXPECT_EQ(entries[1].message, "");
        EXPECT_EQ(entries[1].instanceID, 0);
    }

    // An exception the managed handler passes on is logged as one exception entry for the context.
    ScriptingTests::ClearLoggedEntries();
    Binding<void(ScriptingExceptionPtr, ScriptingObjectPtr)>(
        "QuarnEngine.DebugLogHandler::Internal_LogException(System.Exception,QuarnEngine.Object)")(
        tollan::CreateCoreException("ArgumentException", "bad level"), context);
    // Counts entries that contain the text instead of matching the whole message, so anything
    // logged around it does not matter. Exactly one entry must hold it; a second would mean the
    // exception was logged twice.
    int exceptionEntries = 0;
    for (const ScriptingTests::LoggedEntry& entry : ScriptingTests::LoggedEntries())
        if (entry.message.find("bad level") != std::string::npos)
        {
            ++exceptionEntries;
            EXPECT_EQ(entry.instanceID, 4242);
        }
    EXPECT_EQ(exceptionEntries, 1);

    auto* isDebugBuild = Binding<ScriptingBool()>("QuarnEngine.Debug::get_isDebugBuild()");
    EXPECT_EQ(isDebugBuild(), 0) << "no build settings";
    BuildSettings* build = InstallManager<BuildSettings>(kBuildSettingsSlot);
    // The flag is changed on the installed object between calls, which shows that the binding
    // reads it afresh and keeps no copy.
    build->isDebugBuild = true;
    EXPECT_EQ(isDebugBuild(), 1);
    build->isDebugBuild = false;
    EXPECT_EQ(isDebugBuild(), 0);
    const Vector3f start, end;
    const float color[4] = {};
    // No result is checked; the call has to be found under this text and return with these
    // arguments.
    Binding<void(const Vector3f*, const Vector3f*, const float*, float, ScriptingBool)>(
        "QuarnEngine.Debug::INTERNAL_CALL_DrawLine(QuarnEngine.Vector3&,QuarnEngine.Vector3&,QuarnEngine.Color&,"
        "System.Single,System.Boolean)")(&start, &end, color, 1.0f, 1);
}

// On a worker thread the handler must return, or the join would not be reached. On the main thread
// it must end the process with code 1, which is tested in a child process.
TEST_F(TimeAndInputBindings, AnUnhandledExceptionStopsTheProcessOnlyOnTheMainThread)
{
    auto* handler = Binding<void()>("QuarnEngine.UnhandledExceptionHandler::NativeUnhandledExceptionHandler()");
    std::thread worker([&] { handler(); });
    worker.join();
    // This style runs the test again in a fresh process instead of continuing from a fork, which
    // matters because a thread has already been started here. The worker part above therefore runs
    // in the child as well.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            SetMainThreadID();
            handler();
            std::_Exit(0);
        },
        testing::ExitedWithCode(1), "");
}
