// The environment the GI kit bounces: a cube of r x r float4 texels per face (+X, -X, +Y, -Y, +Z, -Z) made
// from the scene's ambient settings: the trilight colours per face, the captured sky, or the flat sky colour;
// and the conversion of a read-back face image into linear texels.
#pragma once

#include <cstdint>

class RenderSettings;

/// An 8-bit ARGB face image: each colour channel GammaToLinear(scale x byte / 255), alpha 1, into face `face`.
void ConvertGIEnvironmentFace(const uint8_t* argb, int32_t resolution, int32_t face, float scale, float* out);
/// A float ARGB face image, its channels taken back to gamma first when the colour space is linear.
void ConvertGIEnvironmentFace(const float* argb, int32_t resolution, int32_t face, float scale, bool linearSpace,
                              float* out);
/// Fills `out` (resolution^2 x 6 texels) from the settings: trilight (mode 1) faces through 8-bit images, a
/// flat linear sky colour for every other mode and for a skybox mode without a skybox material. False without
/// an output, and for a skybox to capture (which only the device draws, below).
bool FillGIEnvironment(const RenderSettings& settings, int32_t resolution, float* out);
/// The same over the current render settings, a skybox captured on the device; false without them.
bool RenderEnvironmentForGI(int32_t resolution, float* out);
