/*
 * Computes a six-faced sky texel by texel and hangs the faces on one material. NightSkyTexel
 * decides each texel from the face, column and row alone, taking its base colour from
 * NightSkyGradient and laying the moon or a star over it. MakeFace fills a texture with these
 * texels, and MakeNightSky gives each finished face to the LevelSprites, which owns it from then
 * on. No random state is involved, so every run draws the same sky.
 */
#include "Tools/DataBuilder/Levels/NightSky.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tools/DataBuilder/Levels/LevelSprites.h"

namespace nightsky
{
/// The deep blue at the top of the sides, which the top face holds throughout.
constexpr float kTop[3] = {10.0f, 14.0f, 44.0f};
/// Each side's horizon, a little apart so that each face is told from the others.
constexpr float kHorizons[4][3] = {{52.0f, 40.0f, 96.0f}, {40.0f, 44.0f, 100.0f}, {60.0f, 36.0f, 90.0f}, {44.0f, 36.0f, 104.0f}};
constexpr uint8_t kGround[4] = {20, 16, 28, 255};
constexpr uint8_t kMoon[4] = {236, 232, 204, 255};
/// The moon's centre and radius on the face ahead, in texels.
constexpr float kMoonX = 46.0f, kMoonY = 46.0f, kMoonRadius = 5.5f;
/// A star falls on about one texel in this many, none in the sides' lowest rows.
constexpr uint32_t kStarOdds = 61;
constexpr int kStarlessRows = 16;

/// Whether a star lies on the texel, and how bright (0..1).
bool Star(int face, int column, int row, float& brightness)
{
    // A hash of the position stands in for a random draw. The + 1 keeps face 0 from dropping its
    // term. With odds of 61, the top's 4096 texels hold about 67 stars, and a side's 48 starry
    // rows about 50.
    uint32_t h = uint32_t(column) * 73856093u ^ uint32_t(row) * 19349663u ^ uint32_t(face + 1) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    if (h % kStarOdds != 0)
        return false;
    // Takes other bits of the hash for the brightness, from 0.6 (bits 0) to 1.0 (bits 255), so no
    // star is faint.
    brightness = 0.6f + 0.4f * float((h >> 8) & 0xFF) / 255.0f;
    return true;
}

uint8_t Byte(float value)
{
    // Clamped before the conversion, as a value past 255 would not fit the byte.
    return uint8_t(std::lround(value < 0.0f ? 0.0f : value > 255.0f ? 255.0f : value));
}
} // namespace nightsky

void NightSkyGradient(int face, float v, float out[3])
{
    using namespace nightsky;
    // Relies on the four sides being the enum's first values, 0 to 3, since they index kHorizons
    // directly. Halfway up the face ahead, v 0.5 gives (31, 27, 70), midway between (52, 40, 96)
    // and (10, 14, 44).
    const bool side = face >= kNightSkyPosZ && face <= kNightSkyNegX;
    for (int c = 0; c < 3; ++c)
        out[c] = side ? kHorizons[face][c] + (kTop[c] - kHorizons[face][c]) * v : face == kNightSkyPosY ? kTop[c]
                                                                                                        : float(kGround[c]);
}

