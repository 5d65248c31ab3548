#include "Tools/DataBuilder/Levels/GameLevel2Pool.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Audio/Core/Clip/AudioClip.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Renderers/MeshFilter.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Meshes/Sprites/SpriteRenderer.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Particles/Modules/ShapeModule.h"
#include "Runtime/Physics2D/Core/Bodies/Rigidbody2D.h"
#include "Runtime/Physics2D/Core/Colliders/BoxCollider2D.h"
#include "Runtime/Physics2D/Core/Colliders/PolygonCollider2D.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tools/DataBuilder/GameAudio.h"
#include "Tools/DataBuilder/Levels/LevelBuilder.h"
#include "Tools/DataBuilder/Levels/LevelFields.h"
#include "Tools/DataBuilder/Levels/LevelSprites.h"
#include "Tools/DataBuilder/Levels/ParticleEffects.h"

namespace
{
/// Tag value of the player's game object, the tag the water treats the player by.
constexpr uint16_t kPoolPlayerTag = 6;
/// The layer of the water, outside the player's ground layers: its trigger is no ground to stand on.
constexpr int32_t kPoolWaterLayer = 4;
/// The water's rectangle in the world and its look: one repeat of its 32-pixel texture a unit.
constexpr float kPoolLeft = 18.0f, kPoolRight = 28.0f, kPoolBottom = -3.5f, kPoolSurface = -1.5f;
constexpr int kPoolTextureSize = 32;
constexpr int16_t kPoolWaterOrder = 3;
/// The water's colour and opacity, and the lighter band at its surface (the top rows of the texture).
constexpr uint8_t kPoolWater[4] = {40, 110, 200, 153};
constexpr uint8_t kPoolFoam[4] = {200, 230, 250, 204};
constexpr int kPoolFoamRows = 3;

/// Turns the object's Transform by `degrees` about the axis (0 x, 2 z).
void PoolTurn(Object* gameObject, int axis, float degrees)
{
    const float half = degrees * 0.5f * 3.14159265f / 180.0f;
    Quaternionf rotation{0.0f, 0.0f, 0.0f, std::cos(half)};
    (axis == 0 ? rotation.x : rotation.z) = std::sin(half);
    LevelBuilder::TransformOf(gameObject)->SetLocalRotation(rotation);
}

/// A solid box of the pool's ground, drawn with the ground's tile stretched over it.
Object* PoolGround(LevelBuilder& level, LevelSprites* sprites, Sprite* tile, const char* name, float x, float y,
                   float width, float height, float degrees = 0.0f)
{
    Object* ground = level.MakeObject(name, x, y);
    level.Scale(ground, width, height);
    if (degrees != 0.0f)
        PoolTurn(ground, 2, degrees);
    level.AddComponent(ground, BoxCollider2D::kClassID);
    if (sprites != nullptr)
        sprites->AddRenderer(level.MakeObject("Tiles", 0.0f, 0.0f, ground), tile, 0);
    return ground;
}

/// The water's texture: its colour, lighter in the rows at the top (the surface, v = 1).
Texture2D* MakePoolTexture()
{
    auto* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (texture == nullptr)
        return nullptr;
    texture->Reset();
    if (!texture->Reinitialize(kPoolTextureSize, kPoolTextureSize, kTexFormatRGBA32, 0, 1, 1, 0) ||
        texture->GetTextureData() == nullptr ||
        texture->GetTextureData()->GetDataSize() < size_t(kPoolTextureSize * kPoolTextureSize * 4))
    {
        Object::DeleteObject(texture);
        return nullptr;
    }
    texture->SetName("Level 2 Water");
    uint8_t* pixels = texture->GetTextureData()->GetData();
    // Rows run bottom first.
    for (int row = 0; row < kPoolTextureSize; ++row)
        for (int column = 0; column < kPoolTextureSize; ++column)
            std::memcpy(pixels + (row * kPoolTextureSize + column) * 4,
                        row >= kPoolTextureSize - kPoolFoamRows ? kPoolFoam : kPoolWater, 4);
    return texture;
}

/// The splash effect: an object far below the level that the water copies where a body falls in. Its
/// renderer draws nothing; its child undoes the copy's quarter turn about x and shows the spray above it.
Object* AddPoolSplash(LevelBuilder& level, LevelSprites* sprites)
{
    Object* splash = level.MakeObject("Splash", 0.0f, -40.0f);
    level.AddComponent(splash, SpriteRenderer::kClassID);
    // One burst of droplets up a narrow cone (the copy's quarter turn points +Z up), drawn stretched along
    // their flight and fading as they fall.
    ParticleEffect droplets;
    droplets.look = ParticleLook::kSmoke;
    droplets.renderMode = 1;
    droplets.velocityScale = 0.1f;
    droplets.lengthScale = 1.0f;
    droplets.fade = true;
    droplets.looping = false;
    droplets.playOnAwake = true;
    droplets.duration = 1.0f;
    droplets.burst = 30;
    droplets.shape = kShapeConeBase;
    droplets.angle = 20.0f;
    droplets.radius = 0.3f;
    droplets.speed = 4.0f;
    droplets.lifetime = 0.8f;
    droplets.size = 0.1f;
    droplets.gravityModifier = 1.0f;
    droplets.color = ColorRGBA32{200, 230, 255, 220};
    AddParticleEffect(level, sprites, level.MakeObject("Splash Droplets", 0.0f, 0.0f, splash), droplets);
    return splash;
}

/// A crate that floats: a light body with a square polygon collider of `size`.
void AddPoolCrate(LevelBuilder& level, LevelSprites* sprites, Sprite* art, const char* name, float x, float y, float size)
{
    Object* crate = level.MakeObject(name, x, y);
    level.Scale(crate, size, size);
    if (auto* body = static_cast<Rigidbody2D*>(level.AddComponent(crate, Rigidbody2D::kClassID)))
    {
        body->SetUseAutoMass(false);
        // Held in x and upright: they bob where they float, clear of the player's way under them.
        body->SetConstraints(Rigidbody2D::kFreezePositionX | Rigidbody2D::kFreezeRotation);
        body->SetMass(0.2f);
        body->SetInterpolation(Rigidbody2D::kInterpolate);
    }
    if (auto* polygon = static_cast<PolygonCollider2D*>(level.AddComponent(crate, PolygonCollider2D::kClassID)))
    {
        // Counter-clockwise, the unit square the crate's scale sizes.
        const Vector2f corners[] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
        polygon->GetPoly().SetPathCount(1);
        polygon->GetPoly().SetPath(0, corners, 4);
    }
    if (sprites != nullptr)
        sprites->AddRenderer(crate, art, 2);
}

/// The water: mesh filter and renderer, shape builder (its handles those of the pool's rectangle, about the
/// object's centre), trigger box, audio source and the body running sine waves and floating what falls in.
bool AddPoolWater(LevelBuilder& level, const GameAudioClips* audio, LevelSprites& sprites, Object* splash)
{
    Texture2D* texture = MakePoolTexture();
    if (texture == nullptr)
    {
        ErrorString("Data builder: cannot make the pool's texture");
        return false;
    }
    sprites.AddAsset(texture, kLevel2FirstAssetPathID);
    Object* material = sprites.MakeSpriteMaterial("Level 2 Water", texture, kLevel2FirstAssetPathID);
    auto* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (material == nullptr || mesh == nullptr)
    {
        ErrorString("Data builder: cannot make the pool's material or mesh");
        return false;
    }
    mesh->SetName("Level 2 Water Mesh");
    mesh->SetIsReadable(true);
    mesh->MarkDynamic();
    sprites.AddAsset(mesh, kLevel2FirstAssetPathID);

    const float centreX = (kPoolLeft + kPoolRight) / 2.0f, centreY = (kPoolBottom + kPoolSurface) / 2.0f;
    const float halfWidth = (kPoolRight - kPoolLeft) / 2.0f, halfHeight = (kPoolSurface - kPoolBottom) / 2.0f;
    Object* water = level.MakeObject("Water", centreX, centreY, nullptr, kPoolWaterLayer);
    if (auto* filter = static_cast<MeshFilter*>(level.AddComponent(water, MeshFilter::kClassID)))
        filter->SetSharedMesh(mesh->GetInstanceID());
    if (auto* renderer = static_cast<MeshRenderer*>(level.AddComponent(water, MeshRenderer::kClassID)))
    {
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(material->GetInstanceID(), 0);
        renderer->SetSortingOrder(kPoolWaterOrder);
    }
    if (auto* box = static_cast<BoxCollider2D*>(level.AddComponent(water, BoxCollider2D::kClassID)))
        box->SetIsTrigger(true);
    level.AddQuietSource(water);

    // The shape, made as the editing tools make it: the four handles, then a rebuild into the filter's mesh.
    MonoBehaviour* shape = level.AddBehaviour(water, "WaterShapeBuilder");
    SetField(level, shape, LEVEL_FIELD(WaterShapeBuilder, pixelsPerUnit), float(kPoolTextureSize));
    SetField(level, shape, LEVEL_FIELD(WaterShapeBuilder, columnsPerUnit), 3.0f);
    // The body is two repeats of the texture deep: its bottom takes the texture's foot, so the band shows once.
    SetField(level, shape, LEVEL_FIELD(WaterShapeBuilder, clampBottomUv), true);
    level.Call(shape, "AddHandle", Vector2f{0.0f, halfHeight});
    level.Call(shape, "AddHandle", Vector2f{0.0f, -halfHeight});
    level.Call(shape, "AddHandle", Vector2f{-halfWidth, 0.0f});
    level.Call(shape, "AddHandle", Vector2f{halfWidth, 0.0f});
    level.Call(shape, "Rebuild");
    // The sprite shader multiplies by the vertex colour, which the grid has none of: white ones, which the
    // body's updates of positions and texture coordinates keep.
    const std::vector<ColorRGBA32> white(mesh->GetVertexCount(), ColorRGBA32{255, 255, 255, 255});
    // A stand-in for the body builds no grid.
    if (!level.IsStandIn(shape) && (white.empty() || !mesh->SetColors32(white.data(), uint32_t(white.size()))))
    {
        ErrorString("Data builder: the pool's mesh was not built");
        return false;
    }

    MonoBehaviour* body = level.AddBehaviour(water, "WaterBody");
    // Sine waves of fixed draws (each range a single value), so that every run shows the same surface.
    SetField(level, body, LEVEL_FIELD(WaterBody, waveMode), int32_t(2));
    SetField(level, body, LEVEL_FIELD(WaterBody, buoyancyMode), int32_t(0));
    SetField(level, body, LEVEL_FIELD(WaterBody, waveCount), int32_t(3));
    SetField(level, body, LEVEL_FIELD(WaterBody, amplitudeMin), 0.04f);
    SetField(level, body, LEVEL_FIELD(WaterBody, amplitudeMax), 0.04f);
    SetField(level, body, LEVEL_FIELD(WaterBody, waveNumberMin), 1.1f);
    SetField(level, body, LEVEL_FIELD(WaterBody, waveNumberMax), 1.1f);
    SetField(level, body, LEVEL_FIELD(WaterBody, phaseSpeedMin), 0.06f);
    SetField(level, body, LEVEL_FIELD(WaterBody, phaseSpeedMax), 0.06f);
    SetField(level, body, LEVEL_FIELD(WaterBody, splashPrefab), splash);
    if (audio != nullptr)
        SetField(level, body, LEVEL_FIELD(WaterBody, splashSound), audio->Find("Thud"));

    // A drip over the pool: one drop now and then falling from above the surface, stretched as it falls.
    ParticleEffect drip;
    drip.playOnAwake = true;
    drip.rate = 1.5f;
    drip.lifetime = 1.2f;
    drip.speed = 0.0f;
    drip.size = 0.08f;
    drip.gravityModifier = 1.0f;
    drip.color = ColorRGBA32{200, 230, 255, 220};
    drip.shape = kShapeCircle;
    drip.radius = 1.5f;
    drip.look = ParticleLook::kSmoke;
    drip.renderMode = 1;
    drip.velocityScale = 0.1f;
    drip.lengthScale = 1.0f;
    drip.fade = true;
    AddParticleEffect(level, &sprites, level.MakeObject("Pool Drip", centreX, kPoolSurface + 3.0f), drip);
    return level.IsValid();
}
} // namespace

