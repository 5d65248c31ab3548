// The environment cube the GI kit bounces: trilight faces, the flat sky colour, and read-back face images made
// linear.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/GI/Updates/GIEnvironment.h"
#include "Runtime/Lighting/Settings/RenderSettings.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"
#include "Runtime/Shaders/Assets/Material.h"

namespace
{
// RenderSettings is an engine object, so tests that build one run on the object fixture; the face
// conversion test needs none and is a plain TEST.
class GIEnvironmentTest : public ObjectTests::ObjectFixture
{
};

/// Texel `t` of face `face` of a cube of resolution 2.
const float* Texel(const std::vector<float>& cube, int face, int t)
{
    // Floats are laid out by face, then texel, then channel: face 2, texel 1 starts at (2 x 4 + 1)
    // x 4 = 36.
    return &cube[size_t((face * 4 + t) * 4)];
}
} // namespace

TEST_F(GIEnvironmentTest, TrilightGivesTheSkyUpTheGroundDownAndTheEquatorAroundClampedToOne)
{
    RenderSettings settings(kMemBaseObject, kCreateObjectDefault);
    const struct
    {
        const char* name;
        float intensity;
        ColorRGBA sky, ground, equator;
        // Indexed by face, then channel. Face 2 is up and takes the sky, face 3 is down and takes
        // the ground, and the other four take the equator.
        float expected[6][4];
    } cases[] = {
        {"intensity 1", 1.0f, {1, 0, 0, 1}, {0, 0, 1, 1}, {0, 1, 0, 1},
         {{0, 1, 0, 1}, {0, 1, 0, 1}, {1, 0, 0, 1}, {0, 0, 1, 1}, {0, 1, 0, 1}, {0, 1, 0, 1}}},
        {"above 1 after the intensity", 2.0f, {1, 0.25f, 0, 1}, {0, 0, 0, 1}, {0.5f, 0.5f, 0.5f, 1},
         // 0.25 x 2 = 0.5 as a byte is 128: GammaToLinear(128 / 255)
         {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 0.2158605f, 0, 1}, {0, 0, 0, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // SetAmbient wants sky, equator, ground, while the table lists sky, ground, equator.
        settings.SetAmbient(1, c.sky, c.equator, c.ground);
        settings.SetAmbientIntensity(c.intensity);
        // No expected channel is -1, so a float left unwritten fails its check.
        std::vector<float> cube(2 * 2 * 6 * 4, -1.0f);
        ASSERT_TRUE(FillGIEnvironment(settings, 2, cube.data()));
        for (int face = 0; face < 6; ++face)
            for (int t = 0; t < 4; ++t)
                for (int k = 0; k < 4; ++k)
                    EXPECT_NEAR(Texel(cube, face, t)[k], c.expected[face][k], 1e-5f)
                        << "face " << face << " texel " << t << " channel " << k;
    }
}

TEST_F(GIEnvironmentTest, OtherModesAndASkyboxModeWithoutMaterialFillTheLinearSkyUnclamped)
{
    RenderSettings settings(kMemBaseObject, kCreateObjectDefault);
    // Mode 0 is the skybox mode. No skybox material has been set, so it falls back to the flat sky
    // colour as mode 3 does.
    for (const int mode : {0, 3})
    {
        SCOPED_TRACE(mode);
        // Equator and ground are pure green and pure blue, so either one leaking into the result
        // would change the expected channels.
        settings.SetAmbient(mode, ColorRGBA{1, 0.5f, 0, 1}, ColorRGBA{0, 1, 0, 1}, ColorRGBA{0, 0, 1, 1});
        settings.SetAmbientIntensity(2.0f);
        std::vector<float> cube(2 * 2 * 6 * 4, -1.0f);
        ASSERT_TRUE(FillGIEnvironment(settings, 2, cube.data()));
        for (int face = 0; face < 6; ++face)
        {
            const float* texel = Texel(cube, face, 3);
            EXPECT_NEAR(texel[0], 4.5947938f, 1e-4f) << "2^2.2";
            // 0.5 x 2 = 1, which the curve leaves at 1. Red reaches 2 and is not cut to 1 as it is
            // in trilight mode.
            EXPECT_NEAR(texel[1], 1.0f, 1e-6f);
            EXPECT_NEAR(texel[2], 0.0f, 1e-6f);
            EXPECT_NEAR(texel[3], 2.0f, 1e-6f) << "alpha scaled, not converted";
        }
    }
    EXPECT_FALSE(FillGIEnvironment(settings, 2, nullptr));
}

TEST(GIEnvironmentFaces, ReadBackFacesBecomeLinearWithAlphaOne)
{
    // One texel for each of six faces, so face 2 starts at float 2 x 4 = 8.
    std::vector<float> cube(1 * 6 * 4, -1.0f);
    // Alpha comes first: alpha 7, red 128, green 0, blue 255. The output is r, g, b, a.
    const uint8_t argb[4] = {7, 128, 0, 255};
    ConvertGIEnvironmentFace(argb, 1, 2, 1.0f, cube.data());
    EXPECT_NEAR(cube[8], 0.2158605f, 1e-6f) << "GammaToLinear(128 / 255)";
    EXPECT_EQ(cube[9], 0.0f);
    EXPECT_EQ(cube[10], 1.0f);
    EXPECT_EQ(cube[11], 1.0f) << "alpha 1, not the image's";
    EXPECT_EQ(cube[0], -1.0f) << "other faces untouched";

    // Alpha comes first here too, so cube[0] is made from the second float and cube[1] from the
    // third.
    const float floats[4] = {0.5f, 0.2158605f, 2.0f, 0.0f};
    ConvertGIEnvironmentFace(floats, 1, 0, 1.0f, true, cube.data());
    EXPECT_NEAR(cube[0], 0.2158605f, 1e-5f) << "back to gamma and linear again";
    EXPECT_NEAR(cube[1], 2.0f, 1e-4f);
    // With false the input is taken as gamma already: 2 x 0.2158605 = 0.431721 goes straight
    // through the curve. With true above, the value went to gamma first and came back unchanged.
    ConvertGIEnvironmentFace(floats, 1, 0, 2.0f, false, cube.data());
    EXPECT_NEAR(cube[0], 0.1561947f, 1e-5f) << "GammaToLinear(2 x 0.2158605)";
}
