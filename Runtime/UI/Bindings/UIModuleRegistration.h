// The UI canvas module's registration: its internal calls and its place in the engine's lifecycle.
#pragma once

/// Adds the module to a program: called from the player's module list.
void RegisterModule_UI();
