/*
 * Registers the game's classes by forwarding to the call that fetches them.
 */
#include "Game/GameImage.h"

#include "Game/Game.h"

void RegisterGameImage()
{
    Game::GetGameClasses();
}
