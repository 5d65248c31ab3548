// Plug-in messages as script calls: the queued argument turned into a managed value and sent to the script
// components of the target game object. The program installs SendPluginMessageToScripts as the queue's sender.
#pragma once

#include "Runtime/Objects/Services/ScriptingTypes.h"
#include "Runtime/ShellGlue/PluginMessages.h"

/// Arrays nested deeper than this arrive with null elements at the next level.
constexpr int kMaxPluginArgumentDepth = 10;

/// The argument as a managed value: kind 2 a boxed Int32, 3 a boxed Single, 4 a string of the text's bytes,
/// 5 an object array of its elements converted alike; any other kind, and any value more than
/// kMaxPluginArgumentDepth levels deep, null.
ScriptingObjectPtr PluginArgumentToScriptingObject(const PluginMessageArgument& argument);

/// Calls the method with the converted argument on every enabled script component of the active game object
/// that has one of that name, in component order, stopping when a call destroyed the game object. True when
/// a component had the method.
bool SendPluginMessageToScripts(Quarn::GameObject& target, const char* method, const PluginMessageArgument& argument);
