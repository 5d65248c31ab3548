// The start-up routine of the core bindings: it registers the internal calls of every binding family in the
// internal-call table, before the managed runtime's root domain exists.
//
// Adding a family: give it its own subfolder with one registration function,
// `void Register<Family>Bindings()`, declared in the family's header and calling `RegisterInternalCall` once
// per binding; then add one line calling it to RegisterCoreBindings in CoreBindings.cpp. The order of the
// lines does not matter; a name registered twice keeps the later function. The optional modules' bindings (2D
// physics, audio) are not here: each module registers its own when it registers.
#pragma once

/// Registers every core binding. The player's drivers install it as the binding driver, so the scripting
/// runtime's start runs it once; running it again re-registers the same functions.
void RegisterCoreBindings();
