// Managed arrays over the managed runtime's arrays.
#include "Runtime/Scripting/Core/ScriptingArrays.h"

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/Type.h"

namespace
{
tollan::Array* AsArray(ScriptingArrayPtr array)
{
    return static_cast<tollan::Array*>(array);
}

ScriptingObjectPtr* ReferenceSlot(ScriptingArrayPtr array, int64_t index)
{
    return reinterpret_cast<ScriptingObjectPtr*>(reinterpret_cast<char*>(array) + tollan::kArrayDataOffset) + index;
}

bool IsArrayObject(ScriptingObjectPtr object)
{
    return object != nullptr && tollan::IsClassArray(tollan::GetObjectClass(object));
}
} // namespace

ScriptingArrayPtr NewScriptingArray(ScriptingClassPtr elementClass, int32_t, int64_t length)
{
    ScriptingExceptionPtr exception = nullptr;
    return tollan::NewArray(elementClass, length, &exception);
}

int32_t GetScriptingArrayLength(ScriptingArrayPtr array)
{
    if (!IsArrayObject(array))
        return 0;
    return static_cast<int32_t>(tollan::GetArrayLength(AsArray(array)));
}

void* GetScriptingArrayElementAddress(ScriptingArrayPtr array, int64_t index, int32_t elementSize)
{
    return reinterpret_cast<char*>(array) + tollan::kArrayDataOffset + index * elementSize;
}

void SetScriptingArrayObjectElement(ScriptingArrayPtr array, int64_t index, ScriptingObjectPtr reference)
{
    *ReferenceSlot(array, index) = reference;
}

ScriptingObjectPtr GetScriptingArrayObjectElement(ScriptingArrayPtr array, int64_t index)
{
    return *ReferenceSlot(array, index);
}

ScriptingObjectPtr GetScriptingArrayElement(ScriptingArrayPtr array, int32_t index)
{
    if (index < 0 || index >= GetScriptingArrayLength(array))
        return nullptr;
    // Only arrays of references hold objects to hand out.
    const tollan::Class* element = tollan::GetClassElementClass(tollan::GetObjectClass(array));
    if (tollan::IsClassValueType(element))
        return nullptr;
    return GetScriptingArrayObjectElement(array, index);
}

int32_t GetScriptingArrayElementSize(ScriptingClassPtr klass)
{
    if (klass == nullptr)
        return -1;
    if (tollan::IsClassEnum(klass))
        return GetScriptingArrayElementSize(tollan::GetTypeClass(tollan::GetEnumUnderlyingType(klass)));
    switch (tollan::GetTypeKind(tollan::GetClassType(klass)))
    {
    case tollan::kTypeVoid:
        return 0;
    case tollan::kTypeBoolean:
    case tollan::kTypeInt8:
    case tollan::kTypeUInt8:
        return 1;
    case tollan::kTypeChar:
    case tollan::kTypeInt16:
    case tollan::kTypeUInt16:
        return 2;
    case tollan::kTypeInt32:
    case tollan::kTypeUInt32:
    case tollan::kTypeSingle:
        return 4;
    case tollan::kTypeInt64:
    case tollan::kTypeUInt64:
    case tollan::kTypeDouble:
    case tollan::kTypeIntPtr:
    case tollan::kTypeUIntPtr:
    case tollan::kTypeString:
    case tollan::kTypeClass:
    case tollan::kTypeObject:
    case tollan::kTypeArray:
    case tollan::kTypeSZArray:
        return 8;
    case tollan::kTypeValueType:
        return tollan::GetClassValueSize(klass);
    case tollan::kTypeGenericInstance:
        return tollan::IsClassValueType(klass) ? tollan::GetClassValueSize(klass) : 8;
    default:
        return -1;
    }
}

ScriptingClassPtr GetScriptingArrayClass(ScriptingClassPtr elementClass, int32_t rank)
{
    return tollan::GetArrayClass(elementClass, rank);
}
