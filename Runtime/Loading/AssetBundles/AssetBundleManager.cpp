// AssetBundleManager: registration by name and scene, scene paths inside bundles and the preload lists.
#include "Runtime/Loading/AssetBundles/AssetBundleManager.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Statics/RuntimeStatic.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Runtime/Loading/AssetBundles/AssetBundleNames.h"
#include "Runtime/Objects/Registry/ClassTable.h"
#include "Runtime/Serialize/PersistentManager/PersistentManager.h"

namespace
{
// Keeps two indexes of raw bundle pointers behind one lock, a vector sorted by bundle name and a
// map from scene name to bundle. Registering fills both and unregistering empties them, so a
// bundle must be unregistered before it is destroyed. Lookups by name and scene path queries read
// the indexes. The preload collection follows dependency names through the name index from bundle
// to bundle, then returns the IDs it reached sorted for loading.
RuntimeStatic<AssetBundleManager> gManager(kMemManager, "AssetBundle", "AssetBundleManager",
                                           kRuntimeStaticCreateAtStartup, 1);

// Holds the sort keys of one object, read once up front so that the comparator never has to query
// the persistent manager.
struct PreloadSortRecord
{
    InstanceID instanceID;
    int32_t fileIndex;
    int64_t localFileID;
    int32_t scriptKey;
};

PreloadSortRecord MakeRecord(PersistentManager* persistent, InstanceID id)
{
    PreloadSortRecord record{id, 0, 0, 0};
    // With no persistent manager, or no file key for the ID, the zero keys stay, and such records
    // compare equal to each other.
    if (persistent == nullptr)
        return record;
    FileObjectKey key;
    if (persistent->InstanceIDToFileObjectKey(id, key))
    {
        record.fileIndex = key.serializedFileIndex;
        record.localFileID = key.localIdentifierInFile;
    }
    // The key -1 is below the default 0, which puts scripts ahead of all other objects.
    if (persistent->GetSerializedClassID(id) == ClassIDOf("MonoScript"))
        record.scriptKey = -1;
    return record;
}

// False without a persistent manager, so a scripts-only collection then comes out empty.
bool IsStoredScript(PersistentManager* persistent, InstanceID id)
{
    return persistent != nullptr && persistent->GetSerializedClassID(id) == ClassIDOf("MonoScript");
}

/// Sorts the records and writes their IDs into `ids`.
void SortInto(std::vector<PreloadSortRecord, stl_allocator<PreloadSortRecord, kMemTempAlloc>>& records,
              dynamic_array<InstanceID>& ids)
{
    // Orders by script key, then file, then position in the file: a script in file 5 precedes a
    // texture in file 1, and (file 2, ID 10) precedes (file 2, ID 30).
    std::sort(records.begin(), records.end(), [](const PreloadSortRecord& a, const PreloadSortRecord& b) {
        if (a.scriptKey != b.scriptKey)
            return a.scriptKey < b.scriptKey;
        if (a.fileIndex != b.fileIndex)
            return a.fileIndex < b.fileIndex;
        return a.localFileID < b.localFileID;
    });
    ids.clear();
    // The list is already cleared here, so a failed reservation hands back an empty one.
    if (!ids.reserve(records.size()))
        return;
    for (const PreloadSortRecord& record : records)
        ids.push_back(record.instanceID);
}
} // namespace

AssetBundleManager::AssetBundleManager() = default;
AssetBundleManager::~AssetBundleManager() = default;

// Dereferences the instance unchecked; callers that may run without one use GetPtr and test for
// null.
AssetBundleManager& AssetBundleManager::Get()
{
    return *gManager.Get();
}

AssetBundleManager* AssetBundleManager::GetPtr()
{
    return gManager.Get();
}

// Binary search by strcmp for the first entry not less than `name`. It returns either the match or
// the place where an insert keeps the vector sorted, so callers must compare the name themselves.
// m_Lock must be held.
std::vector<AssetBundleManager::NamedBundle, stl_allocator<AssetBundleManager::NamedBundle, kMemManager>>::iterator
AssetBundleManager::LowerBound(const char* name)
{
    return std::lower_bound(m_BundlesByName.begin(), m_BundlesByName.end(), name,
                            [](const NamedBundle& entry, const char* key) { return std::strcmp(entry.first.c_str(), key) < 0; });
}

// The caller holds m_Lock; null when no bundle has the name.
AssetBundle* AssetBundleManager::FindLocked(const char* name)
{
    auto it = LowerBound(name);
    return it != m_BundlesByName.end() && std::strcmp(it->first.c_str(), name) == 0 ? it->second : nullptr;
}

void AssetBundleManager::RegisterAssetBundle(AssetBundle* bundle)
{
    if (bundle == nullptr)
        return;
    AssetBundle::NameList scenes;
    bundle->GetSceneNames(scenes);
    AutoLock lock(m_Lock);
    if (!bundle->m_AssetBundleName.empty())
    {
        auto it = LowerBound(bundle->m_AssetBundleName.c_str());
        // A later bundle with the same name takes over the existing entry, so names stay unique in
        // the vector.
        if (it != m_BundlesByName.end() && it->first == bundle->m_AssetBundleName)
            it->second = bundle;
        else
            m_BundlesByName.insert(it, NamedBundle(bundle->m_AssetBundleName, bundle));
    }
    for (const LabelledString& scene : scenes)
    {
        // Unlike names, scenes stay with the first bundle registered: emplace leaves an existing
        // entry alone.
        if (!m_BundlesBySceneName.emplace(scene, bundle).second)
            WarningString(FormatString("Level '%s' is already registered with another AssetBundle", scene.c_str()));
    }
}

