// Min-max curves and gradients: evaluation in each state, the fast curve forms and when they apply, the
// integrated forms and value ranges, the fixed-point gradient maths, the particle random generator and the
// stored form.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "Runtime/Particles/Modules/MinMaxCurve.h"
#include "Runtime/Particles/Modules/MinMaxGradient.h"
#include "Runtime/Particles/Modules/ParticleRandom.h"
#include "Runtime/Particles/Modules/PolyCurves.h"
#include "Runtime/Particles/Tests/ParticleModuleTestSupport.h"

namespace
{
// Keys are appended in the order given, without sorting, so callers list them by rising time.
AnimationCurve Curve(std::vector<Keyframe> keys)
{
    AnimationCurve curve;
    for (const Keyframe& key : keys)
        curve.GetKeys().push_back(key);
    // The keys went in through the key list itself, so whatever the curve cached before is dropped
    // by hand.
    curve.InvalidateCache();
    return curve;
}

/// Keys 0 ... count − 1 spread evenly over 0 ... 1, value = time.
AnimationCurve EvenCurve(int count)
{
    std::vector<Keyframe> keys;
    // A single key would divide by zero, hence the time 0 for it. A count of 4 gives times 0, 1/3,
    // 2/3 and 1 with the values 0 to 3; a count of 0 gives an empty curve.
    for (int i = 0; i < count; ++i)
        keys.push_back(Keyframe(count == 1 ? 0.0f : float(i) / float(count - 1), float(i)));
    return Curve(keys);
}

// Slopes default to flat. Two keys of equal value then make a constant, and two different ones
// ease from one to the other, passing the mean half way.
Keyframe Key(float time, float value, float inSlope = 0.0f, float outSlope = 0.0f)
{
    Keyframe key(time, value);
    key.inSlope = inSlope;
    key.outSlope = outSlope;
    return key;
}

// Sets two colours and leaves times and key counts at their defaults. The tests rely on those
// spanning 0 to 1 with two keys: half way reads 127.
GradientNEW BlackToWhite()
{
    GradientNEW gradient;
    gradient.m_Keys[0] = ColorRGBA32{0, 0, 0, 255};
    gradient.m_Keys[1] = ColorRGBA32{255, 255, 255, 255};
    return gradient;
}
} // namespace

TEST(MinMaxCurve, EvaluatesEachStateWithItsOwnRule)
{
    struct Case
    {
        const char* name;
        int16_t state;
        float scalar;
        AnimationCurve maxCurve, minCurve;
        // `t` is the time on the curve; `r` picks between the min side (0) and the max side (1).
        float t, r, expected;
    };
    // The constants cases read the first key, not the curve at t = 0.9: 0.5 × 2 = 1 for r = 0 and
    // 0.5 × 6 = 3 for r = 1. Between curves, the scaled ends 4 and 8 at r = 0.25 give 5. Four
    // keys, or an end at 0.9, are refused by the fast form, so those cases go through the key
    // curves.
    const Case cases[] = {
        {"default", kMinMaxCurveConstant, 1.0f, EvenCurve(0), EvenCurve(0), 0.7f, 0.3f, 1.0f},
        {"constant ignores curves", kMinMaxCurveConstant, 5.0f, Curve({Key(0, 9), Key(1, 9)}), Curve({}), 0.5f, 1.0f,
         5.0f},
        {"constants, r 0", kMinMaxCurveRandomBetweenConstants, 0.5f, Curve({Key(0, 6), Key(1, 0)}),
         Curve({Key(0, 2), Key(1, 8)}), 0.9f, 0.0f, 1.0f},
        {"constants, r 1", kMinMaxCurveRandomBetweenConstants, 0.5f, Curve({Key(0, 6), Key(1, 0)}),
         Curve({Key(0, 2), Key(1, 8)}), 0.9f, 1.0f, 3.0f},
        {"constants of empty curves", kMinMaxCurveRandomBetweenConstants, 2.0f, Curve({}), Curve({}), 0.5f, 0.5f, 0.0f},
        {"curve, optimized", kMinMaxCurveCurve, 2.0f, Curve({Key(0, 0, 1, 1), Key(1, 1, 1, 1)}), Curve({}), 0.25f, 0.0f,
         0.5f},
        {"curves, optimized", kMinMaxCurveRandomBetweenCurves, 2.0f, Curve({Key(0, 4), Key(1, 4)}),
         Curve({Key(0, 2), Key(1, 2)}), 0.5f, 0.25f, 5.0f},
        {"curve of four keys", kMinMaxCurveCurve, 3.0f,
         Curve({Key(0, 0, 1, 1), Key(0.2f, 0.2f, 1, 1), Key(0.6f, 0.6f, 1, 1), Key(1, 1, 1, 1)}), Curve({}), 0.4f, 0.0f,
         1.2f},
        {"curves ending at 0.9", kMinMaxCurveRandomBetweenCurves, 1.0f, Curve({Key(0, 4), Key(0.9f, 4)}),
         Curve({Key(0, 2), Key(0.9f, 2)}), 0.5f, 0.5f, 3.0f},
        {"unknown state reads as curves", 7, 1.0f, Curve({Key(0, 4), Key(1, 4)}), Curve({Key(0, 2), Key(1, 2)}), 0.5f,
         0.5f, 4.0f},
    };
    for (const Case& c : cases)
    {
        MinMaxCurve curve;
        // The default case and no other keeps the curves the constructor made; all other cases
        // replace them, even by empty ones.
        if (c.maxCurve.GetKeyCount() > 0 || c.state != kMinMaxCurveConstant)
        {
            curve.maxCurve = c.maxCurve;
            curve.minCurve = c.minCurve;
        }
        curve.minMaxState = c.state;
        curve.scalar = c.scalar;
        // The build result must be stored in the flag: it tells Evaluate whether the fast forms
        // stand for the current curves. The scale is multiplied in during the build, so a later
        // change of `scalar` needs another build.
        if (std::string(c.name) != "default")
            curve.isOptimized = curve.BuildCurves(c.scalar);
        EXPECT_NEAR(curve.Evaluate(c.t, c.r), c.expected, 1e-5f) << c.name;
    }
}

