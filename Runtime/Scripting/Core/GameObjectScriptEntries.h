// The native side of the managed game-object constructor and of AddComponent with a managed type.
#pragma once

#include <cstdint>

#include "Runtime/Objects/Services/ScriptingTypes.h"

namespace Quarn
{
class GameObject;
} // namespace Quarn

/// A new game object named `name` ("New Game Object" for null) with one Transform.
Quarn::GameObject* CreateGameObjectForScript(const char* name);
/// Adds a component of the class a managed System.Type describes (a script class or an engine class) through
/// the add-component rules; the component's managed wrapper, or null after logging why.
ScriptingObjectPtr AddComponentWithScriptType(Quarn::GameObject& gameObject, ScriptingObjectPtr managedType);
