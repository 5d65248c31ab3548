// NightSky: level 3's night sky, six faces drawn in code on a material of the built-in six-faced sky shader:
// the four sides a gradient from a violet horizon up to a deep blue with scattered stars (the face ahead, +z,
// also a moon), the top that deep blue with stars, the bottom the dark of the ground. Kept with the level's
// assets.
#pragma once

#include <cstdint>

class LevelSprites;
namespace Quarn
{
class Material;
}

/// Texels a side of each square face.
inline constexpr int kNightSkyFaceSize = 64;
/// The faces in the shader's pass order, which is the sky cube's.
enum NightSkyFace
{
    kNightSkyPosZ,
    kNightSkyNegZ,
    kNightSkyPosX,
    kNightSkyNegX,
    kNightSkyPosY,
    kNightSkyNegY,
    kNightSkyFaceCount
};
/// The face textures' properties of the sky shader, in the pass order.
inline constexpr const char* kNightSkyFaceProperties[kNightSkyFaceCount] = {"_FacePosZ", "_FaceNegZ", "_FacePosX",
                                                                            "_FaceNegX", "_FacePosY", "_FaceNegY"};
inline constexpr const char* kNightSkyMaterialName = "Night Sky";
/// Where the sky's textures and material start among the level's assets.
inline constexpr int64_t kNightSkyFirstAssetPathID = 1400;

/// The RGBA texel (column, row; row 0 at the bottom, v = 0) of a face; opaque black outside the face.
void NightSkyTexel(int face, int column, int row, uint8_t out[4]);
/// A side face's gradient colour at height v (0 at the horizon, 1 at the top), without stars or the moon, in
/// 0..255 per channel: what a texel row's centre holds and what bilinear sampling gives in between.
void NightSkyGradient(int face, float v, float out[3]);
/// The material on the built-in sky shader with its six faces' textures, all kept as the level's assets; null
/// (logged) when they cannot be made.
Quarn::Material* MakeNightSky(LevelSprites& sprites);
