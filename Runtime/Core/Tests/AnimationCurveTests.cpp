// Animation curves: wrap modes, the segment cache against the direct evaluation, stepping, key edits, and
// the clamped evaluation of vector and quaternion curves.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/Core/Math/AnimationCurve.h"

namespace
{
// The tests build small curves by hand and compare three ways of reading them: the cached
// Evaluate, the direct EvaluateWithoutCache and EvaluateClamp with its own cache. Expected values
// come from hand calculation or from one path checked against another. Further tests look into the
// cache intervals, the segment search and the key edits, since a stale cache or hint would give
// wrong values. The last ones hold vector and quaternion curves to the float behaviour.
constexpr float kInf = std::numeric_limits<float>::infinity();

Keyframe Key(float time, float value, float inSlope, float outSlope)
{
    Keyframe key(time, value);
    key.inSlope = inSlope;
    key.outSlope = outSlope;
    return key;
}

// Writing through GetKeys bypasses the curve's own edit functions, so the cache is invalidated by
// hand once keys and modes are in place.
AnimationCurve MakeCurve(const std::vector<Keyframe>& keys, int pre = kCurveWrapClamp, int post = kCurveWrapClamp)
{
    AnimationCurve curve;
    curve.GetKeys().assign(keys.data(), keys.data() + keys.size());
    curve.SetPreInfinity(pre);
    curve.SetPostInfinity(post);
    curve.InvalidateCache();
    return curve;
}

/// Four keys with uneven spacing and slopes, so every segment has its own cubic.
std::vector<Keyframe> WavyKeys()
{
    // The gaps are 1.5, 0.5 and 2, and the whole range is 4 long, from -1 to 3. The wrap and cache
    // tests rely on these numbers.
    return {Key(-1.0f, 2.0f, 0.5f, -1.0f), Key(0.5f, -1.0f, 3.0f, 0.0f), Key(1.0f, 0.5f, 2.0f, 2.0f),
            Key(3.0f, 1.5f, -0.25f, 1.0f)};
}
} // namespace

