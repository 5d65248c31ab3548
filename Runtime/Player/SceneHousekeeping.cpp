// The player's scene-load steps and the asset-bundle unload.
#include "Runtime/Player/SceneHousekeeping.h"

#include <chrono>
#include <set>
#include <vector>

#include "Runtime/Core/Callbacks/EngineEventCallbacks.h"
#include "Runtime/Core/Containers/STLAllocator.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Logging/LogMessageOnce.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Files/Archive/ArchiveStorageFormat.h"
#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Runtime/Files/Archive/AssetBundleFileSystem.h"
#include "Runtime/Loading/AssetBundles/AssetBundle.h"
#include "Runtime/Loading/AssetBundles/AssetBundleManager.h"
#include "Runtime/Loading/AssetBundles/AssetBundleNames.h"
#include "Runtime/Loading/AssetBundles/DownloadCacheAccess.h"
#include "Runtime/Loading/RuntimeSceneManager.h"
#include "Runtime/Loading/Settings/BuildSettings.h"
#include "Runtime/Objects/Behaviours/DelayedCallManager.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Registry/HideFlags.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Player/PlayerInit.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Player/StartupHooks.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialize/PersistentManager/PersistentManager.h"

namespace
{
bool IsRootGameObject(const Quarn::GameObject& gameObject)
{
    const Quarn::Component* transform = gameObject.FindTransform();
    return transform == nullptr || static_cast<const Quarn::Transform*>(transform)->GetParent() == nullptr;
}

void DestroyIfAlive(InstanceID id)
{
    LockInstanceIDMap();
    Object* object = Object::FindInstanceIDInMap(id);
    UnlockInstanceIDMap();
    if (object != nullptr)
        DestroyObjectWithChecks(object, false);
}
} // namespace

namespace
{
/// Resets time and creates the initial scene when there is none; the scene manager, or null without one.
RuntimeSceneManager* PrepareFirstScene()
{
    if (TimeManager* time = GetTimeManager())
        time->ResetTime();
    RuntimeSceneManager* manager = GetRuntimeSceneManager();
    if (manager != nullptr && manager->GetScenes().empty())
        manager->CreateInitialScene();
    return manager;
}

LabelledString FirstScenePath()
{
    const BuildSettings* settings = GetBuildSettingsPtr();
    return settings != nullptr && !settings->scenes.empty() ? settings->scenes[0] : LabelledString();
}
} // namespace

LoadedScene* PlayerLoadFirstScene()
{
    RuntimeSceneManager* manager = PrepareFirstScene();
    if (manager == nullptr)
        return nullptr;
    return manager->LoadScene(FirstScenePath().c_str(), "level0", "sharedassets0.assets", Hash128(), 0,
                              kSceneLoadFirstScene);
}

LoadSceneOperation* PlayerLoadFirstSceneAsync()
{
    RuntimeSceneManager* manager = PrepareFirstScene();
    if (manager == nullptr)
        return nullptr;
    return manager
        ->LoadSceneAsync(FirstScenePath().c_str(), "level0", "sharedassets0.assets", Hash128(), 0, kSceneLoadFirstScene, false)
        .operation;
}

void UnloadPreviousScenes()
{
    const auto start = std::chrono::steady_clock::now();
    dynamic_array<Object*> gameObjects(kMemTempAlloc);
    Object::FindObjectsOfClass(Quarn::GameObject::kClassID, gameObjects, false);
    // IDs, not pointers: destroying a root destroys its children too.
    dynamic_array<InstanceID> roots(kMemTempAlloc);
    dynamic_array<InstanceID> others(kMemTempAlloc);
    for (Object* object : gameObjects)
    {
        if (object->IsPersistent() || (object->GetHideFlags() & kHideFlagDontSave) != 0)
            continue;
        if (IsRootGameObject(*static_cast<Quarn::GameObject*>(object)))
            roots.push_back(object->GetInstanceID());
        else
            others.push_back(object->GetInstanceID());
    }
    for (InstanceID id : roots)
        DestroyIfAlive(id);
    for (InstanceID id : others)
        DestroyIfAlive(id);
    if (RuntimeSceneManager* manager = GetRuntimeSceneManagerPtr())
        manager->RemoveLoadedScenes();
    GetEngineEventCallbacks().sceneObjectsUnloaded.Invoke();
    const double milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    ConsolePrintf("UnloadTime: %f ms\n", milliseconds);
}

