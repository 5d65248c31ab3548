// ResourceManager: its transfer, path lookups and the dependency preload.
#include "Runtime/Loading/Resources/ResourceManager.h"

#include <algorithm>
#include <set>

#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Registry/ClassTable.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Serialize/PersistentManager/PersistentManager.h"

namespace
{
// A live object answers for itself; otherwise the persistent manager is asked for the stored class
// ID. This lets the script pass classify a dependency before resolving it. Without a persistent
// manager the answer is -1.
ClassIDType StoredOrLiveClassID(InstanceID id)
{
    if (Object* object = Object::FindInstanceIDInMap(id))
        return object->GetClassID();
    PersistentManager* persistent = GetPersistentManagerPtr();
    return persistent != nullptr ? persistent->GetSerializedClassID(id) : -1;
}
} // namespace

template <class TransferFunction> void ResourceManager::Dependency::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Object, "m_Object");
    transfer.Transfer(m_Dependencies, "m_Dependencies");
}

ResourceManager::ResourceManager(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
}

ResourceManager::~ResourceManager() = default;

template <class TransferFunction> void ResourceManager::Transfer(TransferFunction& transfer)
{
    GlobalGameManager::Transfer(transfer);
    transfer.Transfer(m_Container, "m_Container");
    transfer.Transfer(m_DependentAssets, "m_DependentAssets");
    // Only a read can bring in entries in an arbitrary order, and FindDependency's binary search
    // needs them sorted.
    if constexpr (TransferFunction::kIsReading)
        SortDependentAssets();
}

QUARN_DEFINE_OBJECT_TRANSFERS(ResourceManager)

void ResourceManager::SortDependentAssets()
{
    // Stable, so entries with equal IDs keep their order and FindDependency returns the first of
    // them.
    std::stable_sort(m_DependentAssets.begin(), m_DependentAssets.end(), [](const Dependency& a, const Dependency& b) {
        return a.m_Object.GetInstanceID() < b.m_Object.GetInstanceID();
    });
}

ResourceManager::Range ResourceManager::GetPathRange(const char* path) const
{
    // A null path is looked up as the empty string. Only the query is lowered ("UI/Icon" becomes
    // "ui/icon"), so a stored key is found only if it contains no A-Z.
    LabelledString lowered = path != nullptr ? path : "";
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return m_Container.equal_range(lowered);
}

const ResourceManager::Dependency* ResourceManager::FindDependency(InstanceID id) const
{
    auto it = std::lower_bound(m_DependentAssets.begin(), m_DependentAssets.end(), id,
                               [](const Dependency& entry, InstanceID key) { return entry.m_Object.GetInstanceID() < key; });
    // lower_bound gives the first entry not below the ID: with 10, 20, 30 a search for 25 lands on
    // 30 and is rejected here. The pointer refers into m_DependentAssets and lasts only while that
    // list is unchanged.
    return it != m_DependentAssets.end() && it->m_Object.GetInstanceID() == id ? &*it : nullptr;
}

void ResourceManager::PreloadDependencies(InstanceID id)
{
    VisitDependencies(id, true);
    VisitDependencies(id, false);
}

void ResourceManager::VisitDependencies(InstanceID id, bool scriptsOnly)
{
    // Depth first with an explicit stack, so that a long chain of dependencies cannot exhaust the native
    // stack; each object is visited once, which ends cycles.
    struct Frame
    {
        const Dependency* entry;
        size_t next;
    };
    std::set<InstanceID, std::less<InstanceID>, stl_allocator<InstanceID, kMemTempAlloc>> visited;
    std::vector<Frame, stl_allocator<Frame, kMemTempAlloc>> stack;
    auto enter = [&](InstanceID target) {
        if (visited.count(target) != 0)
            return;
        const Dependency* entry = FindDependency(target);
        // An ID without its own entry has nothing to walk, so it is neither pushed nor recorded as
        // visited.
        if (entry == nullptr)
            return;
        visited.insert(target);
        stack.push_back(Frame{entry, 0});
    };
    enter(id);
    while (!stack.empty())
    {
        Frame& frame = stack.back();
        if (frame.next >= frame.entry->m_Dependencies.size())
        {
            stack.pop_back();
            continue;
        }
        // The dependency is copied and the index advanced before enter runs, because its push_back
        // may reallocate the stack and invalidate frame.
        const PPtr<Object> dependency = frame.entry->m_Dependencies[frame.next++];
        // The script pass skips only the resolving, not the descent. If A lists M and script S,
        // and M lists script T, the first pass resolves T, S and the second M, T, S.
        if (!scriptsOnly || StoredOrLiveClassID(dependency.GetInstanceID()) == ClassIDOf("MonoScript"))
            ResolvePersistentReference(dependency.GetInstanceID());
        enter(dependency.GetInstanceID());
    }
}

ResourceManager* GetResourceManager()
{
    Object* manager = GetManagerPtrBySlot(kResourceManagerSlot);
    // The slot holds a plain Object, so the class is checked before the static cast.
    if (manager == nullptr || !IsDerivedFromClassID(manager->GetClassID(), ResourceManager::kClassID))
        return nullptr;
    return static_cast<ResourceManager*>(manager);
}

QUARN_REGISTER_CLASS(ResourceManager, ResourceManager, nullptr, nullptr, nullptr)
