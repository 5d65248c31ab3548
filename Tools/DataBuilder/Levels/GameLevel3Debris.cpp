// Level 3's bomb debris: the shards its explosion throws (a code-built shard mesh drawn at each particle,
// tumbling, slowed and bouncing on the ground), the small flash each spark ends in, and the smoke's drift.
#include <cstdint>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Particles/Modules/CollisionModule.h"
#include "Runtime/Particles/Modules/ShapeModule.h"
#include "Runtime/Particles/Systems/ParticleSystem.h"
#include "Tools/DataBuilder/Levels/GameLevel3Parts.h"
#include "Tools/DataBuilder/Levels/LevelBuilder.h"
#include "Tools/DataBuilder/Levels/LevelSprites.h"
#include "Tools/DataBuilder/Levels/ParticleEffects.h"
#include "Tools/DataBuilder/Levels/ParticleMotion.h"

namespace
{
/// The new systems' own seeds: the level's seedless systems keep theirs.
constexpr uint32_t kShardSeed = 3101;
constexpr uint32_t kSparkFlashSeed = 3102;
/// The shards' tumble (radians per second about x, y and z), their speed limit and its damping.
constexpr float kShardSpin[3] = {4.0f, 6.0f, 5.0f};
constexpr float kShardSpeedLimit = 3.0f;
constexpr float kShardDampen = 0.3f;
/// The smoke's push over its life: up and to the right.
constexpr float kSmokeDrift[3] = {1.2f, 0.8f, 0.0f};

/// A small wedge of stone: a flat triangle with a ridge vertex off its plane, all of it mapped to the middle
/// of the particle look's dot, where it is opaque, and tinted by its vertex colours.
Mesh* MakeShardMesh()
{
    auto* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (mesh == nullptr)
        return nullptr;
    mesh->SetName("Level 3 Bomb Shard");
    const Vector3f positions[] = {{-0.5f, -0.35f, 0.0f}, {0.5f, -0.2f, 0.0f}, {0.05f, 0.5f, 0.0f}, {0.0f, 0.0f, 0.25f}};
    const ColorRGBA32 colours[] = {{120, 100, 80, 255}, {90, 75, 60, 255}, {150, 125, 100, 255}, {70, 60, 50, 255}};
    const float uvs[] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    const uint16_t triangles[] = {0, 2, 1, 0, 1, 3, 1, 2, 3, 2, 0, 3};
    bool made = mesh->SetVertices(positions, 4) && mesh->SetColors32(colours, 4) && mesh->SetUVs(0, uvs, 2, 4);
    mesh->SetSubMeshCount(1, false);
    made = made && mesh->SetIndices(triangles, 12, 0, kPrimitiveTriangles, Mesh::kIndices16Bit);
    mesh->RecalculateBounds();
    if (!made)
    {
        Object::DeleteObject(mesh);
        return nullptr;
    }
    return mesh;
}
} // namespace

bool AddLevel3BombDebris(const Level3Kit& kit, Object* bomb, Object* firstBurst, ParticleSystem* sparks,
                         ParticleSystem* smoke)
{
    LevelBuilder& level = kit.level;
    // The shards fly with the first burst, which plays them as its child.
    ParticleEffect shards;
    shards.looping = false;
    shards.duration = 1.0f;
    shards.burst = 12;
    shards.shape = kShapeSphere;
    shards.radius = 0.2f;
    shards.speed = 6.0f;
    shards.lifetime = 2.5f;
    shards.size = 0.6f;
    shards.gravityModifier = 1.0f;
    shards.look = ParticleLook::kSmoke;
    shards.seed = kShardSeed;
    // Over the bomb's flash, under the bursts' smoke and sparks.
    shards.order = 5;
    ParticleSystem* shardSystem =
        AddParticleEffect(level, kit.sprites, level.MakeObject("Bomb Shards", 0.0f, 0.0f, firstBurst), shards);
    // The flash each spark ends in sits beside the bursts, where playing them does not reach it: it emits only
    // for the sparks' deaths.
    ParticleEffect flash;
    flash.looping = false;
    flash.duration = 1.0f;
    flash.burst = 1;
    flash.speed = 0.0f;
    flash.lifetime = 0.2f;
    flash.size = 0.35f;
    flash.fade = true;
    flash.color = ColorRGBA32{255, 230, 170, 255};
    flash.look = ParticleLook::kGlow;
    flash.seed = kSparkFlashSeed;
    ParticleSystem* flashSystem =
        AddParticleEffect(level, kit.sprites, level.MakeObject("Spark Flash", 0.0f, 0.0f, bomb), flash);
    if (shardSystem == nullptr || flashSystem == nullptr || sparks == nullptr || smoke == nullptr)
        return false;

    if (kit.sprites != nullptr)
    {
        Mesh* mesh = MakeShardMesh();
        if (mesh == nullptr)
        {
            ErrorString("Data builder: cannot make the bomb's shard mesh");
            return false;
        }
        kit.sprites->AddAsset(mesh, kLevel3FirstAssetPathID);
        SetParticleMesh(*shardSystem, *mesh);
    }
    SetParticleTumble(*shardSystem, Vector3f{kShardSpin[0], kShardSpin[1], kShardSpin[2]});
    SetParticleSpeedLimit(*shardSystem, kShardSpeedLimit, kShardDampen);
    ParticleWorldBounce ground;
    ground.quality = CollisionModule::kHigh;
    ground.bounce = 0.5f;
    ground.dampen = 0.2f;
    // The ground's layer alone: the player and the level's triggers let the shards through.
    ground.layers = 1u;
    SetParticleWorldBounce(*shardSystem, ground);

    SetParticleDeathEmitter(*sparks, *flashSystem);
    SetParticleForce(*smoke, Vector3f{kSmokeDrift[0], kSmokeDrift[1], kSmokeDrift[2]});
    return level.IsValid();
}
