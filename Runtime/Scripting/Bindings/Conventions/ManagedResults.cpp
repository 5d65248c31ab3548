// Arrays and lists of engine objects' twins.
#include "Runtime/Scripting/Bindings/Conventions/ManagedResults.h"

#include <cstddef>

#include "Platform/Tollan/Class.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Scripting/Core/ScriptingArrays.h"
#include "Runtime/Scripting/Core/ScriptingClassQueries.h"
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

void StoreTwins(ScriptingArrayPtr array, ::Object* const* objects, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        SetScriptingArrayObjectElement(array, i, GetOrCreateScriptingWrapper(objects[i]));
}
} // namespace

ScriptingArrayPtr CreateScriptingArrayOfObjects(ScriptingClassPtr elementClass, ::Object* const* objects, int32_t count)
{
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
    if (GetScriptingArrayLength(target.items) < count || target.items == nullptr)
    {
        ScriptingArrayPtr items = NewScriptingArray(elementClass, sizeof(void*), count);
        if (items == nullptr)
        {
            ErrorString("A result list's items could not be created");
            return false;
        }
        target.items = items;
    }
    StoreTwins(target.items, objects, count);
    if (nullTail)
        for (int32_t i = count, length = GetScriptingArrayLength(target.items); i < length; ++i)
            SetScriptingArrayObjectElement(target.items, i, nullptr);
    target.count = count;
    ++target.version;
    return true;
}
