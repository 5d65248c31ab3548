// The class registry: registration records, registered classes, the derivation matrix, class look-ups
// and object production by ClassID.
#include "Runtime/Objects/Registry/ClassRegistry.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string_view>

#include "Runtime/Core/Containers/STLAllocator.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Statics/RuntimeStatic.h"
#include "Runtime/Objects/Registry/InstanceIDMap.h"

namespace
{
/// Byte-wise ordering of class names; accepts C strings and string views alike.
struct ClassNameLess
{
    using is_transparent = void;
    // Compares the characters, not the pointers, so equal names at different addresses are the
    // same key. Being transparent, it lets find take a string_view that has no terminating zero.
    bool operator()(std::string_view a, std::string_view b) const { return a < b; }
};

using ClassMap =
    std::map<ClassIDType, ClassInfo, std::less<ClassIDType>, stl_allocator<std::pair<const ClassIDType, ClassInfo>, kMemBaseObject>>;
using ClassNameMap =
    std::map<const char*, ClassIDType, ClassNameLess, stl_allocator<std::pair<const char* const, ClassIDType>, kMemBaseObject>>;

constexpr uint32_t kDerivationBitCount = uint32_t(kClassIDSlotCount) * uint32_t(kClassIDSlotCount);
// Rounds up to whole 32-bit words: 33 bits would need (33 + 31) / 32 = 2 words.
constexpr uint32_t kDerivationWordCount = (kDerivationBitCount + 31) / 32;

/// Read by IsDerivedFromClassID from any thread; set when the matrix is built, cleared with the registry.
const uint32_t* gDerivationBits = nullptr;

// Everything the registry owns. The name keys are the pointers given to RegisterClass, not copies,
// so those strings must outlive this object.
struct ClassRegistryState
{
    // Map nodes don't move when others are inserted, which keeps ClassInfo::base and the pointers
    // returned by FindClassInfo valid while more classes register.
    ClassMap classes;
    ClassNameMap names;
    dynamic_array<uint32_t> derivation{kMemBaseObject};

    // The destructor body runs before the members are destroyed, so the global pointer is cleared
    // before the words it points to are freed.
    ~ClassRegistryState() { gDerivationBits = nullptr; }
};

RuntimeStatic<ClassRegistryState> gRegistry(kMemBaseObject, "Objects", "ClassRegistry");

using RecordArray = dynamic_array<ClassRegistrationRecord>;
/// Created by the first AddClassRegistrationCallback, freed after the clean-up callbacks.
RecordArray* gRecords = nullptr;

void FormatError(const char* format, int value)
{
    char message[160];
    std::snprintf(message, sizeof(message), format, value);
    ErrorString(message);
}

// Walks up the base chain. A class counts as derived from itself, and a null info gives false.
bool DerivesFrom(const ClassInfo* info, ClassIDType baseClassID)
{
    for (; info != nullptr; info = info->base)
    {
        if (info->classID == baseClassID)
            return true;
    }
    return false;
}

// Precomputes DerivesFrom for every pair of registered classes whose IDs fit the slot range, so
// that IsDerivedFromClassID is a single bit test. Classes registered afterwards are missing from
// the matrix until it is built again.
void BuildDerivationMatrix(ClassRegistryState& registry)
{
    dynamic_array<uint32_t>& words = registry.derivation;
    if (!words.resize_uninitialized(kDerivationWordCount))
        return;
    // The resize leaves the words uninitialized, and the loops below skip unregistered IDs, so
    // their bits would otherwise hold garbage.
    std::memset(words.data(), 0, kDerivationWordCount * sizeof(uint32_t));

    const ClassInfo* slots[kClassIDSlotCount] = {};
    for (const auto& entry : registry.classes)
    {
        if (entry.first >= 0 && entry.first < kClassIDSlotCount)
            slots[entry.first] = &entry.second;
    }
    for (int32_t derived = 0; derived < kClassIDSlotCount; ++derived)
    {
        if (slots[derived] == nullptr)
            continue;
        for (int32_t base = 0; base < kClassIDSlotCount; ++base)
        {
            if (slots[base] == nullptr)
                continue;
            // One row per derived class, one column per base. Bit 70 lies in word 70 >> 5 = 2 at
            // position 70 & 31 = 6. IsDerivedFromClassID must use the same formula.
            uint32_t bit = uint32_t(derived) * uint32_t(kClassIDSlotCount) + uint32_t(base);
            if (DerivesFrom(slots[derived], base))
                words[bit >> 5] |= 1u << (bit & 31);
            else
                words[bit >> 5] &= ~(1u << (bit & 31));
        }
    }
    gDerivationBits = words.data();
}

/// Calls one function of every record, ascending; the pointer is read before each call.
void CallRecords(ClassCallback ClassRegistrationRecord::*field)
{
    // The array pointer and size are tested again on each pass because a callback may add records
    // and so move or grow the array.
    for (size_t i = 0; gRecords != nullptr && i < gRecords->size(); ++i)
    {
        ClassCallback callback = (*gRecords)[i].*field;
        if (callback != nullptr)
            callback();
    }
}
} // namespace

