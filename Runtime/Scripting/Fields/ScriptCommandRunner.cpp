/*
 * Executes a flat list of field commands against one managed object or struct by calling each
 * command's run function with a shared context. The context carries the current data, the visitor
 * and a cursor. A command that owns nested commands takes them off that cursor and runs them as a
 * range of their own, so nesting becomes recursion over slices of one list. The field helpers turn
 * a command and its parent data into a nested object, an array or a list, and create missing
 * objects on the way. Missing data travels as a null pointer, so commands can also run without a
 * target.
 */
#include "Runtime/Scripting/Fields/ScriptCommandRunner.h"

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Scripting/Fields/ScriptCommandBuilder.h"
#include "Runtime/Scripting/Core/ScriptingArrays.h"
#include "Runtime/Scripting/Core/ScriptingClassLookup.h"
#include "Runtime/Scripting/Core/ScriptingClassQueries.h"
#include "Runtime/Scripting/Core/ScriptingFieldQueries.h"
#include "Runtime/Scripting/Core/ScriptingInvocation.h"
#include "Runtime/Scripting/Core/ScriptingObjects.h"

void RunCommandRange(const ScriptCommandRange& range, void* visitor, const ManagedDataRef& data)
{
    CommandCursor cursor;
    cursor.begin = range.begin;
    cursor.cur = range.begin;
    cursor.end = range.end;
    cursor.count = int32_t(range.end - range.begin);
    CommandRunContext context;
    context.data = data;
    context.cursor = &cursor;
    context.visitor = visitor;
    while (cursor.cur < cursor.end)
    {
        // The cursor moves on before the call, so TakeNestedRange starts right after the running
        // command. With 5 commands of which the first has a nestedCount of 2, that command takes
        // indexes 1 and 2 and the loop goes on at 3.
        const ScriptFieldCommand& command = *cursor.cur++;
        cursor.remaining = int32_t(cursor.end - cursor.cur);
        command.run(command, context);
    }
}

void RunScriptCommands(const ScriptCommandList& list, void* visitor, const ManagedDataRef& data)
{
    RunCommandRange({list.commands.begin(), list.commands.end()}, visitor, data);
}

ScriptCommandRange TakeNestedRange(const ScriptFieldCommand& command, CommandRunContext& context)
{
    CommandCursor& cursor = *context.cursor;
    const int32_t available = int32_t(cursor.end - cursor.cur);
    // Clamped to the enclosing range: a nestedCount of 4 with 3 commands left gives 3.
    const int32_t count = command.nestedCount < available ? command.nestedCount : available;
    ScriptCommandRange range{cursor.cur, cursor.cur + count};
    // Nested commands left on the cursor would be run by the outer loop on the parent's data, with
    // offsets that belong to another class.
    cursor.cur += count;
    cursor.remaining = int32_t(cursor.end - cursor.cur);
    return range;
}

ScriptingObjectPtr NewConstructedScriptingObject(ScriptingClassPtr klass)
{
    ScriptingObjectPtr object = NewScriptingObject(klass);
    if (object == nullptr)
    {
        ErrorString(FormatString("Could not create an object of class '%s' for a serialized field; it is skipped.",
                                 GetScriptingClassName(klass)));
        return nullptr;
    }
    RunDefaultConstructorAndLog(object);
    return object;
}

ScriptingArrayPtr NewScriptFieldArray(ScriptingClassPtr elementClass, int32_t count)
{
    ScriptingArrayPtr array = NewScriptingArray(elementClass, 0, count);
    if (array == nullptr)
        ErrorString(FormatString("Could not create an array of %d elements of class '%s' for a serialized field.",
                                 count, GetScriptingClassName(elementClass)));
    return array;
}

ManagedDataRef NestedFieldRef(const ScriptFieldCommand& command, const ManagedDataRef& data)
{
    const bool valueType = IsScriptingClassValueType(command.fieldClass);
    if (data.data == nullptr)
    {
        if (valueType)
            return {true, nullptr, command.fieldClass};
        return {true, reinterpret_cast<uint8_t*>(NewConstructedScriptingObject(command.fieldClass)), command.fieldClass};
    }
    uint8_t* address = ScriptFieldAddress(command, data);
    // The struct lies inside its parent without a header of its own. With isObject false,
    // ScriptFieldAddress takes off the 16 header bytes that offsets include, so a member at offset
    // 24 is found at address + 8.
    if (valueType)
        return {false, address, command.fieldClass};
    ScriptingObjectPtr object = LoadReference(address);
    if (object == nullptr)
    {
        object = NewConstructedScriptingObject(command.fieldClass);
        // Stored at once, so that values written through the result land in the object the parent
        // refers to. After a failed creation the slot stays null and the returned data is null.
        StoreReference(address, object);
    }
    return {true, reinterpret_cast<uint8_t*>(object), command.fieldClass};
}

ArrayFieldAccessor::ArrayFieldAccessor(const ScriptFieldCommand& command, const ManagedDataRef& data)
    : m_Command(command), m_FieldAddress(ScriptFieldAddress(command, data))
{
    if (m_Command.listItemsField == nullptr || m_FieldAddress == nullptr)
        return;
    m_List = LoadReference(m_FieldAddress);
    // The new list is not attached to the field until Set runs, so Get alone leaves a null list
    // field null.
    if (m_List == nullptr)
        m_List = NewConstructedScriptingObject(command.fieldClass);
}

