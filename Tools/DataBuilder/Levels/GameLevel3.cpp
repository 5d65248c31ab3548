#include "Tools/DataBuilder/Levels/GameLevel3.h"

#include "Game/GameData.h"
#include "Game/Interactables/InteractableData.h"
#include "Runtime/Audio/Core/Clip/AudioClip.h"
#include "Runtime/Meshes/Sprites/SpriteRenderer.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/HierarchyQueries.h"
#include "Runtime/Physics2D/Core/Bodies/Rigidbody2D.h"
#include "Runtime/Physics2D/Core/Colliders/BoxCollider2D.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Tools/DataBuilder/GameAudio.h"
#include "Tools/DataBuilder/Levels/GameHUD.h"
#include "Tools/DataBuilder/Levels/GameLevel3Parts.h"
#include "Tools/DataBuilder/Levels/GamePlayer.h"
#include "Tools/DataBuilder/Levels/LevelBuilder.h"
#include "Tools/DataBuilder/Levels/LevelCamera.h"
#include "Tools/DataBuilder/Levels/LevelFields.h"
#include "Tools/DataBuilder/Levels/LevelSprites.h"
#include "Tools/DataBuilder/Levels/LevelTiles.h"
#include "Tools/DataBuilder/Levels/NightSky.h"

namespace
{
namespace Data = Game::Data;

/// This level's number among the game's levels.
constexpr int32_t kLevel3Number = 4;
/// The camera's size before the capture trap zooms it in to 4.
constexpr float kLevel3CameraSize = 5.0f;
/// The camera follows the player no further right than the capture trap's left edge.
constexpr float kLevel3CameraMaxX = 46.0f;
/// The step between the bomb and the reset room: its left edge and its height above the ground.
constexpr float kLevel3StepLeft = 34.0f;
constexpr float kLevel3StepHeight = 0.8f;
} // namespace

void Level3Kit::Draw(Object* gameObject, Sprite* sprite, int16_t order) const
{
    if (sprites != nullptr)
        sprites->AddRenderer(gameObject, sprite, order);
    else
        level.AddComponent(gameObject, SpriteRenderer::kClassID);
}

void Level3Kit::Box(Object* gameObject, bool trigger, float width, float height) const
{
    auto* box = static_cast<BoxCollider2D*>(level.AddComponent(gameObject, BoxCollider2D::kClassID));
    if (box == nullptr)
        return;
    box->SetIsTrigger(trigger);
    if (width > 0.0f && height > 0.0f)
        box->SetSize(Vector2f{width, height});
}

Object* Level3Kit::Door(const char* name, float x) const
{
    Object* frame = level.MakeObject(name, x, 0.0f);
    level.AddQuietSource(frame);
    Object* leaf = level.MakeObject(Data::kDoorChild, 0.0f, 1.5f, frame);
    if (auto* body = static_cast<Rigidbody2D*>(level.AddComponent(leaf, Rigidbody2D::kClassID)))
        body->SetIsKinematic(true);
    level.Scale(leaf, 0.8f, 4.0f);
    Box(leaf, false);
    Draw(leaf, block, 1);
    Object* closed = level.MakeObject(Data::kMarkerAChild, 0.0f, 1.5f, frame);
    Object* open = level.MakeObject(Data::kMarkerBChild, 0.0f, 6.0f, frame);
    MonoBehaviour* door = level.AddBehaviour(frame, "SlidingDoor");
    SetField(level, door, LEVEL_FIELD(SlidingDoor, markerA), closed);
    SetField(level, door, LEVEL_FIELD(SlidingDoor, markerB), open);
    SetField(level, door, LEVEL_FIELD(SlidingDoor, moveSound), thud);
    return frame;
}