// The array is indexed by ClassID, so callbacks later run in ascending ID order whatever the order
// of the calls here. On a duplicate ID the error is logged and the new callbacks replace the old
// ones.
void AddClassRegistrationCallback(ClassIDType classID, ClassCallback registerClass, ClassCallback initialize,
                                  ClassCallback afterGraphics, ClassCallback cleanup)
{
    if (classID < 0 || classID > ObjectFlags::kMaxClassID)
    {
        FormatError("ClassID: %d is out of range and cannot be registered", classID);
        return;
    }
    if (gRecords == nullptr)
    {
        // The array object is allocated under kMemBaseObject, the label CallClassCleanupCallbacks
        // deletes it with; kMemPermanent is for its elements.
        gRecords = QUARN_NEW(RecordArray, kMemBaseObject)(kMemPermanent);
        if (gRecords == nullptr)
            return;
    }
    size_t oldSize = gRecords->size();
    if (oldSize < size_t(classID) + 1)
    {
        if (!gRecords->resize_uninitialized(size_t(classID) + 1))
            return;
        // Zeroed slots mark IDs without a class. If ID 4 comes first, the size goes from 0 to 5
        // and slots 0 to 3 stay empty, which CallRecords skips.
        std::memset(static_cast<void*>(gRecords->data() + oldSize), 0,
                    (gRecords->size() - oldSize) * sizeof(ClassRegistrationRecord));
    }
    ClassRegistrationRecord& record = (*gRecords)[classID];
    if (record.registerClass != nullptr || record.initialize != nullptr || record.afterGraphics != nullptr ||
        record.cleanup != nullptr)
        FormatError("ClassID: %d is already registered. ClassID's have to be unique", classID);
    record.registerClass = registerClass;
    record.initialize = initialize;
    record.afterGraphics = afterGraphics;
    record.cleanup = cleanup;
}

// An unused ID below the array size yields a record with null callbacks, not nullptr. The pointer
// is into the array, so it may dangle once a higher ID is added, and does after clean-up.
const ClassRegistrationRecord* GetClassRegistrationRecord(ClassIDType classID)
{
    if (gRecords == nullptr || classID < 0 || size_t(classID) >= gRecords->size())
        return nullptr;
    return &(*gRecords)[classID];
}

void Object::RegisterClass(ClassIDType classID, ClassIDType baseClassID, const char* name, int32_t size,
                           ObjectFactory factory, bool isAbstract)
{
    ClassRegistryState* registry = gRegistry.Get();
    if (registry == nullptr)
    {
        FormatError("Class %d cannot be registered before the class registry exists", classID);
        return;
    }
    if (name == nullptr || classID < 0 || classID > ObjectFlags::kMaxClassID)
    {
        FormatError("Class %d cannot be registered: invalid ClassID or name", classID);
        return;
    }
    // Repeats are normal: RegisterClassInfo registers a missing base early, and that base's own
    // record callback then arrives here a second time.
    if (registry->classes.find(classID) != registry->classes.end())
        return;
    // The base is looked up now and kept as a pointer, so it must already be registered. A root
    // passes -1, finds nothing and gets a null base.
    ClassInfo info{FindClassInfo(baseClassID), factory, classID, name, size, isAbstract};
    registry->classes.emplace(classID, info);
    registry->names.emplace(name, classID);
}

// The matrix is built after all callbacks have run, since it needs the complete set of classes.
void Object::InitializeAllClasses()
{
    CallRecords(&ClassRegistrationRecord::registerClass);
    if (ClassRegistryState* registry = gRegistry.Get())
        BuildDerivationMatrix(*registry);
}

void Object::CallClassInitializeCallbacks()
{
    CallRecords(&ClassRegistrationRecord::initialize);
}

void Object::CallClassGraphicsCallbacks()
{
    CallRecords(&ClassRegistrationRecord::afterGraphics);
}

void Object::CallClassCleanupCallbacks()
{
    CallRecords(&ClassRegistrationRecord::cleanup);
    QuarnDelete(gRecords, kMemBaseObject);
    // Reset so that CallRecords does nothing afterwards and a later registration starts a new
    // array. The class map isn't touched here.
    gRecords = nullptr;
}

