#include "Tools/DataBuilder/Levels/GameLevel0Progress.h"

#include <iterator>

#include "Game/GameData.h"
#include "Game/Progress/ProgressData.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Meshes/Renderers/LineRenderer.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Particles/Modules/ShapeModule.h"
#include "Runtime/Physics2D/Core/Bodies/Rigidbody2D.h"
#include "Runtime/Physics2D/Core/Colliders/BoxCollider2D.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Tools/DataBuilder/Levels/GameHUD.h"
#include "Tools/DataBuilder/Levels/GameLevel0.h"
#include "Tools/DataBuilder/Levels/LevelBuilder.h"
#include "Tools/DataBuilder/Levels/LevelFields.h"
#include "Tools/DataBuilder/Levels/LevelSprites.h"
#include "Tools/DataBuilder/Levels/LevelTiles.h"
#include "Tools/DataBuilder/Levels/ParticleEffects.h"

namespace
{
namespace Data = Game::Data;

/// A trigger box of `width` by `height` centred at (x, y).
Object* MakeTrigger(LevelBuilder& level, const char* name, float x, float y, float width, float height)
{
    Object* trigger = level.MakeObject(name, x, y);
    level.Scale(trigger, width, height);
    if (auto* box = static_cast<BoxCollider2D*>(level.AddComponent(trigger, BoxCollider2D::kClassID)))
        box->SetIsTrigger(true);
    return trigger;
}

/// The art's atlas of 32-pixel tiles (eight a row), its coin picture, and the tiles the level's things show.
constexpr size_t kAtlas = 0;
constexpr size_t kCoin = 2;
constexpr int kSpikesTile = 48;
constexpr int kBeamTile = 27;
constexpr int kPostTile = 45;
constexpr int kCrateTile = 24;

struct Level0Art
{
    Sprite* Tile(const char* name, int index) const
    {
        return sprites != nullptr
                   ? sprites->Cut(name, kAtlas, float(index % 8) * 32.0f, float(index / 8) * 32.0f, 32.0f, 32.0f)
                   : nullptr;
    }
    LevelSprites* sprites = nullptr;
};

/// An unscaled trigger whose box is `width` by 0.5, centred at (x, y), drawn as a row of spikes, with a quiet
/// audio source.
Object* MakeSpikes(LevelBuilder& level, LevelSprites* sprites, Sprite* spikes, const char* name, float x, float y, float width)
{
    Object* trigger = level.MakeObject(name, x, y);
    if (auto* box = static_cast<BoxCollider2D*>(level.AddComponent(trigger, BoxCollider2D::kClassID)))
    {
        box->SetSize(Vector2f{width, 0.5f});
        box->SetIsTrigger(true);
    }
    AddTileRow(level, sprites, trigger, spikes, width, 0.5f, -1);
    level.AddQuietSource(trigger);
    return trigger;
}

void SetRespawningDeath(LevelBuilder& level, MonoBehaviour* death)
{
    SetField(level, death, LEVEL_FIELD(DeathTrigger, respawnMode), true);
    SetField(level, death, LEVEL_FIELD(DeathTrigger, shakeOnDeath), true);
    SetField(level, death, LEVEL_FIELD(DeathTrigger, shakeDuration), 1.0f);
    SetField(level, death, LEVEL_FIELD(DeathTrigger, shakeAmount), 0.1f);
    SetField(level, death, LEVEL_FIELD(DeathTrigger, shakeDecrease), 0.0015f);
    SetField(level, death, LEVEL_FIELD(DeathTrigger, messages), {});
    SetField(level, death, LEVEL_FIELD(DeathTrigger, messageTargets), {});
}
} // namespace