TEST(MinMaxCurve, DefaultIsOneEverywhereAndUnoptimizedUntilBuilt)
{
    MinMaxCurve curve;
    // The flag starts false even though the fast forms exist already, so evaluation begins with
    // the plain path.
    EXPECT_FALSE(curve.isOptimized);
    for (float t : {0.0f, 0.3f, 1.0f})
        for (float r : {0.0f, 1.0f})
            EXPECT_FLOAT_EQ(curve.Evaluate(t, r), 1.0f);
    // The fast forms are already built from the max curve: a curve state evaluated through them gives 1 too.
    curve.minMaxState = kMinMaxCurveCurve;
    // Set by hand, without a build, so that the value below has to come from what the constructor
    // prepared.
    curve.isOptimized = true;
    EXPECT_FLOAT_EQ(curve.Evaluate(0.6f, 0.4f), 1.0f);
    EXPECT_TRUE(curve.BuildCurves(1.0f));
}

TEST(OptimizedPolyCurve, OptimizableCurvesAndTheSegmentEachTimeUses)
{
    struct Case
    {
        const char* name;
        AnimationCurve curve;
        bool optimizable;
        // Where the first of the two segments ends: the middle key's time for three keys, and 1
        // for fewer.
        float splitTime;
    };
    // At most three keys fit the two segments, and two or more must span 0 to 1 within a small
    // tolerance. A single key is a constant, so its time, 0.5 here, does not matter.
    const Case cases[] = {
        {"no key", Curve({}), true, 1.0f},
        {"one key", Curve({Key(0.5f, 3)}), true, 1.0f},
        {"two keys", Curve({Key(0, 0), Key(1, 1)}), true, 1.0f},
        {"three keys", Curve({Key(0, 0), Key(0.3f, 1), Key(1, 0)}), true, 0.3f},
        {"ends within 0.0001", Curve({Key(0.00005f, 0), Key(0.99995f, 1)}), true, 1.0f},
        {"four keys", EvenCurve(4), false, 1.0f},
        {"ends at 0.9", Curve({Key(0, 0), Key(0.9f, 1)}), false, 1.0f},
        {"starts at 0.1", Curve({Key(0.1f, 0), Key(1, 1)}), false, 1.0f},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(OptimizedPolyCurve::IsOptimizable(c.curve), c.optimizable) << c.name;
        OptimizedPolyCurve poly;
        // A value no build gives, so a refused build that touched the curve would show.
        poly.splitTime = -7.0f;
        EXPECT_EQ(poly.Build(c.curve, 1.0f), c.optimizable) << c.name;
        EXPECT_FLOAT_EQ(poly.splitTime, c.optimizable ? c.splitTime : -7.0f)
            << c.name << ": a refused build changes nothing";
    }

    // A stepped first segment (out-slope +infinity) holds key 0's value up to key 1: t = 0.3 still lies on
    // segment 0, just past it segment 1 starts from key 1's value. Values are times the scale 2.
    const float step = std::numeric_limits<float>::infinity();
    OptimizedPolyCurve stepped;
    ASSERT_TRUE(stepped.Build(Curve({Key(0, 0, 0, step), Key(0.3f, 1), Key(1, 0)}), 2.0f));
    // Time 0.3 equals the split exactly and still belongs to the first segment, whose held value
    // is 0; the second segment would give 1 × 2 = 2.
    EXPECT_FLOAT_EQ(stepped.Evaluate(0.3f), 0.0f);
    // The looser tolerance allows for the curve already falling a little after its key.
    EXPECT_NEAR(stepped.Evaluate(0.31f), 2.0f, 0.01f);

    // Elsewhere the fast form follows the key curve.
    const AnimationCurve peak = Curve({Key(0, 0, 4, 4), Key(0.3f, 1, 0, 0), Key(1, 0, -2, -2)});
    OptimizedPolyCurve poly;
    ASSERT_TRUE(poly.Build(peak, 2.0f));
    // The times include the split at 0.3 and a point just after it, where a wrong choice of
    // segment would show. The key curve is unscaled, so the factor 2 is applied here, while the
    // fast form has it built in.
    for (float t : {0.0f, 0.1f, 0.3f, 0.31f, 0.5f, 0.9f, 1.0f})
        EXPECT_NEAR(poly.Evaluate(t), 2.0f * peak.EvaluateWithoutCache(t), 1e-5f) << t;
}

