// The engine a fuzz program of the game's behaviours needs: the fuzz runtime, the engine API and the game's
// image loaded by the scripting manager, the script-field transfers and the tag manager.
#pragma once

/// Starts it once per process (the console quiet); later calls do nothing.
void StartGameFuzzRuntime();
