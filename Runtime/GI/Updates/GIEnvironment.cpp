/*
 * Chooses how the environment cube is made and brings every image source to linear float texels.
 * RenderEnvironmentForGI sends a skybox mode with a material to CaptureGISkybox and all else to
 * FillGIEnvironment. Captured faces and trilight faces both pass through ConvertGIEnvironmentFace,
 * while a flat colour is written straight to the output. The six faces lie one after another in
 * the caller's buffer, which must hold resolution x resolution x 6 x 4 floats.
 */
#include "Runtime/GI/Updates/GIEnvironment.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/SRGBCurve.h"
#include "Runtime/GI/Inputs/GIInputHashes.h"
#include "Runtime/GI/Updates/GISkyboxCapture.h"
#include "Runtime/Lighting/Settings/RenderSettings.h"

namespace gienvironment
{
constexpr int kTrilightMode = 1;
constexpr int kSkyboxMode = 0;
constexpr int kFaceCount = 6;

uint8_t ToByte(float channel)
{
    // Clamping first keeps the cast in range; adding 0.5 rounds to nearest, so 0.5 gives 127.5 +
    // 0.5 = 128.
    return uint8_t(std::clamp(channel, 0.0f, 1.0f) * 255.0f + 0.5f);
}
} // namespace gienvironment

void ConvertGIEnvironmentFace(const uint8_t* argb, int32_t resolution, int32_t face, float scale, float* out)
{
    const size_t texels = size_t(resolution) * size_t(resolution);
    // At resolution 2 a face is 4 texels, so face 1 starts at float 16.
    float* to = out + size_t(face) * texels * 4;
    for (size_t t = 0; t < texels; ++t)
    {
        // Byte 0 of a texel is alpha and is skipped; bytes 1 to 3 become floats 0 to 2.
        for (int c = 0; c < 3; ++c)
            to[t * 4 + size_t(c)] = GammaToLinearSpace(scale * float(argb[t * 4 + 1 + size_t(c)]) / 255.0f);
        to[t * 4 + 3] = 1.0f;
    }
}

void ConvertGIEnvironmentFace(const float* argb, int32_t resolution, int32_t face, float scale, bool linearSpace,
                              float* out)
{
    const size_t texels = size_t(resolution) * size_t(resolution);
    float* to = out + size_t(face) * texels * 4;
    for (size_t t = 0; t < texels; ++t)
    {
        for (int c = 0; c < 3; ++c)
        {
            const float value = argb[t * 4 + 1 + size_t(c)];
            // The scale acts on gamma values in both colour spaces: scale 2 turns a linear 0.25
            // into about 1.2, not 0.5.
            to[t * 4 + size_t(c)] = GammaToLinearSpace(scale * (linearSpace ? LinearToGammaSpace(value) : value));
        }
        to[t * 4 + 3] = 1.0f;
    }
}

bool FillGIEnvironment(const RenderSettings& settings, int32_t resolution, float* out)
{
    using namespace gienvironment;
    if (out == nullptr || resolution <= 0)
        return false;
    const size_t texels = size_t(resolution) * size_t(resolution);
    const int mode = settings.GetAmbientMode();
    // A capture needs the device, so this case is refused before anything is written.
    if (mode == kSkyboxMode && settings.GetSkyboxMaterial() != nullptr)
        return false;
    if (mode == kTrilightMode)
    {
        const ColorRGBA sky = GetAmbientSkyColorScaled(settings), equator = GetAmbientEquatorColorScaled(settings),
                        ground = GetAmbientGroundColorScaled(settings);
        std::vector<uint8_t> image(texels * 4);
        for (int face = 0; face < kFaceCount; ++face)
        {
            // Faces 2 and 3 are +Y and -Y; the four sides share the equator colour.
            const ColorRGBA& color = face == 2 ? sky : face == 3 ? ground : equator;
            const uint8_t texel[4] = {ToByte(color.a), ToByte(color.r), ToByte(color.g), ToByte(color.b)};
            for (size_t t = 0; t < texels; ++t)
                std::memcpy(&image[t * 4], texel, 4);
            ConvertGIEnvironmentFace(image.data(), resolution, face, 1.0f, out);
        }
        return true;
    }
    // Already linear, so it skips the conversion, and its own alpha is kept instead of 1.
    const ColorRGBA flat = GetAmbientSkyColorForGI(settings);
    for (size_t t = 0; t < texels * kFaceCount; ++t)
    {
        out[t * 4 + 0] = flat.r;
        out[t * 4 + 1] = flat.g;
        out[t * 4 + 2] = flat.b;
        out[t * 4 + 3] = flat.a;
    }
    return true;
}

bool RenderEnvironmentForGI(int32_t resolution, float* out)
{
    const RenderSettings* settings = GetRenderSettings();
    if (settings == nullptr || out == nullptr || resolution <= 0)
        return false;
    if (settings->GetAmbientMode() == gienvironment::kSkyboxMode && settings->GetSkyboxMaterial() != nullptr)
        return CaptureGISkybox(*settings, resolution, out);
    return FillGIEnvironment(*settings, resolution, out);
}
