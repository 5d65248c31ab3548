// Arrays and lists of engine objects' twins, and generic lists of values filled in place.
#include "Runtime/Scripting/Bindings/Conventions/ManagedResults.h"

#include <cstddef>

#include "Platform/Tollan/Class.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Scripting/Core/ScriptingArrays.h"
#include "Runtime/Scripting/Core/ScriptingClassQueries.h"
#include "Runtime/Scripting/Core/ScriptingExceptions.h"
#include "Runtime/Scripting/Core/ScriptingFieldQueries.h"
#include "Runtime/Scripting/Core/ScriptingObjectBridge.h"
#include "Runtime/Scripting/Core/ScriptingObjects.h"

// The list's fields follow the header: items at 16, count at 24, version at 28.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(ManagedList, items) == 16 && offsetof(ManagedList, count) == 24 &&
                  offsetof(ManagedList, version) == 28,
              "the generic list's fields follow the object header");
#pragma GCC diagnostic pop

namespace
{
/// The element class of an array object; null for null.
ScriptingClassPtr ElementClassOf(ScriptingArrayPtr array)
{
    return array != nullptr ? tollan::GetClassElementClass(GetScriptingObjectClass(array)) : nullptr;
}

/// The element class of a generic list, from its items field's declared type (a new list has no items).
ScriptingClassPtr ListElementClass(ScriptingObjectPtr list)
{
    // The declared type of the items field is an array type, and its element class is the answer.
    // Reading the declaration rather than the array makes this work while the items are still
    // null.
    ScriptingFieldPtr items = GetScriptingListItemsField(GetScriptingObjectClass(list));
    return items != nullptr ? GetScriptingClassOrElementClass(GetScriptingFieldType(items)) : nullptr;
}

// The array must hold at least `count` elements; a count of zero or less stores nothing.
void StoreTwins(ScriptingArrayPtr array, ::Object* const* objects, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        SetScriptingArrayObjectElement(array, i, GetOrCreateScriptingWrapper(objects[i]));
}
} // namespace

ScriptingArrayPtr CreateScriptingArrayOfObjects(ScriptingClassPtr elementClass, ::Object* const* objects, int32_t count)
{
    // A negative count makes an empty array here, and StoreTwins then has nothing to loop over.
    ScriptingArrayPtr array = NewScriptingArray(elementClass, sizeof(void*), count < 0 ? 0 : count);
    if (array == nullptr)
    {
        ErrorString("A result array of engine objects could not be created");
        return nullptr;
    }
    StoreTwins(array, objects, count);
    return array;
}

bool FillScriptingListWithObjects(ScriptingObjectPtr list, ScriptingClassPtr elementClass, ::Object* const* objects,
                                  int32_t count, bool nullTail)
{
    if (list == nullptr || !IsScriptingGenericList(GetScriptingObjectClass(list)))
    {
        ErrorString("A result list must be a generic list");
        return false;
    }
    ManagedList& target = *static_cast<ManagedList*>(list);
    // The class of the existing items array wins over the caller's `elementClass`, so a
    // replacement array has the type that the list already uses. The argument matters only while
    // the list has no items.
    if (ScriptingClassPtr current = ElementClassOf(target.items))
    {
        if (IsScriptingClassValueType(current))
        {
            ErrorString("A result list of engine objects cannot hold values");
            return false;
        }
        elementClass = current;
    }
    if (count < 0)
        count = 0;
    // With count 6, an array of 4 is replaced by one of 6, while an array of 8 is kept. The null
    // test covers count 0, where the length alone would not ask for an array: the list then gets
    // an empty one.
    if (GetScriptingArrayLength(target.items) < count || target.items == nullptr)
    {
        ScriptingArrayPtr items = NewScriptingArray(elementClass, sizeof(void*), count);
        if (items == nullptr)
        {
            ErrorString("A result list's items could not be created");
            return false;
        }
        // Assigned only once the new array exists, so a failed creation leaves the list as it was.
        target.items = items;
    }
    StoreTwins(target.items, objects, count);
    // With 8 items and count 6, elements 6 and 7 are cleared. Left alone, they would still refer
    // to earlier results and keep those managed objects reachable.
    if (nullTail)
        for (int32_t i = count, length = GetScriptingArrayLength(target.items); i < length; ++i)
            SetScriptingArrayObjectElement(target.items, i, nullptr);
    target.count = count;
    // The managed list's enumerators compare this number, so a loop running over the list notices
    // that its content was replaced.
    ++target.version;
    return true;
}

ManagedList* GetValueListOrThrow(ScriptingObjectPtr object, int32_t elementSize, const char* what)
{
    if (object == nullptr)
        return nullptr;
    if (!IsScriptingGenericList(GetScriptingObjectClass(object)))
        RaiseArgumentException("%s must be a generic list", what);
    auto* list = static_cast<ManagedList*>(object);
    ScriptingClassPtr element = ListElementClass(object);
    // Only the size is compared, not the type: a list of any 4-byte value passes for an
    // `elementSize` of 4. The match matters because ResizeValueList hands out a raw address that
    // is stepped through in units of that size.
    if (element == nullptr || !IsScriptingClassValueType(element) || tollan::GetClassValueSize(element) != elementSize)
        RaiseArgumentException("%s holds values of another size", what);
    // Missing items count as length 0, so a list without an array passes only with a count of 0.
    if (list->count < 0 || list->count > (list->items != nullptr ? GetScriptingArrayLength(list->items) : 0))
        RaiseArgumentException("%s's count is outside its items", what);
    return list;
}

void* ResizeValueList(ManagedList* list, size_t count, int32_t elementSize, const char* what)
{
    if (list == nullptr)
        return nullptr;
    if (list->items == nullptr || size_t(GetScriptingArrayLength(list->items)) < count)
    {
        // A count above INT32_MAX does not fit the list's 32-bit count field, so it takes the same
        // failure path as an array that could not be made.
        ScriptingArrayPtr items =
            count <= size_t(INT32_MAX) ? NewScriptingArray(ListElementClass(list), elementSize, int64_t(count)) : nullptr;
        if (items == nullptr)
            RaiseArgumentException("%s could not grow to %zu elements", what, count);
        // The old elements are not copied into the new array. A caller that needs them must read
        // them before resizing, and should otherwise write all `count` elements through the
        // returned address.
        list->items = items;
    }
    list->count = int32_t(count);
    ++list->version;
    // With a count of 0 the array may have no element 0 to take the address of, so null is
    // returned and must not be written through.
    return count != 0 ? GetScriptingArrayElementAddress(list->items, 0, elementSize) : nullptr;
}
