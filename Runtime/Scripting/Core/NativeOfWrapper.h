// What every binding does with its managed arguments: the native object behind a managed twin (raising
// towards the script when there is none of the asked class), booleans as they cross, and the registration of
// a typed native function.
#pragma once

#include <cstdint>

#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Scripting/Core/InternalCalls.h"
#include "Runtime/Scripting/Core/ScriptingExceptions.h"
#include "Runtime/Scripting/Core/ScriptingObjectBridge.h"

/// A managed boolean as it crosses an internal call: one byte; any non-zero value is true, results are 0 or 1.
using ScriptingBool = uint8_t;

/// The native object of a managed twin as a `T`. A null reference, a destroyed object (null cached pointer)
/// and an object whose class does not derive from `T`'s raise System.NullReferenceException with an empty
/// message, so a twin is never used as an object of another class. Only valid inside a managed call.
template <class T>
T* GetNativeOrThrow(ScriptingObjectPtr wrapper)
{
    ::Object* object = GetCachedPtrFromScriptingWrapper(wrapper);
    if (object == nullptr) [[unlikely]]
        RaiseNullExceptionForObject(wrapper);
    // The exact class is the common case and needs no look-up in the derivation matrix.
    const ClassIDType classID = object->GetClassID();
    if (classID != T::kClassID && !IsDerivedFromClassID(classID, T::kClassID)) [[unlikely]]
        RaiseNullExceptionForObject(wrapper);
    return static_cast<T*>(object);
}

/// The native object of an optional managed twin as a `T`: null for a null reference, a destroyed object
/// and an object of another class; never raises.
template <class T>
T* GetNativeOrNull(ScriptingObjectPtr wrapper)
{
    ::Object* object = GetCachedPtrFromScriptingWrapper(wrapper);
    if (object == nullptr || !IsDerivedFromClassID(object->GetClassID(), T::kClassID))
        return nullptr;
    return static_cast<T*>(object);
}

/// The twin of a native object for a binding's result: the bound twin when there is one (no call), else a
/// new one; null for null.
inline ScriptingObjectPtr TwinOf(::Object* object)
{
    if (object == nullptr)
        return nullptr;
    if (ScriptingObjectPtr twin = object->GetScriptingWrapper())
        return twin;
    return GetOrCreateScriptingWrapper(object);
}

/// Enters a native function of any signature under the binding's name.
template <class Function>
void RegisterBinding(const char* name, Function* function)
{
    RegisterInternalCall(name, reinterpret_cast<InternalCallFunction>(function));
}
