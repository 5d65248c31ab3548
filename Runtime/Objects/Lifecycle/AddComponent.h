// Adding components to game objects: the decision procedure that checks a class against what the game object
// holds and collects everything it requires, the production of one component, and adding by class name.
#pragma once

#include <cstdarg>
#include <string>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/Registry/ObjectTypes.h"
#include "Runtime/Objects/Services/ScriptingTypes.h"

class MonoScript;

namespace Quarn
{
class Component;
class GameObject;
} // namespace Quarn

/// One class a request will add: a native class, or a script class on a MonoBehaviour (114).
struct ComponentAddEntry
{
    ClassIDType classID;
    /// Null for native classes.
    ScriptingClassPtr scriptClass;
};

using ComponentAddList = dynamic_array<ComponentAddEntry>;

/// Adds to `go` (null: nothing, null result) a component of `classID` (bound to `scriptClass` for a script component) with everything it requires,
/// requirements first. Returns the component of the requested class, or null; `error`, when given, receives
/// the refusal, or the texts of the individual creations.
Quarn::Component* AddComponent(Quarn::GameObject* go, ClassIDType classID, ScriptingClassPtr scriptClass,
                               std::string* error);
/// Adds the native class of that name ("QuarnEngine." prefix allowed), else the script class of that name.
Quarn::Component* AddComponentByName(Quarn::GameObject* go, const char* name, std::string* error);
/// Adds each named component, `first` and then the names that follow up to a null; each failure is logged.
void AddComponents(Quarn::GameObject* go, const char* first, ...);
/// AddComponents with the names after `first` in a va_list of `const char*` ending in null.
void AddComponentsV(Quarn::GameObject* go, const char* first, va_list names);

/// The decision procedure: true when the class can be added; appends the classes to create to `toAdd`,
/// requirements first. `pending` holds every class accepted so far in the request.
bool CollectComponentsToAdd(Quarn::GameObject* go, ClassIDType classID, ScriptingClassPtr scriptClass,
                            ComponentAddList& toAdd, ComponentAddList& pending, std::string* error);
/// True when the game object holds no component derived from the class (or the class may be present several
/// times) and no existing component conflicts with it.
bool CanAddComponent(const Quarn::GameObject* go, ClassIDType classID);
/// True for a concrete class; for an abstract one false, naming its concrete subclasses in `error`.
bool CanAutoAddRequiredComponent(const Quarn::GameObject* go, ClassIDType classID, std::string* error);

/// Produces one component of the class, attaches it and awakens it; null on failure (with `error` when
/// given). A MonoBehaviour gets `script` when given, else `scriptClass`.
Quarn::Component* ProduceAndAddComponent(Quarn::GameObject* go, ClassIDType classID, ScriptingClassPtr scriptClass,
                                         MonoScript* script, std::string* error);
/// The same, with the script of `scriptClass` looked up through the scripting manager.
Quarn::Component* ProduceAndAddComponent(Quarn::GameObject* go, ClassIDType classID, ScriptingClassPtr scriptClass,
                                         std::string* error);
