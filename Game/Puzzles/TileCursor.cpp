// The tile board's selection cursor.
#include <cstdint>

#include "Game/Game.h"
#include "Game/Input/InputData.h"
#include "Game/Puzzles/PuzzleData.h"
#include "Game/Interactables/UseZone.h"
#include "Game/Puzzles/CursorSteps.h"

namespace Game
{
using namespace QuarnEngine;

// While the board is open and the control lock is not set, the cursor passes presses to the
// selected tile, steps sideways through the tiles and closes the board on jump. The 1-based index
// is the only link between stepping, pressing and the mark's position, which is refreshed at the
// end of each active frame.
void TileCursor::Construct()
{
    MonoBehaviour::Construct();
    index = 1;
    cooldown = 1.0f;
}

void TileCursor::Start()
{
    player = UseZone::KitPlayer(playerId);
    CursorSteps::ShowMarkUnlessMobile(cursorMark.Get());
}

void TileCursor::Update()
{
    // Runs down before the early return, so the wait also passes while the board is closed.
    cooldown -= Time::get_deltaTime();
    if (!owner->open || controlLock->locked)
        return;
    // A press ignores the cooldown, which limits only the steps.
    if (UseZone::KitInteractPressed(player.Get()) || UseZone::EngineActionDown() || UseZone::VirtualActionDown())
        Activate();
    ArrayRef<RotatingTile*> tiles(items);
    Ref<InputKitPlayer> kit = player;
    if (kit->ActionAxis(GAME_TEXT(kHorizontalAction)) < -0.5f && cooldown < 0.0f)
    {
        // Holding the stick moves the cursor about five times a second at most, and both
        // directions share the wait.
        cooldown = 0.2f;
        if (AudioSource* audio = UseZone::OwnAudio(this).Get(); Exists(audio))
            audio->PlayNow();
        index = CursorSteps::WrapStep(index, tiles.Length(), -1);
    }
    if (kit->ActionAxis(GAME_TEXT(kHorizontalAction)) > 0.5f && cooldown < 0.0f)
    {
        cooldown = 0.2f;
        if (AudioSource* audio = UseZone::OwnAudio(this).Get(); Exists(audio))
            audio->PlayNow();
        index = CursorSteps::WrapStep(index, tiles.Length(), 1);
    }
    if (kit->ActionPressed(GAME_TEXT(kJumpAction)))
    {
        Debug::Log(GAME_TEXT(kTileCursorBackLog));
        owner->Close();
    }
    // A scene's index outside 1 ... the item count raises here through the checked access.
    Ref<RotatingTile> selected = CursorSteps::ItemAt(tiles, index);
    cursorMark->set_position(selected->get_transform()->get_position());
}

void TileCursor::Activate()
{
    CursorSteps::ItemAt(ArrayRef<RotatingTile*>(items), index)->Press();
}
} // namespace Game
