// The component rule registry: which classes a component requires, which it cannot share a game object
// with, and which may be present more than once. Filled once, on the first query, from the built-in rules.
#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/Registry/ObjectTypes.h"

/// Sorted set of ClassIDs, unique, ascending (memory label "Resource").
using ComponentClassSet = dynamic_array<ClassIDType>;

/// The classes `classID` requires; an empty set is created on the first query of a class.
const ComponentClassSet& GetComponentRequirements(ClassIDType classID);
/// The classes that cannot share a game object with `classID`; an empty set is created on the first query.
const ComponentClassSet& GetComponentConflicts(ClassIDType classID);
/// True when one game object may hold several components of `classID`.
bool DoesComponentAllowMultiple(ClassIDType classID);

/// `required` joins the requirement set of `classID` and of every registered class derived from it.
void AddComponentRequirement(ClassIDType classID, ClassIDType required);
/// `conflicting` joins the conflict set of `classID` and of every registered class derived from it; ignored
/// when either is -1.
void AddComponentConflict(ClassIDType classID, ClassIDType conflicting);
/// Lets one game object hold several components of `classID`.
void AddComponentAllowMultiple(ClassIDType classID);

/// Inserts `classID` into a sorted set unless present; false only when the set could not grow.
bool InsertIntoComponentClassSet(ComponentClassSet& set, ClassIDType classID);
/// Bisection search of a sorted set.
bool ComponentClassSetContains(const ComponentClassSet& set, ClassIDType classID);
