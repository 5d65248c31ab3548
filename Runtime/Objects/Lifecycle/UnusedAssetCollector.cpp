// The collector's marker: marking by instance ID, the per-class traversals and the mark loop.
#include "Runtime/Objects/Lifecycle/UnusedAssetCollector.h"

#include <atomic>

#include "Runtime/Core/Callbacks/EngineEventCallbacks.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Registry/ClassTable.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Objects/Scene/Component.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Objects/Services/ScriptingServices.h"

using Quarn::Component;
using Quarn::GameObject;
using Quarn::Transform;

namespace
{
/// Manager-context slots whose managers are roots: the global managers.
constexpr int32_t kRootManagerSlotCount = 23;
/// Transfer flags of the marker's reference walk: a collector scan that also reaches type-tree-only fields.
constexpr TransferInstructionFlags kMarkerTransferFlags = kGarbageCollectorScan | kBuildCurrentTypeTree;

/// Sets the marked bit of the ID's entry; the table index, or -1 when the ID is unknown or marked already.
int32_t MarkEntry(CollectorTable& table, InstanceID id)
{
    if (id == 0)
        return -1;
    auto found = table.mapping.find(id);
    if (found == table.mapping.end())
        return -1;
    CollectorEntry& entry = table.entries[size_t(found->second)];
    if (entry.IsMarked())
        return -1;
    // Marking before the references are followed ends cycles: when A refers to B and B back to A,
    // the second visit to A finds the bit set and stops.
    entry.bits |= CollectorEntry::kMarkedBit;
    // A leaf entry has just been marked and is kept, but it also answers -1 so that callers do not
    // queue it for traversal.
    return IsCollectorLeafClass(entry.GetClassID()) ? -1 : found->second;
}
} // namespace

// Compares exact ClassIDs, so a derived class is a leaf only when listed itself, as Texture2D is
// beside Texture. References held by a listed class are not followed; listing one that is the sole
// holder of another asset would get that asset deleted.
bool IsCollectorLeafClass(ClassIDType classID)
{
    switch (classID)
    {
    case ClassIDOf("Texture"):
    case ClassIDOf("Texture2D"):
    case ClassIDOf("Mesh"):
    case ClassIDOf("TagManager"):
    case ClassIDOf("RenderTexture"):
    case ClassIDOf("Cubemap"):
    case ClassIDOf("MonoScript"):
    case ClassIDOf("Texture3D"):
    case ClassIDOf("AssetBundle"):
    case ClassIDOf("ResourceManager"):
    case ClassIDOf("NetworkManager"):
    case ClassIDOf("PreloadData"):
        return true;
    default:
        return false;
    }
}

// Takes effect only before MarkObjects reads the size of the root list; an index appended later is
// marked but not traversed.
void MarkInstanceIDAsRoot(InstanceID id, CollectorTable& table)
{
    const int32_t index = MarkEntry(table, id);
    if (index >= 0)
        table.roots.push_back(index);
}

GenericSlowGarbageCollector::GenericSlowGarbageCollector(CollectorTable& table)
    : m_Table(table), m_Remapper(kMarkerTransferFlags, false)
{
    // Every entry is pushed at most once, when it is marked.
    m_Stack.reserve(table.entries.size());
    // From here on the remapper hands each reference it meets to GenerateInstanceID of this
    // marker, so the marker must stay at its address.
    m_Remapper.SetGenerateIDFunctor(this);
}

GenericSlowGarbageCollector::~GenericSlowGarbageCollector() = default;

// The remapping walk is used only for its visits: returning the same ID leaves the object's
// references unchanged.
InstanceID GenericSlowGarbageCollector::GenerateInstanceID(InstanceID id, TransferMetaFlags)
{
    MarkInstanceID(id);
    return id;
}

void GenericSlowGarbageCollector::MarkInstanceID(InstanceID id)
{
    const int32_t index = MarkEntry(m_Table, id);
    if (index >= 0)
        m_Stack.push_back(index);
}

// `userData` is the marker that MarkObjects passed to BeginLivenessScan. Objects are only marked
// and stacked here, and DrainStack traverses them later; an ID without a table entry, 0 included,
// is ignored.
void GenericSlowGarbageCollector::ReportManagedObjects(ScriptingObjectPtr* objects, int32_t count, void* userData)
{
    GenericSlowGarbageCollector* marker = static_cast<GenericSlowGarbageCollector*>(userData);
    for (int32_t i = 0; i < count; ++i)
        marker->MarkInstanceID(GetScriptingServices().GetInstanceIDFromWrapper(objects[i]));
}

// Traverse pushes what it newly marks onto the same stack, so a long chain of references lengthens
// the stack instead of nesting calls.
void GenericSlowGarbageCollector::DrainStack()
{
    while (!m_Stack.empty())
    {
        const int32_t index = m_Stack.back();
        m_Stack.pop_back();
        Traverse(index);
    }
}

