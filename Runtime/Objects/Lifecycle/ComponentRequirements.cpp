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
    Require({ClassIDOf("Renderer"), ClassIDOf("MeshFilter"), ClassIDOf("ParticleAnimator"),
             ClassIDOf("EllipsoidParticleEmitter"), ClassIDOf("ParticleSystem"), ClassIDOf("ParticleSystemRenderer"),
             ClassIDOf("Camera"), ClassIDOf("Light")},
            ClassIDOf("Transform"));
    ConflictEach({ClassIDOf("MeshFilter")}, {ClassIDOf("TextMesh")});
    ConflictEach({ClassIDOf("TextMesh")}, {ClassIDOf("MeshFilter")});
    Require({ClassIDOf("SpriteRenderer")}, ClassIDOf("Transform"));
    // Sprites draw without mesh filter or mesh renderer.
    ConflictEach({ClassIDOf("MeshFilter"), ClassIDOf("MeshRenderer")}, {ClassIDOf("SpriteRenderer")});
    ConflictEach({ClassIDOf("SpriteRenderer")}, {ClassIDOf("MeshFilter"), ClassIDOf("MeshRenderer")});
    Require({ClassIDOf("Rigidbody")}, ClassIDOf("Transform"));
    // 3D physics against 2D physics.
    ConflictEach({ClassIDOf("Rigidbody"), ClassIDOf("Collider"), ClassIDOf("Joint")},
                 {ClassIDOf("Rigidbody2D"), ClassIDOf("Collider2D"), ClassIDOf("Joint2D")});
    Require({ClassIDOf("Rigidbody2D"), ClassIDOf("Collider2D"), ClassIDOf("Joint2D")}, ClassIDOf("Transform"));
    AllowMultiple({ClassIDOf("SpringJoint2D"), ClassIDOf("DistanceJoint2D"), ClassIDOf("HingeJoint2D")});
    // 2D joints need a 2D rigidbody.
    Require({ClassIDOf("Joint2D")}, ClassIDOf("Rigidbody2D"));
    ConflictEach({ClassIDOf("Rigidbody2D"), ClassIDOf("Collider2D"), ClassIDOf("Joint2D")},
                 {ClassIDOf("Rigidbody"), ClassIDOf("Collider"), ClassIDOf("Joint")});
    Require({ClassIDOf("GUIElement"), ClassIDOf("AudioSource"), ClassIDOf("AudioListener")}, ClassIDOf("Transform"));
    Require({ClassIDOf("TextMesh")}, ClassIDOf("Transform"));
    // A text mesh draws through a mesh renderer.
    Require({ClassIDOf("TextMesh")}, ClassIDOf("MeshRenderer"));
    Require({ClassIDOf("Collider")}, ClassIDOf("Transform"));
    // Joints need a rigidbody.
    Require({ClassIDOf("Joint")}, ClassIDOf("Rigidbody"));
    // Flare and GUI layers live on a camera.
    Require({ClassIDOf("FlareLayer"), ClassIDOf("GUILayer")}, ClassIDOf("Camera"));
    // A canvas needs a rect transform.
    Require({ClassIDOf("Canvas")}, ClassIDOf("RectTransform"));
    AllowMultiple({ClassIDOf("AudioSource"), ClassIDOf("MonoBehaviour"), ClassIDOf("NetworkView"),
                   ClassIDOf("BoxCollider"), ClassIDOf("CircleCollider2D"), ClassIDOf("BoxCollider2D"),
                   ClassIDOf("EdgeCollider2D"), ClassIDOf("PolygonCollider2D")});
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
