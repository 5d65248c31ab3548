// The text family's bindings: the scripts' text generator over the native one.
#pragma once

/// Registers the "QuarnEngine.TextGenerator::" internal calls.
void RegisterTextGeneratorBindings();
