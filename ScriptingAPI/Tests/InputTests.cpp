// Input over published touches: the touch array in table order, GetTouch's bad indices, key codes outside
// the table, and the one cached gyroscope.
#include <gtest/gtest.h>

#include <climits>

#include "Platform/Tollan/Array.h"
#include "Runtime/ShellGlue/Services/InputSources.h"
#include "ScriptingAPI/QuarnEngine.h"
#include "ScriptingAPI/Tests/EngineApiTestSupport.h"

namespace
{
using QuarnEngine::Input;
using QuarnEngine::Touch;

// Feeds touch records in through the native publishing call and reads them back through the
// managed Input members, then probes indices and key codes that must raise. The published table
// outlives the call that sets it, so tear-down publishes an empty one to keep fingers from one
// test out of the next.
class InputTest : public ::testing::Test
{
protected:
    void SetUp() override { EngineApiTests::StartEngineApi(); }
    void TearDown() override { PublishTouches(nullptr, 0); }
};

TEST_F(InputTest, ThreeFingersGiveThreeTouchesInTableOrder)
{
    // Fields get values that differ by index, and type counts down while phase counts up, so a
    // swapped field or a changed order shows. The raw position is -1 so that it can't pass for the
    // position.
    TouchRecord records[3] = {};
    for (int i = 0; i < 3; ++i)
    {
        records[i].fingerId = 10 + i;
        records[i].position[0] = float(i) * 100.0f;
        records[i].phase = i;
        records[i].azimuthAngle = 0.5f * float(i);
        records[i].rawPosition[0] = -1.0f;
        records[i].tapCount = i + 1;
        records[i].type = 2 - i;
    }
    PublishTouches(records, 3);
    tollan::Array* touches = Input::get_touches().Get();
    ASSERT_EQ(tollan::GetArrayLength(touches), 3);
    for (int i = 0; i < 3; ++i)
    {
        const Touch* touch = static_cast<const Touch*>(tollan::GetArrayElementAddress(touches, i));
        EXPECT_EQ(touch->m_FingerId, 10 + i);
        EXPECT_SAME_FLOAT(touch->m_Position.x, float(i) * 100.0f);
        EXPECT_EQ(touch->m_Phase, i);
        EXPECT_SAME_FLOAT(touch->m_AzimuthAngle, 0.5f * float(i));
        // The fields are checked in the array's own memory, the getters on a copy of the element.
        Touch copy = *touch;
        EXPECT_EQ(copy.get_fingerId(), 10 + i);
        EXPECT_SAME_FLOAT(copy.get_position().x, float(i) * 100.0f);
        EXPECT_EQ(copy.get_tapCount(), i + 1);
        EXPECT_EQ(copy.get_phase(), i);
        EXPECT_EQ(copy.get_type(), 2 - i);
    }
    // Valid indices are 0 to 2, so 3 is the first one past the end; the two extremes guard against
    // a check that overflows.
    for (int32_t index : {-1, 3, INT_MAX, INT_MIN})
        EXPECT_EQ(EngineApiTests::RaisedClass([&] { Input::GetTouchAt(index); }), "System.ArgumentException") << index;

    PublishTouches(nullptr, 0);
    EXPECT_EQ(tollan::GetArrayLength(Input::get_touches().Get()), 0);
}

TEST_F(InputTest, KeyCodesOutsideTheTableRaiseAndTheGyroscopeIsCachedOnce)
{
    EXPECT_FALSE(Input::GetKey(0));
    // Codes on both sides of the table raise, while code 0 above is valid and simply not pressed.
    for (int32_t code : {-1, 570, INT_MAX})
    {
        EXPECT_EQ(EngineApiTests::RaisedClass([&] { Input::GetKey(code); }), "System.ArgumentException") << code;
        EXPECT_EQ(EngineApiTests::RaisedClass([&] { Input::GetKeyDown(code); }), "System.ArgumentException") << code;
    }
    EXPECT_EQ(EngineApiTests::RaisedClass([] { Input::GetKeyDownByName(tollan::NewString("no such key")); }),
              "System.ArgumentException");
    QuarnEngine::Gyroscope* gyro = Input::get_gyro().Get();
    ASSERT_NE(gyro, nullptr);
    // The second read must give the very same object, not an equal one.
    EXPECT_EQ(Input::get_gyro(), gyro);
    EXPECT_TRUE(Input::get_touchSupported());
}
} // namespace
