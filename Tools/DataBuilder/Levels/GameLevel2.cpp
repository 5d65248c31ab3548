#include "Tools/DataBuilder/Levels/GameLevel2.h"

#include <string>
#include <vector>

#include "Game/GameData.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Audio/Core/Clip/AudioClip.h"
#include "Runtime/Meshes/Sprites/SpriteRenderer.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/HierarchyQueries.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Physics2D/Core/Bodies/Rigidbody2D.h"
#include "Runtime/Physics2D/Core/Colliders/BoxCollider2D.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Tools/DataBuilder/GameAudio.h"
#include "Tools/DataBuilder/Levels/GameHUD.h"
#include "Tools/DataBuilder/Levels/GameLevel2Pool.h"
#include "Tools/DataBuilder/Levels/GameLevel2Switches.h"
#include "Tools/DataBuilder/Levels/GamePlayer.h"
#include "Tools/DataBuilder/Levels/LevelBuilder.h"
#include "Tools/DataBuilder/Levels/LevelCamera.h"
#include "Tools/DataBuilder/Levels/LevelFields.h"
#include "Tools/DataBuilder/Levels/LevelSprites.h"
#include "Tools/DataBuilder/Levels/LevelTiles.h"

namespace
{
namespace Data = Game::Data;

/// This level's number among the game's levels.
constexpr int32_t kLevel2Number = 3;
/// The numbered tiles: 25 in a 5 × 5 panel, tile 1 top left, and the six blocks with entry 0 unmoved.
constexpr int kLevel2TileCount = 25;
constexpr int kLevel2BlockEntries = 7;
constexpr float kLevel2TileSpacing = 0.7f;
/// The step between the barrier and the pool: its left edge and its height above the ground.
constexpr float kLevel2StepLeft = 11.0f;
constexpr float kLevel2StepHeight = 0.8f;

/// A sprite renderer drawing `sprite`, or a bare one without the art (the tiles' colours live on it).
void Level2Renderer(LevelBuilder& level, LevelSprites* sprites, Object* gameObject, Sprite* sprite, int16_t order)
{
    if (sprites != nullptr)
        sprites->AddRenderer(gameObject, sprite, order);
    else
        level.AddComponent(gameObject, SpriteRenderer::kClassID);
}

/// The numbered-tile room: the close-up zone (x 1 to 6), the tiles' panel that it brings from (0, 20) to
/// beside the player, and the puzzle object standing as the barrier at x 8 with the six blocks before it.
bool AddLevel2NumberRoom(LevelBuilder& level, const GameAudioClips* audio, LevelSprites* sprites)
{
    Sprite* tileArt = sprites != nullptr ? sprites->Cut("Level 2 Number Tile", 0, 32, 32, 32, 32) : nullptr;
    Sprite* blockArt = sprites != nullptr ? sprites->Cut("Level 2 Block", 0, 192, 0, 32, 32) : nullptr;
    Object* coin = audio != nullptr ? audio->Find("Coin") : nullptr;
    Object* jump = audio != nullptr ? audio->Find("Jump") : nullptr;

    Object* zone = level.MakeObject("Number Close-up", 3.5f, 0.5f);
    level.Scale(zone, 5.0f, 2.0f);
    if (auto* box = static_cast<BoxCollider2D*>(level.AddComponent(zone, BoxCollider2D::kClassID)))
        box->SetIsTrigger(true);
    Object* panel = level.MakeObject("Number Panel", 0.0f, 20.0f);
    Object* closeUpSpot = level.MakeObject("Number Close-up Spot", 2.2f, 0.2f);
    Object* exitSpot = level.MakeObject("Number Exit Spot", 0.0f, 20.0f);
    Object* prompt = level.MakeObject("Number Prompt", 3.5f, 1.5f);

    // The puzzle object is the barrier: a box across the way, removed once solved.
    Object* puzzleObject = level.MakeObject("Number Puzzle", 8.0f, 1.0f);
    level.Scale(puzzleObject, 0.5f, 3.0f);
    level.AddComponent(puzzleObject, BoxCollider2D::kClassID);
    level.AddQuietSource(puzzleObject);
    Level2Renderer(level, sprites, puzzleObject, blockArt, 0);

    std::vector<Object*> tiles, slots;
    for (int n = 1; n <= kLevel2TileCount; ++n)
    {
        const float x = float((n - 1) % 5) * kLevel2TileSpacing;
        const float y = -float((n - 1) / 5) * kLevel2TileSpacing;
        Object* tile = level.MakeObject(std::to_string(n).c_str(), x, y, panel);
        level.Scale(tile, 0.6f, 0.6f);
        Level2Renderer(level, sprites, tile, tileArt, 2);
        SetField(level, level.AddBehaviour(tile, "NumberTile"), LEVEL_FIELD(NumberTile, puzzle), puzzleObject);
        tiles.push_back(tile);
        slots.push_back(LevelBuilder::TransformOf(tile));
    }
    Object* cursor = level.MakeObject("Number Cursor", 0.0f, 0.0f, panel);
    level.Scale(cursor, 0.7f, 0.7f);
    Level2Renderer(level, sprites, cursor, tileArt, 1);

    // The blocks stand in a column before the barrier, each at the origin of its own slot, drawn in from
    // the left while lowered.
    std::vector<Object*> blocks;
    for (int k = 0; k < kLevel2BlockEntries; ++k)
    {
        Object* slot = level.MakeObject(("Block Slot " + std::to_string(k)).c_str(), 7.2f, -0.25f + 0.5f * float(k));
        Object* block = level.MakeObject(("Block " + std::to_string(k)).c_str(), -1.2f, 0.0f, slot);
        level.Scale(block, 0.5f, 0.5f);
        if (k > 0)
            Level2Renderer(level, sprites, block, blockArt, 1);
        blocks.push_back(block);
    }
    Object* solvedMark = level.MakeObject("Number Solved", 8.0f, 3.0f);
    Level2Renderer(level, sprites, solvedMark, tileArt, 1);
    level.KeepInactive(solvedMark);
    Object* sign = level.MakeObject("Number Room Sign", 9.0f, 2.0f);

    Object* selectorObject = level.MakeObject("Number Selector", 0.0f, 0.0f);
    level.AddQuietSource(selectorObject);
    MonoBehaviour* selector = level.AddBehaviour(selectorObject, "TileSelector");
    MonoBehaviour* closeUp = level.AddBehaviour(zone, "PuzzleCloseUp");
    MonoBehaviour* puzzle = level.AddBehaviour(puzzleObject, "SequencePuzzle");

    SetField(level, selector, LEVEL_FIELD(TileSelector, controlLock),
             level.AddBehaviour(level.MakeObject("Number Lock", 0.0f, 0.0f), "ControlLock"));
    SetField(level, selector, LEVEL_FIELD(TileSelector, cursor), LevelBuilder::TransformOf(cursor));
    SetField(level, selector, LEVEL_FIELD(TileSelector, tileSlots), slots);
    SetField(level, selector, LEVEL_FIELD(TileSelector, closeUp), closeUp);
    SetField(level, selector, LEVEL_FIELD(TileSelector, closeClip), jump);
    SetField(level, selector, LEVEL_FIELD(TileSelector, moveClip), jump);
    SetField(level, selector, LEVEL_FIELD(TileSelector, pressClip), coin);
    SetField(level, selector, LEVEL_FIELD(TileSelector, inputPlayerId), int32_t(0));

    SetField(level, closeUp, LEVEL_FIELD(PuzzleCloseUp, viewObject), LevelBuilder::TransformOf(panel));
    SetField(level, closeUp, LEVEL_FIELD(PuzzleCloseUp, exitSpot), LevelBuilder::TransformOf(exitSpot));
    SetField(level, closeUp, LEVEL_FIELD(PuzzleCloseUp, closeUpSpot), LevelBuilder::TransformOf(closeUpSpot));
    SetField(level, closeUp, LEVEL_FIELD(PuzzleCloseUp, otherPuzzle), puzzle);
    SetField(level, closeUp, LEVEL_FIELD(PuzzleCloseUp, promptObject), prompt);

    SetField(level, puzzle, LEVEL_FIELD(SequencePuzzle, tiles), tiles);
    SetField(level, puzzle, LEVEL_FIELD(SequencePuzzle, tileLit), LevelFlags{kLevel2TileCount, false});
    SetField(level, puzzle, LEVEL_FIELD(SequencePuzzle, blocks), blocks);
    SetField(level, puzzle, LEVEL_FIELD(SequencePuzzle, raised), LevelFlags{kLevel2BlockEntries - 1, false});
    SetField(level, puzzle, LEVEL_FIELD(SequencePuzzle, messageTarget), sign);
    // No shake: the camera's shake is random, and the level's run compares its frames.
    SetField(level, puzzle, LEVEL_FIELD(SequencePuzzle, shakeOnFinish), false);
    SetField(level, puzzle, LEVEL_FIELD(SequencePuzzle, shakeDuration), 0.3f);
    SetField(level, puzzle, LEVEL_FIELD(SequencePuzzle, shakeAmount), 0.1f);
    SetField(level, puzzle, LEVEL_FIELD(SequencePuzzle, shakeDecrease), 0.01f);
    SetField(level, puzzle, LEVEL_FIELD(SequencePuzzle, finishDisables), selector);
    SetField(level, puzzle, LEVEL_FIELD(SequencePuzzle, selector), selector);
    SetField(level, puzzle, LEVEL_FIELD(SequencePuzzle, stepClip), coin);
    SetField(level, puzzle, LEVEL_FIELD(SequencePuzzle, solvedClip), coin);
    SetField(level, puzzle, LEVEL_FIELD(SequencePuzzle, solvedObject), solvedMark);
    return level.IsValid();
}
} // namespace