void PostLoadSceneHousekeeping()
{
    const PlayerStartupHooks& hooks = GetPlayerStartupHooks();
    if (hooks.releaseUnusedTempRenderTextures != nullptr)
        hooks.releaseUnusedTempRenderTextures();
    if (hooks.invalidateGraphicsState != nullptr)
        hooks.invalidateGraphicsState();
    // A message logged once before the load may be logged once again for the new scene.
    ClearLoggedOnceMessages();
    if (hooks.collectManagedGarbage != nullptr)
        hooks.collectManagedGarbage();
    if (hooks.prepareRenderersForFrame != nullptr)
        hooks.prepareRenderersForFrame();
    // The physics manager applies its settings again, now that the scene's objects exist.
    if (Object* physics = GetManagerPtrBySlot(kPhysicsManagerSlot))
        physics->AwakeAfterLoad(0);
    if (DelayedCallManager* delayed = GetDelayedCallManager())
        delayed->Update(kDelayedCallAfterSceneLoad);
    // The current quality level again, unchanged, over what the scene brought.
    if (QualitySettings* quality = GetQualitySettingsPtr())
        quality->ApplySettings(-1, false);
}

void MarkLevelLoadedOnTimeManager()
{
    if (TimeManager* time = GetTimeManager())
        time->OnSceneLoaded();
}

void UnloadAssetBundle(AssetBundle* bundle, bool unloadLoadedObjects)
{
    if (bundle == nullptr)
        return;
    if (AssetBundleManager* manager = AssetBundleManager::GetPtr())
        manager->UnregisterAssetBundle(bundle);
    ArchiveStorageReader* archive = bundle->m_ArchiveStorage;
    if (archive == nullptr)
    {
        ErrorString("Resource file has already been unloaded.");
        return;
    }
    std::vector<LabelledString, stl_allocator<LabelledString, kMemTempAlloc>> paths;
    const ArchiveNodeList& nodes = archive->GetNodes();
    if (!nodes.empty())
    {
        const LabelledString mount = GetArchiveMountPath(nodes[0].path.c_str());
        for (const ArchiveNode& node : nodes)
            if ((node.flags & kArchiveNodeSerializedFile) != 0)
                paths.push_back(JoinPath(mount, node.path));
    }
    PersistentManager* persistent = GetPersistentManagerPtr();
    const InstanceID bundleID = bundle->GetInstanceID();
    for (const LabelledString& path : paths)
    {
        if (persistent == nullptr)
            break;
        if (unloadLoadedObjects)
        {
            std::set<InstanceID> loaded;
            persistent->GetLoadedInstanceIDsAtPath(path.c_str(), loaded);
            for (InstanceID id : loaded)
            {
                // The bundle object itself goes last, below.
                if (id == bundleID)
                    continue;
                // Only the look-up holds the ID map's lock: a delete takes the persistent manager's lock
                // before the map's, as loading does, so holding the map's around it could deadlock with a
                // load being integrated. Each ID is looked up again, as deleting one object may have
                // deleted others of the file.
                LockInstanceIDMap();
                Object* object = Object::FindInstanceIDInMap(id);
                UnlockInstanceIDMap();
                if (object != nullptr)
                    Object::DeleteObject(object);
            }
        }
        persistent->ForgetInstanceIDsAtPath(path.c_str());
    }
    const LabelledString backingPath = bundle->m_ArchiveFilePath;
    const bool inCache = bundle->m_ArchiveFileInCache;
    bundle->m_ArchiveStorage = nullptr;
    bundle->m_ArchiveFilePath.clear();
    Object::DeleteObject(bundle);
    for (const LabelledString& path : paths)
        if (persistent != nullptr)
            persistent->UnloadFile(path.c_str(), true);
    if (AssetBundleFileSystem* fileSystem = GetAssetBundleFileSystem())
        fileSystem->UnmountArchive(archive);
    archive->Release(kMemFile);
    // Only what the engine made itself is deleted; a cache entry goes back to the cache.
    if (inCache)
        ReleaseDownloadCacheEntry(backingPath.c_str());
    else
        ReleaseAssetBundleSourcePath(backingPath.c_str(), false);
}