void GenericSlowGarbageCollector::TraverseMonoBehaviourWithManagedReferences(const CollectorEntry& entry)
{
    ScriptingServices& scripting = GetScriptingServices();
    const Object& behaviour = *entry.object;
    // The script is marked ahead of the scan test, so it is kept even when no managed scan is
    // running.
    MarkInstanceID(scripting.GetBehaviourScriptInstanceID(behaviour));
    if (m_ManagedScan == nullptr)
        return;
    if (ScriptingObjectPtr instance = behaviour.GetScriptingWrapper())
        scripting.ScanFromRoot(instance, m_ManagedScan);
    const int32_t extraCount = scripting.GetExtraScriptReferenceCount(behaviour);
    for (int32_t i = 0; i < extraCount; ++i)
    {
        if (ScriptingObjectPtr reference = scripting.GetExtraScriptReference(behaviour, i))
            scripting.ScanFromRoot(reference, m_ManagedScan);
    }
}

void GenericSlowGarbageCollector::Traverse(int32_t index)
{
    const CollectorEntry entry = m_Table.entries[size_t(index)];
    Object* object = entry.object;
    // Such an object stays marked itself, but nothing is kept on its account.
    if (object->SkipsGarbageReferenceScan())
        return;

    switch (entry.GetClassID())
    {
    // Only persistent game objects and transforms arrive here, as FindRoots removed those of the
    // scene from the table.
    case GameObject::kClassID:
        if (GameObject* gameObject = dynamic_cast<GameObject*>(object))
        {
            for (const Quarn::ComponentPair& component : gameObject->GetComponentList())
            {
                if (component.component != nullptr)
                    MarkInstanceID(component.component->GetInstanceID());
            }
            return;
        }
        break;
    case Transform::kClassID:
        if (Transform* transform = dynamic_cast<Transform*>(object))
        {
            if (GameObject* gameObject = transform->GetGameObjectPtr())
                MarkInstanceID(gameObject->GetInstanceID());
            for (Transform* child : transform->GetChildren())
            {
                if (child != nullptr)
                    MarkInstanceID(child->GetInstanceID());
            }
            // Following the parent as well as the children keeps a hierarchy whole: reaching one
            // child marks its parent, and through the parent its siblings.
            if (Transform* parent = transform->GetParent())
                MarkInstanceID(parent->GetInstanceID());
            return;
        }
        break;
    case ClassIDOf("MonoBehaviour"):
        if (m_Table.includeManagedReferences)
        {
            if (Component* behaviour = dynamic_cast<Component*>(object))
            {
                // This path returns without the generic walk, so the game object has to be marked
                // here. A scene game object has no table entry, hence the test for persistence.
                if (entry.IsPersistent() && behaviour->GetGameObjectPtr() != nullptr)
                    MarkInstanceID(behaviour->GetGameObjectPtr()->GetInstanceID());
                TraverseMonoBehaviourWithManagedReferences(entry);
                return;
            }
        }
        break;
    default:
        break;
    }
    // Every other class, and objects whose class does not match their recorded ClassID: the generic walk
    // over the references the object serializes.
    object->TransferRemapReferences(m_Remapper);
}

void GenericSlowGarbageCollector::MarkObjects()
{
    const ManagerContext& context = GetManagerContext();
    for (int32_t slot = 0; slot < kRootManagerSlotCount; ++slot)
    {
        // Slots may be empty. A manager that FindRoots has already marked is not listed a second
        // time.
        if (Object* manager = context.managers[slot])
            MarkInstanceIDAsRoot(manager->GetInstanceID(), m_Table);
    }

    ScriptingServices& scripting = GetScriptingServices();
    if (m_Table.includeManagedReferences)
        m_ManagedScan = scripting.BeginLivenessScan(int32_t(m_Table.entries.size()), &ReportManagedObjects, this);

    // Handlers receive the marker and must add their roots during this call, since the root list
    // is counted below.
    GetEngineEventCallbacks().unusedAssetsMarking.Invoke(*this);

    if (m_ManagedScan != nullptr)
        scripting.ScanFromStatics(m_ManagedScan);

    // Roots are taken from the end of the list; the counter is shared so that several markers could work
    // on one list.
    std::atomic<int32_t> remaining(int32_t(m_Table.roots.size()));
    for (;;)
    {
        // fetch_sub returns the old value, so one less is the index claimed: three roots give 2,
        // 1, 0, and then -1 ends the loop.
        const int32_t position = remaining.fetch_sub(1, std::memory_order_seq_cst) - 1;
        if (position < 0)
        {
            // Matters when the root list is empty: whatever the handlers or the scan of statics
            // stacked has not been traversed yet.
            DrainStack();
            break;
        }
        Traverse(m_Table.roots[size_t(position)]);
        ++m_RootsProcessed;
        DrainStack();
    }

    // The scan ends only after the last drain, because traversing a script behaviour still uses
    // it.
    if (m_ManagedScan != nullptr)
    {
        scripting.EndLivenessScan(m_ManagedScan);
        m_ManagedScan = nullptr;
    }
}
