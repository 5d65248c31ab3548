// The internal calls of the managed GUI and Event classes.
#pragma once

/// Enters "QuarnEngine.GUI::" and "QuarnEngine.Event::" calls in the internal-call table.
void RegisterIMGUIBindings();