TEST(PolynomialCurve, SegmentCountsAndValidity)
{
    struct Case
    {
        const char* name;
        AnimationCurve curve;
        int segments;
    };
    // Counting starts with one segment between each pair of neighbouring keys. A first key after 0
    // adds a leading constant and a last key before 1 a trailing one: keys at 0.2 and 0.8 make 1 +
    // 1 + 1 = 3. Eight segments are the most a curve may have, so nine keys over the full range
    // fit and ten do not.
    const Case cases[] = {
        {"no key", Curve({}), 1},
        {"nine keys over 0 ... 1", EvenCurve(9), 8},
        {"ten keys", EvenCurve(10), 9},
        {"keys at 0.2 and 0.8", Curve({Key(0.2f, 1), Key(0.8f, 3)}), 3},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(PolynomialCurve::CountSegments(c.curve), c.segments) << c.name;
        // The check and the build must draw the same limit, or a curve reported as valid could
        // fail to build.
        EXPECT_EQ(PolynomialCurve::IsValidCurve(c.curve), c.segments <= 8) << c.name;
        PolynomialCurve poly;
        EXPECT_EQ(poly.Build(c.curve, 1.0f), c.segments <= 8) << c.name;
        if (c.segments <= 8)
        {
            EXPECT_EQ(poly.segmentCount, c.segments) << c.name;
            // The last end lies a little past 1, so t = 1 falls inside the last segment.
            EXPECT_FLOAT_EQ(poly.segmentEndTimes[poly.segmentCount - 1], 1.01f) << c.name;
        }
    }

    // Leading and trailing constants hold the end keys' values, scaled.
    PolynomialCurve poly;
    ASSERT_TRUE(poly.Build(Curve({Key(0.2f, 1), Key(0.8f, 3)}), 2.0f));
    EXPECT_FLOAT_EQ(poly.segmentEndTimes[0], 0.2f);
    EXPECT_FLOAT_EQ(poly.segmentEndTimes[1], 0.8f);
    EXPECT_FLOAT_EQ(poly.Evaluate(0.1f), 2.0f);
    // At the seam both neighbours agree: the leading constant holds 1 and the next segment starts
    // from 1, each times 2.
    EXPECT_FLOAT_EQ(poly.Evaluate(0.2f), 2.0f);
    EXPECT_FLOAT_EQ(poly.Evaluate(0.9f), 6.0f);
}

