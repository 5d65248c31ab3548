// The bridge between native objects and their managed wrappers: the layout of a managed engine object,
// its two fields, wrapper creation and binding, and managed views held by native records.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Platform/Tollan/Object.h"
#include "Runtime/Objects/Registry/ObjectTypes.h"
#include "Runtime/Objects/Services/ScriptingTypes.h"

class Object;

/// Every instance of "QuarnEngine.Object" and its subclasses: after the runtime's header, the native twin's
/// instance ID (0 when none) and the pointer to the native object (null when none). The managed engine API
/// reads both fields directly, so the layout is fixed. The native object's class ID sits in the alignment gap
/// between them (no managed field lays out there): written with the pointer, it lets a binding check its
/// receiver's class without reading the native object's header.
/// The class ID a managed engine object holds while its native object's is unknown.
constexpr ClassIDType kUnknownNativeClassID = 0;

struct ManagedEngineObject : tollan::Object
{
    InstanceID instanceID;
    /// The class ID of `cachedPtr`'s object as it was bound; 0 when unknown (the check then reads the object).
    ClassIDType nativeClassID;
    ::Object* cachedPtr;
};
// The header and the two fields are plain data, so the offsets are the ones of a flat record.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(ManagedEngineObject, instanceID) == 16, "the instance ID follows the object header");
static_assert(offsetof(ManagedEngineObject, nativeClassID) == 20, "the class ID fills the gap after the instance ID");
static_assert(offsetof(ManagedEngineObject, cachedPtr) == 24, "the native pointer follows the instance ID");
#pragma GCC diagnostic pop

/// The native object a managed engine object stands for; null for null. Inline: every binding's receiver
/// goes through it.
inline ::Object* GetCachedPtrFromScriptingWrapper(ScriptingObjectPtr wrapper)
{
    return wrapper != nullptr ? static_cast<ManagedEngineObject*>(wrapper)->cachedPtr : nullptr;
}
/// The class ID stored beside the native pointer; 0 for null and while unknown.
inline ClassIDType GetCachedClassIDFromScriptingWrapper(ScriptingObjectPtr wrapper)
{
    return wrapper != nullptr ? static_cast<ManagedEngineObject*>(wrapper)->nativeClassID : kUnknownNativeClassID;
}
/// Stores the native pointer and its object's class ID; a null wrapper is ignored.
void SetCachedPtrOnScriptingWrapper(ScriptingObjectPtr wrapper, ::Object* object);
/// The instance ID stored in a managed engine object; 0 for null.
InstanceID GetInstanceIDFromScriptingWrapper(ScriptingObjectPtr wrapper);
/// Stores the instance ID; a null wrapper is ignored.
void SetInstanceIDOnScriptingWrapper(ScriptingObjectPtr wrapper, InstanceID instanceID);

/// The object's managed wrapper: the one it holds, else a new one bound to it. Null for null, for script
/// components (class ID 114, whose managed instance the behaviour makes itself) and when no managed class
/// stands for the object's class or a base of it. Any thread; one object never gets two wrappers.
ScriptingObjectPtr GetOrCreateScriptingWrapper(::Object* object);
/// A new instance (no constructor run) of the managed class of the class ID or of its nearest base ID that
/// has one; null when none has one.
ScriptingObjectPtr CreateScriptingObjectForClassID(ClassIDType classID);
/// Under the instance-ID map lock: the object's wrapper when another thread bound one meanwhile; otherwise
/// writes the object's pointer and instance ID into `wrapper`, attaches it to the object and returns it.
ScriptingObjectPtr BindScriptingWrapper(ScriptingObjectPtr wrapper, ::Object* object);
/// The wrapper of the object of an instance ID, loading the object when needed; null for 0 and for IDs
/// that name no object.
ScriptingObjectPtr ScriptingObjectFromInstanceID(InstanceID instanceID);

/// The managed view of a native record whose first member is a GC handle: the live object of the handle,
/// else a new instance of `klass` (no constructor) kept by a new handle in the holder, whose first field
/// points back to the holder. A dead handle is freed first. Null for a null holder or class.
ScriptingObjectPtr GetOrCreateHeldScriptingObject(ScriptingGCHandle* holder, ScriptingClassPtr klass);
