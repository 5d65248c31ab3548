// What every binding does with its managed arguments: the native object behind a managed twin (raising
// towards the script when there is none of the asked class), booleans as they cross, and the registration of
// a typed native function.
#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Objects/Registry/ClassRegistry.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Scripting/Core/InternalCalls.h"
#include "Runtime/Scripting/Core/ScriptingExceptions.h"
#include "Runtime/Scripting/Core/ScriptingObjectBridge.h"

/// A managed boolean as it crosses an internal call: one byte; any non-zero value is true, results are 0 or 1.
using ScriptingBool = uint8_t;

/// The class IDs found to derive from a receiver class, one bit each (set once checked), so that a base-class
/// receiver (a Renderer that is a SpriteRenderer, a Component of any kind) is checked without a derivation
/// look-up. Derivation between class IDs never changes, so a set bit stays right.
struct DerivedReceiverClasses
{
    std::atomic<uint32_t> words[(kClassIDSlotCount + 31) / 32];

    bool Holds(ClassIDType classID) const
    {
        const uint32_t id = uint32_t(classID);
        return id < uint32_t(kClassIDSlotCount) && ((words[id >> 5].load(std::memory_order_relaxed) >> (id & 31)) & 1u) != 0;
    }
};

/// The classes found to derive from `T`'s.
template <class T>
inline DerivedReceiverClasses gDerivedReceiverClasses{};

/// The receiver check when the twin's class ID is neither `wanted` nor one known to derive from it: another
/// derived class (then entered into `derived`), an unknown class ID (read from the object then), or no
/// object. Out of line: the common cases never reach it.
[[gnu::noinline]] ::Object* CheckNativeOfWrapperSlow(ScriptingObjectPtr wrapper, ClassIDType wanted,
                                                     DerivedReceiverClasses& derived);

/// The native object of a managed twin as a `T`. A null reference, a destroyed object (null cached pointer)
/// and an object whose class does not derive from `T`'s raise System.NullReferenceException with an empty
/// message, so a twin is never used as an object of another class. Only valid inside a managed call.
/// One check per call, on the twin alone: the class ID stored in the twin beside the pointer needs no read of
/// the native object's header and, for `T` itself or a subclass met before, no derivation look-up.
template <class T>
[[gnu::always_inline]] inline T* GetNativeOrThrow(ScriptingObjectPtr wrapper)
{
    if (wrapper == nullptr) [[unlikely]]
        RaiseNullExceptionForObject(wrapper);
    const auto* twin = static_cast<const ManagedEngineObject*>(wrapper);
    ::Object* object = twin->cachedPtr;
    const ClassIDType classID = twin->nativeClassID;
    DerivedReceiverClasses& derived = gDerivedReceiverClasses<T>;
    if (object == nullptr || (classID != T::kClassID && !derived.Holds(classID))) [[unlikely]]
        object = CheckNativeOfWrapperSlow(wrapper, T::kClassID, derived);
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
