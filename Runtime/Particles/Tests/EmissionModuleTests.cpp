// The emission module: the carried fraction of a continuous rate, a cycle that wraps within a step, bursts and
// their random counts, emission over distance, the stored form and the after-load check.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "Runtime/Particles/Modules/EmissionModule.h"
#include "Runtime/Particles/Tests/ParticleModuleTestSupport.h"

using ParticleModuleTests::Read;
using ParticleModuleTests::ReadTolerant;
using ParticleModuleTests::Write;

namespace
{
// The check has already run when this returns, so the curve's fast form matches the new rate. The
// check would also turn a negative rate into 0 and a NaN into 1, so tests that want such rates
// write the scalar after this call.
EmissionModule RateModule(float rate)
{
    EmissionModule module;
    module.rate.scalar = rate;
    module.CheckConsistency();
    return module;
}

// Fills one of the four slots and leaves its values unchecked, so a test can store a maximum below
// the count or an infinite time and then see what CheckConsistency does with it. The index isn't
// checked, so it must be 0 to 3.
void SetBurst(EmissionModule& module, int i, float time, uint16_t count, uint16_t maxCount)
{
    module.time[i] = time;
    module.cnt[i] = count;
    module.cntmax[i] = maxCount;
    // The count in use only grows: filling slot 3 and then slot 0 leaves it at 4. Skipping a slot
    // still brings the skipped one into use with whatever it holds.
    module.m_BurstCount = uint8_t(std::max<int>(module.m_BurstCount, i + 1));
}
} // namespace

TEST(EmissionModule, ContinuousRateCarriesTheFractionAcrossSteps)
{
    // Each step adds 10 × 0.016 = 0.16 of a particle. Six steps reach 0.96 and emit nothing; the
    // seventh reaches 1.12, emits one and carries 0.12 on.
    const EmissionModule module = RateModule(10.0f);
    ParticleEmissionState state;
    ParticleRandom random;
    std::vector<int32_t> counts;
    float t = 0.0f;
    for (int step = 0; step < 7; ++step)
    {
        // Starts at −1, a value no emission gives, so the comparison with the total also shows
        // that the call wrote its output.
        int32_t continuous = -1;
        const int32_t total =
            module.ComputeEmission(state, random, Vector3f{}, t, t + 0.016f, 0.016f, 5.0f, continuous);
        EXPECT_EQ(total, continuous);
        counts.push_back(total);
        t += 0.016f;
    }
    EXPECT_EQ(counts, (std::vector<int32_t>{0, 0, 0, 0, 0, 0, 1}));
    EXPECT_NEAR(state.accumulator, 0.12f, 1e-5f);
    // The interval is the reciprocal of the amount of one step, 1 / 0.16 = 6.25, not of the
    // accumulated amount.
    EXPECT_NEAR(state.interval, 1.0f / 0.16f, 1e-3f);

    // A negative rate (possible at run time) emits nothing; an amount below 0.0001 gives an interval of 1.
    EmissionModule negative = RateModule(1.0f);
    // Written after the check in RateModule, which would have made it 0.
    negative.rate.scalar = -4.0f;
    // A fresh state, so that neither the 0.12 carried above nor the earlier interval of 6.25 can
    // reach the results below.
    ParticleEmissionState none;
    int32_t continuous = 0;
    EXPECT_EQ(negative.ComputeEmission(none, random, Vector3f{}, 0.0f, 1.0f, 1.0f, 5.0f, continuous), 0);
    EXPECT_EQ(none.interval, 1.0f);
}

