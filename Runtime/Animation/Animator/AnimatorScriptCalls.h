// The animator's internal calls: parameters by name, the current state of a layer, the playback speed, the
// controller and the name hash.
#pragma once

/// Enters the animator's calls in the internal-call table.
void RegisterAnimatorBindings();
