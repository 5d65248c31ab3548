// AssetBundleManager: the registry of loaded bundles by bundle name and by the names of the scenes they
// stream, and the ordered list of objects to load before an asset or a scene across bundle dependencies.
#pragma once

#include <map>
#include <utility>
#include <vector>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/STLAllocator.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Loading/AssetBundles/AssetBundle.h"

/// Holds plain pointers; owns no bundle. Registration runs on the main thread; preload lists are also
/// asked for on the loading thread, so every operation takes the manager's lock.
class AssetBundleManager
{
public:
    AssetBundleManager();
    ~AssetBundleManager();
    AssetBundleManager(const AssetBundleManager&) = delete;
    AssetBundleManager& operator=(const AssetBundleManager&) = delete;

    /// The process's manager (a runtime static); GetPtr is null outside the runtime statics' lifetime.
    static AssetBundleManager& Get();
    static AssetBundleManager* GetPtr();

    /// Under its bundle name (replacing an earlier bundle of that name) and its scenes (a scene registered
    /// by another bundle stays with it, with a warning).
    void RegisterAssetBundle(AssetBundle* bundle);
    /// Removes its name (whichever bundle it names) and the scenes that name this bundle.
    void UnregisterAssetBundle(AssetBundle* bundle);
    AssetBundle* FindAssetBundleByName(const char* name);
    /// The path of the scene's serialized file inside its bundle, or empty.
    LabelledString GetScenePathInBundle(const char* sceneName);
    /// Adds to `ids` the preload objects of the bundles of `dependencies` (and theirs, transitively) and sorts
    /// the list into loading order: scripts first, then by serialized file and local ID. With `scriptsOnly`
    /// only scripts (ClassID 115) remain.
    void CollectPreloadObjects(const AssetBundle::NameList& dependencies, dynamic_array<InstanceID>& ids,
                               bool scriptsOnly);

    size_t GetNamedBundleCount();
    size_t GetSceneCount();

private:
    using NamedBundle = std::pair<LabelledString, AssetBundle*>;
    using SceneMap = std::map<LabelledString, AssetBundle*, std::less<LabelledString>,
                              stl_allocator<std::pair<const LabelledString, AssetBundle*>, kMemFile>>;

    std::vector<NamedBundle, stl_allocator<NamedBundle, kMemManager>>::iterator LowerBound(const char* name);
    AssetBundle* FindLocked(const char* name);

    Mutex m_Lock;
    std::vector<NamedBundle, stl_allocator<NamedBundle, kMemManager>> m_BundlesByName;
    SceneMap m_BundlesBySceneName;
};
