/*
 * Works out the numbers a shadow map is made with: the light's resolution level, the edge in
 * texels, the halving to a memory budget and the cascade ranges. The level reaches the size
 * request as a shift of 3 minus the level, so each level down halves the edge. Apart from the
 * lookup of the current quality settings, the results depend on the arguments alone and no state
 * is kept between calls.
 */
#include "Runtime/Lighting/Shadows/ShadowMapSize.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/Rendering/Culling/LightTypes.h"
#include "Runtime/Lighting/Lights/Light.h"
#include "Runtime/Player/Settings/QualitySettings.h"

int32_t GetLightShadowResolution(int32_t lightResolution, int32_t qualityResolution)
{
    // A stored level outside the range would shift a map's size by a negative or oversized amount.
    if (lightResolution >= 0 && lightResolution <= kShadowResolutionVeryHigh)
        return lightResolution;
    return std::clamp(qualityResolution, 0, kShadowResolutionVeryHigh);
}

int32_t GetLightShadowResolution(const SharedLightData& light)
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    const int32_t level = quality != nullptr ? quality->GetCurrent().shadowResolution : 0;
    return GetLightShadowResolution(light.m_Shadows.m_Resolution, level);
}

uint32_t NextPowerOfTwoAtLeast(uint32_t v)
{
    // Taking 1 off first keeps an exact power as it is; the shifts then fill every bit below the
    // highest. 300 gives 299, 511, then 512. 0 wraps to all ones and back to 0.
    v -= 1;
    v |= v >> 16;
    v |= v >> 8;
    v |= v >> 4;
    v |= v >> 2;
    v |= v >> 1;
    return v + 1;
}

int32_t CalculateShadowMapSize(const ShadowMapSizeRequest& r)
{
    const bool plenty = r.videoMemoryMB >= 480.0f;
    // Shifting a 32-bit value by a negative count or by 32 and more is undefined, hence the range.
    const int32_t shift = std::clamp(r.resolutionShift, 0, 31);
    auto fromMeasure = [&](float measured, int32_t minimum, int32_t cap) {
        // A huge measure saturates before the power of two; one that is not a number counts as 0.
        const float clamped = measured >= 0.0f ? std::min(measured, float(1u << 30)) : 0.0f;
        const int32_t size = int32_t(NextPowerOfTwoAtLeast(uint32_t(clamped)) >> shift);
        // The minimum is tested first and returned uncapped, so it wins even over a smaller device
        // limit.
        return size < minimum ? minimum : std::min(size, cap);
    };
    switch (r.lightType)
    {
    case kLightSpot:
        return fromMeasure(std::trunc(2.0f * std::max(r.screenWidth * r.pixelWidth, r.screenHeight * r.pixelHeight)),
                           16, std::min(plenty ? 2048 : 1024, r.maxTextureSize));
    case kLightDirectional:
        // A light 1000 pixels across measures 3800 and rounds up to 4096; a shift of 1 makes that
        // 2048.
        return fromMeasure(std::trunc(std::trunc(std::max(r.pixelWidth, r.pixelHeight)) * 3.8f), 32,
                           std::min(plenty ? 4096 : 2048, r.maxTextureSize));
    case kLightPoint:
        return fromMeasure(std::trunc(std::max(r.screenWidth * r.pixelWidth, r.screenHeight * r.pixelHeight)), 16,
                           std::min(plenty ? 1024 : 512, r.maxCubeMapSize));
    default:
        return 128;
    }
}

void FitShadowMapToMemoryBudget(int32_t& width, int32_t& height, int32_t bytesPerTexel, int32_t faces,
                                float videoMemoryMB, uint64_t allocatedTextureBytes)
{
    // Counted in KB and signed: when the textures already exceed the video memory the budget is
    // negative, no size fits, and the halving runs to its floor.
    const double left = std::trunc(double(videoMemoryMB) * 1024.0) - double(allocatedTextureBytes / 1024u);
    const int64_t budgetKB = int64_t(std::trunc(left * 0.3));
    for (;;)
    {
        const uint64_t bytes = uint64_t(std::max(width, 0)) * uint64_t(std::max(height, 0)) *
                               uint64_t(std::max(bytesPerTexel, 0)) * uint64_t(std::max(faces, 1));
        if (int64_t(bytes / 1024u) < budgetKB)
            return;
        const int32_t oldWidth = width;
        const int32_t oldHeight = height;
        width /= 2;
        height /= 2;
        // The sizes from before the halving are tested, so the result can be smaller than the
        // limits: 16 x 16 that never fits becomes 8 x 8, then 4 x 4, which IsShadowMapSizeUsable
        // rejects.
        if (oldHeight < 10 || oldWidth <= 9)
            return;
    }
}

ShadowSplits CalculateShadowSplits(int32_t count, float nearClip, float shadowDistance, float split2,
                                   const Vector3f& split4)
{
    ShadowSplits splits;
    splits.count = count == 2 || count == 4 ? count : 1;
    splits.distances[0] = nearClip;
    splits.fractions[0] = 0.0f;
    if (splits.count == 4)
    {
        splits.fractions[1] = split4.x;
        splits.fractions[2] = split4.y;
        splits.fractions[3] = split4.z;
    }
    else if (splits.count == 2)
        splits.fractions[1] = split2;
    // Linear between the near plane and the shadow distance: near 1, distance 101 and fraction
    // 0.25 give 26.
    for (int32_t i = 1; i < splits.count; ++i)
        splits.distances[i] = nearClip + (shadowDistance - nearClip) * splits.fractions[i];
    splits.distances[splits.count] = shadowDistance;
    splits.fractions[splits.count] = 1.0f;
    for (int32_t i = splits.count + 1; i <= 4; ++i)
    {
        splits.distances[i] = splits.distances[i - 1] * 1.01f;
        splits.fractions[i] = splits.fractions[i - 1] * 1.01f;
    }
    return splits;
}