bool AddLevel2Pool(LevelBuilder& level, const GameAudioClips* audio, LevelSprites* sprites, Object* player)
{
    if (player == nullptr)
        return false;
    static_cast<Quarn::GameObject*>(player)->SetTag(kPoolPlayerTag);
    Sprite* tile = sprites != nullptr ? sprites->Cut("Level 2 Pool Tile", 0, 192, 0, 32, 32) : nullptr;
    Sprite* crateArt = sprites != nullptr ? sprites->Cut("Level 2 Crate", 0, 0, 96, 32, 32) : nullptr;

    // The basin: its left wall under the ground's end, its floor, and the ramp from the floor's right end up to
    // the far ground (its top from (24, -3.5) to (30, -0.5)).
    PoolGround(level, sprites, tile, "Pool Wall", 17.5f, -3.0f, 1.0f, 3.0f);
    PoolGround(level, sprites, tile, "Pool Floor", 21.5f, -4.0f, 9.0f, 1.0f);
    PoolGround(level, sprites, tile, "Pool Ramp", 26.933f, -2.313f, 7.108f, 0.5f, 26.565f);
    PoolGround(level, sprites, tile, "Far Ground", 38.0f, -1.0f, 16.0f, 1.0f);

    AddPoolCrate(level, sprites, crateArt, "Crate A", 21.8f, -1.2f, 0.7f);
    AddPoolCrate(level, sprites, crateArt, "Crate B", 23.6f, -1.1f, 0.7f);
    Object* splash = AddPoolSplash(level, sprites);
    return sprites == nullptr || AddPoolWater(level, audio, *sprites, splash);
}
