// The bindings of the managed rendering classes other than the camera: renderers and their materials and
// sorting, sprite renderers' colour, sprite geometry, sorting layers and gizmos.
#pragma once

/// Registers the "QuarnEngine.Renderer::", "SpriteRenderer::", "Sprite::", "Sprites.DataUtility::",
/// "SortingLayer::", "Gizmos::", "Gradient::" and "AnimationCurve::" bindings.
void RegisterRenderingBindings();
/// Registers the "QuarnEngine.LineRenderer::", "Font::" and "Graphics::" bindings (RegisterRenderingBindings
/// calls it).
void RegisterLineFontAndGraphicsBindings();