bool AddGameLevel0Progress(LevelBuilder& level, LevelSprites* sprites, const GameHUD& hud)
{
    Object* player = level.Find(Data::kPlayerName);
    Object* pause = level.Find("Pause Menu");
    if (player == nullptr || pause == nullptr)
        return false;
    level.MakeObject(Data::kRespawnPointNames[0], 0.0f, 0.0f);

    using namespace Level0Layout;
    const Level0Art art{sprites};
    Sprite* spikes = art.Tile("Level Spikes", kSpikesTile);

    // Spikes on the ground behind the start: a death there respawns the player at the respawn point.
    SetRespawningDeath(level, level.AddBehaviour(MakeSpikes(level, sprites, spikes, "Spikes", -4.0f, -0.25f, 1.0f), "DeathTrigger"));
    // Spikes at the foot of the first gap do the same to a player who walks off the ground.
    Object* pit = MakeSpikes(level, sprites, spikes, "Pit Spikes", 0.5f * (kGroundRight + kNearLeft), kSpikesY, kNearLeft - kGroundRight);
    SetRespawningDeath(level, level.AddBehaviour(pit, "DeathTrigger"));

    // At the foot of the second gap: the zone reloads the level for a falling player, the pit below everything
    // catches anything else.
    level.AddBehaviour(MakeSpikes(level, sprites, spikes, "Gap Zone", 0.5f * (kNearRight + kFarLeft), kSpikesY, kFarLeft - kNearRight),
                       "HazardZone");
    level.AddBehaviour(MakeTrigger(level, "Fall Pit", 4.0f, -8.0f, 30.0f, 1.0f), "FallPit");

    // A laser at the far platform's end shooting left at y 2.2, over a walking player's head and into a
    // jumping one's: its beam stops at the post 3.5 units to its left, drawn from the laser to the post.
    constexpr float kBeamY = 2.2f;
    constexpr float kLaserX = kFarRight - 0.3f;
    constexpr float kPostX = kLaserX - 3.5f;
    Object* laser = level.MakeObject("Laser", kLaserX, kBeamY);
    if (auto* transform = LevelBuilder::TransformOf(laser))
        transform->SetLocalRotation(Quaternionf{0.0f, 0.0f, 1.0f, 0.0f});
    // The beam's line takes its ends from the script; the sprite below draws it.
    if (auto* line = static_cast<LineRenderer*>(level.AddComponent(laser, LineRenderer::kClassID)))
        line->SetEnabled(false);
    Object* beamRest = level.MakeObject("Beam Rest", kPostX, kBeamY);
    Object* impact = level.MakeObject("Beam Impact", kPostX, kBeamY);
    Object* post = level.MakeObject("Beam Post", kPostX - 0.15f, kBeamY);
    if (auto* box = static_cast<BoxCollider2D*>(level.AddComponent(post, BoxCollider2D::kClassID)))
        box->SetSize(Vector2f{0.3f, 0.6f});
    if (sprites != nullptr)
    {
        Object* postPicture = level.MakeObject("Picture", 0.0f, 0.0f, post);
        level.Scale(postPicture, 0.3f, 0.6f);
        sprites->AddRenderer(postPicture, art.Tile("Level Beam Post", kPostTile), 1);
        Object* beamPicture = level.MakeObject("Beam", 0.5f * (kLaserX + kPostX), kBeamY);
        level.Scale(beamPicture, kLaserX - kPostX, 0.1f);
        sprites->AddRenderer(beamPicture, art.Tile("Level Beam", kBeamTile), 1);
    }
    MonoBehaviour* beam = level.AddBehaviour(laser, "LaserHazard");
    SetField(level, beam, LEVEL_FIELD(LaserHazard, beamStart), LevelBuilder::TransformOf(laser));
    SetField(level, beam, LEVEL_FIELD(LaserHazard, beamRestEnd), LevelBuilder::TransformOf(beamRest));
    SetField(level, beam, LEVEL_FIELD(LaserHazard, impactMarker), impact);
    SetField(level, beam, LEVEL_FIELD(LaserHazard, hitLayers), 1u | (1u << 8));

    // A collectible over the near platform, at the height of the run through it, its sparkle beside it, and
    // the counter it shows: the HUD's backdrop, coin, ring and count (a UI label, not drawn, for the fourth
    // part).
    Object* counter = level.MakeObject(Data::kCollectibleCounterName, 0.0f, 0.0f);
    MonoBehaviour* count = level.AddBehaviour(counter, "CollectibleCounter");
    const char* parts[] = {"panelPartA", "panelPartB", "panelPartC", "panelPartD", "countLabel"};
    for (size_t n = 0; n < std::size(parts); ++n)
    {
        const bool isCount = n + 1 == std::size(parts);
        Object* shown = n < std::size(hud.counterParts) ? hud.counterParts[n] : isCount ? hud.countLabel : nullptr;
        if (shown == nullptr)
            shown = level.AddBehaviour(level.MakeObject(parts[n], 0.0f, 0.0f, counter), isCount ? "Text" : "UIText",
                                       "QuarnEngine.dll", "QuarnEngine.UI");
        level.SetReference(count, parts[n], shown);
    }
    Object* hoard = level.MakeObject("Collectibles", 0.5f * (kNearLeft + kNearRight), 0.25f);
    // The sparkle a collected coin plays: a looping sphere of short-lived golden motes that glow, fading in
    // and out over their lives.
    ParticleEffect sparkle;
    sparkle.look = ParticleLook::kGlow;
    sparkle.fade = true;
    sparkle.rate = 12.0f;
    sparkle.lifetime = 1.5f;
    sparkle.speed = 0.5f;
    sparkle.size = 0.15f;
    sparkle.color = ColorRGBA32{255, 230, 120, 255};
    sparkle.shape = kShapeSphere;
    sparkle.radius = 0.4f;
    AddParticleEffect(level, sprites, level.MakeObject(Data::kSparkleChildName, 0.0f, 0.0f, hoard), sparkle);
    Object* item = level.MakeObject("Collectible", 0.0f, 0.0f, level.MakeObject("Collectible Holder", 0.0f, 0.0f, hoard));
    level.Scale(item, 0.5f, 0.5f);
    if (auto* box = static_cast<BoxCollider2D*>(level.AddComponent(item, BoxCollider2D::kClassID)))
        box->SetIsTrigger(true);
    if (sprites != nullptr)
        sprites->AddRenderer(item, sprites->Cut("Level Coin", kCoin, 0.0f, 0.0f, 32.0f, 32.0f), 2);
    level.AddQuietSource(item);
    // Its animator has no controller yet: the collect trigger it takes plays nothing.
    level.AddComponent(item, Animator::kClassID);
    MonoBehaviour* collectible = level.AddBehaviour(item, "Collectible");
    SetField(level, collectible, LEVEL_FIELD(Collectible, collectibleId), int32_t(1));
    SetField(level, collectible, LEVEL_FIELD(Collectible, vanishDelay), 1.0f);

    // A crate on the far platform beyond the exit, and a checkpoint on the near platform that saves its place
    // for the level's next start.
    Object* crate = level.MakeObject("Crate", kFarRight - 0.6f, 0.0f);
    level.AddComponent(crate, Rigidbody2D::kClassID);
    level.AddComponent(crate, BoxCollider2D::kClassID);
    if (sprites != nullptr)
        sprites->AddRenderer(level.MakeObject("Picture", 0.0f, 0.0f, crate), art.Tile("Level Crate", kCrateTile), 1);
    level.SetReference(level.AddBehaviour(level.MakeObject(Data::kSavedPositionsName, 0.0f, 0.0f), "SavedPositions"),
                       "objectA", crate);
    MonoBehaviour* checkpoint =
        level.AddBehaviour(MakeTrigger(level, "Checkpoint", kNearLeft + 1.5f, 0.0f, 0.5f, 1.0f), "PositionCheckpoint");
    SetField(level, checkpoint, LEVEL_FIELD(PositionCheckpoint, trackedName), "Crate");
    SetField(level, checkpoint, LEVEL_FIELD(PositionCheckpoint, saveA), true);

    // The in-game menu on the pause object, its two panels hidden.
    level.AddQuietSource(pause);
    MonoBehaviour* menu = level.AddBehaviour(pause, "InGameMenu");
    Object* panelA = hud.menuPanelA;
    Object* panelB = hud.menuPanelB;
    if (panelA == nullptr || panelB == nullptr)
    {
        panelA = level.MakeObject("Menu Panel A", 0.0f, 0.0f, pause);
        panelB = level.MakeObject("Menu Panel B", 0.0f, 0.0f, pause);
        level.KeepInactive(panelA);
        level.KeepInactive(panelB);
    }
    SetField(level, menu, LEVEL_FIELD(InGameMenu, panelA), panelA);
    SetField(level, menu, LEVEL_FIELD(InGameMenu, panelB), panelB);

    SetField(level, level.AddBehaviour(level.MakeObject("Level Progress", 0.0f, 0.0f), "LevelProgress"),
             LEVEL_FIELD(LevelProgress, levelNumber), int32_t(1));

    // The exit near the far platform's end, below the beam, leads to level 1.
    MonoBehaviour* exit = level.AddBehaviour(MakeTrigger(level, "Level Exit", kFarRight - 3.0f, 0.0f, 1.0f, 1.0f), "LevelExit");
    SetField(level, exit, LEVEL_FIELD(LevelExit, nextScene), Data::kLevelScenes[1]);
    SetField(level, exit, LEVEL_FIELD(LevelExit, targets), {});
    SetField(level, exit, LEVEL_FIELD(LevelExit, messages), {});
    return level.IsValid();
}
