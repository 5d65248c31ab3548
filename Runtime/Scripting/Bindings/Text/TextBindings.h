// The text family's bindings: the scripts' text generator over the native one, and the screen-space text
// element's text.
#pragma once

/// Registers the "QuarnEngine.TextGenerator::" internal calls.
void RegisterTextGeneratorBindings();
/// Registers the "QuarnEngine.GUIText::" internal calls.
void RegisterGUITextBindings();
