// The bindings of the managed Transform and RectTransform classes: pose, parenting, sibling order, matrices,
// point and direction conversions, children by path and index, and a UI rectangle's layout fields.
#pragma once

/// Registers every "QuarnEngine.Transform::" and "QuarnEngine.RectTransform::" binding.
void RegisterTransformBindings();

/// The RectTransform class's registration, in its own source.
void RegisterRectTransformClassBindings();
