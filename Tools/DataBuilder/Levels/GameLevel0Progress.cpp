#include "Tools/DataBuilder/Levels/GameLevel0Progress.h"

#include "Game/GameData.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Audio/Source/AudioSource.h"
#include "Runtime/Meshes/Renderers/LineRenderer.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Particles/Systems/ParticleSystem.h"
#include "Runtime/Physics2D/Colliders/BoxCollider2D.h"
#include "Runtime/Scripting/MonoBehaviour.h"
#include "Tools/DataBuilder/Levels/LevelBuilder.h"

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

void AddQuietSource(LevelBuilder& level, Object* gameObject)
{
    if (auto* source = static_cast<AudioSource*>(level.AddComponent(gameObject, AudioSource::kClassID)))
        source->SetPlayOnAwake(false);
}
} // namespace

bool AddGameLevel0Progress(LevelBuilder& level)
{
    Object* player = level.Find(Data::kPlayerName);
    Object* pause = level.Find("Pause Menu");
    if (player == nullptr || pause == nullptr)
        return false;
    level.MakeObject(Data::kRespawnPointNames[0], 0.0f, 0.0f);

    // Spikes on the ground behind the start: a death there respawns the player at the respawn point.
    Object* spikes = MakeTrigger(level, "Spikes", -4.0f, -0.25f, 0.6f, 0.5f);
    AddQuietSource(level, spikes);
    MonoBehaviour* death = level.AddBehaviour(spikes, "DeathTrigger");
    level.Set(death, "respawnMode", true);
    level.Set(death, "shakeOnDeath", true);
    level.Set(death, "shakeDuration", 1.0f);
    level.Set(death, "shakeAmount", 0.1f);
    level.Set(death, "shakeDecrease", 0.0015f);
    level.SetTexts(death, "messages", {});
    level.SetReferences(death, "messageTargets", {});

    // Under the far gap: the zone respawns a falling player, the pit below it catches anything else.
    AddQuietSource(level, MakeTrigger(level, "Gap Zone", 7.5f, -2.0f, 0.9f, 1.0f));
    level.AddBehaviour(level.Find("Gap Zone"), "HazardZone");
    level.AddBehaviour(MakeTrigger(level, "Fall Pit", 4.0f, -8.0f, 30.0f, 1.0f), "FallPit");

    // A laser over the level's top, shooting right into nothing: its beam ends at its rest point.
    Object* laser = level.MakeObject("Laser", 8.0f, 10.0f);
    level.AddComponent(laser, LineRenderer::kClassID);
    Object* beamRest = level.MakeObject("Beam Rest", 20.0f, 10.0f);
    Object* impact = level.MakeObject("Beam Impact", 8.0f, 10.0f);
    MonoBehaviour* beam = level.AddBehaviour(laser, "LaserHazard");
    level.SetReference(beam, "beamStart", LevelBuilder::TransformOf(laser));
    level.SetReference(beam, "beamRestEnd", LevelBuilder::TransformOf(beamRest));
    level.SetReference(beam, "impactMarker", impact);
    level.SetLayers(beam, "hitLayers", 1u | (1u << 8));

    // A collectible behind the spikes, its sparkle beside it, and the counter it shows (UI labels, not drawn).
    Object* counter = level.MakeObject(Data::kCollectibleCounterName, 0.0f, 0.0f);
    MonoBehaviour* count = level.AddBehaviour(counter, "CollectibleCounter");
    for (const char* part : {"panelPartA", "panelPartB", "panelPartC", "panelPartD", "countLabel"})
        level.SetReference(count, part,
                           level.AddBehaviour(level.MakeObject(part, 0.0f, 0.0f, counter), "UIText", "QuarnEngine.dll",
                                              "QuarnEngine.UI"));
    Object* hoard = level.MakeObject("Collectibles", -5.0f, 0.5f);
    level.AddComponent(level.MakeObject(Data::kSparkleChildName, 0.0f, 0.0f, hoard), ParticleSystem::kClassID);
    Object* item = level.MakeObject("Collectible", 0.0f, 0.0f, level.MakeObject("Collectible Holder", 0.0f, 0.0f, hoard));
    level.Scale(item, 0.5f, 0.5f);
    if (auto* box = static_cast<BoxCollider2D*>(level.AddComponent(item, BoxCollider2D::kClassID)))
        box->SetIsTrigger(true);
    AddQuietSource(level, item);
    // Its animator has no controller yet: the collect trigger it takes plays nothing.
    level.AddComponent(item, Animator::kClassID);
    MonoBehaviour* collectible = level.AddBehaviour(item, "Collectible");
    level.Set(collectible, "collectibleId", int32_t(1));
    level.Set(collectible, "vanishDelay", 1.0f);

    // A checkpoint on the near platform that saves the crate's place for the level's next start.
    Object* crate = level.MakeObject("Crate", -2.0f, 0.0f);
    level.SetReference(level.AddBehaviour(level.MakeObject(Data::kSavedPositionsName, 0.0f, 0.0f), "SavedPositions"),
                       "objectA", crate);
    MonoBehaviour* checkpoint = level.AddBehaviour(MakeTrigger(level, "Checkpoint", 5.0f, 0.5f, 0.5f, 2.0f), "PositionCheckpoint");
    level.SetText(checkpoint, "trackedName", "Crate");
    level.Set(checkpoint, "saveA", true);

    // The in-game menu on the pause object, its two panels hidden.
    AddQuietSource(level, pause);
    MonoBehaviour* menu = level.AddBehaviour(pause, "InGameMenu");
    Object* panelA = level.MakeObject("Menu Panel A", 0.0f, 0.0f, pause);
    Object* panelB = level.MakeObject("Menu Panel B", 0.0f, 0.0f, pause);
    level.KeepInactive(panelA);
    level.KeepInactive(panelB);
    level.SetReference(menu, "panelA", panelA);
    level.SetReference(menu, "panelB", panelB);

    level.Set(level.AddBehaviour(level.MakeObject("Level Progress", 0.0f, 0.0f), "LevelProgress"), "levelNumber", int32_t(1));

    // The exit at the far platform's end leads to level 1.
    MonoBehaviour* exit = level.AddBehaviour(MakeTrigger(level, "Level Exit", 13.5f, 0.5f, 1.0f, 2.0f), "LevelExit");
    level.SetText(exit, "nextScene", Data::kLevelScenes[1]);
    level.SetReferences(exit, "targets", {});
    level.SetTexts(exit, "messages", {});
    return level.IsValid();
}
