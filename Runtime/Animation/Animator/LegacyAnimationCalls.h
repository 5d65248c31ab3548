// The internal calls of the legacy animation component: play a state by name, the number of states and the
// state at an index.
#pragma once

/// Registers the three calls; the animation module's bindings call it.
void RegisterLegacyAnimationCalls();