const ClassInfo* Object::FindClassInfo(ClassIDType classID)
{
    ClassRegistryState* registry = gRegistry.Get();
    if (registry == nullptr)
        return nullptr;
    auto found = registry->classes.find(classID);
    return found != registry->classes.end() ? &found->second : nullptr;
}

const char* Object::ClassIDToClassName(ClassIDType classID)
{
    const ClassInfo* info = FindClassInfo(classID);
    return info != nullptr ? info->name : "";
}

ClassIDType Object::ClassNameToClassID(std::string_view name)
{
    ClassRegistryState* registry = gRegistry.Get();
    if (registry == nullptr)
        return -1;
    auto found = registry->names.find(name);
    return found != registry->names.end() ? found->second : -1;
}

ClassIDType Object::ClassNameToClassID(const char* name)
{
    return name != nullptr ? ClassNameToClassID(std::string_view(name)) : -1;
}

const char* Object::GetClassName(const Object* object)
{
    return object != nullptr ? ClassIDToClassName(object->GetClassID()) : "";
}

// Returns 0 both for an unknown class and for one without a base, so the result alone can't tell
// them apart.
ClassIDType Object::GetSuperClassID(ClassIDType classID)
{
    const ClassInfo* info = FindClassInfo(classID);
    return info != nullptr && info->base != nullptr ? info->base->classID : 0;
}

// Gives false before the matrix is built, after the registry is destroyed, and for IDs outside the
// slot range or not registered.
bool IsDerivedFromClassID(ClassIDType derived, ClassIDType base)
{
    const uint32_t* bits = gDerivationBits;
    if (bits == nullptr || derived < 0 || base < 0 || derived >= kClassIDSlotCount || base >= kClassIDSlotCount)
        return false;
    uint32_t bit = uint32_t(derived) * uint32_t(kClassIDSlotCount) + uint32_t(base);
    return ((bits[bit >> 5] >> (bit & 31)) & 1u) != 0;
}

// Appends to `result` without clearing it, in ascending ClassID order, the base itself included.
// It walks the base chains instead of the matrix, so it also works before the matrix exists.
void Object::FindDerivedClassIDs(ClassIDType baseClassID, dynamic_array<ClassIDType>& result, bool excludeAbstract)
{
    ClassRegistryState* registry = gRegistry.Get();
    if (registry == nullptr)
        return;
    for (const auto& entry : registry->classes)
    {
        const ClassInfo& info = entry.second;
        if (excludeAbstract && info.isAbstract)
            continue;
        if (DerivesFrom(&info, baseClassID))
            result.push_back(info.classID);
    }
}

// Creates an object through its class's factory, then gives it an instance ID. An unknown or
// abstract class yields null. A nonzero instanceID is used as given; 0 asks for a new one.
Object* Object::Produce(ClassIDType classID, InstanceID instanceID, MemoryLabel label, ObjectCreationMode mode)
{
    if (mode != kCreateObjectDefault && mode != kCreateObjectUnmapped && mode != kCreateObjectLockHeld)
    {
        FormatError("Object::Produce: unknown creation mode %d", mode);
        return nullptr;
    }
    const ClassInfo* info = FindClassInfo(classID);
    if (info == nullptr || info->factory == nullptr)
        return nullptr;
    Object* object = info->factory(label, mode);
    if (object == nullptr)
        return nullptr;

    if (instanceID != 0)
    {
        object->m_InstanceID = instanceID;
        object->m_Flags = ObjectFlags::WithClassID(object->m_Flags, object->GetDynamicClassID());
        // Stays true for kCreateObjectUnmapped, which skips both inserts: the object is returned
        // with its ID but isn't in the map.
        bool entered = true;
        if (mode == kCreateObjectDefault)
            entered = InsertIntoInstanceIDMapLocking(object);
        else if (mode == kCreateObjectLockHeld)
            entered = InsertIntoInstanceIDMap(object);
        if (!entered)
        {
            // An object the registry cannot hold would be lost; give the memory back instead.
            object->m_InstanceID = 0;
            DestroyDetached(object);
            return nullptr;
        }
        return object;
    }

    // The caller already holds the map lock, so the ID is drawn and entered here with the
    // non-locking insert.
    if (mode == kCreateObjectLockHeld)
    {
        object->m_InstanceID = NextRuntimeInstanceID();
        object->m_Flags = ObjectFlags::WithClassID(object->m_Flags, object->GetDynamicClassID());
        InsertIntoInstanceIDMap(object);
        return object;
    }
    // Reached with ID 0 in the default and the unmapped mode alike; the two differ only when an ID
    // is given.
    return AssignNewInstanceID(object);
}
