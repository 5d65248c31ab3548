/*
 * Creates managed objects, runs their constructors, boxes values and answers class tests, equality
 * and hashing. NewObject and Box share AllocateInstance, which does no checks of its own, so each
 * of them first rejects unsuitable classes. Failures are reported as managed exception objects
 * through an optional out parameter. Equality and hash codes go through the object's vtable, so
 * overrides take effect.
 */
#include "Platform/Tollan/Object.h"

#include <cstring>

#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Dispatch.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Internal/Exceptions.h"
#include "Platform/Tollan/Internal/Heap.h"
#include "Platform/Tollan/Internal/Metadata.h"
#include "Platform/Tollan/Invoke.h"
#include "Platform/Tollan/Log.h"

namespace tollan
{
namespace
{
/// Why instances of the class cannot be made.
Object* InstantiationError(Class* klass)
{
    const CoreClasses& core = GetCoreClasses();
    const char* name = klass->name.c_str();
    // Array classes (rank above 0) skip this test and get the reason that fits them further down.
    if (!IsSealed(klass) && klass->rank == 0)
    {
        LogError("no instance of %s.%s is made: the class is not sealed", klass->nameSpace.c_str(), name);
        return NewCoreException(core.invalidOperationException, "The class %s is not sealed.", name);
    }
    // Tested before abstract, so that an interface that also counts as abstract still gets its own
    // message.
    if (IsClassInterface(klass))
        return NewCoreException(core.missingMethodException, "Cannot create an instance of the interface '%s'.", name);
    if (IsClassAbstract(klass))
        return NewCoreException(core.missingMethodException, "Cannot create an abstract class '%s'.", name);
    if (klass->genericDefinition)
        return NewCoreException(core.argumentException,
                                "Cannot create an instance of %s because it is an open generic type.", name);
    return NewCoreException(core.argumentException, "Instances of %s are not made without their contents.", name);
}
} // namespace

// Precondition: the caller has checked that the class may be instantiated. No class initializer
// runs here, and null means that the heap had no memory.
Object* AllocateInstance(Class* klass)
{
    const ClassLayout& layout = GetClassLayout(klass);
    Object* object = static_cast<Object*>(heap::Allocate(static_cast<size_t>(klass->instanceSize), layout.scanned));
    if (object == nullptr)
        return nullptr;
    // The class is set before the finalizer is registered, so the heap never gets to know an
    // object without one.
    object->klass = klass;
    if (layout.finalizer != nullptr)
        heap::RegisterFinalizer(object);
    return object;
}

Object* NewObject(Class* klass, Object** exception)
{
    // Cleared up front, so a caller's stale value is not mistaken for an error of this call.
    if (exception != nullptr)
        *exception = nullptr;
    if (klass == nullptr)
        return nullptr;
    // Checked before the initializer runs, so a refused request does not trigger the class's
    // static initialization.
    if (!GetClassLayout(klass).instantiable)
    {
        if (exception != nullptr)
            *exception = InstantiationError(klass);
        return nullptr;
    }
    Object* initError = nullptr;
    if (!TryInitializeClass(klass, &initError))
    {
        if (exception != nullptr)
            *exception = initError;
        return nullptr;
    }
    Object* object = AllocateInstance(klass);
    if (object == nullptr && exception != nullptr)
        *exception = NewCoreException(GetCoreClasses().outOfMemoryException,
                                      "Insufficient memory to continue the execution of the program.");
    return object;
}

bool RunDefaultConstructor(Object* object, Object** exception)
{
    if (exception != nullptr)
        *exception = nullptr;
    if (object == nullptr || object->klass == nullptr)
        return false;
    const Method* constructor = nullptr;
    // Looks only at the class's own method list; a constructor declared by a base class is not
    // found and the call then reports success.
    for (const Method* method : object->klass->methods)
        if (method->name == ".ctor" && method->params.empty() && (method->flags & kMethodStatic) == 0)
        {
            constructor = method;
            break;
        }
    if (constructor == nullptr)
        return true;
    // Caught in a local even if the caller passed no `exception`, so that the choice between
    // storing and raising is made here.
    Object* raised = nullptr;
    Invoke(constructor, object, nullptr, &raised);
    if (raised == nullptr)
        return true;
    // RaiseException must not return, because the line after it writes through `exception`, which
    // is null in this case.
    if (exception == nullptr)
        RaiseException(raised);
    *exception = raised;
    return false;
}

Class* GetObjectClass(const Object* object)
{
    return object != nullptr ? object->klass : nullptr;
}

bool IsInstanceOf(const Object* object, const Class* klass)
{
    return object != nullptr && IsClassSubclassOf(object->klass, klass, true);
}

Object* Box(Class* valueClass, const void* data)
{
    // Void is refused explicitly, and an unsealed class is refused before its instanceSize is used
    // for the allocation and the copy.
    if (valueClass == nullptr || !valueClass->valueType || data == nullptr || valueClass == GetCoreClasses().voidClass ||
        !IsSealed(valueClass))
        return nullptr;
    Object* object = AllocateInstance(valueClass);
    // Copies the data without the header: an instanceSize of 24 means 8 bytes, written from offset
    // 16.
    if (object != nullptr)
        std::memcpy(Unbox(object), data, static_cast<size_t>(valueClass->instanceSize - kObjectHeaderSize));
    return object;
}

void* Unbox(Object* object)
{
    return object != nullptr ? reinterpret_cast<char*>(object) + kObjectHeaderSize : nullptr;
}
int32_t ObjectIdentityHash(const Object* object)
{
    // Drops the three lowest address bits, then folds the upper half into the lower. Address
    // 0x1000 gives 0x200, and the product cut to 32 bits is 0x6ef36200. The multiplication is
    // unsigned so that it wraps, and its odd factor keeps different folded values different.
    const uint64_t address = reinterpret_cast<uintptr_t>(object) >> 3;
    return static_cast<int32_t>(static_cast<uint32_t>(address ^ (address >> 32)) * 0x9e3779b1u);
}

bool ObjectEquals(Object* a, Object* b)
{
    // Two nulls compare equal here, and a null on either side never reaches the override.
    if (a == nullptr || b == nullptr)
        return a == b;
    // Looked up once, on the first call with two objects, and kept; the core classes must be
    // registered by then.
    static const int32_t slot = GetMethodSlot(GetCoreClasses().objectEquals);
    return CallVirtual<bool>(a, slot, b);
}

int32_t ObjectGetHashCode(Object* object)
{
    if (object == nullptr)
        return 0;
    // The slot number is the same for every class derived from System.Object, so one cached value
    // serves all objects.
    static const int32_t slot = GetMethodSlot(GetCoreClasses().objectGetHashCode);
    return CallVirtual<int32_t>(object, slot);
}
} // namespace tollan