void NightSkyTexel(int face, int column, int row, uint8_t out[4])
{
    using namespace nightsky;
    if (face < 0 || face >= kNightSkyFaceCount || column < 0 || row < 0 || column >= kNightSkyFaceSize ||
        row >= kNightSkyFaceSize)
    {
        const uint8_t black[4] = {0, 0, 0, 255};
        std::memcpy(out, black, 4);
        return;
    }
    if (face == kNightSkyNegY)
    {
        std::memcpy(out, kGround, 4);
        return;
    }
    if (face == kNightSkyPosZ)
    {
        // Measured from the texel's centre, hence the 0.5. On row 46 the moon covers columns 41 to
        // 50: column 50 is 4.5 away, while column 51 is 5.5 away across and 0.5 up, just past the
        // radius. Returning here also keeps stars off the moon.
        const float dx = float(column) + 0.5f - kMoonX, dy = float(row) + 0.5f - kMoonY;
        if (dx * dx + dy * dy <= kMoonRadius * kMoonRadius)
        {
            std::memcpy(out, kMoon, 4);
            return;
        }
    }
    float colour[3];
    // Taken at the row's centre, so v runs from 0.5 / 64 to 63.5 / 64 and never quite reaches
    // either end colour.
    NightSkyGradient(face, (float(row) + 0.5f) / float(kNightSkyFaceSize), colour);
    float brightness = 0.0f;
    // Moves each channel towards white by the brightness: a blue of 44 under a star of 0.6 becomes
    // 44 + 211 * 0.6 = 170.6, stored as 171. The top has no horizon, so its stars may fall on any
    // row.
    if ((face == kNightSkyPosY || row >= kStarlessRows) && Star(face, column, row, brightness))
        for (float& c : colour)
            c += (255.0f - c) * brightness;
    out[0] = Byte(colour[0]);
    out[1] = Byte(colour[1]);
    out[2] = Byte(colour[2]);
    out[3] = 255;
}

namespace nightsky
{
/// A face's texture: bilinear and clamped (the faces meet at their edges), no mipmaps; null when not made.
Texture2D* MakeFace(int face)
{
    auto* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (texture == nullptr)
        return nullptr;
    texture->Reset();
    constexpr int kSize = kNightSkyFaceSize;
    // The loops below write 64 x 64 x 4 = 16384 bytes without further checks, so the buffer must
    // hold at least that.
    if (!texture->Reinitialize(kSize, kSize, kTexFormatRGBA32, 0, 1, 1, 0) || texture->GetTextureData() == nullptr ||
        texture->GetTextureData()->GetDataSize() < size_t(kSize) * size_t(kSize) * 4)
    {
        Object::DeleteObject(texture);
        return nullptr;
    }
    // The + 5 skips the "_Face" prefix, so "_FacePosZ" names the texture "Night Sky PosZ". Every
    // property name must keep a prefix of that length.
    texture->SetName((std::string("Night Sky ") + (kNightSkyFaceProperties[face] + 5)).c_str());
    texture->SetFilterMode(1);
    texture->SetWrapMode(GLTextureSettings::kWrapClamp);
    uint8_t* pixels = texture->GetTextureData()->GetData();
    for (int row = 0; row < kSize; ++row)
        for (int column = 0; column < kSize; ++column)
            NightSkyTexel(face, column, row, pixels + (size_t(row) * size_t(kSize) + size_t(column)) * 4);
    return texture;
}
} // namespace nightsky

Quarn::Material* MakeNightSky(LevelSprites& sprites)
{
    using namespace nightsky;
    Shader* shader = sprites.GetBuiltinShader("Skybox-SixFaces.shader");
    auto* material = shader != nullptr ? static_cast<Quarn::Material*>(Object::Produce(
                                             Quarn::Material::kClassID, 0, kMemBaseObject, kCreateObjectDefault))
                                       : nullptr;
    if (material == nullptr)
    {
        ErrorString("Data builder: cannot make the night sky's material");
        return nullptr;
    }
    material->SetName(kNightSkyMaterialName);
    material->SetShader(shader);
    for (int face = 0; face < kNightSkyFaceCount; ++face)
    {
        Texture2D* texture = MakeFace(face);
        if (texture == nullptr)
        {
            ErrorString("Data builder: cannot make the night sky's faces");
            // The material is not yet kept, so it is deleted here. Faces added in earlier rounds
            // already belong to `sprites` and must not be deleted.
            Object::DeleteObject(material);
            return nullptr;
        }
        // Each call takes the next free ID, so a first sky has its faces at 1400 to 1405 in face
        // order and its material at 1406.
        sprites.AddAsset(texture, kNightSkyFirstAssetPathID);
        FastPropertyName property;
        property.Init(kNightSkyFaceProperties[face]);
        // Stored values: the stand-in shader has no properties yet for the material to complete.
        material->GetSavedProperties().m_TexEnvs[property.index].m_Texture = texture;
    }
    sprites.AddAsset(material, kNightSkyFirstAssetPathID);
    return material;
}
