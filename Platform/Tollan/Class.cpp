/*
 * Creates classes, keeps track of their addresses and answers questions about their layout,
 * ancestry and members. CreateClass hands a new class to its owner, an image or the runtime's own
 * list, and then enters its address in a table that IsKnownClass searches without a lock.
 * GetArrayClass builds on it to make array classes on demand, holding its own mutex while the
 * table's mutex is taken inside. The other queries read the class's data directly and answer a
 * null class with null, 0, false or an empty value.
 */
#include "Platform/Tollan/Class.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>
#include <atomic>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Internal/Metadata.h"
#include "Platform/Tollan/Log.h"

namespace tollan
{
namespace
{
// The registries below are kept for the process (never destroyed), like the classes they list.
/// The classes the runtime made, as an open-addressing table that readers search without a lock (the
/// live-object search asks while other threads are stopped). A full table is replaced by one twice the size;
/// replaced tables stay, so a reader never loses the one it reads.
struct KnownClassTable
{
    // A power of two (1024, then doubled), so that `capacity - 1` works as the index mask.
    size_t capacity;
    std::atomic<const Class*>* slots;
};

// Taken by the writers only; IsKnownClass reads without it.
std::mutex gKnownClassesMutex;
std::atomic<KnownClassTable*> gKnownClasses{nullptr};
/// The tables a growth replaced: readers that loaded one before the swap may still walk it, so they stay for
/// the life of the process, held here (a doubling leaves fewer than the live table's slots in all of them).
std::vector<KnownClassTable*>& gRetiredKnownClasses = *new std::vector<KnownClassTable*>;
// Changed only under gKnownClassesMutex. Readers stop at an empty slot and need no count.
size_t gKnownClassCount = 0;

// Mixes an address before it is masked to an index. Class addresses share their low zero bits
// through alignment, so masking them raw would crowd the entries into a few slots; the
// multiplication carries differences upwards and the shift drops the weakly mixed low bits.
size_t HashClass(const Class* klass)
{
    uint64_t value = reinterpret_cast<uintptr_t>(klass);
    value ^= value >> 31;
    value *= 0x9e3779b97f4a7c15ull;
    return static_cast<size_t>(value >> 17);
}

// Linear probing: starts at the hashed slot and steps on, wrapping from the last slot to 0, until
// it meets the class or an empty slot. The caller holds the mutex, which is why a relaxed load is
// enough, and the table must have an empty slot or the loop would not end.
void PlaceClass(KnownClassTable* table, const Class* klass)
{
    for (size_t i = HashClass(klass) & (table->capacity - 1);; i = (i + 1) & (table->capacity - 1))
    {
        const Class* present = table->slots[i].load(std::memory_order_relaxed);
        if (present == klass)
            return;
        if (present == nullptr)
        {
            // Pairs with the acquire load in IsKnownClass: a thread that sees the address also
            // sees what was written to the class before this store.
            table->slots[i].store(klass, std::memory_order_release);
            return;
        }
    }
}

void AddKnownClass(const Class* klass)
{
    std::lock_guard<std::mutex> lock(gKnownClassesMutex);
    KnownClassTable* table = gKnownClasses.load(std::memory_order_relaxed);
    // Keeps the table at most half full, so that probes stay short and end at an empty slot. The
    // first table of 1024 takes 512 classes; the next one gives (512 + 1) * 2 = 1026 and doubles
    // it.
    if (table == nullptr || (gKnownClassCount + 1) * 2 > table->capacity)
    {
        auto* bigger = new KnownClassTable{table == nullptr ? 1024 : table->capacity * 2, nullptr};
        bigger->slots = new std::atomic<const Class*>[bigger->capacity]();
        if (table != nullptr)
            for (size_t i = 0; i < table->capacity; ++i)
                if (const Class* present = table->slots[i].load(std::memory_order_relaxed))
                    PlaceClass(bigger, present);
        if (table != nullptr)
            gRetiredKnownClasses.push_back(table);
        // Published only after the old entries are copied: a reader gets the old table or the
        // complete new one, and no class already known goes missing during a growth.
        gKnownClasses.store(bigger, std::memory_order_release);
        table = bigger;
    }
    PlaceClass(table, klass);
    ++gKnownClassCount;
}

std::mutex gArrayClassMutex;
/// Classes the runtime makes while it runs (arrays).
std::vector<std::unique_ptr<Class>>& gRuntimeClasses = *new std::vector<std::unique_ptr<Class>>;

// Searches depth first through the interfaces that an interface lists itself. The depth limit ends
// the descent if the declarations form a cycle.
bool InterfaceExtends(const Class* interfaceClass, const Class* target, int depth)
{
    if (interfaceClass == target)
        return true;
    if (depth > 64)
        return false;
    for (const Class* base : interfaceClass->interfaces)
        if (InterfaceExtends(base, target, depth + 1))
            return true;
    return false;
}

} // namespace

// The separator keeps the two parts apart: without it "AB" with "C" and "A" with "BC" would give
// the same key. Null counts as empty, so a null namespace and the global one share a key.
std::string ClassKey(const char* nameSpace, const char* name)
{
    std::string key(nameSpace != nullptr ? nameSpace : "");
    key.push_back('\x1f');
    key.append(name != nullptr ? name : "");
    return key;
}

// The image owns the class, or gRuntimeClasses when there is none; only a listed class can be
// found by name. The returned pointer stays valid when the owning vector grows, since that moves
// the unique_ptr and not the class. Nothing here locks gRuntimeClasses: GetArrayClass holds
// gArrayClassMutex around its call.
Class* CreateClass(Image* image, const char* nameSpace, const char* name, bool listed)
{
    auto owned = std::make_unique<Class>();
    Class* klass = owned.get();
    // Dispatch.h reads the dispatch data at the class's own address.
    if (static_cast<void*>(static_cast<ClassDispatch*>(klass)) != static_cast<void*>(klass))
        std::abort();
    klass->image = image;
    klass->nameSpace = nameSpace != nullptr ? nameSpace : "";
    klass->name = name != nullptr ? name : "";
    // Both type descriptors live inside the class and point back to it. The kind is a default that
    // callers overwrite for arrays, value classes and generic instances.
    klass->type.klass = klass;
    klass->type.kind = kTypeClass;
    klass->byRefType.klass = klass;
    klass->byRefType.kind = kTypeClass;
    klass->byRefType.byRef = true;
    if (image != nullptr && listed)
    {
        // emplace keeps an earlier entry with the same key, so DeclareClass looks the name up
        // before it comes here.
        image->byName.emplace(ClassKey(nameSpace, name), klass);
        image->classes.push_back(std::move(owned));
    }
    else if (image != nullptr && !listed)
        image->classes.push_back(std::move(owned));
    else
        gRuntimeClasses.push_back(std::move(owned));
    AddKnownClass(klass);
    return klass;
}

// Compares addresses and does not dereference `klass`, so it can be asked about a pointer that may
// not be a class at all. A class being added at the same moment may or may not be found yet.
bool IsKnownClass(const Class* klass)
{
    const KnownClassTable* table = gKnownClasses.load(std::memory_order_acquire);
    if (table == nullptr || klass == nullptr)
        return false;
    for (size_t i = HashClass(klass) & (table->capacity - 1);; i = (i + 1) & (table->capacity - 1))
    {
        const Class* present = table->slots[i].load(std::memory_order_acquire);
        if (present == klass)
            return true;
        if (present == nullptr)
            return false;
    }
}

// Bytes a value of the type takes in a field or an array: 8 for a reference or a by-ref type,
// which are stored as pointers. instanceSize counts the object header for value classes too, so it
// is taken off: header plus 12 gives 12.
int32_t TypeStorageSize(const Type* type)
{
    if (type == nullptr)
        return 0;
    if (type->byRef)
        return 8;
    switch (type->kind)
    {
    case kTypeVoid:
        return 0;
    case kTypeBoolean:
    case kTypeInt8:
    case kTypeUInt8:
        return 1;
    case kTypeChar:
    case kTypeInt16:
    case kTypeUInt16:
        return 2;
    case kTypeInt32:
    case kTypeUInt32:
    case kTypeSingle:
        return 4;
    case kTypeInt64:
    case kTypeUInt64:
    case kTypeDouble:
    case kTypeIntPtr:
    case kTypeUIntPtr:
        return 8;
    case kTypeValueType:
        return type->klass->instanceSize - kObjectHeaderSize;
    // This kind covers both value and reference instances, so the class's own flag decides.
    case kTypeGenericInstance:
        return type->klass->valueType ? type->klass->instanceSize - kObjectHeaderSize : 8;
    default:
        return 8;
    }
}

// A by-ref type is the address of a storage place and not an object reference, so it gives false
// even when its class is a reference class.
bool IsReferenceType(const Type* type)
{
    if (type == nullptr || type->byRef)
        return false;
    switch (type->kind)
    {
    case kTypeString:
    case kTypeClass:
    case kTypeObject:
    case kTypeSZArray:
    case kTypeArray:
        return true;
    case kTypeGenericInstance:
        return !type->klass->valueType;
    default:
        return false;
    }
}

Class* FindClass(const Image* image, const char* nameSpace, const char* name)
{
    if (image == nullptr || nameSpace == nullptr || name == nullptr)
        return nullptr;
    auto found = image->byName.find(ClassKey(nameSpace, name));
    return found != image->byName.end() ? found->second : nullptr;
}

const char* GetClassName(const Class* klass)
{
    return klass != nullptr ? klass->name.c_str() : "";
}

const char* GetClassNamespace(const Class* klass)
{
    return klass != nullptr ? klass->nameSpace.c_str() : "";
}

Class* GetClassParent(const Class* klass)
{
    return klass != nullptr ? klass->parent : nullptr;
}

Class* GetClassDeclaringClass(const Class* klass)
{
    return klass != nullptr ? klass->declaring : nullptr;
}

Image* GetClassImage(const Class* klass)
{
    return klass != nullptr ? klass->image : nullptr;
}

uint32_t GetClassFlags(const Class* klass)
{
    return klass != nullptr ? klass->flags : 0;
}

int32_t GetClassInstanceSize(const Class* klass)
{
    return klass != nullptr ? klass->instanceSize : 0;
}

int32_t GetClassValueSize(const Class* klass)
{
    return klass != nullptr && klass->valueType ? klass->instanceSize - kObjectHeaderSize : 0;
}

// Int32[] and Int32 both measure Int32 and give 4, while Int32[][] has Int32[] as its element
// class and gives 8.
int32_t GetClassElementSize(const Class* klass)
{
    if (klass == nullptr)
        return 0;
    return GetArrayElementSize(klass->rank != 0 ? klass->elementClass : klass);
}

bool IsClassValueType(const Class* klass)
{
    return klass != nullptr && klass->valueType;
}

bool IsClassEnum(const Class* klass)
{
    return klass != nullptr && klass->isEnum;
}

bool IsClassAbstract(const Class* klass)
{
    return klass != nullptr && (klass->flags & kClassAbstract) != 0;
}

bool IsClassInterface(const Class* klass)
{
    return klass != nullptr && (klass->flags & kClassInterface) != 0;
}

bool IsClassGenericDefinition(const Class* klass)
{
    return klass != nullptr && klass->genericDefinition;
}

bool IsClassGenericInstance(const Class* klass)
{
    return klass != nullptr && klass->genericInstance;
}

Class* GetClassGenericDefinition(const Class* klass)
{
    return klass != nullptr ? klass->genericDefinitionClass : nullptr;
}

bool IsClassArray(const Class* klass)
{
    return klass != nullptr && klass->rank != 0;
}

bool ClassHasParent(const Class* klass, const Class* parent)
{
    if (klass == nullptr || parent == nullptr)
        return false;
    for (const Class* c = klass; c != nullptr; c = c->parent)
        if (c == parent)
            return true;
    return false;
}

// A class lists only its own interfaces, so the whole base chain is walked and each listed
// interface is followed into those it extends. An interface does not count as implementing itself
// here; IsClassSubclassOf covers that through ClassHasParent.
bool ClassImplementsInterface(const Class* klass, const Class* interfaceClass)
{
    if (klass == nullptr || interfaceClass == nullptr || !IsClassInterface(interfaceClass))
        return false;
    for (const Class* c = klass; c != nullptr; c = c->parent)
        for (const Class* implemented : c->interfaces)
            if (InterfaceExtends(implemented, interfaceClass, 0))
                return true;
    return false;
}

bool IsClassSubclassOf(const Class* klass, const Class* parent, bool checkInterfaces)
{
    if (ClassHasParent(klass, parent))
        return true;
    return checkInterfaces && ClassImplementsInterface(klass, parent);
}

// Reads the class's own attributes, not those of its bases. A use of a derived attribute class
// answers a request for its base, not the other way round.
bool ClassHasAttribute(const Class* klass, const Class* attributeClass)
{
    if (klass == nullptr || attributeClass == nullptr)
        return false;
    for (const AttributeUse& attribute : klass->attributes)
        if (ClassHasParent(attribute.klass, attributeClass))
            return true;
    return false;
}

Class* GetClassElementClass(const Class* klass)
{
    return klass != nullptr ? klass->elementClass : nullptr;
}

int32_t GetClassRank(const Class* klass)
{
    return klass != nullptr ? klass->rank : 0;
}

Class* GetArrayClass(Class* elementClass, int32_t rank)
{
    if (elementClass == nullptr || rank < 1 || rank > 32)
        return nullptr;
    const CoreClasses& core = GetCoreClasses();
    if (elementClass == core.voidClass)
    {
        LogError("there are no arrays of System.Void");
        return nullptr;
    }
    // Held over both the search and the creation, so two threads asking for the same array get one
    // class and array classes can be compared by address.
    std::lock_guard<std::mutex> lock(gArrayClassMutex);
    for (const auto& entry : elementClass->arrayClasses)
        if (entry.first == rank)
            return entry.second;

    // Rank 1 gives "Int32[]"; rank 3 adds two commas and gives "Int32[,,]".
    std::string name = elementClass->name + "[";
    name.append(static_cast<size_t>(rank - 1), ',');
    name.push_back(']');
    // The null image sends the class to gRuntimeClasses. It reports the element's image from the
    // next line on, but is neither owned nor listed there.
    Class* array = CreateClass(nullptr, elementClass->nameSpace.c_str(), name.c_str(), false);
    array->image = elementClass->image;
    array->parent = core.array;
    array->flags = kClassPublic | kClassSealed | kClassSerializable;
    // Covers only the part before the elements, whose bytes depend on each array's length.
    array->instanceSize = kArrayDataOffset;
    array->instanceSizeSet = true;
    array->elementClass = elementClass;
    array->rank = rank;
    array->type.kind = rank == 1 ? kTypeSZArray : kTypeArray;
    array->byRefType.kind = array->type.kind;
    // Entered last, so that a later call finding it here gets a filled class.
    elementClass->arrayClasses.emplace_back(rank, array);
    return array;
}

// The result points into the underlying class itself and must not be freed.
const Type* GetEnumUnderlyingType(const Class* klass)
{
    if (klass == nullptr || !klass->isEnum || klass->enumUnderlying == nullptr)
        return nullptr;
    return &klass->enumUnderlying->type;
}

// A view of the class's own vector: adding a method can move the storage and leave an earlier span
// dangling.
std::span<Method* const> GetClassMethods(const Class* klass)
{
    if (klass == nullptr)
        return {};
    return std::span<Method* const>(klass->methods.data(), klass->methods.size());
}

std::span<Field* const> GetClassFields(const Class* klass)
{
    if (klass == nullptr)
        return {};
    return std::span<Field* const>(klass->fields.data(), klass->fields.size());
}

Field* FindField(const Class* klass, const char* name)
{
    if (klass == nullptr || name == nullptr)
        return nullptr;
    for (Field* field : klass->fields)
        if (field->name == name)
            return field;
    return nullptr;
}

// Parameter types are not compared, so among overloads with equal counts the first registered
// wins. The negative test comes before the cast, which would turn -1 into a huge count.
Method* FindMethod(const Class* klass, const char* name, int32_t parameterCount)
{
    if (klass == nullptr || name == nullptr)
        return nullptr;
    for (Method* method : klass->methods)
        if (method->name == name &&
            (parameterCount < 0 || static_cast<size_t>(parameterCount) == method->params.size()))
            return method;
    return nullptr;
}

void* GetClassStaticData(Class* klass)
{
    // Tested before the initialisation: a class without a static block does not run its static
    // constructor from here.
    if (klass == nullptr || klass->staticData == nullptr)
        return nullptr;
    EnsureClassInitialized(klass);
    return klass->staticData;
}
// Needs an exact match: with only 1 and 2 declared, the combined value 3 gives null. The text
// belongs to the class.
const char* GetEnumValueName(const Class* klass, int64_t value)
{
    if (klass == nullptr || !klass->isEnum)
        return nullptr;
    for (const auto& entry : klass->enumValues)
        if (entry.second == value)
            return entry.first.c_str();
    return nullptr;
}
} // namespace tollan
