// TimeManager over an injected clock: the first frames after a reset, time scale 0, long frames and the
// fixed-step loop.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Platform/Shell/MonotonicClock.h"
#include "Runtime/Core/Callbacks/EngineEventCallbacks.h"
#include "Runtime/Player/PlayerInit.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Player/Tests/StoredDataSupport.h"

namespace
{
// Drives the time manager from a clock that moves only when a test says so. Frame adds seconds to
// this global and calls Update, and FixedSteps then runs the fixed loop until it has caught up.
// Most tests first spend a frame or two, because the frames right after a reset follow rules of
// their own. The loading test at the end uses no clock: it reads stored values through the
// streamed reader and checks how CheckConsistency corrects them.
double gTimeManagerNow = 100.0;
double TimeManagerNow()
{
    return gTimeManagerNow;
}

class TimeManagerClock : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gTimeManagerNow = 100.0;
        // The fixture's time member is built before SetUp runs, so the clock source is set first
        // and the reset then starts over on the test clock.
        SetMonotonicClockSource(&TimeManagerNow);
        time.ResetTime();
    }
    void TearDown() override { SetMonotonicClockSource(nullptr); }

    /// One frame `seconds` after the last.
    void Frame(double seconds)
    {
        // The clock has to move before Update, which measures the frame by it.
        gTimeManagerNow += seconds;
        time.Update();
    }

    int FixedSteps()
    {
        int steps = 0;
        // The call that returns false also ends the fixed step, so afterwards the frame's own time
        // is active again.
        while (time.StepFixedTime())
            ++steps;
        return steps;
    }

    TimeManager time{kMemBaseObject, kCreateObjectDefault};
};

TEST_F(TimeManagerClock, FirstFrameHoldsSecondAdvancesOneNominalStepThenTheClockLeads)
{
    // The half seconds of the first two frames do not count: the first holds time at 0, the second
    // adds the nominal 0.02. Only the third uses its real length, giving 0.02 + 0.1 = 0.12.
    Frame(0.5);
    EXPECT_EQ(time.GetCurTime(), 0.0);
    EXPECT_FLOAT_EQ(time.GetDeltaTime(), 0.02f);
    Frame(0.5);
    EXPECT_NEAR(time.GetCurTime(), 0.02, 1e-6);
    Frame(0.1);
    EXPECT_NEAR(time.GetCurTime(), 0.12, 1e-6);
    EXPECT_NEAR(time.GetDeltaTime(), 0.1, 1e-6);
    EXPECT_EQ(time.GetFrameCount(), 3);
}

TEST_F(TimeManagerClock, ScaleZeroHoldsTimeWithInverseDeltaOneAndNoCatchUpAfterwards)
{
    // Two frames get past the start rules, so that what follows is due to the scale alone.
    Frame(0.016);
    Frame(0.016);
    time.SetTimeScale(0.0f);
    const double held = time.GetCurTime();
    for (int i = 0; i < 5; ++i)
    {
        Frame(0.1);
        EXPECT_EQ(time.GetCurTime(), held);
        EXPECT_EQ(time.GetDeltaTime(), 0.0f);
        // With a delta of 0 the inverse is set to 1 instead of dividing by zero.
        EXPECT_EQ(time.GetActiveTime().invDeltaTime, 1.0f);
        EXPECT_NEAR(time.GetUnscaledDeltaTime(), 0.1, 1e-9);
    }
    time.SetTimeScale(1.0f);
    Frame(0.05);
    EXPECT_NEAR(time.GetCurTime() - held, 0.05, 1e-6) << "the paused 0.5 s must not be made up";
}

TEST_F(TimeManagerClock, LongFrameAdvancesAtMostTheMaximumStepAndRuns16Or17FixedSteps)
{
    Frame(0.01);
    EXPECT_EQ(FixedSteps(), 1) << "after a reset one step runs at fixed time 0";
    EXPECT_EQ(time.GetFixedTime(), 0.0);
    Frame(0.01);
    // Two seconds are cut to the maximum of 1/3 s, which is about 16.7 steps of 0.02. What earlier
    // frames left over decides whether 16 or 17 run.
    Frame(2.0);
    const double before = time.GetDynamicTime().lastTime;
    EXPECT_NEAR(time.GetCurTime() - before, 1.0 / 3.0, 1e-6);
    const int steps = FixedSteps();
    EXPECT_TRUE(steps == 16 || steps == 17) << steps;
    EXPECT_LE(time.GetFixedTime(), time.GetFrameTime());
}