bool BuildGameLevel3(LevelBuilder& level, const GameAudioClips* audio, LevelSprites* sprites)
{
    Sprite* ground = sprites != nullptr ? sprites->Cut("Level 3 Ground Tile", 0, 192, 0, 32, 32) : nullptr;
    Sprite* hero = sprites != nullptr ? sprites->Cut("Level 3 Hero", 1, 0, 0, 64, 64) : nullptr;
    Level3Kit kit{level, sprites};
    kit.tile = sprites != nullptr ? sprites->Cut("Level 3 Tile", 0, 32, 32, 32, 32) : nullptr;
    kit.block = sprites != nullptr ? sprites->Cut("Level 3 Block", 0, 192, 0, 32, 32) : nullptr;
    kit.flash = sprites != nullptr ? sprites->Cut("Level 3 Flash", 0, 224, 160, 32, 32) : nullptr;
    kit.click = audio != nullptr ? audio->Find("Jump") : nullptr;
    kit.chime = audio != nullptr ? audio->Find("Coin") : nullptr;
    kit.thud = audio != nullptr ? audio->Find("Thud") : nullptr;

    // The ground from x = -10 to 32, its top at y = -0.5.
    AddTiledSlab(level, sprites, ground, "Ground", -10.0f, 42.0f, -0.5f);
    // The ground on from x = 32 to 52, under the hazards and the ending.
    AddTiledSlab(level, sprites, ground, "Ground East", 32.0f, 20.0f, -0.5f);
    // A step on the way from the bomb to the reset room, 0.8 above the ground: higher than the box climbs, so
    // only a jump takes the player on.
    AddTiledSlab(level, sprites, ground, "Step", kLevel3StepLeft, 1.0f, -0.5f + kLevel3StepHeight);
    GamePlayerOptions playerOptions;
    playerOptions.spriteSource = true;
    Object* player = AddGamePlayer(level, audio, sprites, hero, playerOptions);

    // The main camera follows the player before the night sky (which the scene's render settings hold; the
    // dusk violet where it is missing); the capture trap zooms it in.
    Object* cameraObject = AddLevelCamera(level, kLevel3CameraSize, ColorRGBA{0.42f, 0.30f, 0.56f, 1.0f});
    ClearLevelCameraToSky(cameraObject);
    const bool sky = sprites == nullptr || MakeNightSky(*sprites) != nullptr;
    level.AddBehaviour(cameraObject, "CameraShake");
    MonoBehaviour* zoom = level.AddBehaviour(cameraObject, "CameraZoom");
    SetField(level, zoom, LEVEL_FIELD(CameraZoom, ease), 0.05f);
    SetField(level, zoom, LEVEL_FIELD(CameraZoom, defaultSize), kLevel3CameraSize);
    MonoBehaviour* follow = AddLevelCameraFollow(level, cameraObject, player, {0.0f, kLevel3CameraMaxX, 0.0f, 2.0f});

    // The fader comes before the rooms: the capture trap finds it, and its control lock, as it wakes.
    AddGameFader(level, sprites);
    SetField(level, level.AddBehaviour(level.Find(Data::kFaderName), "ControlLock"), LEVEL_FIELD(ControlLock, locked),
             false);
    bool rooms = AddLevel3TileRoom(kit);
    rooms = AddLevel3DialRoom(kit) && rooms;
    rooms = AddLevel3DrumRoom(kit) && rooms;
    rooms = AddLevel3Wall(kit) && rooms;
    rooms = AddLevel3Stomp(kit) && rooms;
    rooms = AddLevel3Bomb(kit) && rooms;
    rooms = AddLevel3ResetRoom(kit) && rooms;
    rooms = AddLevel3Cutscene(kit, Level3Camera{player, follow, zoom}) && rooms;
    rooms = AddLevel3Ending(kit, cameraObject) && rooms;

    AddGameMusic(level, audio);
    level.Set(level.AddBehaviour(level.MakeObject("Level Progress", 0.0f, 0.0f), "LevelProgress"), "levelNumber",
              kLevel3Number);
    // The game's HUD over the level, its panels hidden.
    AddGameHUD(level, sprites);
    level.Finish();
    return sky && rooms && level.IsValid() && (sprites == nullptr || sprites->IsValid());
}
