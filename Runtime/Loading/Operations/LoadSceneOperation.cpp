// LoadSceneOperation: the loading-thread part of a scene load (preload data, shared assets, the scene's
// objects) and its activation on the main thread.
#include "Runtime/Loading/Operations/LoadSceneOperation.h"

#include <set>

#include "Runtime/Core/Callbacks/EngineEventCallbacks.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Loading/AssetBundles/AssetBundleManager.h"
#include "Runtime/Loading/LoadingServices.h"
#include "Runtime/Loading/PreloadData.h"
#include "Runtime/Loading/RuntimeSceneManager.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Messages/MessageDescriptor.h"
#include "Runtime/Objects/Messages/NativeMessages.h"
#include "Runtime/Objects/Registry/ClassTable.h"
#include "Runtime/Objects/Registry/HideFlags.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Objects/Scene/HierarchyQueries.h"
#include "Runtime/Serialize/PersistentManager/PersistentManager.h"

namespace
{
/// Asset classes of a scene file, integrated with the assets rather than awakened with the scene: materials,
/// sprites, animation clips, textures and meshes.
constexpr ClassIDType kSceneAssetClasses[] = {ClassIDOf("Material"), ClassIDOf("Sprite"), ClassIDOf("AnimationClip"),
                                              ClassIDOf("Texture"), ClassIDOf("Mesh")};

// Wider than the early-integrated set of LoadOperation: materials and sprites count here as well.
bool IsSceneAssetClass(ClassIDType classID)
{
    for (ClassIDType base : kSceneAssetClasses)
        if (IsDerivedFromClassID(classID, base))
            return true;
    return false;
}

// Looks only among the registered objects and loads nothing; null when the ID is not there. The
// lock covers the lookup, not the later use of the pointer.
Object* FindLiveSceneObject(InstanceID id)
{
    LockInstanceIDMap();
    Object* object = Object::FindInstanceIDInMap(id);
    UnlockInstanceIDMap();
    return object;
}
} // namespace

// A null path or scene gives an empty string. An empty shared-assets path makes Perform skip the
// preload data and the shared assets, and UnloadUnneededFiles skip that file.
LoadSceneOperation::LoadSceneOperation(LoadedScene* scene, const char* sceneFilePath, int32_t loadMode,
                                       bool mustComplete)
    : m_Scene(scene), m_SceneFilePath(sceneFilePath != nullptr ? sceneFilePath : ""),
      m_SharedAssetsPath(scene != nullptr ? scene->GetSharedAssetsPath() : LabelledString()),
      m_AwakeQueues(kMemSerialization), m_LoadMode(loadMode), m_MustComplete(mustComplete)
{
}

LoadSceneOperation::~LoadSceneOperation()
{
    // The scene belongs to the scene manager: once the manager is gone (a release late in shutdown), or no
    // longer lists the scene, it is not read.
    RuntimeSceneManager* manager = GetRuntimeSceneManagerPtr();
    // The order of the tests matters: the state is read from the record only after the manager
    // confirmed that it still lists the scene. After a completion m_Scene is null, so this
    // concerns operations dropped before it.
    if (manager != nullptr && m_Scene != nullptr && manager->ContainsScene(m_Scene) &&
        m_Scene->GetState() == LoadedScene::kLoading)
        manager->RemoveScene(m_Scene);
    m_AwakeQueues.Clear();
}

