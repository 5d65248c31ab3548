// Messages by method name to the script behaviours of a game object, of it and its ancestors, or of its
// whole subtree. Receivers may destroy or add game objects: the walks check by instance ID before they touch
// a game object again. Main thread only.
#pragma once

#include "Runtime/Objects/Services/ScriptingTypes.h"

namespace Quarn
{
class GameObject;
} // namespace Quarn

/// Calls the method of that name (any parameter count, bases searched) on every script behaviour of the
/// game object, with the optional argument; nothing when the game object is not active in the hierarchy.
/// True when at least one receiver was called. Ends at once when a receiver destroyed the game object.
bool ScriptingSendMessage(Quarn::GameObject& gameObject, const char* methodName, ScriptingObjectPtr argument);
/// ScriptingSendMessage on the game object, then on each ancestor while the current one still exists.
bool ScriptingSendMessageUpwards(Quarn::GameObject& gameObject, const char* methodName, ScriptingObjectPtr argument);
/// ScriptingSendMessage on the game object, then on the children recorded after its receivers ran (those
/// still alive when their turn comes), depth first.
bool ScriptingBroadcastMessage(Quarn::GameObject& gameObject, const char* methodName, ScriptingObjectPtr argument);
