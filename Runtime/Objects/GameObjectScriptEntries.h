// The native side of the managed game-object constructor and of AddComponent with a managed type, and the
// remaining-time estimate of the platform's download buffer.
#pragma once

#include <cstdint>

#include "Runtime/Scripting/ScriptingGCHandle.h"

namespace Quarn
{
class GameObject;
} // namespace Quarn

/// A new game object named `name` ("New Game Object" for null) with one Transform.
Quarn::GameObject* CreateGameObjectForScript(const char* name);
/// Adds a component of the class a managed System.Type describes (a script class or an engine class) through
/// the add-component rules; the component's managed wrapper, or null after logging why.
ScriptingObjectPtr AddComponentWithScriptType(Quarn::GameObject& gameObject, ScriptingObjectPtr managedType);
/// Seconds until the rest of a download arrives at the rate seen since `startSeconds` (monotonic clock).
double EstimateRemainingDownloadSeconds(int64_t receivedBytes, int64_t totalBytes, double startSeconds);
