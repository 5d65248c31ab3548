// The bindings of the managed legacy GUI classes: the element and layer hit tests and the textured element's
// colour, texture and pixel inset, each forwarded to the native element behind the managed object.
#pragma once

/// Registers the "QuarnEngine.GUIElement::", "QuarnEngine.GUILayer::" and "QuarnEngine.GUITexture::" bindings.
void RegisterLegacyGUIBindings();
