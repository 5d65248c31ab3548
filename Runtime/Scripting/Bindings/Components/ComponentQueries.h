// Component queries of the managed component API: components of a managed type on a game object, below it
// or above it, singly, as an array or into the caller's list; the single look-up by type and by type name.
// Main thread only.
#pragma once

#include <cstdint>

#include "Runtime/Objects/Services/ScriptingTypes.h"

namespace Quarn
{
class GameObject;
} // namespace Quarn

/// Directions of a recursive query.
enum ComponentQueryDirection : int32_t
{
    kQueryChildren = 0,
    kQueryParents = 1,
};

/// One component query, as the bindings fill it.
struct ComponentQueryRequest
{
    /// Where the search starts.
    Quarn::GameObject* gameObject = nullptr;
    /// The managed System.Type asked for; null raises.
    ScriptingObjectPtr systemType = nullptr;
    /// The caller's generic list to fill, or null to return an array.
    ScriptingObjectPtr resultList = nullptr;
    /// Also search the children or the parents.
    bool recursive = false;
    /// Return the first match instead of a collection.
    bool firstOnly = false;
    /// Also search game objects that are not active.
    bool includeInactive = false;
    int32_t direction = kQueryChildren;
    /// The result array's element class is the asked class instead of "Component".
    bool typedResult = false;
};

/// Runs the query: the first match's twin (first only; null when none), a new array of the matches (no
/// list; empty when none) or null after filling the list. A null type raises System.ArgumentException
/// "Type cannot be null."; a type that is no component class, script class or interface finds nothing.
ScriptingObjectPtr ScriptingGetComponentsOfType(const ComponentQueryRequest& request);
/// The first component of the type on the game object itself (a native class's through the class map,
/// else a first-only query); null when none.
ScriptingObjectPtr ScriptingGetComponentFast(Quarn::GameObject& gameObject, ScriptingObjectPtr systemType);
/// The first component whose native class or script class has that name (a script class's subclasses and
/// implementers count); null when none.
ScriptingObjectPtr ScriptingGetComponentByName(Quarn::GameObject& gameObject, const char* typeName);
