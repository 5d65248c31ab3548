// Shadow-map sizes: the light's resolution level with stored levels out of range, the size rules of spot,
// directional and point lights with the device's caps, the halving to the video memory left, the smallest map
// worth making, and the cascade splits with the slots past the count.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Camera/Rendering/Culling/LightTypes.h"
#include "Runtime/Lighting/Lights/Light.h"
#include "Runtime/Lighting/Shadows/ShadowMapSize.h"

namespace
{
// A light's own level counts only when it lies in 0..3; anything else, not just -1, falls through
// to the quality level, which is clamped to the same range. So {99, 1} gives 1, {-1, 9} gives 3
// and {-1, -4} gives 0.
TEST(ShadowMapSize, ALightLevelOutsideTheRangeDefersToTheQualityLevel)
{
    const struct
    {
        int32_t light;
        int32_t quality;
        int32_t level;
    } cases[] = {
        {-1, 2, 2}, {0, 3, 0}, {3, 0, 3}, {99, 1, 1}, {-7, 2, 2}, {-1, 9, 3}, {-1, -4, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "light " << c.light << " quality " << c.quality);
        const int32_t level = GetLightShadowResolution(c.light, c.quality);
        EXPECT_EQ(level, c.level);
        // The shift a map's size takes is always a defined one.
        EXPECT_GE(3 - level, 0);
        EXPECT_LE(3 - level, 3);
    }
    SharedLightData light;
    // 99 is out of range, so the one-argument overload has to look for a quality level, and this
    // test installs no quality settings.
    light.m_Shadows.m_Resolution = 99;
    EXPECT_EQ(GetLightShadowResolution(light), 0) << "without quality settings the level is low";
}

// The size is rounded to a power of two first, then shifted right by the resolution shift, then
// capped. The directional rows fix that order: 1136 x 640 measures 8192, so shift 3 gives 1024,
// whereas capping to 4096 first would give 512.
TEST(ShadowMapSize, EachLightKindMeasuresItsCoverageRoundsUpAndIsCapped)
{
    ShadowMapSizeRequest base;
    base.videoMemoryMB = 512.0f;
    base.maxTextureSize = 16384;
    base.maxCubeMapSize = 16384;
    const struct
    {
        const char* what;
        int32_t type;
        // Screen sizes are fractions of the view and pixel sizes are the view in pixels, so 0.5 of
        // 1024 is 512 pixels; for the point light, shift 2 then makes that 128.
        float screenWidth, screenHeight, pixelWidth, pixelHeight;
        int32_t shift;
        // Megabytes of video memory; the low-memory rows expect a smaller cap, such as 512 for a
        // point light that covers 4096 pixels.
        float memory;
        int32_t maxTexture;
        int32_t size;
    } cases[] = {
        {"spot, a quarter of 1024 wide at high", kLightSpot, 0.25f, 0.2f, 1024, 768, 1, 512, 16384, 256},
        {"spot, tiny, at low", kLightSpot, 0.01f, 0.01f, 1024, 768, 3, 512, 16384, 16},
        {"spot, whole view, little memory", kLightSpot, 1.0f, 1.0f, 1024, 768, 0, 256, 16384, 1024},
        {"directional 1136 x 640 at very high: 8192, capped", kLightDirectional, 1, 1, 1136, 640, 0, 512, 16384, 4096},
        {"directional, the device's cap", kLightDirectional, 1, 1, 1136, 640, 0, 512, 2048, 2048},
        {"directional at low", kLightDirectional, 1, 1, 1136, 640, 3, 512, 16384, 1024},
        {"directional, a tiny view", kLightDirectional, 1, 1, 4, 3, 3, 512, 16384, 32},
        {"point, half the view at medium", kLightPoint, 0.5f, 0.25f, 1024, 768, 2, 512, 16384, 128},
        {"point, little memory", kLightPoint, 1, 1, 4096, 4096, 0, 100, 16384, 512},
        {"an area light", kLightArea, 1, 1, 1024, 768, 0, 512, 16384, 128},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each row starts from a fresh copy, so nothing carries over between rows. The cube-map
        // cap stays at 16384 throughout, which means the point light's 512 comes from the memory
        // figure and not from the device.
        ShadowMapSizeRequest r = base;
        r.lightType = c.type;
        r.screenWidth = c.screenWidth;
        r.screenHeight = c.screenHeight;
        r.pixelWidth = c.pixelWidth;
        r.pixelHeight = c.pixelHeight;
        r.resolutionShift = c.shift;
        r.videoMemoryMB = c.memory;
        r.maxTextureSize = c.maxTexture;
        EXPECT_EQ(CalculateShadowMapSize(r), c.size);
    }
    ShadowMapSizeRequest broken = base;
    broken.lightType = kLightSpot;
    // NaN times 1024 is still NaN, and converting NaN to an integer is undefined in C++. The
    // expected 16 is the same floor the tiny spot light reaches.
    broken.screenWidth = std::nanf("");
    broken.pixelWidth = 1024;
    EXPECT_EQ(CalculateShadowMapSize(broken), 16) << "a measure that is not a number gives the smallest map";
    // An exact power of two maps to itself; only a value past it, such as 513, moves up to the
    // next.
    EXPECT_EQ(NextPowerOfTwoAtLeast(512), 512u);
    EXPECT_EQ(NextPowerOfTwoAtLeast(513), 1024u);
    EXPECT_EQ(NextPowerOfTwoAtLeast(1), 1u);
}

TEST(ShadowMapSize, TheMapHalvesUntilItFitsThirtyPercentOfTheMemoryLeft)
{
    const struct
    {
        const char* what;
        int32_t size;
        float memoryMB;
        // Counted in bytes, unlike memoryMB, hence the shifts by 20 in the rows.
        uint64_t allocated;
        // Multiplies the cost of the map: six 256^2 faces at 4 bytes take 1.5 MB, the first cube
        // size below the 6 MB budget.
        int32_t faces;
        int32_t result;
        bool usable;
    } cases[] = {
        // 2048^2 x 4 = 16 MB; 30 % of 512 MB is plenty.
        {"plenty", 2048, 512.0f, 0, 1, 2048, true},
        // 100 MB left: 30 MB holds 2048^2 x 4 = 16 MB.
        {"most of it allocated", 2048, 512.0f, uint64_t(412) << 20, 1, 2048, true},
        // 20 MB left: 6 MB holds 1024^2 x 4 = 4 MB but not 16.
        {"little left", 2048, 512.0f, uint64_t(492) << 20, 1, 1024, true},
        // A cube of six 1024^2 faces is 24 MB; six 512^2 faces (6 MB) still do not fit under 6 MB.
        {"a cube, little left", 1024, 512.0f, uint64_t(492) << 20, 6, 256, true},
        // Nothing left: the halving stops below 10 and the map is too small to make.
        {"nothing left", 2048, 16.0f, uint64_t(16) << 20, 1, 4, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        int32_t width = c.size;
        int32_t height = c.size;
        // Width and height are changed in place and halved together, so a square map stays square.
        // The 4 is the bytes per texel.
        FitShadowMapToMemoryBudget(width, height, 4, c.faces, c.memoryMB, c.allocated);
        EXPECT_EQ(width, c.result);
        EXPECT_EQ(height, c.result);
        EXPECT_EQ(IsShadowMapSizeUsable(width, height), c.usable);
    }
    // One short side is enough to reject a map, however long the other is; 4 is too small and 5 is
    // accepted.
    EXPECT_FALSE(IsShadowMapSizeUsable(2048, 4));
    EXPECT_TRUE(IsShadowMapSizeUsable(5, 5));
}

// Slot 0 holds the near distance and slot `count` the far one. Each slot after that is 1.01 times
// the one before, so the distances keep rising past the last cascade in use.
TEST(ShadowMapSize, CascadeSplitsDivideTheShadowRangeAndTheSpareSlotsGrowByOnePercent)
{
    const ShadowSplits one = CalculateShadowSplits(1, 0.5f, 40.0f, 0.3f, {0.1f, 0.2f, 0.5f});
    EXPECT_EQ(one.count, 1);
    EXPECT_FLOAT_EQ(one.distances[0], 0.5f);
    EXPECT_FLOAT_EQ(one.distances[1], 40.0f);
    // With one cascade the spare slots begin at index 2: 40 x 1.01 = 40.4. The split fractions
    // passed in play no part here.
    EXPECT_FLOAT_EQ(one.distances[2], 40.4f);
    EXPECT_FLOAT_EQ(one.distances[4], 40.0f * 1.01f * 1.01f * 1.01f);
    EXPECT_FLOAT_EQ(one.fractions[3], 1.01f * 1.01f);

    const ShadowSplits two = CalculateShadowSplits(2, 0.5f, 40.0f, 0.3f, {0.1f, 0.2f, 0.5f});
    // The fraction is measured from the near distance, not from zero: 0.5 + 39.5 x 0.3 = 12.35.
    EXPECT_FLOAT_EQ(two.distances[1], 0.5f + 39.5f * 0.3f);
    EXPECT_FLOAT_EQ(two.distances[2], 40.0f);
    EXPECT_FLOAT_EQ(two.distances[3], 40.4f);

    const ShadowSplits four = CalculateShadowSplits(4, 0.5f, 40.0f, 0.3f, {0.1f, 0.2f, 0.5f});
    const float inner[3] = {0.1f, 0.2f, 0.5f};
    for (int i = 1; i <= 3; ++i)
    {
        EXPECT_FLOAT_EQ(four.fractions[i], inner[i - 1]);
        // The three inner splits land at 4.45, 8.4 and 20.25; the far distance takes slot 4, so
        // four cascades leave no spare slot among the five.
        EXPECT_FLOAT_EQ(four.distances[i], 0.5f + 39.5f * inner[i - 1]);
    }
    EXPECT_FLOAT_EQ(four.distances[4], 40.0f);
    EXPECT_FLOAT_EQ(four.fractions[4], 1.0f);

    // An unsupported count falls back to a single cascade instead of being rounded to 2 or 4.
    EXPECT_EQ(CalculateShadowSplits(3, 0.5f, 40.0f, 0.3f, {}).count, 1) << "only 1, 2 and 4 cascades exist";
}
} // namespace
