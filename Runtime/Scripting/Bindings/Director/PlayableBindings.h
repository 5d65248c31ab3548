// The bindings of QuarnEngine.Experimental.Director.Playable: the managed node's native node, its ports,
// weights, time and play state. A connection that would make a node its own ancestor is refused.
#pragma once

/// Registers the family's internal calls.
void RegisterPlayableBindings();
