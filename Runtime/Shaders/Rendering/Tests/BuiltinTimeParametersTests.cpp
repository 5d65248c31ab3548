/*
 * Checks the time and colour-space vectors handed to shaders, first as plain values returned by
 * ComputeBuiltinTimeValues and then as they sit in a device's array of builtin vectors. The first
 * two tests install no device, because the computation is given its inputs as arguments. The last
 * one installs a null device, publishes a time through SetBuiltinTimeParameters and finds each
 * vector by its shader name.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Gfx/Builtins/BuiltinShaderParamNames.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/NullGfxDevice.h"
#include "Runtime/Shaders/Rendering/BuiltinTimeParameters.h"

namespace
{
// y and w get the wider tolerance because they hold the larger numbers, such as the inverse
// deltas. Floats near 200 lie about 1.5e-5 apart, so a limit of 1e-5 there would demand exact
// equality.
void ExpectNear(const Vector4f& actual, const Vector4f& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
    EXPECT_NEAR(actual.w, expected.w, 1e-4f) << what;
}
} // namespace

TEST(BuiltinTimeParameters, TimeAndDeltaVectors)
{
    const BuiltinTimeValues v = ComputeBuiltinTimeValues(10.0f, 0.02f, 0.04f, false);
    // The time vector holds t/20, t, 2t and 3t, so t = 10 gives 0.5, 10, 20 and 30. The sine and
    // cosine vectors use t/8, t/4, t/2 and t.
    ExpectNear(v.time, {0.5f, 10, 20, 30}, "_Time");
    ExpectNear(v.sinTime, {std::sin(1.25f), std::sin(2.5f), std::sin(5.0f), std::sin(10.0f)}, "_SinTime");
    ExpectNear(v.cosTime, {std::cos(1.25f), std::cos(2.5f), std::cos(5.0f), std::cos(10.0f)}, "_CosTime");
    const float pi = 3.1415927f;
    // t, 2t, 3t and 4t, each wrapped into [0, pi): 10 - 3 * pi is about 0.575.
    ExpectNear(v.piTime, {10 - 3 * pi, std::fmod(20.0f, pi), std::fmod(30.0f, pi), std::fmod(40.0f, pi)}, "_PiTime");
    ExpectNear(v.deltaTime, {0.02f, 50, 0.04f, 25}, "quarn_DeltaTime");

    // Deltas are clamped to [0.005, 0.2] before their inverses are taken (no division by a zero delta).
    const struct
    {
        float dt;
        Vector4f expected;
    } deltas[] = {
        {0.001f, {0.005f, 200, 0.005f, 200}},
        {1.0f, {0.2f, 5, 0.2f, 5}},
        {0.0f, {0.005f, 200, 0.005f, 200}},
    };
    for (const auto& d : deltas)
        ExpectNear(ComputeBuiltinTimeValues(0.0f, d.dt, d.dt, false).deltaTime, d.expected, "clamped delta");
}

TEST(BuiltinTimeParameters, ColourSpaceConstantsFollowTheColourSpace)
{
    // In the dielectric vector w is one minus the shared x, y and z: 1 - 0.2209163 = 0.7790837 and
    // 1 - 0.04 = 0.96. The w of grey and double stays 0.5 and 2 in both colour spaces; only their
    // x, y and z change.
    const struct
    {
        bool linear;
        Vector4f grey, twice, luminance, specular;
    } cases[] = {
        {false, {0.5f, 0.5f, 0.5f, 0.5f}, {2, 2, 2, 2}, {0.22f, 0.707f, 0.071f, 0}, {0.2209163f, 0.2209163f, 0.2209163f, 0.7790837f}},
        {true, {0.21404114f, 0.21404114f, 0.21404114f, 0.5f}, {4.594794f, 4.594794f, 4.594794f, 2}, {0.039681915f, 0.45802179f, 0.0060965396f, 1}, {0.04f, 0.04f, 0.04f, 0.96f}},
    };
    for (const auto& c : cases)
    {
        const BuiltinTimeValues v = ComputeBuiltinTimeValues(1.0f, 0.02f, 0.02f, c.linear);
        ExpectNear(v.colorSpaceGrey, c.grey, "grey");
        ExpectNear(v.colorSpaceDouble, c.twice, "double");
        ExpectNear(v.colorSpaceLuminance, c.luminance, "luminance");
        ExpectNear(v.colorSpaceDielectricSpec, c.specular, "dielectric");
    }
}

TEST(BuiltinTimeParameters, TheValuesLandInTheDevicesBuiltinVectors)
{
    NullGfxDevice device;
    SetGfxDevice(&device);
    SetBuiltinTimeParameters(10.0f);
    // Zero deltas come back clamped to 0.005, so quarn_DeltaTime is expected as {0.005, 200,
    // 0.005, 200}.
    const BuiltinTimeValues expected = ComputeBuiltinTimeValues(10.0f, 0.0f, 0.0f, false);
    const struct
    {
        const char* name;
        Vector4f value;
    } cases[] = {
        {"_Time", expected.time},
        {"_SinTime", expected.sinTime},
        {"_CosTime", expected.cosTime},
        {"_PiTime", expected.piTime},
        {"quarn_DeltaTime", expected.deltaTime},
        {"quarn_ColorSpaceGrey", expected.colorSpaceGrey},
        {"quarn_ColorSpaceDouble", expected.colorSpaceDouble},
        {"quarn_ColorSpaceLuminance", expected.colorSpaceLuminance},
        {"quarn_ColorSpaceDielectricSpec", expected.colorSpaceDielectricSpec},
    };
    for (const auto& c : cases)
    {
        int index = -1;
        ASSERT_TRUE(FindBuiltinVector(c.name, &index)) << c.name;
        EXPECT_EQ(device.GetBuiltinParamValues().vectors[index], c.value) << c.name;
    }
    // The device is local to this test, so the global pointer is cleared before the object dies.
    SetGfxDevice(nullptr);
}
