// The bindings of the managed texture classes: sizes, the 2D texture's creation and pixel access.
#pragma once

/// Registers the "QuarnEngine.Texture::", "Texture2D::" and "RenderTexture::" bindings.
void RegisterTextureBindings();
