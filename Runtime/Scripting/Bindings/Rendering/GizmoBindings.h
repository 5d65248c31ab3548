// The bindings of the managed Gizmos class, inert in the player, and of the Gradient and AnimationCurve
// handles, which own a native record each.
#pragma once

#include <cstddef>

/// Registers the "QuarnEngine.Gizmos::", "QuarnEngine.Gradient::" and "QuarnEngine.AnimationCurve::" bindings.
void RegisterGizmoAndHandleBindings();

/// The gradient and curve records made by Init and not yet freed by Cleanup.
size_t CountLiveGradientRecords();
size_t CountLiveCurveRecords();
