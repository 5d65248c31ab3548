// ScriptingManager: the class table and class-ID pairs built from the registered native classes, the
// registry of script caches, and the manager's place in the manager context.
#include "Runtime/Scripting/Core/ScriptingManager.h"

#include <algorithm>

#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Registry/ClassTable.h"
#include "Runtime/Scripting/Core/MonoScriptCache.h"
#include "Runtime/Scripting/Core/ScriptingClassLookup.h"
#include "Runtime/Scripting/Core/ScriptingClassQueries.h"
#include "Runtime/Scripting/Core/ScriptingObjects.h"

namespace
{
/// Class ID of the concrete manager (MonoManager), the only class that lives in the slot.
} // namespace

// Keeps two maps between native class IDs and managed classes, and a registry of script caches.
// MapNativeClassesToScriptingClasses fills both maps: a table indexed by class ID for the forward
// lookup, and pairs sorted by class for the binary search back. Lookups in the maps take no lock,
// while the cache methods share one registry mutex. The constructor puts the manager in its
// context slot, where GetScriptingManagerPtr finds it, and the destructor takes it out again.
ScriptingManager::ScriptingManager(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_ClassTable(kMemScriptManager), m_ClassIDPairs(kMemScriptManager)
{
    SetManagerInSlot(kMonoManagerSlot, this);
}

ScriptingManager::~ScriptingManager()
{
    // The registry's reference of a cache is the one its creation made; every cache keeps it until its last
    // holder releases it (MonoScriptCache::Release), so forgetting the registrations is enough here.
    AutoLock lock(GetScriptCacheRegistryMutex());
    m_ScriptCaches.clear();
    RemoveManagerFromAllSlots(this);
}

ScriptingClassPtr ScriptingManager::ClassForClassID(ClassIDType classID) const
{
    // A table built for IDs up to 114 has 115 entries: 114 is answered, 115 gives null.
    // Unregistered IDs inside the range give null too, since their entries stay empty.
    if (classID < 0 || size_t(classID) >= m_ClassTable.size())
        return nullptr;
    return m_ClassTable[size_t(classID)];
}

ClassIDType ScriptingManager::GetClassIDForScriptingClass(ScriptingClassPtr klass) const
{
    const ScriptingClassIDPair* begin = m_ClassIDPairs.begin();
    const ScriptingClassIDPair* end = m_ClassIDPairs.end();
    // The binary search needs the pairs sorted by class with the same std::less order that the map
    // build uses.
    const ScriptingClassIDPair* found = std::lower_bound(
        begin, end, klass, [](const ScriptingClassIDPair& pair, ScriptingClassPtr key) { return std::less<>()(pair.klass, key); });
    // lower_bound yields the first pair not less than the key, which may belong to another class,
    // hence the equality test.
    if (found == end || found->klass != klass || klass == nullptr)
        return -1;
    return found->classID;
}

ScriptingObjectPtr ScriptingManager::CreateScriptingObject(ScriptingClassPtr klass) const
{
    return klass != nullptr ? NewScriptingObject(klass) : nullptr;
}

void ScriptingManager::AddClassIDPair(ClassIDType classID, ScriptingClassPtr klass)
{
    if (klass != nullptr)
        m_ClassIDPairs.push_back(ScriptingClassIDPair{klass, classID});
}

ScriptingClassPtr ScriptingManager::CandidateForClassID(ClassIDType classID, ScriptingClassPtr engineObject)
{
    ScriptingClassPtr candidate = FindScriptingEngineClass(Object::ClassIDToClassName(classID));
    // A matching name is not enough: a managed class that does not derive from the engine's object
    // class is turned down, so the caller goes on to the base classes.
    return candidate != nullptr && IsScriptingClassSubclassOf(candidate, engineObject) ? candidate : nullptr;
}

void ScriptingManager::MapNativeClassesToScriptingClasses()
{
    dynamic_array<ClassIDType> classIDs(kMemTempAlloc);
    Object::FindDerivedClassIDs(Object::kClassID, classIDs, false);
    // The table is indexed directly by ID, so its size follows the largest ID and not the number
    // of classes: IDs 1, 4 and 114 need 115 entries.
    ClassIDType largest = 0;
    for (ClassIDType classID : classIDs)
        largest = std::max(largest, classID);

    m_ClassTable.clear();
    if (!m_ClassTable.resize_uninitialized(size_t(largest) + 1))
        return;
    // The resize leaves the entries uninitialized; without the fill, gaps between IDs would hand
    // out garbage pointers.
    std::fill(m_ClassTable.begin(), m_ClassTable.end(), nullptr);
    m_ClassIDPairs.clear();

    ScriptingClassPtr engineObject = FindScriptingClass("QuarnEngine.dll", "QuarnEngine", "Object");
    for (ClassIDType classID : classIDs)
    {
        ScriptingClassPtr own = CandidateForClassID(classID, engineObject);
        ScriptingClassPtr mapped = own;
        // A class without a managed class of its own stands for its nearest base that has one; the walk
        // ends at the root (base ID 0).
        for (ClassIDType base = Object::GetSuperClassID(classID); mapped == nullptr && base != 0;
             base = Object::GetSuperClassID(base))
            mapped = CandidateForClassID(base, engineObject);
        m_ClassTable[size_t(classID)] = mapped;
        // Only a class's own match becomes a pair. If class 20 borrows the managed class of its
        // base 8, the table answers for both IDs, but the way back from that managed class gives
        // 8.
        if (own != nullptr)
            AddClassIDPair(classID, own);
    }

    // The pseudo IDs go into the pairs alone, so they can be found from a managed class, while
    // this build sets no table entry for them.
    AddClassIDPair(kCollisionPseudoClassID, FindScriptingEngineClass("Collision"));
    AddClassIDPair(kCollision2DPseudoClassID, FindScriptingEngineClass("Collision2D"));
    AddClassIDPair(kBooleanPseudoClassID, m_CoreClasses.boolean);
    AddClassIDPair(kInt32PseudoClassID, m_CoreClasses.int32);
    AddClassIDPair(kSinglePseudoClassID, m_CoreClasses.floatSingle);

    // Sorted by class; of the pairs of one class the one appended first stays.
    std::stable_sort(m_ClassIDPairs.begin(), m_ClassIDPairs.end(),
                     [](const ScriptingClassIDPair& a, const ScriptingClassIDPair& b) { return std::less<>()(a.klass, b.klass); });
    // unique drops only neighbouring duplicates, so it relies on the sort. As the sort is stable,
    // pairs (K, 4) and (K, 9) appended in that order leave (K, 4).
    ScriptingClassIDPair* last = std::unique(m_ClassIDPairs.begin(), m_ClassIDPairs.end(),
                                             [](const ScriptingClassIDPair& a, const ScriptingClassIDPair& b) {
                                                 return a.klass == b.klass;
                                             });
    m_ClassIDPairs.resize_uninitialized(size_t(last - m_ClassIDPairs.begin()));
}

MonoScriptCache* ScriptingManager::FindScriptCache(uint32_t hash, const char* identifier) const
{
    AutoLock lock(GetScriptCacheRegistryMutex());
    // The hash only narrows the search; the identifier text decides, because different identifiers
    // can share a hash. The cache found is returned without an added reference.
    const auto range = m_ScriptCaches.equal_range(hash);
    for (auto it = range.first; it != range.second; ++it)
    {
        if (identifier != nullptr && it->second->classIdentifier == identifier)
            return it->second;
    }
    return nullptr;
}

void ScriptingManager::RegisterScriptCache(MonoScriptCache* cache)
{
    if (cache == nullptr)
        return;
    AutoLock lock(GetScriptCacheRegistryMutex());
    // FindScriptCache locks the same mutex again, so that mutex must be re-entrant. Holding it
    // across search and insertion stops two threads from both registering a cache for one
    // identifier.
    if (FindScriptCache(cache->classIdentifierHash, cache->classIdentifier.c_str()) == nullptr)
        m_ScriptCaches.emplace(cache->classIdentifierHash, cache);
}

bool ScriptingManager::UnregisterScriptCache(const MonoScriptCache* cache)
{
    if (cache == nullptr)
        return false;
    AutoLock lock(GetScriptCacheRegistryMutex());
    const auto range = m_ScriptCaches.equal_range(cache->classIdentifierHash);
    for (auto it = range.first; it != range.second; ++it)
    {
        // Compared by address, so another cache with an equal identifier keeps its registration.
        // The reference count is left alone; dropping the reference is up to the caller.
        if (it->second == cache)
        {
            m_ScriptCaches.erase(it);
            return true;
        }
    }
    return false;
}

void ScriptingManager::ReleaseScriptCache(MonoScriptCache* cache)
{
    if (cache == nullptr)
        return;
    AutoLock lock(GetScriptCacheRegistryMutex());
    // The count is tested first, so a cache with a count of 2 stays registered. With a count of 1
    // it is unregistered, and only a cache that really was registered goes on to lose the
    // registry's reference.
    if (cache->refCount.load() > 1 || !UnregisterScriptCache(cache))
        return;
    cache->Release();
}

size_t ScriptingManager::GetScriptCacheCount() const
{
    AutoLock lock(GetScriptCacheRegistryMutex());
    return m_ScriptCaches.size();
}

ScriptingManager& GetScriptingManager()
{
    return *GetScriptingManagerPtr();
}

ScriptingManager* GetScriptingManagerPtr()
{
    Object* manager = GetManagerContext().managers[kMonoManagerSlot];
    // The static_cast below checks nothing itself, so the class ID has to be tested before it.
    if (manager == nullptr || !IsDerivedFromClassID(manager->GetDynamicClassID(), ClassIDOf("MonoManager")))
        return nullptr;
    return static_cast<ScriptingManager*>(manager);
}
