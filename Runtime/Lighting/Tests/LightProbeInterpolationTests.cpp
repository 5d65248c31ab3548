// Light probe interpolation on a unit corner tetrahedron with an open cell under its floor: weights at a probe,
// outside the hull, the walk's start, its stop when it bounces between two cells, and the blend; and the
// reflection probe manager's default record and probe textures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Lighting/Probes/LightProbes.h"
#include "Runtime/Lighting/Probes/ReflectionProbes.h"
#include "Runtime/Lighting/Tests/LightingTestSupport.h"
#include "Runtime/Textures/Builtins/BuiltinTextures.h"

TEST(LightProbeInterpolation, PositionsBlendTheProbesOfTheCellThatHoldsThem)
{
    const LightProbes probes = MakeCornerLightProbes();
    const struct
    {
        const char* name;
        Vector3f position;
        int32_t start, cell;
        float weights[4];
        float red;
    } cases[] = {
        {"at probe 1", {1, 0, 0}, 0, 0, {0, 1, 0, 0}, 2.0f},
        {"at probe 3", {0, 0, 1}, 0, 0, {0, 0, 0, 1}, 4.0f},
        {"inside", {0.25f, 0.25f, 0.25f}, 0, 0, {0.25f, 0.25f, 0.25f, 0.25f}, 2.5f},
        // Below the floor: the walk leaves across face 3 into the open cell; three probes, the fourth weight 0.
        {"outside the hull", {0.2f, 0.2f, -2.0f}, 0, 1, {0.6f, 0.2f, 0.2f, 0.0f}, 1.6f},
        {"outside, from an invalid start", {0.2f, 0.2f, -2.0f}, 99, 1, {0.6f, 0.2f, 0.2f, 0.0f}, 1.6f},
        // Starting in the open cell with a position inside: weights (0, 0, 0, -1) send the walk back in.
        {"inside, from the open cell", {0.25f, 0.25f, 0.25f}, 1, 0, {0.25f, 0.25f, 0.25f, 0.25f}, 2.5f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        int32_t cell = c.start;
        float weights[4] = {};
        float parameter = 123.0f;
        SphericalHarmonicsL2 out;
        probes.GetInterpolatedProbe(c.position, cell, weights, parameter, out, 1.0f);
        EXPECT_EQ(cell, c.cell);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(weights[i], c.weights[i], 1e-5f) << "weight " << i;
        EXPECT_NEAR(out.m_Coefficients[0], c.red, 1e-5f);
        EXPECT_EQ(out.m_Coefficients[9], 0.0f);
        if (c.cell == 1)
        {
            EXPECT_NEAR(parameter, 2.0f, 1e-5f) << "the open cell's parameter is t";
        }
        else if (c.start != 1)
        {
            EXPECT_EQ(parameter, 123.0f) << "tetrahedra leave the parameter alone";
        }
    }
}

TEST(LightProbeInterpolation, AWalkBouncingBetweenTwoCellsStopsOnItsSecondVisit)
{
    LightProbes probes = MakeCornerLightProbes();
    // Two copies of the tetrahedron that send every face to each other, and a third cell never reached.
    LightProbeCell a = probes.GetCells()[0];
    for (int32_t& n : a.neighbours)
        n = 1;
    LightProbeCell b = a;
    for (int32_t& n : b.neighbours)
        n = 0;
    LightProbeCell c = a;
    probes.SetTetrahedra({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, std::vector<Vector3f>(4), {a, b, c});
    int32_t cell = 0;
    float weights[4] = {};
    float parameter = 0.0f;
    SphericalHarmonicsL2 out;
    probes.GetInterpolatedProbe(Vector3f{2, 2, 2}, cell, weights, parameter, out, 1.0f);
    EXPECT_EQ(cell, 0);
    // w1 = 2, w2 = 2, w0 = -2 - 2 - 1 = -5, w3 = 2: blended with its negative weight.
    EXPECT_NEAR(weights[0], -5.0f, 1e-5f);
    EXPECT_NEAR(out.m_Coefficients[0], -5 * 1 + 2 * 2 + 2 * 3 + 2 * 4, 1e-4f);
}

TEST(LightProbeInterpolation, WithoutCellsOrProbesNothingIsBlended)
{
    LightProbes empty;
    int32_t cell = 3;
    float weights[4] = {1, 1, 1, 1};
    float parameter = 0.0f;
    SphericalHarmonicsL2 out;
    out.m_Coefficients[0] = 9.0f;
    empty.GetInterpolatedProbe(Vector3f{0, 0, 0}, cell, weights, parameter, out, 1.0f);
    EXPECT_EQ(cell, -1);
    EXPECT_EQ(weights[2], 0.0f);
    EXPECT_EQ(out.m_Coefficients[0], 0.0f);
    // A cell naming probes past the baked array blends zeros; a cut-short structure stops the walk in range.
    LightProbes probes = MakeCornerLightProbes();
    probes.SetBakedCoefficients(std::vector<SphericalHarmonicsL2>(2));
    cell = 0;
    probes.GetInterpolatedProbe(Vector3f{0, 0, 1}, cell, weights, parameter, out, 1.0f);
    EXPECT_EQ(out.m_Coefficients[0], 0.0f);
    LightProbeCell lone = probes.GetCells()[0];
    lone.neighbours[3] = 40;
    probes.SetTetrahedra({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {}, {lone, lone});
    cell = 0;
    probes.GetInterpolatedProbe(Vector3f{0, 0, -5}, cell, weights, parameter, out, 1.0f);
    EXPECT_EQ(cell, 0);
}

TEST(ReflectionProbeManager, WithoutProbesEveryRendererGetsTwoDefaultEntriesOfWeightZero)
{
    ReflectionProbes::SetDefaultReflection(nullptr, 0.5f);
    // Values the query must overwrite.
    ReflectionProbeBlend record{};
    record.weight = 7.0f;
    record.entries[0].boxCenter[0] = 5.0f;
    record.entries[1].boxExtent[2] = 1.0f;
    record.entries[1].boxProjection = 1.0f;
    const AABB bounds{Vector3f{1, 2, 3}, Vector3f{1, 1, 1}};
    for (int32_t usage : {1, 2, 3})
    {
        SCOPED_TRACE(usage);
        ReflectionProbes::GetRendererProbeData(bounds, nullptr, usage, record);
        EXPECT_EQ(record.weight, 0.0f);
        for (const ReflectionProbeEntry& entry : record.entries)
        {
            EXPECT_TRUE(std::isinf(entry.boxExtent[0]) && std::isinf(entry.boxExtent[1]) && std::isinf(entry.boxExtent[2]));
            EXPECT_EQ(entry.boxCenter[0], 0.0f);
            EXPECT_EQ(entry.position[2], 0.0f);
            EXPECT_EQ(entry.boxProjection, 0.0f);
        }
    }
    ReflectionProbeBlend defaults;
    ReflectionProbes::GetDefaultProbeData(defaults);
    EXPECT_EQ(std::memcmp(&defaults, &record, sizeof(record)), 0);
    ReflectionProbes::ClearProbeData(record);
    EXPECT_EQ(record.entries[1].boxExtent[0], 0.0f);
}

TEST(ReflectionProbeManager, ProbeTexturesFollowTheModeAndAnUnknownModeIsLogged)
{
    ReflectionProbeTextures probe;
    probe.baked = 11, probe.custom = 12, probe.realtime = 13;
    const struct
    {
        int32_t mode;
        bool rendered;
        TextureID expected;
    } cases[] = {{0, false, 11}, {2, false, 12}, {1, true, 13}, {1, false, GetBlackCubeTextureID()}, {5, true, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode);
        probe.mode = c.mode;
        probe.realtimeRendered = c.rendered;
        LightingLogCapture log;
        EXPECT_EQ(ReflectionProbes::GetProbeTexture(probe), c.expected);
        EXPECT_EQ(log.Count("Unknown probe mode: 5"), c.mode == 5 ? 1 : 0);
    }
}