bool BuildGameLevel2(LevelBuilder& level, const GameAudioClips* audio, LevelSprites* sprites)
{
    Sprite* tile = sprites != nullptr ? sprites->Cut("Level 2 Ground Tile", 0, 192, 0, 32, 32) : nullptr;
    Sprite* hero = sprites != nullptr ? sprites->Cut("Level 2 Hero", 1, 0, 0, 64, 64) : nullptr;

    // The ground from x = -6 to 18, its top at y = -0.5.
    AddTiledSlab(level, sprites, tile, "Ground", -6.0f, 24.0f, -0.5f);
    // A step on the way from the barrier to the pool, 0.8 above the ground: higher than the box climbs, so only
    // a jump takes the player on.
    AddTiledSlab(level, sprites, tile, "Step", kLevel2StepLeft, 1.0f, -0.5f + kLevel2StepHeight);
    GamePlayerOptions playerOptions;
    playerOptions.spriteSource = true;
    Object* player = AddGamePlayer(level, audio, sprites, hero, playerOptions);

    // The main camera follows the player; a sea-green sky tells the level apart.
    Object* cameraObject = AddLevelCamera(level, 4.0f, ColorRGBA{0.30f, 0.58f, 0.60f, 1.0f});
    level.AddBehaviour(cameraObject, "CameraShake");
    AddLevelCameraFollow(level, cameraObject, player, {0.0f, 39.0f, 0.0f, 2.0f});

    bool rooms = AddLevel2NumberRoom(level, audio, sprites);
    rooms = AddLevel2Pool(level, audio, sprites, player) && rooms;
    rooms = AddLevel2SwitchRoom(level, audio, sprites) && rooms;

    AddGameFader(level, sprites);
    AddGameMusic(level, audio);
    level.Set(level.AddBehaviour(level.MakeObject("Level Progress", 0.0f, 0.0f), "LevelProgress"), "levelNumber",
              kLevel2Number);
    // The game's HUD over the level, its panels hidden.
    AddGameHUD(level, sprites);
    level.Finish();
    return rooms && level.IsValid() && (sprites == nullptr || sprites->IsValid());
}
