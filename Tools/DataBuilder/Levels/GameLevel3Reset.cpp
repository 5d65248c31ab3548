// Level 3's reset room: nine pieces the resetter builds from its models (stored as resources) as the level
// starts, one on the way that the player pushes aside, the rest on a shelf above, and the lever whose message
// has the resetter rebuild them all where they began.
#include <string>

#include "Game/Puzzles/PuzzleData.h"
#include "Runtime/Physics2D/Core/Bodies/Rigidbody2D.h"
#include "Runtime/Physics2D/Core/Colliders/BoxCollider2D.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Tools/DataBuilder/Levels/GameLevel3Parts.h"
#include "Tools/DataBuilder/Levels/LevelBuilder.h"
#include "Tools/DataBuilder/Levels/LevelFields.h"

namespace level3_reset
{
namespace Data = Game::Data;

constexpr int kPieces = 9;
/// Piece 1 starts on the way at x 38; pieces 2 to 9 stand on the shelf above, 0.6 apart.
constexpr float kWayPieceX = 38.0f;
constexpr float kShelfX = 38.5f;
constexpr float kShelfY = 2.3f;
constexpr float kPieceSize = 0.5f;
/// The lever that sends the reset, past where piece 1 is pushed.
constexpr float kLeverX = 41.0f;
/// Where the pieces' models stand, as stored.
constexpr float kModelX = 40.0f;
constexpr float kModelY = -50.0f;
} // namespace level3_reset

bool AddLevel3ResetRoom(const Level3Kit& kit)
{
    namespace R = level3_reset;
    LevelBuilder& level = kit.level;

    Object* shelf = level.MakeObject("Reset Shelf", R::kShelfX, R::kShelfY - 0.4f);
    level.Scale(shelf, 5.2f, 0.3f);
    kit.Box(shelf, false);
    kit.Draw(shelf, kit.block, 0);

    Object* container = level.MakeObject("Reset Pieces", 0.0f, 0.0f);
    MonoBehaviour* resetter = level.AddBehaviour(container, "PuzzleResetter");
    SetField(level, resetter, LEVEL_FIELD(PuzzleResetter, container), container);
    for (int n = 1; n <= R::kPieces; ++n)
    {
        // The models are named so that their copies bear the names the resetter clears.
        const std::string name = "Piece" + std::to_string(n);
        Object* model = level.MakeObject(name.c_str(), R::kModelX + float(n - 5) * 0.8f, R::kModelY);
        level.Scale(model, R::kPieceSize, R::kPieceSize);
        kit.Draw(model, n == 1 ? kit.tile : kit.block, 2);
        if (auto* body = static_cast<Rigidbody2D*>(level.AddComponent(model, Rigidbody2D::kClassID)))
            body->SetMass(0.2f);
        kit.Box(model, false);
        level.StoreAsResource(model);
        const float x = n == 1 ? R::kWayPieceX : R::kShelfX + (float(n) - 5.5f) * 0.6f;
        const float y = n == 1 ? -0.2f : R::kShelfY - 0.05f;
        Object* spawn = level.MakeObject(("Piece Spawn " + std::to_string(n)).c_str(), x, y);
        level.SetReference(resetter, ("piecePrefab" + std::to_string(n)).c_str(), model);
        level.SetReference(resetter, ("spawnPoint" + std::to_string(n)).c_str(), spawn);
    }

    Object* leverObject = level.MakeObject("Reset Lever", R::kLeverX, 0.0f);
    kit.Box(leverObject, true);
    kit.level.AddQuietSource(leverObject, kit.click);
    Object* handle = level.MakeObject("Reset Lever Handle", 0.0f, -0.2f, leverObject);
    level.Scale(handle, 0.15f, 0.8f);
    kit.Draw(handle, kit.block, 0);
    MonoBehaviour* lever = level.AddBehaviour(leverObject, "Lever");
    SetField(level, lever, LEVEL_FIELD(Lever, handle), handle);
    SetField(level, lever, LEVEL_FIELD(Lever, targets), {container});
    SetField(level, lever, LEVEL_FIELD(Lever, messages), {R::Data::kResetLevelStep});
    SetField(level, lever, LEVEL_FIELD(Lever, usable), true);
    return level.IsValid();
}
