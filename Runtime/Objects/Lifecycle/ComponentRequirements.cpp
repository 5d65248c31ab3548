// The component rule registry and its built-in rules.
#include "Runtime/Objects/Lifecycle/ComponentRequirements.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <map>
#include <utility>

#include "Runtime/Core/Containers/STLAllocator.h"
#include "Runtime/Core/Statics/RuntimeStatic.h"
#include "Runtime/Objects/Registry/ClassTable.h"
#include "Runtime/Objects/Registry/Object.h"

namespace
{
using ComponentRuleMap = std::map<ClassIDType, ComponentClassSet, std::less<ClassIDType>,
                                  stl_allocator<std::pair<const ClassIDType, ComponentClassSet>, kMemResource>>;

struct ComponentRuleTables
{
    ComponentRuleMap requirements;
    ComponentRuleMap conflicts;
    ComponentClassSet multiple{kMemResource};
    /// Set once the built-in rules are in; lives with the tables so that recreated tables are filled again.
    bool initialized = false;
};

RuntimeStatic<ComponentRuleTables> gComponentRules(kMemResource, "Objects", "ComponentRequirements");

/// Answer of the queries while the tables do not exist (before start-up, after clean-up).
const ComponentClassSet& EmptySet()
{
    static const ComponentClassSet empty{kMemResource};
    return empty;
}

ComponentClassSet& SetOf(ComponentRuleMap& map, ClassIDType classID)
{
    return map.try_emplace(classID, kMemResource).first->second;
}

/// Inserts `other` into the set of `classID` and into the set of each registered class derived from it.
void AddToClassAndDerived(ComponentRuleMap& map, ClassIDType classID, ClassIDType other)
{
    dynamic_array<ClassIDType> derived(kMemTempAlloc);
    Object::FindDerivedClassIDs(classID, derived, false);
    for (ClassIDType derivedID : derived)
        InsertIntoComponentClassSet(SetOf(map, derivedID), other);
    InsertIntoComponentClassSet(SetOf(map, classID), other);
}

void Require(std::initializer_list<ClassIDType> classIDs, ClassIDType required)
{
    for (ClassIDType classID : classIDs)
        AddComponentRequirement(classID, required);
}

void ConflictEach(std::initializer_list<ClassIDType> classIDs, std::initializer_list<ClassIDType> others)
{
    for (ClassIDType classID : classIDs)
    {
        for (ClassIDType other : others)
            AddComponentConflict(classID, other);
    }
}

void AllowMultiple(std::initializer_list<ClassIDType> classIDs)
{
    for (ClassIDType classID : classIDs)
        AddComponentAllowMultiple(classID);
}

/// The built-in rules. Only classes this engine registers are named; rules about other ClassIDs could never
/// apply to a component.
void RegisterBuiltinRules()
{
    constexpr ClassIDType kTransform = ClassIDOf("Transform");
    Require({25, 33, 12, 15, 198, 199, 20, 108}, kTransform); // renderers, mesh filter, particles, camera, light
    ConflictEach({33}, {102});                                // mesh filter and text mesh
    ConflictEach({102}, {33});
    Require({212}, kTransform);                               // sprite renderer
    ConflictEach({33, 23}, {212});                            // sprites draw without mesh filter or mesh renderer
    ConflictEach({212}, {33, 23});
    Require({54}, kTransform);                                // rigidbody
    ConflictEach({54, 56, 57}, {50, 53, 230});                // 3D physics against 2D physics
    Require({50, 53, 230}, kTransform);
    AllowMultiple({231, 232, 233});                           // 2D joints
    Require({230}, 50);                                       // 2D joints need a 2D rigidbody
    ConflictEach({50, 53, 230}, {54, 56, 57});
    Require({133, 82, 81}, kTransform);                       // GUI elements, audio source and listener
    Require({102}, kTransform);
    Require({102}, 23);                                       // text mesh draws through a mesh renderer
    Require({56}, kTransform);
    Require({57}, 54);                                        // joints need a rigidbody
    Require({124, 92}, 20);                                   // flare and GUI layers live on a camera
    Require({223}, 224);                                      // canvas needs a rect transform
    AllowMultiple({82, 114, 148, 65, 58, 61, 68, 60});        // audio sources, scripts, network views, colliders
}

/// The tables, filled with the built-in rules on the first call; null while they do not exist.
ComponentRuleTables* GetInitializedTables()
{
    ComponentRuleTables* tables = gComponentRules.Get();
    if (tables == nullptr || tables->initialized)
        return tables;
    tables->initialized = true;
    tables->requirements.clear();
    tables->conflicts.clear();
    tables->multiple.clear();
    RegisterBuiltinRules();
    return tables;
}
} // namespace

bool InsertIntoComponentClassSet(ComponentClassSet& set, ClassIDType classID)
{
    ClassIDType* position = std::lower_bound(set.begin(), set.end(), classID);
    if (position != set.end() && *position == classID)
        return true;
    size_t index = size_t(position - set.begin());
    if (!set.push_back(classID))
        return false;
    // Move the new value down to its place; the values after it shift up by one.
    for (size_t i = set.size() - 1; i > index; --i)
        set[i] = set[i - 1];
    set[index] = classID;
    return true;
}

bool ComponentClassSetContains(const ComponentClassSet& set, ClassIDType classID)
{
    return std::binary_search(set.begin(), set.end(), classID);
}

const ComponentClassSet& GetComponentRequirements(ClassIDType classID)
{
    ComponentRuleTables* tables = GetInitializedTables();
    return tables != nullptr ? SetOf(tables->requirements, classID) : EmptySet();
}

const ComponentClassSet& GetComponentConflicts(ClassIDType classID)
{
    ComponentRuleTables* tables = GetInitializedTables();
    return tables != nullptr ? SetOf(tables->conflicts, classID) : EmptySet();
}

bool DoesComponentAllowMultiple(ClassIDType classID)
{
    ComponentRuleTables* tables = GetInitializedTables();
    return tables != nullptr && ComponentClassSetContains(tables->multiple, classID);
}

void AddComponentRequirement(ClassIDType classID, ClassIDType required)
{
    ComponentRuleTables* tables = GetInitializedTables();
    if (tables != nullptr)
        AddToClassAndDerived(tables->requirements, classID, required);
}

void AddComponentConflict(ClassIDType classID, ClassIDType conflicting)
{
    ComponentRuleTables* tables = GetInitializedTables();
    if (tables == nullptr || classID == -1 || conflicting == -1)
        return;
    AddToClassAndDerived(tables->conflicts, classID, conflicting);
}

void AddComponentAllowMultiple(ClassIDType classID)
{
    ComponentRuleTables* tables = GetInitializedTables();
    if (tables != nullptr)
        InsertIntoComponentClassSet(tables->multiple, classID);
}