TEST(PolynomialCurve, IntegralsOfConstantAndLinearCurves)
{
    struct Case
    {
        const char* name;
        AnimationCurve curve;
        // The area under the curve from 0 to t, and the area under that area, as distance is to
        // acceleration.
        float t, integral, doubleIntegral;
    };
    // For a constant c the two are c × t and c × t² / 2: 2 at 0.5 gives 1 and 0.25. The ramp gives
    // t² / 2 and t³ / 6. For the steps, the first half contributes 0.5 and the second 3 × 0.5,
    // together 2; twice integrated it is 0.125 up to the split, then 0.5 × 0.5 carried on, then 3
    // × 0.5² / 2 = 0.375.
    const Case cases[] = {
        {"constant 2 at 0.5", Curve({Key(0, 2), Key(1, 2)}), 0.5f, 1.0f, 0.25f},
        {"one key of 2 at 0.5", Curve({Key(0.4f, 2)}), 0.5f, 1.0f, 0.25f},
        {"ramp 0 to 1 at 1", Curve({Key(0, 0, 1, 1), Key(1, 1, 1, 1)}), 1.0f, 0.5f, 1.0f / 6.0f},
        // Constant 1 until 0.5, then 3: past the split the running caches carry the first part.
        {"steps at 0.5, at 1", Curve({Key(0.5f, 1), Key(0.5001f, 3)}), 1.0f, 2.0f, 0.125f + 0.5f * 0.5f + 0.375f},
        {"past the last end", Curve({Key(0, 2), Key(1, 2)}), 1.5f, 1.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        PolynomialCurve single, twice;
        ASSERT_TRUE(single.Build(c.curve, 1.0f)) << c.name;
        // Copied before either integration, because Integrate and DoubleIntegrate change the curve
        // in place. Each result is then read by its matching evaluation method.
        twice = single;
        single.Integrate();
        twice.DoubleIntegrate();
        // The tolerance has to cover the steps case, where the change from 1 to 3 is a narrow ramp
        // between 0.5 and 0.5001 and not a true jump.
        EXPECT_NEAR(single.EvaluateIntegrated(c.t), c.integral, 2e-3f) << c.name;
        EXPECT_NEAR(twice.EvaluateDoubleIntegrated(c.t), c.doubleIntegral, 2e-3f) << c.name;
    }

    // The two-segment form agrees with the general one on a three-key curve.
    const AnimationCurve peak = Curve({Key(0, 0, 4, 4), Key(0.3f, 1, 0, 0), Key(1, 0, -2, -2)});
    OptimizedPolyCurve fastSingle, fastTwice;
    PolynomialCurve slowSingle, slowTwice;
    // Both forms get the same scale of 1.5, so they can be compared directly.
    ASSERT_TRUE(fastSingle.Build(peak, 1.5f));
    ASSERT_TRUE(slowSingle.Build(peak, 1.5f));
    fastTwice = fastSingle;
    slowTwice = slowSingle;
    fastSingle.Integrate();
    slowSingle.Integrate();
    fastTwice.DoubleIntegrate();
    slowTwice.DoubleIntegrate();
    // One time before the split, one on it and two after it, where the second segment has to add
    // what the first one accumulated.
    for (float t : {0.1f, 0.3f, 0.6f, 1.0f})
    {
        EXPECT_NEAR(fastSingle.EvaluateIntegrated(t), slowSingle.EvaluateIntegrated(t), 1e-5f) << t;
        EXPECT_NEAR(fastTwice.EvaluateDoubleIntegrated(t), slowTwice.EvaluateDoubleIntegrated(t), 1e-5f) << t;
    }
}

TEST(SolveCubic, RealRootsOfCubicQuadraticAndLinearEquations)
{
    struct Case
    {
        const char* name;
        float a, b, c, d;
        std::vector<float> roots;
    };
    // Leading zeros lower the degree: a = 0 leaves a quadratic, a = b = 0 a linear equation, and a
    // constant alone gives no root, even though 5 = 0 has no solution and is not an error.
    const Case cases[] = {
        {"three roots 1, 2, 3", 1, -6, 11, -6, {1, 2, 3}},
        {"one real root 1", 1, 0, 1, -2, {1}},
        {"x³ = 0", 1, 0, 0, 0, {0}},
        {"quadratic roots ±2", 0, 1, 0, -4, {2, -2}},
        {"quadratic without roots", 0, 1, 0, 4, {}},
        {"linear root 3", 0, 0, 2, -6, {3}},
        {"no equation", 0, 0, 0, 5, {}},
    };
    for (const Case& c : cases)
    {
        // Room for three, the most real roots a cubic can have.
        float roots[3];
        const int count = SolveCubic(c.a, c.b, c.c, c.d, roots);
        // The count may exceed the listed roots, because a repeated root can be reported more than
        // once.
        ASSERT_GE(count, int(c.roots.size())) << c.name;
        if (c.roots.size() <= 1)
        {
            // x³ = 0 may come back as three roots at 0, which count as one here. Any other count
            // must match exactly.
            ASSERT_EQ(count == 3 ? 1 : count, int(c.roots.size())) << c.name;
        }
        for (float expected : c.roots)
        {
            bool found = false;
            for (int k = 0; k < count; ++k)
                found = found || std::fabs(roots[k] - expected) < 1e-3f;
            EXPECT_TRUE(found) << c.name << ": root " << expected;
        }
        // Puts every reported root back into the equation, so additional entries have to be real
        // roots too.
        for (int k = 0; k < count; ++k)
            EXPECT_NEAR(((c.a * roots[k] + c.b) * roots[k] + c.c) * roots[k] + c.d, 0.0f, 1e-3f) << c.name;
    }
}

TEST(MinMaxCurve, ValueRangesIncludeTurningPointsAndBothCurves)
{
    // A hill: 0 at both ends, its top 0.25 at 0.5 lies between the keys.
    MinMaxCurve hill;
    hill.minMaxState = kMinMaxCurveCurve;
    // Slopes 1 and -1 between two zeros make the curve t - t², which reaches 0.25 at 0.5. Looking
    // at the keys alone would give a range of 0 to 0.
    hill.maxCurve = Curve({Key(0, 0, 1, 1), Key(1, 0, -1, -1)});
    hill.scalar = 2.0f;
    std::pair<float, float> range = hill.FindMinMax();
    EXPECT_NEAR(range.first, 0.0f, 1e-6f);
    // The scale is part of the range: 0.25 × 2 = 0.5.
    EXPECT_NEAR(range.second, 0.5f, 1e-5f);

    // Random between curves takes the min curve in; a curve state does not.
    MinMaxCurve two;
    two.maxCurve = Curve({Key(0, 1), Key(1, 3)});
    two.minCurve = Curve({Key(0, -2), Key(1, 0)});
    // The same curves are read twice with a different state, so the minimum of -2 can only come
    // from the min curve.
    two.minMaxState = kMinMaxCurveCurve;
    EXPECT_EQ(two.FindMinMax(), (std::pair<float, float>{1.0f, 3.0f}));
    two.minMaxState = kMinMaxCurveRandomBetweenCurves;
    EXPECT_EQ(two.FindMinMax(), (std::pair<float, float>{-2.0f, 3.0f}));

    // The empty curve leaves the range open.
    EXPECT_EQ(FindCurveValueRange(Curve({})).first, std::numeric_limits<float>::infinity());

    // Integrated: constants 2 (max) and −1 (min) over 0 ... 1 reach 2 and −1, twice integrated 1 and −0.5.
    // The general form's last segment runs on to 1.01, and its end counts: 2.02 and −1.01 there.
    for (bool optimized : {true, false})
    {
        MinMaxCurve flat;
        flat.minMaxState = kMinMaxCurveRandomBetweenCurves;
        // Two keys fit the fast form and four do not, so the flag decides which form is tested;
        // both describe the same constants.
        flat.maxCurve =
            optimized ? Curve({Key(0, 2), Key(1, 2)}) : Curve({Key(0, 2), Key(0.2f, 2), Key(0.6f, 2), Key(1, 2)});
        flat.minCurve =
            optimized ? Curve({Key(0, -1), Key(1, -1)}) : Curve({Key(0, -1), Key(0.2f, -1), Key(0.6f, -1), Key(1, -1)});
        flat.isOptimized = flat.BuildCurves(flat.scalar);
        // Without this, a change in what counts as optimizable could let both passes run the same
        // form unnoticed.
        ASSERT_EQ(flat.isOptimized, optimized);
        const std::pair<float, float> once = flat.FindMinMaxIntegrated();
        const float end = optimized ? 1.0f : 1.01f;
        EXPECT_NEAR(once.first, -1.0f * end, 1e-4f) << optimized;
        EXPECT_NEAR(once.second, 2.0f * end, 1e-4f) << optimized;
        // Twice integrated, both forms are ranged up to time 1: 2 × 1² / 2 = 1. An end at 1.01
        // would give about 1.02 and miss the tolerance.
        const std::pair<float, float> twice = flat.FindMinMaxDoubleIntegrated();
        EXPECT_NEAR(twice.first, -0.5f, 1e-4f) << optimized;
        EXPECT_NEAR(twice.second, 1.0f, 1e-4f) << optimized;
    }

    // A velocity going 1 → −1 linearly peaks in distance at 0.5 (0.25) and ends at 0.
    MinMaxCurve turning;
    turning.minMaxState = kMinMaxCurveCurve;
    // The velocity is 1 - 2t and its integral t - t². The extreme lies where the velocity crosses
    // zero, between the keys, and at the end the distance is back at 0.
    turning.maxCurve = Curve({Key(0, 1, -2, -2), Key(1, -1, -2, -2)});
    turning.isOptimized = turning.BuildCurves(1.0f);
    const std::pair<float, float> distance = turning.FindMinMaxIntegrated();
    EXPECT_NEAR(distance.first, 0.0f, 1e-4f);
    EXPECT_NEAR(distance.second, 0.25f, 1e-4f);
}

TEST(MinMaxGradient, FixedPointEvaluationInEachState)
{
    // Times become 16-bit fixed point: clamped to 0 ... 1, scaled by 65,535 and rounded, so 0.5
    // gives 32,767.5 and then 32,768. Not-a-number reads as 0.
    EXPECT_EQ(GradientTime16(-1.0f), 0u);
    EXPECT_EQ(GradientTime16(0.5f), 32768u);
    EXPECT_EQ(GradientTime16(2.0f), 65535u);
    EXPECT_EQ(GradientTime16(std::numeric_limits<float>::quiet_NaN()), 0u);

    struct Case
    {
        const char* name;
        int16_t state;
        float t;
        uint8_t r;
        ColorRGBA32 expected;
    };
    // The random byte blends in 1/256 steps: 255 × 255 / 256 floors to 254 going up, while going
    // down -254.004 floors to -255 and reaches 0. Between the gradients at time 1, white over
    // black at byte 128 gives 255 × 128 / 256, floored to 127. An unknown state gives the max
    // colour.
    const Case cases[] = {
        {"colour", kMinMaxGradientColor, 0.5f, 200, {10, 20, 30, 40}},
        {"colours, byte 0", kMinMaxGradientRandomBetweenColors, 0.5f, 0, {0, 255, 100, 255}},
        // A rising channel stops one short of its end, a falling one reaches it (the shift floors).
        {"colours, byte 255", kMinMaxGradientRandomBetweenColors, 0.5f, 255, {254, 0, 100, 255}},
        {"gradient at 0.5", kMinMaxGradientGradient, 0.5f, 0, {127, 127, 127, 255}},
        {"gradient before 0", kMinMaxGradientGradient, -3.0f, 0, {0, 0, 0, 255}},
        {"gradients, byte 128", kMinMaxGradientRandomBetweenGradients, 1.0f, 128, {127, 127, 127, 255}},
        {"unknown state", 9, 0.5f, 0, {10, 20, 30, 40}},
    };
    for (const Case& c : cases)
    {
        MinMaxGradient gradient;
        gradient.minMaxState = c.state;
        gradient.maxGradient = BlackToWhite();
        gradient.minGradient = BlackToWhite();
        // The min gradient stays black throughout, so a mix with the white end of the max gradient
        // shows how far the byte went.
        gradient.minGradient.m_Keys[1] = ColorRGBA32{0, 0, 0, 255};
        // The other states get a min colour that none of them expects, so reading the wrong field
        // would fail.
        gradient.minColor =
            c.state == kMinMaxGradientRandomBetweenColors ? ColorRGBA32{0, 255, 100, 255} : ColorRGBA32{1, 2, 3, 4};
        gradient.maxColor =
            c.state == kMinMaxGradientRandomBetweenColors ? ColorRGBA32{255, 0, 100, 255} : ColorRGBA32{10, 20, 30, 40};
        const ColorRGBA32 got = gradient.Evaluate(c.t, c.r);
        // Compared as packed integers, which checks all four channels at once; the message lists
        // them singly.
        EXPECT_EQ(PackColor(got), PackColor(c.expected))
            << c.name << ": " << int(got.r) << ", " << int(got.g) << ", " << int(got.b) << ", " << int(got.a);
    }

    // Alpha follows its own keys: opaque to clear over 0 ... 1 at 0.25.
    GradientNEW fading = BlackToWhite();
    fading.m_Keys[1].a = 0;
    // 16,384 is a quarter of the 16-bit range, so alpha has dropped by a quarter: 255 × 0.75 =
    // 191.25, floored to 191.
    EXPECT_EQ(UnpackColor(EvaluateGradient(fading, 16384)).a, 191);

    // A baked gradient gives the same colours as the keys; fewer than two entries give opaque white.
    BakedGradient high{}, low{};
    MinMaxGradient baked;
    baked.maxGradient = BlackToWhite();
    // White moves to time 20,000 and red takes the end. The key count has to grow along with the
    // colour and its time, or the third key would not take part.
    baked.maxGradient.m_Keys[2] = ColorRGBA32{255, 0, 0, 255};
    baked.maxGradient.m_ColorTimes[1] = 20000;
    baked.maxGradient.m_ColorTimes[2] = 65535;
    baked.maxGradient.m_NumColorKeys = 3;
    // A marker that a bake of the min gradient would overwrite.
    low.count = -5;
    baked.BakeGradients(high, low);
    EXPECT_EQ(low.count, -5) << "only the random-between-gradients state bakes the min gradient";
    // Samples both ends, both sides of the key at 20,000 and the middle of a segment.
    for (uint32_t t16 : {0u, 100u, 19999u, 20000u, 40000u, 65535u})
    {
        const ColorRGBA32 a = UnpackColor(EvaluateBakedGradient(high, t16));
        const ColorRGBA32 b = UnpackColor(EvaluateGradient(baked.maxGradient, t16));
        // Baked colours may differ by one step in rounding; alpha is the same at both keys and has
        // to match exactly.
        EXPECT_NEAR(a.r, b.r, 1) << t16;
        EXPECT_NEAR(a.g, b.g, 1) << t16;
        EXPECT_EQ(a.a, b.a) << t16;
    }
    BakedGradient empty{};
    EXPECT_EQ(EvaluateBakedGradient(empty, 3000), 0xFFFFFFFFu);
    // A tint of 255 must leave the channel unchanged, and 127 halves it: 200 × (127 + 1) / 256 =
    // 100. Without the + 1, the first would drop to 199.
    EXPECT_EQ(TintChannel(200, 255), 200);
    EXPECT_EQ(TintChannel(200, 127), 100);
}

TEST(ParticleRandom, SequenceFromTheDefaultAndSeededStates)
{
    ParticleRandom random;
    // The exact state words are checked because the whole sequence follows from them: a different
    // seeding would change every effect that stores its seed.
    random.Seed(0);
    EXPECT_EQ(random.x, 0u);
    EXPECT_EQ(random.y, 1u);
    EXPECT_EQ(random.z, 0x6C078966u);
    EXPECT_EQ(random.w, 0x714ACB3Fu);
    // With x = 0 the draw comes from w alone: w ^ (w >> 19) is 0x714ACB3F ^ 0xE29 = 0x714AC516.
    EXPECT_EQ(random.Next(), 0x714AC516u);
    // Now the old y = 1 has moved into x: 1 ^ (1 << 11) = 0x801, and with its own shift by 8 it is
    // mixed into w, giving 0x714AC336.
    EXPECT_EQ(random.Next(), 0x714AC336u);

    ParticleRandom fresh;
    EXPECT_NEAR(fresh.NextFloat(), 0.584140f, 1e-6f);
    // A new generator, so this is again the first draw. The byte agrees with the float above:
    // 0.584140 × 256 = 149.5, floored to 149.
    ParticleRandom bytes;
    EXPECT_EQ(bytes.NextByte(), 149);

    // The largest 23-bit draw is exactly 1.
    EXPECT_EQ(float(0x7FFFFFu) * 1.1920930376e-7f, 1.0f);

    // The counter is shared by the whole process, so its value depends on what ran before; the
    // test checks just the step of 1.
    const uint32_t first = NextGlobalRandomSeed();
    EXPECT_EQ(NextGlobalRandomSeed(), first + 1u);
}

namespace
{
/// A stored min-max curve without its curves.
struct StoredScalarOnly
{
    // The stored type and field names match those of the real curve, so a read that goes by name
    // finds these two values and no curves.
    static const char* GetTypeString() { return "MinMaxCurve"; }
    float scalar = 4.0f;
    int16_t minMaxState = kMinMaxCurveCurve;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(scalar, "scalar");
        transfer.Transfer(minMaxState, "minMaxState");
        // The 16-bit state leaves the data off a four-byte boundary; this pads it.
        transfer.Align();
    }
};
} // namespace

