// Level 3's breakable wall: a solid box across the way with the trigger the player hits it through, broken on
// the fourth hit; the break sinks its picture into the ground.
#include "Game/Interactables/InteractableData.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Audio/Core/Clip/AudioClip.h"
#include "Runtime/Physics2D/Core/Colliders/BoxCollider2D.h"
#include "Runtime/Physics2D/Core/Colliders/CircleCollider2D.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Tools/DataBuilder/Levels/GameLevel3Parts.h"
#include "Tools/DataBuilder/Levels/LevelBuilder.h"
#include "Tools/DataBuilder/Levels/LevelFields.h"

namespace level3_wall
{
namespace Data = Game::Data;

constexpr float kWallX = 22.0f;
} // namespace level3_wall

bool AddLevel3Wall(const Level3Kit& kit)
{
    namespace W = level3_wall;
    LevelBuilder& level = kit.level;

    // The solid box comes first: the break turns off the wall's first box.
    Object* wall = level.MakeObject("Breakable Wall", W::kWallX, 1.0f);
    if (auto* box = static_cast<BoxCollider2D*>(level.AddComponent(wall, BoxCollider2D::kClassID)))
        box->SetSize(Vector2f{0.8f, 3.0f});
    if (auto* reach = static_cast<CircleCollider2D*>(level.AddComponent(wall, CircleCollider2D::kClassID)))
    {
        reach->SetIsTrigger(true);
        reach->SetRadius(0.9f);
        reach->SetOffset(Vector2f{0.0f, -1.0f});
    }
    kit.level.AddQuietSource(wall, kit.thud);
    Object* animated = level.MakeObject("Wall Animation", 0.0f, 0.0f, wall);
    level.AddComponent(animated, Animator::kClassID);

    // The picture is a sliding door's leaf that sinks 4 into the ground once the wall breaks.
    Object* frame = level.MakeObject("Wall Picture", W::kWallX, 0.0f);
    kit.level.AddQuietSource(frame);
    Object* leaf = level.MakeObject(W::Data::kDoorChild, 0.0f, 1.0f, frame);
    level.Scale(leaf, 0.8f, 3.0f);
    kit.Draw(leaf, kit.tile, 1);
    Object* standing = level.MakeObject(W::Data::kMarkerAChild, 0.0f, 1.0f, frame);
    Object* sunk = level.MakeObject(W::Data::kMarkerBChild, 0.0f, -3.0f, frame);
    MonoBehaviour* sinking = level.AddBehaviour(frame, "SlidingDoor");
    SetField(level, sinking, LEVEL_FIELD(SlidingDoor, markerA), standing);
    SetField(level, sinking, LEVEL_FIELD(SlidingDoor, markerB), sunk);
    SetField(level, sinking, LEVEL_FIELD(SlidingDoor, moveSound), kit.thud);

    MonoBehaviour* breakable = level.AddBehaviour(wall, "Breakable");
    SetField(level, breakable, LEVEL_FIELD(Breakable, animatedObject), animated);
    SetField(level, breakable, LEVEL_FIELD(Breakable, targets), {frame});
    SetField(level, breakable, LEVEL_FIELD(Breakable, messages), {W::Data::kDoorToggleMessage});
    SetField(level, breakable, LEVEL_FIELD(Breakable, messageDelay), 0.5f);
    return level.IsValid();
}
