// The player's and the data builder's entry to the game's behaviours: registers "Game.dll" with the managed
// runtime, so a bundle whose script manager names it finds its classes.
#pragma once

/// Declares and seals the image's classes once (later calls do nothing); after the engine API's image.
void RegisterGameImage();
