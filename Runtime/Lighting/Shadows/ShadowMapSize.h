// A shadow map's size and cascade splits: the light's resolution level (its own, else the quality level's),
// the size its kind and screen coverage ask for, capped by the device and halved until it fits the video
// memory left, and the split distances and fractions of the cascades.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Vector3f.h"

struct SharedLightData;

/// Resolution levels: 0 low .. 3 very high; -1 defers to the quality level.
inline constexpr int32_t kShadowResolutionFromQuality = -1;
inline constexpr int32_t kShadowResolutionVeryHigh = 3;

/// The light's level unless it defers (-1) or is out of range (stored data outside -1..3 reads as -1), else
/// the quality level's, held to 0..3.
int32_t GetLightShadowResolution(int32_t lightResolution, int32_t qualityResolution);
/// The same for a light and the current quality level (level 0 without quality settings).
int32_t GetLightShadowResolution(const SharedLightData& light);

/// The smallest power of two at or above `v` (0 stays 0).
uint32_t NextPowerOfTwoAtLeast(uint32_t v);

/// What a light's square shadow-map size depends on.
struct ShadowMapSizeRequest
{
    int32_t lightType = 0;
    /// The light's viewport-normalised screen rectangle size.
    float screenWidth = 0.0f;
    float screenHeight = 0.0f;
    float pixelWidth = 0.0f;
    float pixelHeight = 0.0f;
    /// 3 - the resolution level.
    int32_t resolutionShift = 0;
    float videoMemoryMB = 0.0f;
    int32_t maxTextureSize = 0;
    int32_t maxCubeMapSize = 0;
};
/// The edge of the light's shadow map before the memory budget.
int32_t CalculateShadowMapSize(const ShadowMapSizeRequest& request);

/// Halves `width` and `height` until the map's estimate takes less than 30 % of the video memory the
/// allocated textures leave (stopping once the height was below 10 or the width at most 9). `bytesPerTexel`
/// and `faces` (6 for a cube) make the estimate.
void FitShadowMapToMemoryBudget(int32_t& width, int32_t& height, int32_t bytesPerTexel, int32_t faces,
                                float videoMemoryMB, uint64_t allocatedTextureBytes);
/// Whether a map of this size is worth making (at least 5 x 5).
inline bool IsShadowMapSizeUsable(int32_t width, int32_t height) { return width >= 5 && height > 4; }

/// The cascade splits of one shadow map: distances from the camera and fractions of the shadow range, the
/// slots past the count continuing the last one by 1 % each.
struct ShadowSplits
{
    int32_t count = 1;
    float distances[5] = {};
    float fractions[5] = {};
};
/// `count` is 1, 2 or 4 (anything else counts as 1); the inner fractions are `split2` for two and `split4`
/// for four.
ShadowSplits CalculateShadowSplits(int32_t count, float nearClip, float shadowDistance, float split2,
                                   const Vector3f& split4);
