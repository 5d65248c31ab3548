// Managed arrays: creation, length, element addresses and reference elements, and the element size of a
// class as an array stores it.
#pragma once

#include <cstdint>

#include "Runtime/Objects/Services/ScriptingTypes.h"

/// A zeroed one-dimensional array of `length` elements of the class (`elementSize` is not used); null for a
/// negative or too large length and for a null or void element class.
ScriptingArrayPtr NewScriptingArray(ScriptingClassPtr elementClass, int32_t elementSize, int64_t length);
/// Number of elements; 0 for null.
int32_t GetScriptingArrayLength(ScriptingArrayPtr array);
/// Address of element `index`: array start + 32 + index * elementSize. Not bounds-checked.
void* GetScriptingArrayElementAddress(ScriptingArrayPtr array, int64_t index, int32_t elementSize);
/// Reference element `index` of an array of objects or strings. Not bounds-checked.
void SetScriptingArrayObjectElement(ScriptingArrayPtr array, int64_t index, ScriptingObjectPtr reference);
ScriptingObjectPtr GetScriptingArrayObjectElement(ScriptingArrayPtr array, int64_t index);
/// Reference element `index` with the bounds checked: null for a null array or an index outside it.
ScriptingObjectPtr GetScriptingArrayElement(ScriptingArrayPtr array, int32_t index);

/// Bytes one element of an array of the class takes: 1, 2 or 4 for the small primitives, 8 for references
/// and 8-byte primitives, the value size for value types, the underlying type's size for enumerations, 0 for
/// void, -1 for kinds not handled (null included).
int32_t GetScriptingArrayElementSize(ScriptingClassPtr klass);
/// The array class of that element class and rank; null for bad arguments.
ScriptingClassPtr GetScriptingArrayClass(ScriptingClassPtr elementClass, int32_t rank);
