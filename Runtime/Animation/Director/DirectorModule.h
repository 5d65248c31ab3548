// The director module: its entry in the player's module list, which installs the director's player-loop hooks
// and makes the manager at engine initialisation.
#pragma once

/// Engine initialisation of the module: the director's hooks in the player loop and the manager.
void InitializeDirectorModule();
/// Enters the module's initialisation in the engine's lifecycle lists.
void RegisterModule_Director();