ManagedArrayRef ArrayFieldAccessor::Get() const
{
    if (m_FieldAddress == nullptr)
        return {};
    if (m_Command.listItemsField == nullptr)
    {
        ScriptingArrayPtr array = reinterpret_cast<ScriptingArrayPtr>(LoadReference(m_FieldAddress));
        return array != nullptr ? ManagedArrayRef{array, GetScriptingArrayLength(array)} : ManagedArrayRef{};
    }
    if (m_List == nullptr)
        return {};
    uint8_t* items = reinterpret_cast<uint8_t*>(m_List) + GetScriptingFieldOffset(m_Command.listItemsField);
    ScriptingArrayPtr array = reinterpret_cast<ScriptingArrayPtr>(LoadReference(items));
    if (array == nullptr)
        return {};
    // The size is taken from the 32 bits right after the items reference. Get and Set both depend
    // on these two list fields being neighbours in that order.
    int32_t size = *reinterpret_cast<const int32_t*>(items + sizeof(void*));
    const int32_t length = GetScriptingArrayLength(array);
    // An array of length 8 with size 3 gives a count of 3; a size of 12 or -1 gives 8, so callers
    // never index past the array.
    if (size < 0 || size > length)
        size = length;
    return {array, size};
}

void ArrayFieldAccessor::Set(const ManagedArrayRef& array)
{
    // A count of -1 is what Get returns without an array and what ResizeNestedClassArray leaves
    // after a failure; the field then keeps its value.
    if (m_FieldAddress == nullptr || array.count < 0)
        return;
    if (m_Command.listItemsField == nullptr)
    {
        StoreReference(m_FieldAddress, reinterpret_cast<ScriptingObjectPtr>(array.array));
        return;
    }
    if (m_List == nullptr)
        return;
    uint8_t* items = reinterpret_cast<uint8_t*>(m_List) + GetScriptingFieldOffset(m_Command.listItemsField);
    StoreReference(items, reinterpret_cast<ScriptingObjectPtr>(array.array));
    *reinterpret_cast<int32_t*>(items + sizeof(void*)) = array.array != nullptr ? array.count : 0;
    // Attaches a list made by the constructor; for a list that was already there it writes the
    // same reference again.
    StoreReference(m_FieldAddress, m_List);
}

// The array reference is copied, but the command is held by reference and must outlive the cursor.
// The value-type test is made once, as the elements share one valueClass.
ArrayElementCursor::ArrayElementCursor(const ScriptFieldCommand& command, const ManagedArrayRef& array)
    : m_Command(command), m_Array(array), m_ValueType(IsScriptingClassValueType(command.valueClass))
{
}

bool ArrayElementCursor::Next(ManagedDataRef& element)
{
    // Both limits count: a list of size 3 in an array of 8 visits indexes 0 to 2, and a count
    // above the real length stops at the length.
    if (m_Array.array == nullptr || m_Index >= m_Array.count || m_Index >= GetScriptingArrayLength(m_Array.array))
        return false;
    const int32_t index = m_Index++;
    if (m_ValueType)
    {
        element = {false, static_cast<uint8_t*>(GetScriptingArrayElementAddress(m_Array.array, index, m_Command.elementSize)),
                   m_Command.valueClass};
        return true;
    }
    ScriptingObjectPtr object = GetScriptingArrayObjectElement(m_Array.array, index);
    if (object == nullptr)
    {
        object = NewConstructedScriptingObject(m_Command.valueClass);
        // When no object could be made, Next still returns true with null data, so a caller
        // reading a stream also passes over this element's stored fields.
        SetScriptingArrayObjectElement(m_Array.array, index, object);
    }
    element = {true, reinterpret_cast<uint8_t*>(object), m_Command.valueClass};
    return true;
}

void ResizeNestedClassArray(const ScriptFieldCommand& command, ManagedArrayRef& array, int32_t count)
{
    // The real length must match too: a list of 3 in an array of 4 gets a new array of 3 even when
    // 3 are wanted. Old elements are not carried over to a new array.
    if (array.array != nullptr && array.count == count && GetScriptingArrayLength(array.array) == count)
        return;
    ScriptingArrayPtr made = NewScriptFieldArray(command.valueClass, count);
    array = made != nullptr ? ManagedArrayRef{made, count} : ManagedArrayRef{};
}

void InvokeScriptFieldCallback(const ScriptFieldCommand& command, CommandRunContext& context)
{
    // Callbacks are called on objects; value data inside a parent has no object of its own.
    if (!context.data.isObject || context.data.data == nullptr || command.callbackMethod == nullptr)
        return;
    ScriptingInvocationNoArgs invocation(command.callbackMethod);
    invocation.object = reinterpret_cast<ScriptingObjectPtr>(context.data.data);
    ScriptingExceptionPtr exception = nullptr;
    invocation.Invoke(exception);
}

void InvokeInternalOnAfterDeserialize(ScriptingObjectPtr object)
{
    ScriptingClassPtr style = GetGUIStyleScriptingClass();
    if (object == nullptr || style == nullptr)
        return;
    // Looked up on the style class and not on the object's own class, so the object must be an
    // instance of that style class.
    ScriptingMethodPtr method = FindScriptingMethodInHierarchy(style, "InternalOnAfterDeserialize", 0);
    if (method == nullptr)
        return;
    ScriptingInvocationNoArgs invocation(method);
    invocation.object = object;
    ScriptingExceptionPtr exception = nullptr;
    invocation.Invoke(exception);
}