TEST(EmissionModule, BurstWindowsIncludeTheirStartAndWrapAtTheCycleEnd)
{
    struct Case
    {
        const char* name;
        // A t0 greater than t1 means the cycle wrapped within the step: 4.99 to 0.01 in a cycle of
        // 5 covers the last 0.01 and the first 0.01.
        float t0, t1;
        // The burst sizes are different powers of ten, so the sum names the bursts that fired: 111
        // is the one at 0, the one at 4.995 and the one at 5.0. The last shows that the wrapped
        // part includes the cycle's very end, while an ordinary window leaves its end out.
        int32_t bursts;
    };
    // Bursts of 1, 10, 100 and 1000 at 0, 4.995, 5.0 and 2.
    const Case cases[] = {
        {"a step starting at 0", 0.0f, 0.01f, 1},
        {"a step ending at 0", -0.01f, 0.0f, 0},
        {"a wrap from 4.99 to 0.01", 4.99f, 0.01f, 111},
        {"middle of the cycle", 1.0f, 3.0f, 1000},
    };
    for (const Case& c : cases)
    {
        EmissionModule module = RateModule(0.0f);
        SetBurst(module, 0, 0.0f, 1, 1);
        SetBurst(module, 1, 4.995f, 10, 10);
        SetBurst(module, 2, 5.0f, 100, 100);
        SetBurst(module, 3, 2.0f, 1000, 1000);
        ParticleEmissionState state;
        ParticleRandom random;
        int32_t continuous = -1;
        EXPECT_EQ(module.ComputeEmission(state, random, Vector3f{}, c.t0, c.t1, 0.02f, 5.0f, continuous), c.bursts)
            << c.name;
        // Bursts are counted in the returned total only; the continuous output stays at 0 because
        // the rate is 0.
        EXPECT_EQ(continuous, 0) << c.name;
    }

    // The wrap counts the end of the cycle at the rate of time 1 and the start at the rate of t1: a rate curve
    // rising from 0 to 100 gives 0.01 × 100 + 0.01 × 0.2.
    EmissionModule rising;
    rising.rate.minMaxState = kMinMaxCurveCurve;
    rising.rate.maxCurve.GetKeys().clear();
    Keyframe low(0.0f, 0.0f), high(1.0f, 100.0f);
    // Both inner slopes equal the rise over the run, 100 / 1, which makes the segment a straight
    // line. The rate at 0.01 of 5 seconds, a normalised time of 0.002, is then exactly 0.2.
    low.outSlope = high.inSlope = 100.0f;
    rising.rate.maxCurve.GetKeys().push_back(low);
    rising.rate.maxCurve.GetKeys().push_back(high);
    // Has to follow the key edits, since the curve's fast form is built from the keys.
    rising.CheckConsistency();
    ParticleEmissionState state;
    ParticleRandom random;
    int32_t continuous = 0;
    rising.ComputeEmission(state, random, Vector3f{}, 4.99f, 0.01f, 0.02f, 5.0f, continuous);
    // The two parts sum to 1.002, so one particle leaves and 0.002 stays. Using a single rate for
    // the whole step would give about 2 or about 0.004 instead.
    EXPECT_NEAR(state.accumulator, 1.002f - 1.0f, 1e-4f);
    EXPECT_EQ(continuous, 1);
}

