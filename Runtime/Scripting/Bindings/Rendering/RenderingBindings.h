// The bindings of the managed rendering classes other than the camera: renderers and their materials and
// sorting, sprite renderers' colour, sprite geometry, sorting layers and gizmos.
#pragma once

/// Registers the "QuarnEngine.Renderer::", "SpriteRenderer::", "Sprite::", "Sprites.DataUtility::",
/// "SortingLayer::", "Gizmos::", "Gradient::" and "AnimationCurve::" bindings.
void RegisterRenderingBindings();
