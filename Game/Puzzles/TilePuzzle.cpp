// The rotating tiles and the board that judges them and shows and hides their panel.
#include <cstdint>

#include "Game/Game.h"
#include "Game/GameData.h"
#include "Game/Progress/ProgressData.h"
#include "Game/Puzzles/PuzzleData.h"
#include "Game/Interactables/UseZone.h"

namespace Game
{
using namespace QuarnEngine;

namespace
{
/// The tile's renderer, which must be there (none raises).
Renderer* TileRenderer(Component* self)
{
    return (GetComponentOf<Renderer>(self)).Get();
}

/// Writes local (x, y, 0) on the panel object (a null panel raises).
void PlaceTilePanel(Ref<GameObject> panel, Vector2 point)
{
    panel->get_transform()->set_localPosition(Vector3{point.x, point.y, 0.0f});
}

/// Gives the player back its controller and its sound, or takes them away.
void SetPlayerControl(Ref<KitCharacterController> controller, Ref<AudioSource> audio, bool enabled)
{
    controller->set_enabled(enabled);
    audio->set_enabled(enabled);
}
} // namespace

void RotatingTile::Construct()
{
    MonoBehaviour::Construct();
    state = 1;
}

void RotatingTile::Start()
{
    animator = GetComponentOf<Animator>(this);
    const int32_t turns = Random::RandomRangeInt(1, 4);
    for (int32_t i = 0; i < turns; ++i)
        Turn();
}

void RotatingTile::Press()
{
    if (busy)
        return;
    UseZone::OwnAudio(this)->PlayNow();
    busy = true;
    Invoke(GAME_TEXT(kEndTurnStep), 0.3f);
    TileRenderer(this)->set_sortingOrder(2);
    Turn();
    board->CheckSolved();
}

void RotatingTile::Activate()
{
    Press();
}

void RotatingTile::EndTurn()
{
    busy = false;
    TileRenderer(this)->set_sortingOrder(3);
}

void RotatingTile::Turn()
{
    // The quarter turn from the orientation the tile shows; one outside 1 to 4 turns as from the first.
    String* const triggers[4] = {GAME_TEXT(kTileTurn1Trigger), GAME_TEXT(kTileTurn2Trigger),
                                         GAME_TEXT(kTileTurn3Trigger), GAME_TEXT(kTileTurn4Trigger)};
    animator->SetTrigger(triggers[state >= 1 && state <= 4 ? state - 1 : 0]);
    state = state == 4 ? 1 : state + 1;
}

void TilePuzzleBoard::Start()
{
    view = get_transform()->Find(GAME_TEXT(kTilePanelChild))->get_gameObject();
    if (!Exists(playerController))
    {
        Ref<GameObject> player = GameObject::Find(GAME_TEXT(kPlayerName));
        playerController = GetComponentOf<KitCharacterController>(player);
    }
    Ref<Transform> sprite = playerController->get_transform()->Find(GAME_TEXT(kAnimatedChildName));
    playerAudio = GetComponentOf<AudioSource>(sprite);
    openPosition = Vector2{0.0f, 0.0f};
    closedPosition = Vector2{0.0f, 20.0f};
}

void TilePuzzleBoard::Open()
{
    if (solved)
        return;
    SetHidden(false);
    PlaceTilePanel(view.Get(), openPosition);
    open = true;
    SetPlayerControl(playerController.Get(), playerAudio.Get(), false);
}

void TilePuzzleBoard::Close()
{
    SetHidden(true);
    PlaceTilePanel(view.Get(), closedPosition);
    open = false;
    SetPlayerControl(playerController.Get(), playerAudio.Get(), true);
}

void TilePuzzleBoard::SetHidden(bool active)
{
    ArrayRef<GameObject*> hidden(hiddenObjects);
    for (int32_t i = 0; i < hidden.Length(); ++i)
        hidden[i]->SetActive(active);
}

void TilePuzzleBoard::CheckSolved()
{
    ArrayRef<GameObject*> entries(tiles);
    int32_t upright = 0;
    for (int32_t i = 0; i < entries.Length(); ++i)
    {
        Ref<RotatingTile> tile = GetComponentOf<RotatingTile>(entries[i]);
        if (tile->state == 1)
            ++upright;
    }
    if (upright == Data::kTileBoardTileCount)
        Invoke(GAME_TEXT(kSolveStep), 1.0f);
}

void TilePuzzleBoard::Solve()
{
    // Presses in the second before this step can schedule it again; the board is solved once, so the
    // message that opens the way on is sent once (a toggled door sent it twice would close again).
    if (solved)
        return;
    SetHidden(true);
    UseZone::OwnAudio(this)->PlayNow();
    Debug::Log(GAME_TEXT(kTileBoardSolvedLog));
    solved = true;
    open = false;
    SetPlayerControl(playerController.Get(), playerAudio.Get(), true);
    view->SetActive(false);
    UseZone::Send(notifyTarget.Get(), GAME_TEXT(kTileBoardSolvedMessage));
}
} // namespace Game