TEST(AnimationCurve, HermiteMidpointAndStep)
{
    // Both slopes equal the chord slope, so the cubic collapses to the line value = t. At 0.5 the
    // terms are 0.125 + 0.5 - 0.125 = 0.5.
    AnimationCurve linear = MakeCurve({Key(0.0f, 0.0f, 1.0f, 1.0f), Key(1.0f, 1.0f, 1.0f, 1.0f)});
    EXPECT_FLOAT_EQ(linear.Evaluate(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(linear.EvaluateWithoutCache(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(linear.EvaluateClamp(0.5f), 0.5f);

    // An infinite out-slope on the left key holds that key's value across the segment, even at
    // 0.999. The comparison is exact because a held value needs no interpolation.
    AnimationCurve stepped = MakeCurve({Key(0.0f, 0.0f, 1.0f, kInf), Key(1.0f, 1.0f, 1.0f, 1.0f)});
    for (float t : {0.0f, 0.25f, 0.5f, 0.999f})
    {
        EXPECT_EQ(stepped.Evaluate(t), 0.0f) << t;
        EXPECT_EQ(stepped.EvaluateWithoutCache(t), 0.0f) << t;
        EXPECT_EQ(stepped.EvaluateClamp(t), 0.0f) << t;
    }
    // The right key's in-slope steps the segment too.
    AnimationCurve steppedIn = MakeCurve({Key(0.0f, 3.0f, 0.0f, 0.0f), Key(1.0f, 1.0f, kInf, 0.0f)});
    EXPECT_EQ(steppedIn.Evaluate(0.7f), 3.0f);
    EXPECT_EQ(steppedIn.EvaluateWithoutCache(0.7f), 3.0f);
}

TEST(AnimationCurve, WrapTimeTable)
{
    struct Case
    {
        int pre, post;
        float t, expected;
    };
    // The keys lie at 0 and 2. Ping-pong therefore has a period of 4, so 3 folds back to 4 - 3 = 1
    // and 5 becomes 1; repeat has a period of 2, so -0.5 becomes 1.5. A time of exactly 2 is
    // inside the range and stays 2.
    const Case cases[] = {
        {kCurveWrapPingPong, kCurveWrapPingPong, 3.0f, 1.0f},  {kCurveWrapPingPong, kCurveWrapPingPong, 5.0f, 1.0f},
        {kCurveWrapPingPong, kCurveWrapPingPong, -1.0f, 1.0f}, {kCurveWrapPingPong, kCurveWrapPingPong, 4.0f, 0.0f},
        {kCurveWrapPingPong, kCurveWrapPingPong, 1.5f, 1.5f},  {kCurveWrapRepeat, kCurveWrapRepeat, 2.5f, 0.5f},
        {kCurveWrapRepeat, kCurveWrapRepeat, -0.5f, 1.5f},     {kCurveWrapRepeat, kCurveWrapRepeat, 2.0f, 2.0f},
        {kCurveWrapClamp, kCurveWrapClamp, -7.0f, 0.0f},       {kCurveWrapClamp, kCurveWrapClamp, 9.0f, 2.0f},
        // Unknown modes repeat.
        {7, 7, 5.0f, 1.0f},                                    {-3, -3, -0.5f, 1.5f},
        // The modes are independent.
        {kCurveWrapClamp, kCurveWrapPingPong, 3.0f, 1.0f},     {kCurveWrapClamp, kCurveWrapPingPong, -3.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        AnimationCurve curve = MakeCurve({Key(0.0f, 0.0f, 0.0f, 0.0f), Key(2.0f, 1.0f, 0.0f, 0.0f)}, c.pre, c.post);
        EXPECT_FLOAT_EQ(curve.WrapTime(c.t), c.expected) << "pre " << c.pre << " post " << c.post << " t " << c.t;
    }
}

TEST(AnimationCurve, CachedEvaluationMatchesDirectEvaluationInEveryMode)
{
    // The value 5 stands for an unknown mode. Pairing each mode with each other one gives 16
    // combinations.
    const int modes[] = {kCurveWrapPingPong, kCurveWrapRepeat, kCurveWrapClamp, 5};
    for (int pre : modes)
    {
        for (int post : modes)
        {
            AnimationCurve cached = MakeCurve(WavyKeys(), pre, post);
            // The reference is a separate curve, so evaluating it cannot disturb the cache under
            // test.
            const AnimationCurve direct = MakeCurve(WavyKeys(), pre, post);
            // Sweep forwards, then jump around, so the cache is hit, walked and searched.
            std::vector<float> times;
            // A step of 1/16 is exact in binary, so the sweep lands precisely on key times such as
            // 0.5 and 3. The equality test against 3.0f below depends on that.
            for (float t = -9.0f; t <= 12.0f; t += 0.0625f)
                times.push_back(t);
            for (float t : {2.9f, -0.9f, 11.3f, 0.6f, -8.2f, 0.99f, 3.0f, -1.0f, 1.0f, 0.5f})
                times.push_back(t);
            for (float t : times)
            {
                // At exactly the last key the cached repeat wraps to the first key; the direct path keeps t.
                if (post == kCurveWrapRepeat && t == 3.0f)
                {
                    // 2.0 is the value of the first key, at time -1.
                    EXPECT_FLOAT_EQ(cached.Evaluate(t), 2.0f);
                    continue;
                }
                // Mode 5 repeats in the direct path but falls back to it in the cached one.
                const float expected = direct.EvaluateWithoutCache(t);
                EXPECT_NEAR(cached.Evaluate(t), expected, 2e-4f) << "pre " << pre << " post " << post << " t " << t;
            }
        }
    }
}

TEST(AnimationCurve, EdgeValues)
{
    AnimationCurve empty;
    EXPECT_EQ(empty.Evaluate(1.0f), 0.0f);
    EXPECT_EQ(empty.EvaluateWithoutCache(1.0f), 0.0f);
    EXPECT_EQ(empty.EvaluateClamp(1.0f), 0.0f);
    // The range of an empty curve is inverted, with the start above the end, so no time lies
    // within it.
    EXPECT_EQ(empty.GetRange().first, kInf);
    EXPECT_EQ(empty.GetRange().second, -kInf);

    for (int mode : {kCurveWrapPingPong, kCurveWrapRepeat, kCurveWrapClamp})
    {
        // A single key leaves a range of zero length, and in each of these modes its value must
        // come back on both sides of it, regardless of its slopes.
        AnimationCurve single = MakeCurve({Key(1.0f, 4.0f, 2.0f, 2.0f)}, mode, mode);
        for (float t : {-100.0f, 0.0f, 1.0f, 1.5f, 100.0f})
        {
            EXPECT_EQ(single.Evaluate(t), 4.0f);
            EXPECT_EQ(single.EvaluateWithoutCache(t), 4.0f);
            EXPECT_EQ(single.EvaluateClamp(t), 4.0f);
        }
    }

    // Post-infinity repeat exactly at the last key wraps to the first key.
    AnimationCurve repeat = MakeCurve({Key(0.0f, 5.0f, 0.0f, 0.0f), Key(1.0f, 9.0f, 0.0f, 0.0f)}, kCurveWrapClamp,
                                      kCurveWrapRepeat);
    // The same time gives 5 or 9 depending on the path: the cached one treats the last key as the
    // start of the next period, while the other two still count it as the end of this one.
    EXPECT_FLOAT_EQ(repeat.Evaluate(1.0f), 5.0f);
    EXPECT_FLOAT_EQ(repeat.EvaluateWithoutCache(1.0f), 9.0f); // the direct path does not wrap t = last
    EXPECT_FLOAT_EQ(repeat.EvaluateClamp(1.0f), 9.0f);
    EXPECT_EQ(repeat.GetRange(), std::make_pair(0.0f, 1.0f));
}

TEST(AnimationCurve, KeysCloserThanMinimumSegment)
{
    // Keys 0.00005 apart: the cached path divides by 0.0001, the direct path by the true gap.
    const float gap = 0.00005f;
    AnimationCurve curve = MakeCurve({Key(0.0f, 0.0f, 0.0f, 0.0f), Key(gap, 1.0f, 0.0f, 0.0f)});
    const float t = gap * 0.5f;
    const float cachedDx = 0.0001f;
    // Here t is 0.000025, a quarter of the 0.0001 divisor, so the smoothstep cubic gives 3 ·
    // 0.0625 - 2 · 0.015625 = 0.15625. The direct path sees t halfway through the true gap and
    // gives 0.5.
    const float cachedExpected = (3.0f / (cachedDx * cachedDx)) * t * t - (2.0f / (cachedDx * cachedDx * cachedDx)) * t * t * t;
    EXPECT_NEAR(curve.Evaluate(t), cachedExpected, 1e-4f);
    EXPECT_NEAR(curve.EvaluateWithoutCache(t), 0.5f, 1e-4f);

    // Keys at the same time in the direct path: the left value, no division by zero.
    AnimationCurve same = MakeCurve({Key(1.0f, 2.0f, 0.0f, 0.0f), Key(1.0f, 3.0f, 0.0f, 0.0f), Key(2.0f, 0.0f, 0.0f, 0.0f)});
    EXPECT_FALSE(std::isnan(same.EvaluateWithoutCache(1.0f)));
}

TEST(AnimationCurve, RepeatOverZeroRangeGivesFirstKey)
{
    // Two keys at one time have no period: wrapping goes to that time rather than producing NaN.
    for (int mode : {int(kCurveWrapPingPong), int(kCurveWrapRepeat), 4})
    {
        AnimationCurve curve = MakeCurve({Key(1.0f, 2.0f, 0.0f, 0.0f), Key(1.0f, 3.0f, 0.0f, 0.0f)}, mode, mode);
        for (float t : {-5.0f, 0.5f, 1.0f, 4.0f})
        {
            EXPECT_FALSE(std::isnan(curve.Evaluate(t))) << mode << " " << t;
            EXPECT_FALSE(std::isnan(curve.EvaluateWithoutCache(t))) << mode << " " << t;
            EXPECT_EQ(curve.WrapTime(t), t < 1.0f || t > 1.0f ? 1.0f : t);
        }
    }
}

TEST(AnimationCurve, FindIndexForSamplingWalksThenSearches)
{
    // Keys at 0, 1, ..., 9.
    std::vector<Keyframe> keys;
    for (int i = 0; i < 10; ++i)
        keys.push_back(Key(float(i), float(i), 0.0f, 0.0f));
    AnimationCurve curve = MakeCurve(keys);

    struct Case
    {
        int hint;
        float t;
        int left, right;
    };
    // A key time belongs to the segment that starts there, so 4.0 gives (4, 5), not (3, 4). The
    // hint may only affect how the segment is found, so near, distant and invalid hints must all
    // lead to the same pair.
    const Case cases[] = {
        {0, 0.0f, 0, 1},  {0, 0.5f, 0, 1}, {0, 2.5f, 2, 3},  {0, 7.5f, 7, 8}, // walk forwards, then search
        {5, 4.0f, 4, 5},  {5, 2.1f, 2, 3}, {5, 1.0f, 1, 2},  {5, 5.0f, 5, 6}, // walk backwards, then search
        {3, 9.0f, 9, 9},  {0, 9.0f, 9, 9}, {8, 8.99f, 8, 9},                   // last key: both indices are it
        {42, 6.5f, 6, 7}, {-1, 3.5f, 3, 4},                                    // hints outside the keys
    };
    for (const Case& c : cases)
    {
        AnimationCurve::Cache hint;
        hint.index = c.hint;
        const std::pair<int, int> found = curve.FindIndexForSampling(hint, c.t);
        EXPECT_EQ(found, std::make_pair(c.left, c.right)) << "hint " << c.hint << " t " << c.t;
    }
    // Times outside the documented range still give indices inside the keys.
    AnimationCurve::Cache hint;
    EXPECT_EQ(curve.FindIndexForSampling(hint, -3.0f).first, 0);
    // NaN fails every ordered comparison, so this checks that the search still ends on a valid
    // key.
    EXPECT_EQ(curve.FindIndexForSampling(hint, std::nanf("")).second, 9);
}

TEST(AnimationCurve, CacheIntervals)
{
    AnimationCurve curve = MakeCurve(WavyKeys(), kCurveWrapClamp, kCurveWrapRepeat);
    curve.Evaluate(0.75f);
    // 0.75 lies between the keys at 0.5 and 1, so the cached interval is the one starting at key
    // 1.
    EXPECT_EQ(curve.GetEvaluationCache().index, 1);
    EXPECT_EQ(curve.GetEvaluationCache().time, 0.5f);
    EXPECT_EQ(curve.GetEvaluationCache().timeEnd, 1.0f);

    // Before the first key, clamped: a constant over [t - 1000, first).
    curve.Evaluate(-3.0f);
    EXPECT_EQ(curve.GetEvaluationCache().time, -1003.0f);
    EXPECT_EQ(curve.GetEvaluationCache().timeEnd, -1.0f);
    // -900 falls inside the cached [-1003, -1), so the constant from the previous call covers it
    // too.
    EXPECT_EQ(curve.Evaluate(-900.0f), 2.0f);

    // Repeat after the last key: the interval lies in unwrapped time (range 4, so t = 5.75 is 1.75).
    curve.Evaluate(5.75f);
    // Wrapped, 5.75 - 4 = 1.75 lies in the segment from 1 to 3. Its bounds are stored shifted by
    // that same 4, as 5 to 7, so later unwrapped times can be compared directly.
    EXPECT_EQ(curve.GetEvaluationCache().index, 2);
    EXPECT_FLOAT_EQ(curve.GetEvaluationCache().time, 5.0f);
    EXPECT_FLOAT_EQ(curve.GetEvaluationCache().timeEnd, 7.0f);

    // The clamp cache is separate.
    curve.EvaluateClamp(10.0f);
    EXPECT_EQ(curve.GetClampCache().time, 3.0f);
    // Past the last key the clamped value holds for good, so the interval is open-ended and also
    // covers 1e9.
    EXPECT_EQ(curve.GetClampCache().timeEnd, kInf);
    EXPECT_FLOAT_EQ(curve.GetEvaluationCache().time, 5.0f);
    EXPECT_EQ(curve.EvaluateClamp(1e9f), 1.5f);

    curve.InvalidateCache();
    EXPECT_EQ(curve.GetEvaluationCache().index, 0);
    // An invalid cache starts at infinity, so no time falls inside it, infinity included.
    EXPECT_EQ(curve.GetEvaluationCache().time, kInf);
    EXPECT_FALSE(curve.GetEvaluationCache().Contains(kInf));
    EXPECT_FALSE(curve.GetClampCache().Contains(0.0f));
}

TEST(AnimationCurve, StaleCacheAfterShrinkingKeysStaysInBounds)
{
    std::vector<Keyframe> keys;
    // Value equals time and each slope is 1, so the right answer at any time in range is the time
    // itself.
    for (int i = 0; i < 8; ++i)
        keys.push_back(Key(float(i), float(i), 1.0f, 1.0f));
    AnimationCurve curve = MakeCurve(keys);
    curve.Evaluate(6.5f); // caches segment 6
    // Shrinking the keys directly without invalidating leaves a hint past the end.
    curve.GetKeys().resize_uninitialized(3);
    EXPECT_NEAR(curve.EvaluateWithoutCache(1.5f), 1.5f, 1e-5f);
    AnimationCurve::Cache stale = curve.GetEvaluationCache();
    // The hint still says segment 6 although only keys 0 to 2 remain; the search has to find the
    // segment from 1 to 2 regardless.
    EXPECT_EQ(curve.FindIndexForSampling(stale, 1.5f), std::make_pair(1, 2));
    AnimationCurve::Cache cache;
    curve.CalculateCacheData(cache, 5, 6, 0.0f); // logged and refused
    EXPECT_FALSE(cache.Contains(1.5f));
}

TEST(AnimationCurve, KeyEdits)
{
    AnimationCurve curve = MakeCurve({Key(0.0f, 0.0f, 1.0f, 1.0f), Key(1.0f, 1.0f, 1.0f, 1.0f)});
    curve.Evaluate(0.5f);
    // A key already exists at time 1, so the add is refused with -1 and the old value stays. The
    // check below shows that the refused add drops the cache as well.
    EXPECT_EQ(curve.AddKey(Keyframe(1.0f, 7.0f)), -1);
    ASSERT_EQ(curve.GetKeyCount(), 2);
    EXPECT_EQ(curve.GetKey(1).value, 1.0f);
    EXPECT_FALSE(curve.GetEvaluationCache().Contains(0.5f));

    // AddKey returns the sorted position of the new key, so inserting at 0.5, then -1, then 2
    // gives 1, 0 and 4.
    EXPECT_EQ(curve.AddKey(Keyframe(0.5f, 3.0f)), 1);
    EXPECT_EQ(curve.AddKey(Keyframe(-1.0f, 4.0f)), 0);
    EXPECT_EQ(curve.AddKey(Keyframe(2.0f, 5.0f)), 4);
    const float expectedTimes[] = {-1.0f, 0.0f, 0.5f, 1.0f, 2.0f};
    ASSERT_EQ(curve.GetKeyCount(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(curve.GetKey(i).time, expectedTimes[i]);
    EXPECT_EQ(curve.Evaluate(0.5f), 3.0f); // the new key is seen, not a stale cache

    // The range is half-open: [1, 3) removes the keys at 0 and 0.5 and leaves -1, 1 and 2.
    curve.RemoveKeys(1, 3);
    ASSERT_EQ(curve.GetKeyCount(), 3);
    EXPECT_EQ(curve.GetKey(1).time, 1.0f);
    curve.RemoveKeys(2, 99); // clipped
    // Clipped to the keys, [-5, 0) is empty, just like [1, 1) below, so neither removes anything.
    curve.RemoveKeys(-5, 0);
    curve.RemoveKeys(1, 1);
    ASSERT_EQ(curve.GetKeyCount(), 2);
    EXPECT_EQ(curve.GetKey(1).time, 1.0f);

    AnimationCurve scaled = MakeCurve({Key(0.0f, 0.0f, 1.0f, 1.0f), Key(1.0f, 1.0f, 1.0f, 1.0f)});
    // Stretching time by 2 halves the slopes, because the same rise now takes twice as long; the
    // curve keeps its shape.
    EXPECT_TRUE(scaled.ScaleTime(2.0f));
    EXPECT_EQ(scaled.GetKey(1).time, 2.0f);
    EXPECT_EQ(scaled.GetKey(0).outSlope, 0.5f);
    EXPECT_EQ(scaled.GetKey(1).inSlope, 0.5f);
    // Zero, negative and non-finite factors are refused and must leave the keys as they were,
    // which the time check afterwards confirms.
    for (float bad : {0.0f, -1.0f, kInf, std::nanf("")})
        EXPECT_FALSE(scaled.ScaleTime(bad)) << bad;
    EXPECT_EQ(scaled.GetKey(1).time, 2.0f);
}

TEST(AnimationCurve, RemoveNonFiniteKeysKeepsOrder)
{
    const float nan = std::nanf("");
    // Three of the six keys have a NaN time or an infinite value and must go; the survivors are at
    // 0, 2 and 4.
    AnimationCurve curve = MakeCurve({Key(0.0f, 1.0f, 0, 0), Key(nan, 1.0f, 0, 0), Key(1.0f, kInf, 0, 0),
                                      Key(2.0f, 2.0f, kInf, kInf), Key(3.0f, -kInf, 0, 0), Key(4.0f, 4.0f, 0, 0)});
    curve.RemoveNonFiniteKeys();
    ASSERT_EQ(curve.GetKeyCount(), 3);
    EXPECT_EQ(curve.GetKey(0).time, 0.0f);
    EXPECT_EQ(curve.GetKey(1).time, 2.0f); // infinite slopes are steps, not bad keys
    EXPECT_EQ(curve.GetKey(2).time, 4.0f);
}

TEST(AnimationCurveVec3, ClampedEvaluationSteppingPerComponent)
{
    AnimationCurveVec3 curve;
    KeyframeTpl<Vector3f> a(0.0f, Vector3f{0.0f, 10.0f, -2.0f});
    KeyframeTpl<Vector3f> b(2.0f, Vector3f{2.0f, 20.0f, 2.0f});
    // Between two keys only the left out-slope and the right in-slope count. Here x and z get
    // their chord slopes, 1 and 2, and so run straight, while y alone is stepped.
    a.outSlope = Vector3f{1.0f, kInf, 2.0f};
    b.inSlope = Vector3f{1.0f, 0.0f, 2.0f};
    curve.GetKeys().push_back(a);
    curve.GetKeys().push_back(b);
    curve.InvalidateCache();

    const Vector3f mid = curve.EvaluateClamp(1.0f);
    EXPECT_FLOAT_EQ(mid.x, 1.0f);
    EXPECT_EQ(mid.y, 10.0f); // stepped component
    EXPECT_FLOAT_EQ(mid.z, 0.0f);
    EXPECT_EQ(curve.EvaluateClamp(-5.0f), a.value);
    EXPECT_EQ(curve.EvaluateClamp(9.0f), b.value);
    EXPECT_EQ(curve.GetRange(), std::make_pair(0.0f, 2.0f));

    AnimationCurveVec3 empty;
    EXPECT_EQ(empty.EvaluateClamp(1.0f), (Vector3f{0.0f, 0.0f, 0.0f}));
}

TEST(AnimationCurveQuat, ClampedEvaluationStepsAllComponents)
{
    AnimationCurveQuat curve;
    KeyframeTpl<Quaternionf> a(0.0f, Quaternionf{0.0f, 0.0f, 0.0f, 1.0f});
    KeyframeTpl<Quaternionf> b(1.0f, Quaternionf{1.0f, 0.0f, 0.0f, 0.0f});
    // The slopes start as zero in all four components, w included, not as the identity rotation.
    EXPECT_EQ(a.inSlope, (Quaternionf{0.0f, 0.0f, 0.0f, 0.0f}));
    curve.GetKeys().push_back(a);
    curve.GetKeys().push_back(b);
    curve.InvalidateCache();

    // Zero slopes: smoothstep weights, raw (not normalized) components.
    const Quaternionf mid = curve.EvaluateClamp(0.5f);
    // Halfway, both weights are 0.5, giving (0.5, 0, 0, 0.5). Its length is about 0.71, so callers
    // needing a rotation must normalise it.
    EXPECT_FLOAT_EQ(mid.x, 0.5f);
    EXPECT_FLOAT_EQ(mid.w, 0.5f);

    // One infinite component steps all four.
    curve.GetKeys()[1].inSlope.z = kInf;
    // The slope was changed through GetKeys, so the segment cached by the evaluation above has to
    // be dropped by hand.
    curve.InvalidateCache();
    EXPECT_EQ(curve.EvaluateClamp(0.5f), a.value);
    EXPECT_EQ(curve.EvaluateClamp(-1.0f), a.value);
    EXPECT_EQ(curve.EvaluateClamp(3.0f), b.value);

    AnimationCurveQuat empty;
    // An empty quaternion curve gives all zeros rather than the identity.
    EXPECT_EQ(empty.EvaluateClamp(0.0f), (Quaternionf{0.0f, 0.0f, 0.0f, 0.0f}));
}

TEST(AnimationCurve, Defaults)
{
    AnimationCurve curve;
    // MakeCurve uses the same clamp modes as its default arguments, so curves built either way
    // wrap alike.
    EXPECT_EQ(curve.GetPreInfinity(), kCurveWrapClamp);
    EXPECT_EQ(curve.GetPostInfinity(), kCurveWrapClamp);
    EXPECT_EQ(curve.GetRotationOrder(), 4);
    EXPECT_EQ(curve.GetKeys().get_label(), kMemDynamicArray);
    const Keyframe key(3.0f, 2.0f);
    EXPECT_EQ(key.inSlope, 0.0f);
    EXPECT_EQ(key.outSlope, 0.0f);
}

TEST(AnimationCurveVec3, MatchesOneFloatCurvePerComponent)
{
    // The vector and quaternion curves evaluate each component like a float curve of that component.
    const std::vector<Keyframe> wavy = WavyKeys();
    AnimationCurveVec3 vec;
    AnimationCurveQuat quat;
    AnimationCurve x = MakeCurve(wavy), y, z;
    std::vector<Keyframe> yKeys, zKeys;
    for (const Keyframe& k : wavy)
    {
        // Negating and doubling are exact in floating point, so the derived components carry no
        // rounding of their own and can be compared closely with the float curves.
        KeyframeTpl<Vector3f> v(k.time, Vector3f{k.value, -k.value, k.value * 2.0f});
        v.inSlope = Vector3f{k.inSlope, -k.inSlope, k.inSlope * 2.0f};
        v.outSlope = Vector3f{k.outSlope, -k.outSlope, k.outSlope * 2.0f};
        vec.GetKeys().push_back(v);
        KeyframeTpl<Quaternionf> q(k.time, Quaternionf{k.value, -k.value, k.value * 2.0f, k.value});
        q.inSlope = Quaternionf{k.inSlope, -k.inSlope, k.inSlope * 2.0f, k.inSlope};
        q.outSlope = Quaternionf{k.outSlope, -k.outSlope, k.outSlope * 2.0f, k.outSlope};
        quat.GetKeys().push_back(q);
        yKeys.push_back(Key(k.time, -k.value, -k.inSlope, -k.outSlope));
        zKeys.push_back(Key(k.time, k.value * 2.0f, k.inSlope * 2.0f, k.outSlope * 2.0f));
    }
    y = MakeCurve(yKeys);
    z = MakeCurve(zKeys);
    vec.InvalidateCache();
    quat.InvalidateCache();
    // The sweep runs one unit past the keys on either side to cover the clamped ends. Rounding in
    // the accumulated t does no harm, because each curve is given the same t.
    for (float t = -2.0f; t <= 4.0f; t += 0.05f)
    {
        const Vector3f v = vec.EvaluateClamp(t);
        const Quaternionf q = quat.EvaluateClamp(t);
        const float xs = x.EvaluateClamp(t), ys = y.EvaluateClamp(t), zs = z.EvaluateClamp(t);
        EXPECT_FLOAT_EQ(v.x, xs) << t;
        EXPECT_FLOAT_EQ(v.y, ys) << t;
        EXPECT_FLOAT_EQ(v.z, zs) << t;
        EXPECT_FLOAT_EQ(q.x, xs) << t;
        EXPECT_FLOAT_EQ(q.z, zs) << t;
        EXPECT_FLOAT_EQ(q.w, xs) << t;
    }
}
