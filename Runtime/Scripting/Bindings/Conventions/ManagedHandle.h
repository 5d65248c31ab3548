// Managed handle objects: a managed class that owns a native record which is not an engine object keeps the
// record's pointer in its first field (0 when there is none).
#pragma once

#include "Platform/Tollan/Object.h"
#include "Runtime/Objects/Services/ScriptingTypes.h"
#include "Runtime/Scripting/Core/ScriptingExceptions.h"

struct ManagedHandleObject : tollan::Object
{
    void* record;
};

/// The record of a handle object; null for a null reference.
inline void* GetHandleRecord(ScriptingObjectPtr handle)
{
    return handle != nullptr ? static_cast<ManagedHandleObject*>(handle)->record : nullptr;
}
/// Stores the record's pointer (0 for none); a null reference is ignored.
inline void SetHandleRecord(ScriptingObjectPtr handle, void* record)
{
    if (handle != nullptr)
        static_cast<ManagedHandleObject*>(handle)->record = record;
}
/// The record as a `T`; a null reference or record raises System.NullReferenceException with `message`.
template <class T>
T* GetHandleRecordOrThrow(ScriptingObjectPtr handle, const char* message)
{
    void* record = GetHandleRecord(handle);
    if (record == nullptr)
        RaiseNullException("%s", message);
    return static_cast<T*>(record);
}