TEST(EmissionModule, BurstCountsAndTheirDraws)
{
    struct Case
    {
        const char* name;
        uint16_t count, maxCount;
        int32_t low, high;
        // Whether counting advances the generator. Equal counts must not, or every later random
        // value of the system would shift.
        bool draws;
    };
    // The upper bound of the draw is exclusive, so 10 to 11 can only give 10. With the count above
    // its maximum the range runs downwards: from 9 towards 5 it gives 9, 8, 7 or 6, and again the
    // far end is never reached.
    const Case cases[] = {
        {"equal counts", 30, 30, 30, 30, false},
        {"10 to 11 always gives 10", 10, 11, 10, 10, true},
        {"5 to 9 never gives 9", 5, 9, 5, 8, true},
        {"a count above its maximum", 9, 5, 6, 9, true},
    };
    for (const Case& c : cases)
    {
        EmissionModule module = RateModule(0.0f);
        module.m_BurstCount = 1;
        module.time[0] = 0.5f;
        module.cnt[0] = c.count;
        module.cntmax[0] = c.maxCount; // set after the check, which would raise the maximum
        for (int trial = 0; trial < 50; ++trial)
        {
            // Two generators with the same seed: one is handed to the count and the other stays as
            // a reference, so a difference in state afterwards proves that a draw took place.
            ParticleRandom random, untouched;
            random.Seed(uint32_t(trial));
            untouched.Seed(uint32_t(trial));
            const int32_t n = module.CountBursts(random, 0.0f, 1.0f);
            EXPECT_GE(n, c.low) << c.name;
            EXPECT_LE(n, c.high) << c.name;
            EXPECT_EQ(random.w != untouched.w, c.draws) << c.name;
        }
    }

    // Bursts past the count in use never fire.
    EmissionModule unused = RateModule(0.0f);
    // The slot has a time inside the window, but the burst count is still 0, so it must not be
    // looked at.
    unused.time[0] = 0.5f;
    ParticleRandom random;
    EXPECT_EQ(unused.CountBursts(random, 0.0f, 1.0f), 0);
}

TEST(EmissionModule, OverDistanceFollowsTheEmitterSpeedAndFiresNoBursts)
{
    struct Case
    {
        const char* name;
        Vector3f velocity;
        int32_t total;
    };
    const Case cases[] = {
        {"stationary", Vector3f{}, 0},
        {"4 units per second for a second at rate 2", Vector3f{0.0f, 4.0f, 0.0f}, 8},
    };
    for (const Case& c : cases)
    {
        EmissionModule module = RateModule(2.0f);
        module.m_Type = 7; // any non-zero type is over distance
        // This burst lies at the start of the window and would raise the second total from 8 to 58
        // if distance emission fired it.
        SetBurst(module, 0, 0.0f, 50, 50);
        ParticleEmissionState state;
        ParticleRandom random;
        int32_t continuous = -1;
        EXPECT_EQ(module.ComputeEmission(state, random, c.velocity, 0.0f, 1.0f, 1.0f, 5.0f, continuous), c.total)
            << c.name;
        EXPECT_EQ(continuous, c.total) << c.name;
    }
}

TEST(EmissionModule, HostileCountsSaturateAndCarryNothing)
{
    struct Case
    {
        const char* name;
        float rate;
        int32_t expected;
    };
    // Converting a float beyond the int32_t range, or a NaN, to an integer is undefined in C++, so
    // the amount has to be limited before the conversion: too large gives INT32_MAX, NaN gives 0.
    const Case cases[] = {
        {"a rate of 1e30", 1e30f, INT32_MAX},
        {"an infinite rate", std::numeric_limits<float>::infinity(), INT32_MAX},
        {"a NaN rate", std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases)
    {
        EmissionModule module = RateModule(1.0f);
        module.rate.scalar = c.rate; // set at run time, past the after-load check
        ParticleEmissionState state;
        ParticleRandom random;
        int32_t continuous = 0;
        EXPECT_EQ(module.ComputeEmission(state, random, Vector3f{}, 0.0f, 1.0f, 1.0f, 5.0f, continuous), c.expected)
            << c.name;
        // A leftover of infinity or NaN would stay in the accumulator and spoil each later step,
        // so nothing is carried.
        EXPECT_EQ(state.accumulator, 0.0f) << c.name;
    }
}

namespace
{
/// Emission data of version 1: no maximum counts of its own.
struct StoredVersion1Emission
{
    static const char* GetTypeString() { return "EmissionModule"; }
    bool enabled = true;
    int32_t type = 0;
    MinMaxCurve rate;
    // Each slot has a different count, so a maximum copied from the wrong slot during the upgrade
    // would show.
    uint16_t cnt[4] = {5, 6, 7, 8};
    float time[4] = {0.0f, 1.0f, 2.0f, 3.0f};
    uint8_t burstCount = 2;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(enabled, "enabled");
        // Pads the one-byte flag to four bytes before the 32-bit type; the burst count at the end
        // is padded the same way.
        transfer.Align();
        transfer.Transfer(type, "m_Type");
        transfer.Transfer(rate, "rate");
        transfer.Transfer(cnt[0], "cnt0");
        transfer.Transfer(cnt[1], "cnt1");
        transfer.Transfer(cnt[2], "cnt2");
        transfer.Transfer(cnt[3], "cnt3");
        transfer.Transfer(time[0], "time0");
        transfer.Transfer(time[1], "time1");
        transfer.Transfer(time[2], "time2");
        transfer.Transfer(time[3], "time3");
        transfer.Transfer(burstCount, "m_BurstCount");
        transfer.Align();
    }
};
} // namespace