// Looks entries up by the bundle's current name and scenes, so these must not change between
// registering and unregistering.
void AssetBundleManager::UnregisterAssetBundle(AssetBundle* bundle)
{
    if (bundle == nullptr)
        return;
    AssetBundle::NameList scenes;
    bundle->GetSceneNames(scenes);
    AutoLock lock(m_Lock);
    if (!bundle->m_AssetBundleName.empty())
    {
        auto it = LowerBound(bundle->m_AssetBundleName.c_str());
        if (it != m_BundlesByName.end() && it->first == bundle->m_AssetBundleName)
            m_BundlesByName.erase(it);
    }
    for (const LabelledString& scene : scenes)
    {
        auto it = m_BundlesBySceneName.find(scene);
        // The scene may belong to another bundle that registered it first; that entry must
        // survive.
        if (it != m_BundlesBySceneName.end() && it->second == bundle)
            m_BundlesBySceneName.erase(it);
    }
}

AssetBundle* AssetBundleManager::FindAssetBundleByName(const char* name)
{
    if (name == nullptr)
        return nullptr;
    AutoLock lock(m_Lock);
    return FindLocked(name);
}

// Empty for a null or unregistered scene, or when the bundle has no archive with a known,
// non-empty directory. Scene "Level1" gives "BuildPlayer-Level1" under the mount path of the
// archive's first file.
LabelledString AssetBundleManager::GetScenePathInBundle(const char* sceneName)
{
    if (sceneName == nullptr)
        return LabelledString();
    AutoLock lock(m_Lock);
    auto it = m_BundlesBySceneName.find(LabelledString(sceneName));
    if (it == m_BundlesBySceneName.end())
        return LabelledString();
    const ArchiveStorageReader* archive = it->second->m_ArchiveStorage;
    if (archive == nullptr || !archive->IsDirectoryKnown() || archive->GetNodes().empty())
        return LabelledString();
    LabelledString file = "BuildPlayer-";
    file += sceneName;
    return JoinPath(GetArchiveMountPath(archive->GetNodes()[0].path.c_str()), file);
}

// Replaces `ids` with the sorted set of objects to preload. Without dependencies the given IDs are
// only filtered and sorted, duplicates included; otherwise the IDs reached through registered
// dependencies are added and each appears once.
void AssetBundleManager::CollectPreloadObjects(const AssetBundle::NameList& dependencies,
                                               dynamic_array<InstanceID>& ids, bool scriptsOnly)
{
    if (ids.empty())
        return;
    PersistentManager* persistent = GetPersistentManagerPtr();
    std::vector<PreloadSortRecord, stl_allocator<PreloadSortRecord, kMemTempAlloc>> records;
    if (dependencies.empty())
    {
        for (InstanceID id : ids)
            if (!scriptsOnly || IsStoredScript(persistent, id))
                records.push_back(MakeRecord(persistent, id));
        SortInto(records, ids);
        return;
    }

    // The walk of the dependency graph, with an explicit stack in place of recursion: each frame is a list
    // of IDs to visit under one dependency list, resumed where it left off.
    struct Frame
    {
        const AssetBundle::NameList* dependencies;
        dynamic_array<InstanceID> ids;
        size_t next;
    };
    // Serves as both the result and the guard that ends the walk when bundles depend on each other
    // in a cycle.
    std::set<InstanceID, std::less<InstanceID>, stl_allocator<InstanceID, kMemTempAlloc>> visited;
    std::vector<Frame, stl_allocator<Frame, kMemTempAlloc>> stack;
    // Held for the whole walk, because the frames point into the dependency lists of registered
    // bundles.
    AutoLock lock(m_Lock);
    stack.push_back(Frame{&dependencies, dynamic_array<InstanceID>(kMemTempAlloc), 0});
    stack.back().ids.assign(ids.begin(), ids.end());
    while (!stack.empty())
    {
        Frame& frame = stack.back();
        if (frame.next >= frame.ids.size())
        {
            stack.pop_back();
            continue;
        }
        const InstanceID id = frame.ids[frame.next++];
        // An ID is expanded only once, under the dependency list where it is first met.
        if (!visited.insert(id).second)
            continue;
        const AssetBundle::NameList* names = frame.dependencies;
        // The first registered dependency that lists the ID wins. Starting from ID 10 with
        // dependencies "a" and "b", where only "b" lists it with entries 10 and 20, a frame with
        // both is pushed: 10 is skipped as visited, and 20 is looked up in the dependencies of
        // "b".
        for (const LabelledString& name : *names)
        {
            AssetBundle* bundle = FindLocked(name.c_str());
            if (bundle == nullptr)
                continue;
            dynamic_array<InstanceID> found(kMemTempAlloc);
            if (!bundle->CollectPreloadEntriesOfAsset(id, found))
                continue;
            // `frame` may move when the stack grows.
            stack.push_back(Frame{&bundle->m_Dependencies, std::move(found), 0});
            break;
        }
    }
    // Scripts are filtered only now, since a script may be reachable only through an object that
    // is not one.
    for (InstanceID id : visited)
        if (!scriptsOnly || IsStoredScript(persistent, id))
            records.push_back(MakeRecord(persistent, id));
    SortInto(records, ids);
}

// Bundles without a name are not counted.
size_t AssetBundleManager::GetNamedBundleCount()
{
    AutoLock lock(m_Lock);
    return m_BundlesByName.size();
}

// A scene claimed by several bundles counts once.
size_t AssetBundleManager::GetSceneCount()
{
    AutoLock lock(m_Lock);
    return m_BundlesBySceneName.size();
}