// Works in stages: collect the preload list, check the scene file, choose its objects, load
// preload and shared assets, then load the scene's objects and set them aside for activation.
// Progress stops at the 0.9 share because the rest belongs to CompleteOnMainThread.
void LoadSceneOperation::Perform()
{
    const LoadingServices& services = GetLoadingServices();
    if (services.countProceduralLoad != nullptr)
        services.countProceduralLoad();
    PersistentManager* persistent = GetPersistentManagerPtr();
    if (persistent == nullptr)
    {
        m_SceneFileFailed = true;
        SetProgress(kLoadingProgressShare);
        return;
    }

    // The objects the shared assets' preload data lists, with those of the bundles it depends on.
    dynamic_array<InstanceID> preload(kMemSerialization);
    if (!m_SharedAssetsPath.empty())
    {
        const InstanceID id = persistent->PathAndLocalIDToInstanceID(m_SharedAssetsPath.c_str(), 1);
        // A preload record that is already registered is reused; it is read from the file only
        // when the lookup finds nothing. The class check below guards against another kind of
        // object under that local ID.
        Object* object = FindLiveSceneObject(id);
        if (object == nullptr)
            object = persistent->LoadObject(id);
        if (object != nullptr && IsDerivedFromClassID(object->GetClassID(), PreloadData::kClassID))
        {
            const PreloadData& data = *static_cast<PreloadData*>(object);
            for (const PPtr<Object>& asset : data.GetAssets())
                preload.push_back(asset.GetInstanceID());
            if (AssetBundleManager* bundles = AssetBundleManager::GetPtr())
                bundles->CollectPreloadObjects(data.GetDependencies(), preload, false);
        }
    }

    // Checked before any batch is loaded, so a scene file with an error does not bring in its
    // preload objects or shared assets.
    const LabelledString error = persistent->GetLoadErrorMessage(m_SceneFilePath.c_str());
    if (!error.empty())
    {
        // Nothing of the scene can be activated: the completion keeps the current scenes.
        ErrorString(error.c_str());
        m_SceneFileFailed = true;
        SetProgress(kLoadingProgressShare);
        return;
    }

    dynamic_array<int64_t> listed(kMemSerialization);
    dynamic_array<ClassIDType> classes(kMemSerialization);
    persistent->Lock();
    persistent->ListLocalIDsAndClassIDsAtPath(m_SceneFilePath.c_str(), listed, classes);
    persistent->Unlock();
    dynamic_array<int64_t> kept(kMemSerialization);
    // Positions in `kept` of the objects that awaken with the scene. If the file lists a global
    // manager, a Material and a Transform with local IDs 1, 2 and 3, `kept` becomes {2, 3} and
    // ownPositions {1}, which selects the Transform.
    dynamic_array<size_t> ownPositions(kMemSerialization);
    kept.reserve(listed.size());
    for (size_t i = 0; i < listed.size(); ++i)
    {
        // Global managers are left out of the load altogether, so loading a scene does not read
        // them from its file.
        if (IsDerivedFromClassID(classes[i], GlobalGameManager::kClassID))
            continue;
        if (!IsSceneAssetClass(classes[i]))
            ownPositions.push_back(kept.size());
        kept.push_back(listed[i]);
    }

    LoadProgress progress;
    // For example, 300 kept scene objects and 50 preload objects give a total of 350.
    InitializeProgress(progress, float(kept.size() + preload.size()));
    persistent->LoadObjectBatch(preload.data(), int32_t(preload.size()), progress);
    preload = dynamic_array<InstanceID>(kMemSerialization);
    if (!m_SharedAssetsPath.empty())
    {
        dynamic_array<int64_t> localIDs(kMemSerialization);
        dynamic_array<InstanceID> instanceIDs(kMemSerialization);
        persistent->LoadFileObjects(m_SharedAssetsPath.c_str(), localIDs, instanceIDs, -1, false, progress);
    }
    // Queued before the scene file is read, so CanIntegrate can already work on these assets while
    // the scene's objects load.
    CollectObjectsAwaitingIntegration();

    persistent->Lock();
    if (!kept.empty())
    {
        dynamic_array<InstanceID> sceneIDs(kMemSerialization);
        // Scene objects get fresh IDs of their own; they enter the registry only at activation.
        persistent->LoadFileObjects(m_SceneFilePath.c_str(), kept, sceneIDs, int32_t(kept.size()), true, progress);
        dynamic_array<InstanceID> own(kMemSerialization);
        own.reserve(ownPositions.size());
        // Relies on sceneIDs being in the order of `kept`; the bounds test covers a result shorter
        // than the request.
        for (size_t position : ownPositions)
            if (position < sceneIDs.size())
                own.push_back(sceneIDs[position]);
        // The scene's own objects must be taken out before the collection that follows, which
        // queues everything still waiting. Otherwise they would be integrated like assets instead
        // of being awakened at activation.
        persistent->TakeThreadedObjects(own.data(), int32_t(own.size()), m_AwakeQueues);
        CollectObjectsAwaitingIntegration();
    }
    UnloadUnneededFiles();
    persistent->Unlock();
    SetProgress(kLoadingProgressShare);
}

// Called at the end of Perform, under its lock and after both files have been read. Perform
// returns early without a manager, so the reference is valid here.
void LoadSceneOperation::UnloadUnneededFiles()
{
    PersistentManager& persistent = GetPersistentManager();
    if (!persistent.IsExternallyLoaded(m_SceneFilePath.c_str()))
        persistent.UnloadFile(m_SceneFilePath.c_str(), true);
    if (!m_SharedAssetsPath.empty() && !persistent.IsExternallyLoaded(m_SharedAssetsPath.c_str()))
        persistent.UnloadFile(m_SharedAssetsPath.c_str(), true);
}

// Once the base reports completion, the first call in the performed state sets the flag and
// returns false, and the next returns true. Before that state the base result passes through, so
// the extra step is not used up while loading still runs.
bool LoadSceneOperation::CanIntegrate(int32_t budgetMs)
{
    if (!LoadOperation::CanIntegrate(budgetMs))
        return false;
    if (m_IntegrationSeenComplete || GetState() != kPerformed)
        return true;
    m_IntegrationSeenComplete = true;
    return false;
}

