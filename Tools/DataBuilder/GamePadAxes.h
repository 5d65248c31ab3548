// GamePadAxes: the game's input axes for a game pad beside the input manager's defaults, as the game's bundle
// stores them: a pad's "a" submits and its "b" cancels in the UI, and its direction pad moves along the
// "Horizontal" and "Vertical" axes as the keys' arrows do.
#pragma once

class InputManager;

/// Appends the pad's axes to the manager's (after its defaults, so the defaults keep their places).
void AddGamePadAxes(InputManager& input);