TEST(EmissionModule, StoredFormAndTheAfterLoadCheck)
{
    EmissionModule written = RateModule(12.0f);
    SetBurst(written, 0, 0.25f, 3, 9);
    // Turned off so that the flag read back differs from that of an enabled module.
    written.SetEnabled(false);
    const std::vector<uint8_t> bytes = Write(written);
    // enabled (4), type (4), rate, 4 + 4 counts (16), 4 times (16), the burst count (4).
    EXPECT_EQ(bytes.size() - Write(written.rate).size(), 4u + 4u + 16u + 16u + 4u);
    EmissionModule read;
    Read(bytes, read);
    EXPECT_FALSE(read.GetEnabled());
    EXPECT_EQ(read.rate.scalar, 12.0f);
    EXPECT_TRUE(read.rate.isOptimized);
    EXPECT_EQ(read.cntmax[0], 9);
    EXPECT_EQ(read.time[0], 0.25f);
    EXPECT_EQ(read.m_BurstCount, 1);

    // A stored burst count of 200 loads as 4: the check and the counting stay within the four slots.
    EmissionModule hostile = RateModule(1.0f);
    // Set after the check, so 200 really reaches the written bytes and only the load can cut it.
    hostile.m_BurstCount = 200;
    EmissionModule clamped;
    Read(Write(hostile), clamped);
    EXPECT_EQ(clamped.m_BurstCount, 4);
    // A second check has nothing left to replace, which shows that the load already ran it.
    EXPECT_FALSE(clamped.CheckConsistency());

    StoredVersion1Emission old;
    EmissionModule upgraded;
    ReadTolerant(old, upgraded);
    EXPECT_EQ(upgraded.cnt[0], 5);
    EXPECT_EQ(upgraded.cntmax[0], 5);
    // Slot 3 is beyond the two bursts in use, yet it too takes its count as its maximum: the
    // upgrade covers all four slots.
    EXPECT_EQ(upgraded.cntmax[3], 8);
    EXPECT_EQ(upgraded.m_BurstCount, 2);

    // The check: a negative or non-finite rate, burst times and maximum counts of the bursts in use.
    EmissionModule loaded;
    loaded.rate.scalar = -3.0f;
    SetBurst(loaded, 0, -2.0f, 20, 10);
    SetBurst(loaded, 1, std::numeric_limits<float>::infinity(), 1, 2);
    loaded.time[2] = -5.0f; // not in use: left alone
    EXPECT_TRUE(loaded.CheckConsistency()) << "the infinite time is replaced";
    EXPECT_EQ(loaded.rate.scalar, 0.0f);
    EXPECT_EQ(loaded.time[0], 0.0f);
    // The maximum of 10 is raised to the count of 20; the count is not lowered.
    EXPECT_EQ(loaded.cntmax[0], 20);
    EXPECT_EQ(loaded.time[1], 0.0f);
    EXPECT_EQ(loaded.time[2], -5.0f);
    EmissionModule notANumber;
    // NaN is replaced by 1, whereas the negative rate above is merely clamped to 0.
    notANumber.rate.scalar = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(notANumber.CheckConsistency());
    EXPECT_EQ(notANumber.rate.scalar, 1.0f);
}