TEST(MinMaxCurve, StoredFormRoundTripsAndEveryReadRebuildsTheFastForms)
{
    MinMaxCurve written;
    written.scalar = 3.0f;
    written.minMaxState = kMinMaxCurveRandomBetweenCurves;
    written.maxCurve = Curve({Key(0, 1), Key(1, 2)});
    written.minCurve = Curve({Key(0, 0), Key(0.5f, 1), Key(1, 0)});
    const std::vector<uint8_t> bytes = ParticleModuleTests::Write(written);
    // The state takes two bytes, so the size is a multiple of four only if padding is written.
    EXPECT_EQ(bytes.size() % 4, 0u);

    MinMaxCurve read;
    // Makes sure the flag starts false, so that finding it true below proves the read rebuilt the
    // fast forms.
    ASSERT_FALSE(read.isOptimized);
    ParticleModuleTests::Read(bytes, read);
    EXPECT_EQ(read.scalar, 3.0f);
    EXPECT_EQ(read.minMaxState, kMinMaxCurveRandomBetweenCurves);
    EXPECT_EQ(read.minCurve.GetKeyCount(), 3);
    EXPECT_TRUE(read.isOptimized);
    // Through the fast forms, scaled: min 1 × 3 at 0.5, max 1.5 × 3.
    EXPECT_NEAR(read.Evaluate(0.5f, 0.0f), 3.0f, 1e-5f);
    // The flat slopes put the max curve at the mean of 1 and 2 half way: 1.5 × 3 = 4.5.
    EXPECT_NEAR(read.Evaluate(0.5f, 1.0f), 4.5f, 1e-5f);

    // Data that lacks the curves keeps the current ones and still rebuilds the fast forms with the read scalar.
    StoredScalarOnly scalarOnly;
    MinMaxCurve partial;
    // Assigned after construction without a build, so until the read the fast forms still describe
    // the default curve.
    partial.maxCurve = Curve({Key(0, 1), Key(1, 2)});
    ParticleModuleTests::ReadTolerant(scalarOnly, partial);
    EXPECT_EQ(partial.scalar, 4.0f);
    EXPECT_EQ(partial.maxCurve.GetKeyCount(), 2);
    EXPECT_TRUE(partial.isOptimized);
    // The kept curve ends at 2 and the read scalar is 4, so 8 needs both; fast forms left from
    // construction would give 1.
    EXPECT_NEAR(partial.Evaluate(1.0f, 1.0f), 8.0f, 1e-5f);

    MinMaxGradient colours;
    colours.minMaxState = kMinMaxGradientRandomBetweenColors;
    // All eight channel values differ, so swapped colours or swapped channels would show after the
    // round trip.
    colours.minColor = ColorRGBA32{1, 2, 3, 4};
    colours.maxColor = ColorRGBA32{5, 6, 7, 8};
    colours.maxGradient = BlackToWhite();
    // Per gradient, 32 bytes of colours, 32 of times and 2 of counts make 66, padded to 68. Two
    // gradients, two colours and the padded state come to 148 bytes.
    const std::vector<uint8_t> gradientBytes = ParticleModuleTests::Write(colours);
    // Two gradients of 8 colours, 16 times and 2 counts (68 bytes each, aligned), two colours, the state and
    // padding.
    EXPECT_EQ(gradientBytes.size(), 68u * 2u + 8u + 4u);

    MinMaxGradient back;
    ParticleModuleTests::Read(gradientBytes, back);
    EXPECT_EQ(PackColor(back.minColor), PackColor(colours.minColor));
    EXPECT_EQ(PackColor(back.maxColor), PackColor(colours.maxColor));
    EXPECT_EQ(back.minMaxState, kMinMaxGradientRandomBetweenColors);
    EXPECT_EQ(back.maxGradient.m_Keys[0].r, 0);
}
