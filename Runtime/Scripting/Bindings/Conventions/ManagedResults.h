// Results that bindings hand back as managed collections: arrays of engine objects' twins and the caller's
// generic list (of twins or of values) filled in place.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Platform/Tollan/Object.h"
#include "Runtime/Objects/Services/ScriptingTypes.h"

class Object;

/// The base library's generic list as bindings read and write it: the items array, the count, the version.
struct ManagedList : tollan::Object
{
    ScriptingArrayPtr items;
    int32_t count;
    int32_t version;
};

/// A new array of `elementClass` holding the twins of the objects in order (null where an object has none).
/// No objects give an empty array, never null; null when the array cannot be made (logged).
ScriptingArrayPtr CreateScriptingArrayOfObjects(ScriptingClassPtr elementClass, ::Object* const* objects,
                                                int32_t count);

/// Fills the caller's list with the twins of the objects: a items array shorter than `count` is replaced by a
/// new one of exactly `count` elements of `elementClass` (the old array's element class when it has one);
/// a long enough one is kept. The twins go from index 0; with `nullTail` the elements past them are set to
/// null. The count becomes `count` and the version goes up by 1. False, with a logged error and the list
/// unchanged, for a null list, an object that is not a generic list or a list of values.
bool FillScriptingListWithObjects(ScriptingObjectPtr list, ScriptingClassPtr elementClass, ::Object* const* objects,
                                  int32_t count, bool nullTail);

/// The caller's generic list of values of `elementSize` bytes; null for a null object. Another object, a list
/// of values of another size and a count outside the items raise System.ArgumentException naming `what`.
ManagedList* GetValueListOrThrow(ScriptingObjectPtr object, int32_t elementSize, const char* what);

/// Sets a value list's count to `count` and raises its version; items shorter than `count` are replaced by a
/// new array of exactly `count` elements of the list's element class (a long enough one is kept, elements past
/// `count` untouched). The first element's address, null for no elements or a null list. When the items cannot
/// grow it raises System.ArgumentException naming `what`, the list unchanged.
void* ResizeValueList(ManagedList* list, size_t count, int32_t elementSize, const char* what);
