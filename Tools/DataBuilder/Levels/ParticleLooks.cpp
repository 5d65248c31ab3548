/*
 * Turns a particle look into a material, computing its texture in code the first time it is
 * needed. A recipe names the material, texture, shader and drawing function; the lookup tries the
 * material, then the texture, and draws when both are missing. The level's sprites hold the
 * results, so later requests find them by name. The textures are plain white and carry their whole
 * shape in the alpha channel.
 */
#include "Tools/DataBuilder/Levels/ParticleLooks.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tools/DataBuilder/Levels/LevelSprites.h"

namespace
{
constexpr int kDotSize = 32;
constexpr int kFrameSize = 32;

// The drawing functions write four bytes per texel with no bounds check of their own, so a texture
// whose buffer is too small is deleted here and reported as null. The 128 x 64 spark sheet, for
// example, needs 32768 bytes.
Texture2D* MakeTexture(const char* name, int width, int height)
{
    auto* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (texture == nullptr)
        return nullptr;
    texture->Reset();
    if (!texture->Reinitialize(width, height, kTexFormatRGBA32, 0, 1, 1, 0) || texture->GetTextureData() == nullptr ||
        texture->GetTextureData()->GetDataSize() < size_t(width * height * 4))
    {
        Object::DeleteObject(texture);
        return nullptr;
    }
    texture->SetName(name);
    return texture;
}

/// White with an alpha of `coverage` (0 ... 1).
void PutTexel(uint8_t* texel, float coverage)
{
    texel[0] = texel[1] = texel[2] = 255;
    // Clamping comes before the conversion because a negative coverage would wrap: -0.1 would end
    // as 230, nearly opaque, instead of 0.
    texel[3] = uint8_t(std::lround(std::clamp(coverage, 0.0f, 1.0f) * 255.0f));
}

/// A white dot whose alpha falls smoothly from its centre to nothing at its edge.
Texture2D* MakeSoftDot()
{
    Texture2D* texture = MakeTexture("Particle Soft Dot", kDotSize, kDotSize);
    if (texture == nullptr)
        return nullptr;
    uint8_t* pixels = texture->GetTextureData()->GetData();
    for (int y = 0; y < kDotSize; ++y)
        for (int x = 0; x < kDotSize; ++x)
        {
            // Half a texel is added to sample at texel centres, which keeps the dot symmetric: x
            // runs from -0.96875 at column 0 to 0.96875 at column 31.
            const float dx = (float(x) + 0.5f) / kDotSize * 2.0f - 1.0f;
            const float dy = (float(y) + 0.5f) / kDotSize * 2.0f - 1.0f;
            // The corners lie about 1.37 from the centre. Without the limit of 1 the squared
            // falloff below would rise again there, to an alpha of about 0.77.
            const float r = std::min(std::sqrt(dx * dx + dy * dy), 1.0f);
            PutTexel(pixels + (y * kDotSize + x) * 4, (1.0f - r * r) * (1.0f - r * r));
        }
    return texture;
}

/// Eight frames of a four-pointed spark that shrinks and thins from the first frame (top left) to the last
/// (bottom right); rows run bottom first, so the sheet's top row is drawn last.
Texture2D* MakeSparkSheet()
{
    const int width = kFrameSize * kSparkSheetColumns, height = kFrameSize * kSparkSheetRows;
    Texture2D* texture = MakeTexture("Particle Spark Sheet", width, height);
    if (texture == nullptr)
        return nullptr;
    uint8_t* pixels = texture->GetTextureData()->GetData();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // Texel (70, 10) is in column 2 and, as y counts from the bottom, in row 1 from the
            // top, which makes it frame 6.
            const int column = x / kFrameSize, rowFromTop = kSparkSheetRows - 1 - y / kFrameSize;
            const int frame = rowFromTop * kSparkSheetColumns + column;
            // Reach is a divisor below, so it must stay above 0. It goes from 1.0 at frame 0 to
            // 0.3 at frame 7; a sheet with an eleventh frame would bring it to 0.
            const float reach = 1.0f - 0.1f * float(frame);
            const float dx = std::fabs((float(x % kFrameSize) + 0.5f) / kFrameSize * 2.0f - 1.0f) / reach;
            const float dy = std::fabs((float(y % kFrameSize) + 0.5f) / kFrameSize * 2.0f - 1.0f) / reach;
            // Two crossed rays with a round core.
            const float rays = std::max(1.0f - dx - 6.0f * dy, 1.0f - dy - 6.0f * dx);
            // The core ends at 0.4 of the reach and fills the diagonals the rays miss: at dx = dy
            // = 0.2 the rays give -0.4 and the core about 0.29. Where both are negative, PutTexel
            // makes the texel transparent.
            const float core = 1.0f - 2.5f * std::sqrt(dx * dx + dy * dy);
            PutTexel(pixels + (y * width + x) * 4, std::max(rays, core));
        }
    return texture;
}

// The texture name is also the lookup key, so it has to equal the name that `draw` gives its
// texture.
struct LookRecipe
{
    const char* material;
    const char* texture;
    const char* shaderFile;
    Texture2D* (*draw)();
};

const LookRecipe* RecipeOf(ParticleLook look)
{
    // The switch below picks entries by position, so reordering this table means changing its
    // indices too.
    static const LookRecipe kRecipes[] = {
        {"Particle Glow", "Particle Soft Dot", "Particles-Additive.shader", &MakeSoftDot},
        {"Particle Smoke", "Particle Soft Dot", "Particles-AlphaBlended.shader", &MakeSoftDot},
        {"Particle Sparks", "Particle Spark Sheet", "Particles-Additive.shader", &MakeSparkSheet},
    };
    switch (look)
    {
    case ParticleLook::kGlow:
        return &kRecipes[0];
    case ParticleLook::kSmoke:
        return &kRecipes[1];
    case ParticleLook::kSparkSheet:
        return &kRecipes[2];
    default:
        return nullptr;
    }
}
} // namespace

Object* GetParticleLookMaterial(LevelSprites& sprites, ParticleLook look)
{
    const LookRecipe* recipe = RecipeOf(look);
    if (recipe == nullptr)
        return nullptr;
    if (Object* made = sprites.FindAsset(recipe->material))
        return made;
    // Glow and smoke share one dot: whichever is asked for second finds the texture here and gets
    // just a new material.
    auto* texture = static_cast<Texture2D*>(sprites.FindAsset(recipe->texture));
    if (texture == nullptr)
    {
        texture = recipe->draw();
        if (texture == nullptr)
        {
            ErrorString(std::string("Data builder: cannot draw the particle texture ") + recipe->texture);
            return nullptr;
        }
        sprites.AddAsset(texture, kParticleFirstAssetPathID);
    }
    return sprites.MakeSpriteMaterial(recipe->material, texture, kParticleFirstAssetPathID, recipe->shaderFile);
}
