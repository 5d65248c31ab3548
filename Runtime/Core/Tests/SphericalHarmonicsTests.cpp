// Spherical-harmonics accumulation: which coefficients each operation touches and by how much.
#include <gtest/gtest.h>

#include "Runtime/Core/Math/SphericalHarmonics.h"

namespace
{
// Gives every coefficient a different value, so one that is skipped, swapped or wrongly touched
// shows up in a comparison. Ramp(1.0f) holds 1, 2, 3 and so on; such small whole numbers are exact
// in a float, which lets the tests use EXPECT_EQ.
SphericalHarmonicsL2 Ramp(float start)
{
    SphericalHarmonicsL2 sh;
    for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
        sh.m_Coefficients[i] = start + float(i);
    return sh;
}
} // namespace

TEST(SphericalHarmonics, SetZeroAddAndAddWeighted)
{
    // Starts from nonzero values so that SetZero has something to clear.
    SphericalHarmonicsL2 sh = Ramp(1.0f);
    sh.SetZero();
    EXPECT_EQ(sh, SphericalHarmonicsL2());

    SphericalHarmonicsL2 sum = Ramp(1.0f);
    sum.Add(Ramp(10.0f));
    // (1 + i) + (10 + i) is 11 + 2i; at i = 3 that is 4 + 13 = 17.
    for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
        EXPECT_EQ(sum.m_Coefficients[i], 11.0f + 2.0f * float(i));

    SphericalHarmonicsL2 weighted = Ramp(1.0f);
    weighted.AddWeighted(Ramp(2.0f), 0.5f);
    // A weight of one half keeps the results exact: at i = 3, 4 + 0.5 * 5 = 6.5.
    for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
        EXPECT_EQ(weighted.m_Coefficients[i], 1.0f + float(i) + 0.5f * (2.0f + float(i)));

    SphericalHarmonicsL2 unchanged = Ramp(3.0f);
    unchanged.AddWeighted(Ramp(-7.0f), 0.0f);
    EXPECT_EQ(unchanged, Ramp(3.0f));
}

TEST(SphericalHarmonics, AmbientChangesOnlyTheConstantBand)
{
    SphericalHarmonicsL2 sh = Ramp(0.0f);
    // The fourth component, 1.0, must not reach any coefficient.
    sh.AddAmbient({0.25f, 0.5f, 0.75f, 1.0f});
    SphericalHarmonicsL2 expected = Ramp(0.0f);
    expected.Get(0, 0) += 0.25f;
    expected.Get(1, 0) += 0.5f;
    expected.Get(2, 0) += 0.75f;
    EXPECT_EQ(sh, expected);
}

TEST(SphericalHarmonics, DirectionalLightAlongY)
{
    SphericalHarmonicsL2 sh = Ramp(1.0f);
    sh.AddDirectionalLight({0.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 1.0f});
    const SphericalHarmonicsL2 before = Ramp(1.0f);
    // With y = 1 and x = z = 0, coefficient 6 keeps only its constant part, -1/3, for a change of
    // about -0.0735, and coefficient 8 gets -1, for about -0.2206. The two minus signs of
    // coefficient 1 cancel, so it grows.
    const float s = 2.956793f;
    // Coefficient k's change is s · basis_k · factor_k; only bands with a y term or a constant part move.
    const float expectedDelta[9] = {s * 0.2820948f * 0.28209478f,
                                    s * -0.48860252f * -0.32573497f,
                                    0.0f,
                                    0.0f,
                                    0.0f,
                                    0.0f,
                                    s * 0.94617468f * (0.0f - 0.33333334f) * 0.078847893f,
                                    0.0f,
                                    s * 0.54627424f * -1.0f * 0.13656855f};
    for (int c = 0; c < 3; ++c)
    {
        for (int k = 0; k < 9; ++k)
        {
            // A zero change must leave the value bit for bit equal. The others are recovered by
            // subtracting from a larger float, which loses low digits, hence the tolerance.
            if (expectedDelta[k] == 0.0f)
                EXPECT_EQ(sh.Get(c, k), before.Get(c, k)) << "channel " << c << " coefficient " << k;
            else
                EXPECT_NEAR(sh.Get(c, k) - before.Get(c, k), expectedDelta[k], 1e-5f)
                    << "channel " << c << " coefficient " << k;
        }
    }
    // Round figures of the same changes, so a wrong constant cannot cancel out above.
    EXPECT_NEAR(sh.Get(0, 0) - before.Get(0, 0), 0.235294f, 1e-5f);
    EXPECT_NEAR(sh.Get(0, 1) - before.Get(0, 1), 0.470588f, 1e-5f);
}

TEST(SphericalHarmonics, DirectionalLightScalesPerChannel)
{
    SphericalHarmonicsL2 sh;
    // The direction has unit length (0.36 + 0.64 = 1), and sh starts at zero, so each coefficient
    // read below is the light's own contribution.
    sh.AddDirectionalLight({0.6f, 0.0f, 0.8f}, {1.0f, 0.5f, 0.0f, 1.0f});
    for (int k = 0; k < 9; ++k)
    {
        EXPECT_NEAR(sh.Get(1, k), 0.5f * sh.Get(0, k), 1e-6f) << "coefficient " << k;
        EXPECT_EQ(sh.Get(2, k), 0.0f) << "coefficient " << k;
    }
    // x and z set, y zero: coefficients 1, 4 and 5 (y terms) stay 0, 2, 3 and 7 move.
    EXPECT_EQ(sh.Get(0, 1), 0.0f);
    EXPECT_EQ(sh.Get(0, 4), 0.0f);
    EXPECT_EQ(sh.Get(0, 5), 0.0f);
    EXPECT_NE(sh.Get(0, 2), 0.0f);
    EXPECT_NE(sh.Get(0, 3), 0.0f);
    EXPECT_NE(sh.Get(0, 7), 0.0f);
}

TEST(SphericalHarmonics, AddWeightedL1)
{
    // The constant term alone adds to coefficient 0 only.
    SphericalHarmonicsL2 sh = Ramp(0.0f);
    // Four floats per channel, so the ones at indices 0, 4 and 8 are the constant terms of the
    // three channels.
    const float constant[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    sh.AddWeightedL1(constant, 1.0f);
    SphericalHarmonicsL2 expected = Ramp(0.0f);
    for (int c = 0; c < 3; ++c)
        expected.Get(c, 0) += 1.0f;
    EXPECT_EQ(sh, expected);

    // (constant, x, y, z) maps to coefficients 0, 3, 1, 2, the linear ones doubled, all times the weight.
    SphericalHarmonicsL2 linear;
    const float l1[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    linear.AddWeightedL1(l1, 0.5f);
    for (int c = 0; c < 3; ++c)
    {
        // Channel 1 starts at l1[4] and reads 5, 6, 7, 8: with weight 0.5 its coefficients 0 to 3
        // become 2.5, 7, 8 and 6.
        const float* p = l1 + 4 * c;
        EXPECT_EQ(linear.Get(c, 0), 0.5f * p[0]);
        EXPECT_EQ(linear.Get(c, 1), 0.5f * 2.0f * p[2]);
        EXPECT_EQ(linear.Get(c, 2), 0.5f * 2.0f * p[3]);
        EXPECT_EQ(linear.Get(c, 3), 0.5f * 2.0f * p[1]);
        // The input has no quadratic terms, so coefficients 4 to 8 keep their initial zero.
        for (int k = 4; k < 9; ++k)
            EXPECT_EQ(linear.Get(c, k), 0.0f);
    }
}
