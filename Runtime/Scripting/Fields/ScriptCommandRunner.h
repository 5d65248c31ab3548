// Running command lists against managed data: the run loop, the access to array and list fields, the walk
// over the elements of arrays of nested classes, nested objects made where a field holds none, and the
// serialization callbacks.
#pragma once

#include "Runtime/Scripting/Fields/ScriptFieldCommand.h"

struct ScriptCommandRange
{
    const ScriptFieldCommand* begin = nullptr;
    const ScriptFieldCommand* end = nullptr;
};

/// Runs the whole list on the data with the visitor.
void RunScriptCommands(const ScriptCommandList& list, void* visitor, const ManagedDataRef& data);
void RunCommandRange(const ScriptCommandRange& range, void* visitor, const ManagedDataRef& data);
/// The `nestedCount` commands after the running one; the context's cursor moves past them.
ScriptCommandRange TakeNestedRange(const ScriptFieldCommand& command, CommandRunContext& context);

/// A new object of the class with its parameterless constructor run (an exception is logged, the object
/// kept); null, logged, when the object cannot be made.
ScriptingObjectPtr NewConstructedScriptingObject(ScriptingClassPtr klass);
/// A new zeroed array; null, logged, when it cannot be made.
ScriptingArrayPtr NewScriptFieldArray(ScriptingClassPtr elementClass, int32_t count);

/// The data of a nested field: a struct in place, a class field's object (made and stored when null).
/// Without current data, a struct gives no data and a class a new unstored object (for type trees). A
/// nested object that cannot be made gives no data.
ManagedDataRef NestedFieldRef(const ScriptFieldCommand& command, const ManagedDataRef& data);

/// How an array or list field is reached.
class ArrayFieldAccessor
{
public:
    ArrayFieldAccessor(const ScriptFieldCommand& command, const ManagedDataRef& data);
    /// The array and its count (a list's size); {null, -1} without array or data.
    ManagedArrayRef Get() const;
    /// Stores the array (for a list: items, size and the list object).
    void Set(const ManagedArrayRef& array);

private:
    const ScriptFieldCommand& m_Command;
    uint8_t* m_FieldAddress = nullptr;
    ScriptingObjectPtr m_List = nullptr;
};

/// Walks the elements of an array of nested classes; class elements that are null get new objects.
class ArrayElementCursor
{
public:
    ArrayElementCursor(const ScriptFieldCommand& command, const ManagedArrayRef& array);
    /// The next element's data; false past the last one. An element that cannot be made gives no data.
    bool Next(ManagedDataRef& element);

private:
    const ScriptFieldCommand& m_Command;
    ManagedArrayRef m_Array;
    bool m_ValueType;
    int32_t m_Index = 0;
};

/// Makes the array fit `count` elements: kept when the count matches, else a new array.
void ResizeNestedClassArray(const ScriptFieldCommand& command, ManagedArrayRef& array, int32_t count);

/// Calls the callback command's method on the current object.
void InvokeScriptFieldCallback(const ScriptFieldCommand& command, CommandRunContext& context);
/// The GUI style's after-deserialize method on the object, when the module's style class has one.
void InvokeInternalOnAfterDeserialize(ScriptingObjectPtr object);

/// Reference slot helpers.
inline ScriptingObjectPtr LoadReference(const uint8_t* address)
{
    return address != nullptr ? *reinterpret_cast<ScriptingObjectPtr const*>(address) : nullptr;
}
inline void StoreReference(uint8_t* address, ScriptingObjectPtr value)
{
    if (address != nullptr)
        *reinterpret_cast<ScriptingObjectPtr*>(address) = value;
}
