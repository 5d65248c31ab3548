// The immediate-mode GUI module as the player's module driver and the tests see it: its registration, and the
// making and removal of the module that the registration puts in the engine's lifecycle.
#pragma once

/// Adds the module's callbacks to the engine lifecycle lists (made at initialisation, removed at clean-up) and
/// enters the GUI's internal calls.
void RegisterModule_IMGUI();

/// Publishes the module (behaviours with OnGUI join its dispatcher from then on), installs the player-loop
/// hooks and the dispatcher's call of a behaviour's OnGUI. A second call changes nothing.
void CreateIMGUIModule();
/// Withdraws the module: its display states and dispatcher go, and the behaviours leave its list.
void DestroyIMGUIModule();