TEST_F(TimeManagerClock, FirstFixedStepAfterResetRunsAtZeroAndTheNextAtOneStep)
{
    Frame(0.01);
    // As the second frame after the reset this adds 0.02, not 0.05, so steps fit at 0 and 0.02 and
    // the third call is refused.
    Frame(0.05);
    ASSERT_TRUE(time.StepFixedTime());
    EXPECT_EQ(time.GetFixedTime(), 0.0);
    EXPECT_TRUE(time.IsInsideFixedStep());
    // Inside a fixed step the delta is the fixed step, whatever the frame took.
    EXPECT_FLOAT_EQ(time.GetDeltaTime(), 0.02f);
    ASSERT_TRUE(time.StepFixedTime());
    EXPECT_NEAR(time.GetFixedTime(), 0.02, 1e-7);
    EXPECT_FALSE(time.StepFixedTime());
    EXPECT_FALSE(time.IsInsideFixedStep());
}

TEST_F(TimeManagerClock, PauseMakesTheNextFrameOneNominalStep)
{
    Frame(0.01);
    Frame(0.01);
    Frame(0.01);
    time.SetPause();
    const double before = time.GetCurTime();
    // The 30 seconds away count as one nominal step of 0.02 in scaled time, while the unscaled
    // delta still reports them in full.
    Frame(30.0);
    EXPECT_NEAR(time.GetCurTime() - before, 0.02, 1e-6);
    EXPECT_NEAR(time.GetUnscaledDeltaTime(), 30.0, 1e-9);
}

TEST_F(TimeManagerClock, TimeScaleOutsideZeroToHundredIsRefused)
{
    struct Case
    {
        float scale;
        float expected;
    };
    // 100 itself is allowed; the others leave the earlier 1 in place. NaN compares false with
    // everything, so a test for "below 0 or above 100" alone would let it through.
    for (const Case& c : {Case{100.0f, 100.0f}, Case{100.5f, 1.0f}, Case{-0.1f, 1.0f}, Case{std::nanf(""), 1.0f}})
    {
        time.SetTimeScale(1.0f);
        time.SetTimeScale(c.scale);
        EXPECT_EQ(time.GetTimeScale(), c.expected) << c.scale;
    }
}

/// The stored layout of the time manager, with any values.
struct StoredTime
{
    static const char* GetTypeString() { return "TimeManager"; }
    float step = 0.02f;
    float maximum = 1.0f / 3.0f;
    float scale = 1.0f;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The streamed read takes the three floats by position, so this order must match the one
        // TimeManager reads.
        transfer.Transfer(step, "Fixed Timestep");
        transfer.Transfer(maximum, "Maximum Allowed Timestep");
        transfer.Transfer(scale, "m_TimeScale");
    }
};

int gRangeErrors = 0;
void CountRangeErrors(const char* message, const char*, LogType type, bool)
{
    if (type == kLogTypeError && std::string(message) == "Time.timeScale is out of range. Needs to be between 0 and 100.")
        ++gRangeErrors;
}

TEST(TimeManagerLoading, StoredStepsAndScalesAreMadeConsistentAfterLoading)
{
    PlayerInitRuntime();
    struct Case
    {
        float step, maximum, scale;
        float expectedStep, expectedMaximum, expectedScale;
        int errors;
    };
    const float nan = std::nanf("");
    // A step of 0 rises to 0.0001, while NaN or minus infinity falls back to 0.02. A step of 50 is
    // cut to 10 and lifts the maximum from 0.1 to 10, as the maximum may not be below the step. A
    // bad scale becomes 1 with one error logged, whereas bad steps are corrected silently.
    const Case cases[] = {
        {0.0f, 0.1f, 1.0f, 0.0001f, 0.1f, 1.0f, 0},
        {nan, 0.1f, 1.0f, 0.02f, 0.1f, 1.0f, 0},
        {-INFINITY, 0.1f, 1.0f, 0.02f, 0.1f, 1.0f, 0},
        {50.0f, 0.1f, 1.0f, 10.0f, 10.0f, 1.0f, 0},
        {0.02f, 0.1f, 1e9f, 0.02f, 0.1f, 1.0f, 1},
        {0.02f, 0.1f, nan, 0.02f, 0.1f, 1.0f, 1},
        {0.02f, 0.1f, -0.5f, 0.02f, 0.1f, 1.0f, 1},
        {0.02f, 0.1f, 100.0f, 0.02f, 0.1f, 100.0f, 0},
    };
    GetEngineEventCallbacks().logMessage.Register(&CountRangeErrors);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.step << " " << c.scale);
        TimeManager loaded(kMemBaseObject, kCreateObjectDefault);
        StoredTime stored{c.step, c.maximum, c.scale};
        ASSERT_TRUE(PlayerTests::ReadStored(stored, loaded, false));
        // Cleared after the read, so only errors from CheckConsistency are counted.
        gRangeErrors = 0;
        loaded.CheckConsistency();
        EXPECT_EQ(loaded.GetFixedTimestep(), c.expectedStep);
        EXPECT_EQ(loaded.GetMaximumTimestep(), c.expectedMaximum);
        EXPECT_EQ(loaded.GetTimeScale(), c.expectedScale);
        EXPECT_EQ(gRangeErrors, c.errors);
    }
    GetEngineEventCallbacks().logMessage.Unregister(&CountRangeErrors);
    PlayerCleanupRuntime();
}
} // namespace
