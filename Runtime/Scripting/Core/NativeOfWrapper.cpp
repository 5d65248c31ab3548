// The receiver check's uncommon cases, out of line from the bindings.
#include "Runtime/Scripting/Core/NativeOfWrapper.h"

#include <atomic>
#include <cstdint>

::Object* CheckNativeOfWrapperSlow(ScriptingObjectPtr wrapper, ClassIDType wanted, DerivedReceiverClasses& derived)
{
    ::Object* object = GetCachedPtrFromScriptingWrapper(wrapper);
    if (object == nullptr)
        RaiseNullExceptionForObject(wrapper);
    // A twin bound before its object had a class ID stored none: the object's own is read instead.
    ClassIDType classID = GetCachedClassIDFromScriptingWrapper(wrapper);
    if (classID == kUnknownNativeClassID)
        classID = object->GetClassID();
    if (classID == wanted)
        return object;
    if (!IsDerivedFromClassID(classID, wanted))
        RaiseNullExceptionForObject(wrapper);
    // Only a class ID the twin holds is entered: one read from the object would never be looked up.
    const uint32_t id = uint32_t(classID);
    if (classID == GetCachedClassIDFromScriptingWrapper(wrapper) && id < uint32_t(kClassIDSlotCount))
        derived.words[id >> 5].fetch_or(1u << (id & 31), std::memory_order_relaxed);
    return object;
}
