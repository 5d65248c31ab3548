// Level 3's first room: the lever, the rotating-tile board it opens with the board's cursor, and the door the
// solved board opens.
#include <string>
#include <vector>

#include "Game/Puzzles/PuzzleData.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Tools/DataBuilder/Levels/GameLevel3Parts.h"
#include "Tools/DataBuilder/Levels/LevelBuilder.h"
#include "Tools/DataBuilder/Levels/LevelFields.h"

namespace level3_tiles
{
namespace Data = Game::Data;

/// The board's tiles: 5 × 5, 0.7 apart, tile 1 top left, around the board's centre.
constexpr int kColumns = 5;
// Spacing is measured between tile centres; at the tiles' 0.6 scale it is the larger of the two,
// so neighbours are stepped further than they are scaled.
constexpr float kSpacing = 0.7f;
/// The board above the lever, its panel parked out of view until opened.
constexpr float kBoardX = 3.0f;
constexpr float kBoardY = 2.2f;
// Measured from the board, not the world: the closed panel stands at 2.2 + 20 = 22.2.
constexpr float kClosedPanelY = 20.0f;
} // namespace level3_tiles

bool AddLevel3TileRoom(const Level3Kit& kit)
{
    namespace T = level3_tiles;
    LevelBuilder& level = kit.level;

    Object* board = level.MakeObject("Tile Board", T::kBoardX, T::kBoardY);
    kit.level.AddQuietSource(board, kit.chime);
    // Tiles and cursor mark are all children of this panel, so moving it carries the whole grid
    // while the board object stays put.
    Object* panel = level.MakeObject(T::Data::kTilePanelChild, 0.0f, T::kClosedPanelY, board);
    MonoBehaviour* judge = level.AddBehaviour(board, "TilePuzzleBoard");

    std::vector<Object*> tiles, items;
    // Distance from the centre to the outermost tile centres: 4 * 0.5 * 0.7 = 1.4, so columns and
    // rows run from -1.4 to 1.4.
    const float half = float(T::kColumns - 1) * 0.5f * T::kSpacing;
    // The count comes from the game's data and the width from kColumns; the grid is centred only
    // while the count is kColumns squared.
    for (int n = 0; n < T::Data::kTileBoardTileCount; ++n)
    {
        const float x = float(n % T::kColumns) * T::kSpacing - half;
        // The division stays in integers to give the row, counted downwards. Tile 8 has n = 7, so
        // column 2 and row 1: x = 1.4 - 1.4 = 0 and y = 1.4 - 0.7 = 0.7.
        const float y = half - float(n / T::kColumns) * T::kSpacing;
        Object* tile = level.MakeObject(("Tile " + std::to_string(n + 1)).c_str(), x, y, panel);
        level.Scale(tile, 0.6f, 0.6f);
        kit.Draw(tile, kit.tile, 3);
        kit.level.AddQuietSource(tile, kit.click);
        level.AddComponent(tile, Animator::kClassID);
        MonoBehaviour* turning = level.AddBehaviour(tile, "RotatingTile");
        SetField(level, turning, LEVEL_FIELD(RotatingTile, board), judge);
        tiles.push_back(tile);
        // Both lists grow together, so one index means the same tile in each: its object for the
        // board, its RotatingTile for the cursor.
        items.push_back(turning);
    }
    Object* mark = level.MakeObject("Tile Cursor Mark", 0.0f, 0.0f, panel);
    // A rim around the selected tile.
    level.Scale(mark, 0.7f, 0.7f);
    // Order 1 lies under the tiles' order 3, which keeps the mark from covering the tile it
    // surrounds.
    kit.Draw(mark, kit.block, 1);

    Object* door = kit.Door("Tile Door", 6.0f);
    // Set after the loop, once the list holds every tile.
    SetField(level, judge, LEVEL_FIELD(TilePuzzleBoard, tiles), tiles);
    SetField(level, judge, LEVEL_FIELD(TilePuzzleBoard, notifyTarget), door);
    SetField(level, judge, LEVEL_FIELD(TilePuzzleBoard, hiddenObjects), {});

    MonoBehaviour* cursor = level.AddBehaviour(board, "TileCursor");
    SetField(level, cursor, LEVEL_FIELD(TileCursor, controlLock),
             level.AddBehaviour(level.MakeObject("Tile Lock", 0.0f, 0.0f), "ControlLock"));
    SetField(level, cursor, LEVEL_FIELD(TileCursor, owner), judge);
    SetField(level, cursor, LEVEL_FIELD(TileCursor, cursorMark), LevelBuilder::TransformOf(mark));
    SetField(level, cursor, LEVEL_FIELD(TileCursor, items), items);
    SetField(level, cursor, LEVEL_FIELD(TileCursor, playerId), int32_t(0));

    // The lever before the board sends it Open each time it is pulled.
    Object* leverObject = level.MakeObject("Tile Lever", T::kBoardX, 0.0f);
    // The box takes the unscaled lever object's size; the handle is a separate child so that its
    // thin scale leaves this trigger alone.
    kit.Box(leverObject, true);
    kit.level.AddQuietSource(leverObject, kit.click);
    Object* handle = level.MakeObject("Tile Lever Handle", 0.0f, -0.2f, leverObject);
    level.Scale(handle, 0.15f, 0.8f);
    kit.Draw(handle, kit.block, 0);
    MonoBehaviour* lever = level.AddBehaviour(leverObject, "Lever");
    SetField(level, lever, LEVEL_FIELD(Lever, handle), handle);
    SetField(level, lever, LEVEL_FIELD(Lever, targets), {board});
    SetField(level, lever, LEVEL_FIELD(Lever, messages), {T::Data::kTileBoardOpenMessage});
    SetField(level, lever, LEVEL_FIELD(Lever, usable), true);
    // Results along the way go unchecked; the builder's validity reports failure for the whole
    // room.
    return level.IsValid();
}
