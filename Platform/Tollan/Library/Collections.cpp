#include "Platform/Tollan/Library/Collections.h"

#include <mutex>

#include "Platform/Tollan/Internal/Exceptions.h"
#include "Platform/Tollan/Internal/Metadata.h"

namespace tollan
{
namespace collections_detail
{
namespace
{
std::recursive_mutex& ConstructMutex()
{
    static std::recursive_mutex* mutex = new std::recursive_mutex;
    return *mutex;
}
} // namespace

void RaiseOutOfRange(const char* parameter)
{
    RaiseException(NewCoreException(GetCoreClasses().argumentOutOfRangeException,
                                    "Index was out of range. Must be non-negative and less than the size of the "
                                    "collection.\nParameter name: %s",
                                    parameter));
}

void RaiseKeyNotFound()
{
    RaiseException(NewCoreException(GetCoreClasses().keyNotFoundException,
                                    "The given key was not present in the dictionary."));
}

void RaiseDuplicateKey()
{
    RaiseException(NewCoreException(GetCoreClasses().argumentException,
                                    "An item with the same key has already been added."));
}

void RaiseOutOfMemory()
{
    RaiseException(NewCoreException(GetCoreClasses().outOfMemoryException,
                                    "Insufficient memory to continue the execution of the program."));
}

Class* ListDefinition()
{
    return GetCoreClasses().genericList;
}

Class* DictionaryDefinition()
{
    return GetCoreClasses().genericDictionary;
}

Class* Construct(std::atomic<Class*>& made, Class*& building, Class* definition, std::initializer_list<Class*> arguments,
                 void (*fill)(Class*))
{
    for (Class* argument : arguments)
        if (argument == nullptr)
            return nullptr;
    std::lock_guard<std::recursive_mutex> lock(ConstructMutex());
    if (Class* klass = made.load(std::memory_order_acquire))
        return klass;
    if (building != nullptr)
        return building;
    Class* klass = ClassBuilder::Instantiate(definition, arguments);
    if (klass == nullptr)
        return nullptr;
    // The instance lays out its own fields from its C++ struct.
    klass->instanceSize = kObjectHeaderSize;
    klass->instanceSizeSet = false;
    building = klass;
    fill(klass);
    SealClass(klass);
    building = nullptr;
    made.store(klass, std::memory_order_release);
    return klass;
}

Class* ConstructEntry(Class* key, Class* value, int32_t size, int32_t keyOffset, int32_t valueOffset)
{
    if (key == nullptr || value == nullptr)
        return nullptr;
    std::lock_guard<std::recursive_mutex> lock(ConstructMutex());
    const CoreClasses& core = GetCoreClasses();
    Class* entry = CreateClass(core.object->image, "System.Collections.Generic", "Entry", false);
    entry->declaring = core.genericDictionary;
    entry->genericArguments = {key, value};
    entry->flags = kClassPublic;
    ClassBuilder(entry)
        .Parent(core.valueType)
        .ValueSize(size)
        .Field("hashCode", core.int32, kObjectHeaderSize, kFieldPrivate)
        .Field("next", core.int32, kObjectHeaderSize + 4, kFieldPrivate)
        .Field("key", key, kObjectHeaderSize + keyOffset, kFieldPrivate)
        .Field("value", value, kObjectHeaderSize + valueOffset, kFieldPrivate);
    // A constructed value class: its values lie inline in the entry arrays.
    entry->genericInstance = true;
    entry->type.kind = kTypeGenericInstance;
    entry->byRefType.kind = kTypeGenericInstance;
    SealClass(entry);
    return entry;
}
} // namespace collections_detail
} // namespace tollan