void LoadSceneOperation::CompleteOnMainThread()
{
    RuntimeSceneManager* manager = GetRuntimeSceneManagerPtr();
    // The scene may have been removed from the manager while it was loading, so its listing is
    // checked again before the record is used.
    const bool activates = !m_SceneFileFailed && manager != nullptr && m_Scene != nullptr && manager->ContainsScene(m_Scene);
    if (!activates)
    {
        LoadOperation::CompleteOnMainThread();
        if (manager != nullptr && m_Scene != nullptr)
            manager->RemoveScene(m_Scene);
    }
    else
    {
        manager->BeginActivation(m_Scene);
        LoadOperation::CompleteOnMainThread();
        switch (m_LoadMode)
        {
        case kSceneLoadAdditive: ActivateAdditive(); break;
        case kSceneLoadFirstScene:
            ActivateSingle();
            // Only a first-scene load awakens this manager here, after the scene's content is
            // active; an empty slot is skipped.
            if (Object* physics = GetOptionalManagerBySlot(kPhysicsManagerSlot))
                physics->AwakeAfterLoad(0);
            break;
        default: ActivateSingle(); break;
        }
        manager->EndActivation();
    }
    // Cleared in both branches, so the destructor no longer touches a scene that was activated or
    // removed.
    m_Scene = nullptr;
    m_AwakeQueues.Clear();
    SetProgress(1.0f);
}

// Expects the awake queues to be registered already, which both callers do first, and a manager,
// which CompleteOnMainThread has checked. Level managers are registered before the objects awaken,
// and the two callbacks enclose AwakeAll.
void LoadSceneOperation::ActivateContent()
{
    RuntimeSceneManager& manager = *GetRuntimeSceneManagerPtr();
    manager.RegisterLevelGameManagers(m_Scene, &m_AwakeQueues);
    // An additive scene leaves the current level managers in place.
    if (m_LoadMode != kSceneLoadAdditive)
        manager.MakeLevelManagersCurrent(m_Scene);
    EngineEventCallbacks& callbacks = GetEngineEventCallbacks();
    const int32_t handle = m_Scene->GetHandle();
    callbacks.sceneLoadedBeforeAwake.Invoke(handle, m_AwakeQueues, m_LoadMode);
    m_AwakeQueues.AwakeAll(3);
    callbacks.sceneLoadedAfterAwake.Invoke(handle, m_AwakeQueues, m_LoadMode);
}

void LoadSceneOperation::ActivateAdditive()
{
    m_AwakeQueues.RegisterAll();
    ActivateContent();
}

// The order carries the work: mark the kept objects, unload the previous scenes, remove the marks,
// then register and awaken the new scene. Notifications go out last, when the new objects are
// awake.
void LoadSceneOperation::ActivateSingle()
{
    const LoadingServices& services = GetLoadingServices();
    RuntimeSceneManager& manager = *GetRuntimeSceneManagerPtr();
    if (services.hideKeyboard != nullptr)
        services.hideKeyboard();

    // Kept objects (and what they reach) carry the keep flag while the previous scenes are unloaded.
    std::set<InstanceID> kept;
    manager.CollectDontDestroyOnLoadObjects(kept);
    dynamic_array<InstanceID> marked(kMemTempAlloc);
    for (InstanceID id : kept)
    {
        Object* object = FindLiveSceneObject(id);
        // Objects that already carry the flag are not recorded in `marked`, so the clean-up below
        // does not strip a flag that this load did not set.
        if (object == nullptr || (object->GetHideFlags() & kHideFlagDontSave) != 0)
            continue;
        object->SetHideFlags(object->GetHideFlags() | kHideFlagDontSave);
        marked.push_back(id);
    }
    if (services.notifyAudioLevelChange != nullptr)
        services.notifyAudioLevelChange();
    if (services.unloadPreviousScenes != nullptr)
        services.unloadPreviousScenes();
    else
        manager.RemoveLoadedScenes();
    // Each ID is looked up again, since an object may have been destroyed during the unload; the
    // pointers from the first loop are not reused.
    for (InstanceID id : marked)
        if (Object* object = FindLiveSceneObject(id))
            object->SetHideFlags(object->GetHideFlags() & ~kHideFlagDontSave);

    // The new scene's objects enter the registry only after the previous scenes were unloaded, so
    // the two sets do not mix.
    m_AwakeQueues.RegisterAll();
    ActivateContent();
    if (services.postLoadSceneHousekeeping != nullptr)
        services.postLoadSceneHousekeeping();
    // Reads the scene record, which CompleteOnMainThread lets go of only after this method
    // returns.
    MessageArgument argument = MessageArgument::FromInt(m_Scene->GetBuildIndex());
    Quarn::SendMessageToAllActiveGameObjects(kOnLevelWasLoaded, argument);
    GetEngineEventCallbacks().sceneLoadCompleted.Invoke();
    if (services.markLevelLoaded != nullptr)
        services.markLevelLoaded();
}
