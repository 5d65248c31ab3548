// The add-component rules of script components: the script's compile state, the classes whose attributes
// allow one instance per game object, and the components a script class requires.
#pragma once

#include <string>

#include "Runtime/Objects/Lifecycle/AddComponent.h"
#include "Runtime/Objects/Services/ScriptingTypes.h"

namespace Quarn
{
class Component;
class GameObject;
} // namespace Quarn

/// The script-class part of CollectComponentsToAdd for a script component of `scriptClass`: refuses a script
/// whose compile state forbids it and a second instance where the class's attributes allow one, then collects
/// the components the class requires. False with `error` set refuses the request.
bool CollectScriptComponentsToAdd(Quarn::GameObject& go, ScriptingClassPtr scriptClass, ComponentAddList& toAdd,
                                  ComponentAddList& pending, std::string* error);

/// True when the component's managed class (its script class for a MonoBehaviour, else the managed class of
/// its ClassID) is `klass` or derives from it; false when either is missing.
bool IsComponentOfScriptClass(const Quarn::Component& component, ScriptingClassPtr klass);
