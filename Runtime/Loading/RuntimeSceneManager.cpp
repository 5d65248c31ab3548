// RuntimeSceneManager: scene records and their states, resolution of scenes to load, the loads, activation,
// unloading, the kept objects, the level managers and the answers to the transform code.
#include "Runtime/Loading/RuntimeSceneManager.h"

#include <climits>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Callbacks/EngineEventCallbacks.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Statics/RuntimeStatic.h"
#include "Runtime/Loading/AssetBundles/AssetBundleManager.h"
#include "Runtime/Loading/Operations/LoadSceneOperation.h"
#include "Runtime/Loading/Operations/UnloadUnusedAssetsOperation.h"
#include "Runtime/Loading/Preload/PreloadManager.h"
#include "Runtime/Loading/Settings/BuildSettings.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Lifecycle/LoadedObjectQueues.h"
#include "Runtime/Objects/Lifecycle/UnusedAssetCollector.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Registry/IDCollectorFunctor.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Objects/Scene/Component.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Serialize/PersistentManager/PersistentManager.h"

namespace
{
// The hooks and the marking callback are plain functions without a context argument, so they reach
// the manager through this pointer. It is null before creation and after destruction, and each of
// them checks for that.
RuntimeSceneManager* gSceneManager = nullptr;

Quarn::SceneHandle ActiveSceneHook()
{
    return gSceneManager != nullptr ? gSceneManager->GetActiveScene() : nullptr;
}

/// Roots that wake up while a scene is activated join that scene; any other root joins the active scene.
Quarn::SceneHandle LoadingSceneHook()
{
    return gSceneManager != nullptr ? gSceneManager->GetActivatingScene() : nullptr;
}

// The handle is cast back to the LoadedScene type that the two hooks above hand out. A null scene
// or transform is ignored by AddRootTransform.
void AddRootHook(Quarn::SceneHandle scene, Quarn::Transform* transform)
{
    if (gSceneManager != nullptr)
        gSceneManager->AddRootTransform(static_cast<LoadedScene*>(scene), transform);
}

// DestroyRuntimeSceneManager compares the installed hooks with this table's address to tell
// whether they are still its own.
const Quarn::TransformSceneHooks kTransformSceneHooks = {&ActiveSceneHook, &LoadingSceneHook, &AddRootHook};

/// Unused-asset marking: the level managers of every scene stay alive.
void MarkSceneLevelManagers(GenericSlowGarbageCollector& marker)
{
    if (gSceneManager == nullptr)
        return;
    for (LoadedScene* scene : gSceneManager->GetScenes())
        for (int32_t i = 0; i < LoadedScene::kLevelManagerCount; ++i)
            marker.MarkInstanceID(scene->GetLevelManagerID(i));
}

// Scene records refer to their level managers by instance ID, so a manager destroyed elsewhere
// shows up here as null. The map is locked around the lookup, and the none ID is answered without
// locking.
Object* FindLiveObject(InstanceID id)
{
    if (id == kInstanceIDNone)
        return nullptr;
    LockInstanceIDMap();
    Object* object = Object::FindInstanceIDInMap(id);
    UnlockInstanceIDMap();
    return object;
}

void CreateSceneManagerStatic(void*)
{
    CreateRuntimeSceneManager();
}

void DestroySceneManagerStatic(void*)
{
    DestroyRuntimeSceneManager();
}

// The comma expression registers the create and destroy functions during static initialization;
// the constant exists only to give that call a place to run.
[[maybe_unused]] const bool gSceneManagerRegistered =
    (RegisterRuntimeStatic(&CreateSceneManagerStatic, &DestroySceneManagerStatic, 0, nullptr), true);
} // namespace

RuntimeSceneManager::RuntimeSceneManager()
    : m_Scenes(kMemDynamicArray), m_ActivationStack(kMemDynamicArray), m_KeptObjects(kMemDynamicArray)
{
}

// The manager owns its scene records. They are allocated in CreateScene and freed here, in
// EraseSceneAt or in RemoveLoadedScenes.
RuntimeSceneManager::~RuntimeSceneManager()
{
    for (LoadedScene* scene : m_Scenes)
        QuarnDelete(scene, kMemSceneManager);
    m_Scenes.clear();
}

LoadedScene* RuntimeSceneManager::GetSceneByHandle(int32_t handle)
{
    for (LoadedScene* scene : m_Scenes)
        if (scene->GetHandle() == handle)
            return scene;
    return nullptr;
}

// Compares addresses without reading through the pointer, so it can also be asked about a record
// that may already have been freed, as LoadScene does after draining the queue.
int64_t RuntimeSceneManager::FindScene(const LoadedScene* scene) const
{
    for (size_t i = 0; i < m_Scenes.size(); ++i)
        if (m_Scenes[i] == scene)
            return int64_t(i);
    return -1;
}

void RuntimeSceneManager::EraseSceneAt(size_t index)
{
    LoadedScene* scene = m_Scenes[index];
    // Later records move down one place to keep the creation order: erasing index 1 of A, B, C
    // leaves A, C.
    for (size_t i = index; i + 1 < m_Scenes.size(); ++i)
        m_Scenes[i] = m_Scenes[i + 1];
    m_Scenes.pop_back();
    if (m_ActiveScene == scene)
        m_ActiveScene = nullptr;
    // Stack entries are nulled instead of removed, so that each EndActivation still pops the entry
    // of its own BeginActivation.
    for (size_t i = 0; i < m_ActivationStack.size(); ++i)
        if (m_ActivationStack[i] == scene)
            m_ActivationStack[i] = nullptr;
    QuarnDelete(scene, kMemSceneManager);
}

LoadedScene* RuntimeSceneManager::CreateScene()
{
    LoadedScene* scene = QUARN_NEW(LoadedScene, kMemSceneManager)(Object::NextRuntimeInstanceID());
    // Both a failed allocation and a failed append end here, so scene may be null when it reaches
    // QuarnDelete. Nothing stays in the list in either case.
    if (scene == nullptr || !m_Scenes.push_back(scene))
    {
        QuarnDelete(scene, kMemSceneManager);
        ErrorString("RuntimeSceneManager: out of memory creating a scene");
        return nullptr;
    }
    return scene;
}

bool RuntimeSceneManager::ResolveSceneToLoad(const char* name, int32_t buildIndex, SceneLoadRequest& request)
{
    request = SceneLoadRequest();
    const BuildSettings* settings = GetBuildSettingsPtr();
    const uint32_t sceneCount = settings != nullptr ? uint32_t(settings->GetSceneCount()) : 0;
    // The value -1 means "search by name"; any other index ignores the name.
    if (buildIndex != -1)
    {
        request.buildIndex = buildIndex;
        // The unsigned comparison also rejects negative indexes: -2 becomes 4294967294. Without
        // build settings the count is 0, so every index fails. The request keeps the rejected
        // index.
        if (uint32_t(buildIndex) >= sceneCount)
            return false;
    }
    else
    {
        const LabelledString bundlePath =
            AssetBundleManager::GetPtr() != nullptr ? AssetBundleManager::Get().GetScenePathInBundle(name) : LabelledString();
        PersistentManager* persistent = GetPersistentManagerPtr();
        // A bundle path counts only while the persistent manager reports it as externally loaded;
        // otherwise the name is searched in the build settings. A bundle scene uses one string as
        // path and file, and its buildIndex stays -1.
        if (!bundlePath.empty() && persistent != nullptr && persistent->IsExternallyLoaded(bundlePath.c_str()))
        {
            request.scenePath = bundlePath;
            request.sceneFile = bundlePath;
            request.sharedAssetsFile = bundlePath;
            request.sharedAssetsFile += ".sharedAssets";
            return true;
        }
        request.buildIndex = settings != nullptr ? settings->GetSceneIndex(name) : -1;
    }
    // A name that was not found left the index at -1, so both strings stay empty and the error
    // below is reported.
    if (request.buildIndex >= 0 && uint32_t(request.buildIndex) < sceneCount)
    {
        request.scenePath = settings->scenes[size_t(request.buildIndex)];
        request.sceneFile = settings->GetLevelName(request.buildIndex);
    }
    if (request.scenePath.empty() && request.sceneFile.empty())
    {
        ErrorString(FormatString("Scene '%s' (%d) couldn't be loaded because it has not been added to the build "
                                 "settings or the AssetBundle has not been loaded.\nTo add a scene to the build "
                                 "settings use the menu File->Build Settings...",
                                 name != nullptr ? name : "", buildIndex));
        return false;
    }
    // Build scenes name their shared assets by index: index 3 gives "sharedassets3.assets".
    request.sharedAssetsFile = FormatString("sharedassets%d.assets", request.buildIndex).c_str();
    return true;
}

SceneLoadStart RuntimeSceneManager::LoadSceneAsync(const char* scenePath, const char* sceneFile,
                                                   const char* sharedAssetsFile, const Hash128& identifier,
                                                   int32_t buildIndex, int32_t loadMode, bool mustComplete)
{
    SceneLoadStart start;
    LoadedScene* scene = CreateScene();
    if (scene == nullptr)
        return start;
    // The record is filled in before the operation is queued, because the loading thread reads the
    // shared-assets path from it.
    scene->SetPath(scenePath);
    scene->SetSharedAssetsPath(sharedAssetsFile);
    scene->SetIdentifier(identifier);
    scene->SetBuildIndex(buildIndex);
    LoadSceneOperation* operation = new LoadSceneOperation(scene, sceneFile, loadMode, mustComplete);
    scene->SetState(LoadedScene::kLoading);
    GetPreloadManager()->QueueOperation(operation);
    // Queued behind the scene load, so the collection comes after it in the queue. Nothing here
    // waits for that operation, so its creator's reference is released at once.
    if (loadMode == kSceneLoadSingle)
        CreateUnloadUnusedAssetsOperation(true)->Release();
    // The creator's reference to the load operation passes to the caller, who has to release it as
    // LoadScene does.
    start.operation = operation;
    start.scene = scene;
    return start;
}

LoadedScene* RuntimeSceneManager::LoadScene(const char* scenePath, const char* sceneFile, const char* sharedAssetsFile,
                                            const Hash128& identifier, int32_t buildIndex, int32_t loadMode)
{
    const SceneLoadStart start =
        LoadSceneAsync(scenePath, sceneFile, sharedAssetsFile, identifier, buildIndex, loadMode, true);
    if (start.operation == nullptr)
        return nullptr;
    // This drains the whole queue, so loads queued earlier by others are completed as well.
    GetPreloadManager()->CompleteAllOperations();
    // The result has to be read before Release, which may drop the last reference to the
    // operation.
    const bool failed = start.operation->HasSceneFileFailed();
    start.operation->Release();
    // The record may have left the list while the queue was drained, so the pointer is returned
    // only if the list still holds it.
    return !failed && ContainsScene(start.scene) ? start.scene : nullptr;
}

LoadedScene* RuntimeSceneManager::CreateInitialScene()
{
    LoadedScene* scene = CreateScene();
    if (scene == nullptr)
        return nullptr;
    // With no loaded objects to choose from, all level managers that can be produced are created
    // from code.
    RegisterLevelGameManagers(scene, nullptr);
    // SetActiveScene refuses a scene that is not in the loaded state, so the state is set first.
    scene->SetState(LoadedScene::kLoaded);
    SetActiveScene(scene);
    return scene;
}

LoadedScene* RuntimeSceneManager::GetActiveScene() const
{
    return m_ActiveScene != nullptr ? m_ActiveScene : GetActivatingScene();
}

bool RuntimeSceneManager::SetActiveScene(LoadedScene* scene)
{
    if (scene == nullptr || scene->GetState() != LoadedScene::kLoaded || scene == m_ActiveScene || !ContainsScene(scene))
        return false;
    LoadedScene* previous = m_ActiveScene;
    // The active scene and the manager slots are switched before the callbacks run, so a callback
    // already sees the new scene. Without a previous scene it receives handle 0.
    m_ActiveScene = scene;
    MakeLevelManagersCurrent(scene);
    GetEngineEventCallbacks().activeSceneChanged.Invoke(previous != nullptr ? previous->GetHandle() : 0,
                                                        scene->GetHandle());
    return true;
}

// Each call needs a matching EndActivation. Activations may nest, and the innermost scene is then
// the one GetActivatingScene returns.
void RuntimeSceneManager::BeginActivation(LoadedScene* scene)
{
    m_ActivationStack.push_back(scene);
}

void RuntimeSceneManager::EndActivation()
{
    if (m_ActivationStack.empty())
        return;
    LoadedScene* scene = m_ActivationStack.back();
    m_ActivationStack.pop_back();
    // The scene was removed while it was being activated; popping its null entry was all that
    // remained to do.
    if (scene == nullptr)
        return;
    // The state has to change first, because SetActiveScene accepts only loaded scenes.
    scene->SetState(LoadedScene::kLoaded);
    if (m_ActiveScene == nullptr)
        SetActiveScene(scene);
}

void RuntimeSceneManager::DestroyRoots(LoadedScene* scene)
{
    // The first root is fetched anew each round, since destroying one object can change the list.
    // Every round must therefore take the current root out, or the loop would not end.
    while (Quarn::Transform* root = scene->GetFirstRoot())
    {
        DestroyObjectWithChecks(root->GetGameObjectPtr(), false);
        // A refused destruction would keep the root here for ever.
        if (scene->GetFirstRoot() == root)
        {
            root->GetSceneRootLink().Unlink();
            root->SetScene(nullptr);
        }
    }
}

bool RuntimeSceneManager::UnloadScene(LoadedScene* scene)
{
    // Membership is checked before the state is read, so an unknown pointer is never dereferenced.
    if (!ContainsScene(scene))
        return false;
    if (scene->GetState() == LoadedScene::kNotLoaded)
        return true;
    if (scene->GetState() == LoadedScene::kLoading)
        return false;
    // The first other loaded scene in list order becomes the replacement if the active scene is
    // being unloaded. Scenes still loading do not count.
    LoadedScene* other = nullptr;
    for (LoadedScene* candidate : m_Scenes)
    {
        if (candidate != scene && candidate->GetState() == LoadedScene::kLoaded)
        {
            other = candidate;
            break;
        }
    }
    if (other == nullptr)
    {
        WarningString(FormatString("Unloading the last scene %s(build index: %d), is not supported. Please use "
                                   "SceneManager.LoadScene()/EditorSceneManager.OpenScene() to switch to another scene.",
                                   scene->GetPath().c_str(), scene->GetBuildIndex()));
        return false;
    }
    // Switching first puts the other scene's level managers into the slots before this scene's
    // managers are destroyed.
    if (scene == m_ActiveScene)
        SetActiveScene(other);
    DestroyRoots(scene);
    // The callbacks run when the roots are gone but the record is still listed as loaded and its
    // level managers have not been destroyed yet.
    GetEngineEventCallbacks().sceneUnloaded.Invoke(scene->GetHandle());
    DestroyLevelGameManagers(scene);
    // The record stays in the list, so its handle can still be looked up until RemoveScene frees
    // it.
    scene->SetState(LoadedScene::kNotLoaded);
    return true;
}

bool RuntimeSceneManager::RemoveScene(LoadedScene* scene)
{
    const int64_t index = FindScene(scene);
    if (index < 0)
        return false;
    EraseSceneAt(size_t(index));
    return true;
}

bool RuntimeSceneManager::UnloadAndRemoveScene(LoadedScene* scene)
{
    // A refused unload leaves the record in the list. A scene that is already unloaded passes the
    // first call and is only removed.
    return UnloadScene(scene) && RemoveScene(scene);
}

bool RuntimeSceneManager::MergeScenes(LoadedScene* source, LoadedScene* destination)
{
    if (source == nullptr || destination == nullptr || source == destination || !ContainsScene(source) ||
        !ContainsScene(destination))
        return false;
    // The roots move before the unload, which would otherwise destroy them with the source scene.
    source->MoveRootsTo(*destination);
    return UnloadAndRemoveScene(source);
}

void RuntimeSceneManager::RemoveLoadedScenes()
{
    // All callbacks run before any record is freed, so each handle can still be looked up during
    // them.
    for (LoadedScene* scene : m_Scenes)
        if (scene->GetState() == LoadedScene::kLoaded)
            GetEngineEventCallbacks().sceneUnloaded.Invoke(scene->GetHandle());
    size_t kept = 0;
    for (size_t i = 0; i < m_Scenes.size(); ++i)
    {
        LoadedScene* scene = m_Scenes[i];
        if (scene->GetState() == LoadedScene::kLoading)
        {
            // Loading scenes are packed to the front in their order. For A loaded, B loading, C
            // loaded the list ends as B. The write position never passes the read position, so no
            // unread entry is overwritten.
            m_Scenes[kept++] = scene;
            continue;
        }
        if (scene->GetState() == LoadedScene::kLoaded)
        {
            DestroyLevelGameManagers(scene);
            // The roots are unlinked, not destroyed, because the record that holds their list is
            // about to be freed.
            scene->UnlinkAllRoots();
        }
        for (size_t j = 0; j < m_ActivationStack.size(); ++j)
            if (m_ActivationStack[j] == scene)
                m_ActivationStack[j] = nullptr;
        QuarnDelete(scene, kMemSceneManager);
    }
    // Cuts off the tail, whose slots still hold pointers to freed or moved records.
    m_Scenes.resize_uninitialized(kept);
    // With no active scene, the next EndActivation makes its scene the active one.
    m_ActiveScene = nullptr;
}

bool RuntimeSceneManager::DontDestroyOnLoad(Object* object)
{
    Quarn::GameObject* gameObject = nullptr;
    // A component stands for its game object; an object of any other class leaves gameObject null
    // and ends in the warning.
    if (object != nullptr && IsDerivedFromClassID(object->GetClassID(), Quarn::Component::kClassID))
        gameObject = static_cast<Quarn::Component*>(object)->GetGameObjectPtr();
    else if (object != nullptr && IsDerivedFromClassID(object->GetClassID(), Quarn::GameObject::kClassID))
        gameObject = static_cast<Quarn::GameObject*>(object);
    Quarn::Component* transform = gameObject != nullptr ? gameObject->FindTransform() : nullptr;
    // A game object without a transform has no parent and is accepted as a root.
    if (gameObject == nullptr ||
        (transform != nullptr && static_cast<Quarn::Transform*>(transform)->GetParent() != nullptr))
    {
        WarningString("DontDestroyOnLoad only work for root GameObjects or components on root GameObjects.");
        return false;
    }
    // The ID is stored instead of a pointer, so a later destruction can be noticed when the list
    // is collected. A repeated call adds the ID again, which the set built there absorbs.
    m_KeptObjects.push_back(gameObject->GetInstanceID());
    if (transform != nullptr)
    {
        Quarn::Transform* root = static_cast<Quarn::Transform*>(transform);
        // Once out of the scene's root list, the object is no longer reached by DestroyRoots or by
        // the unlinking in RemoveLoadedScenes.
        RemoveRootTransform(root);
        root->SetScene(nullptr);
    }
    return true;
}

void RuntimeSceneManager::CollectDontDestroyOnLoadObjects(std::set<InstanceID>& objects)
{
    objects.clear();
    for (size_t i = 0; i < m_KeptObjects.size();)
    {
        Object* object = Object::IDToPointer(m_KeptObjects[i]);
        if (object != nullptr)
        {
            CollectReferencedInstanceIDs(object, objects);
            ++i;
            // The index stays where it is after a removal, so the moved entry is checked too. With
            // 7, 8, 9 and 7 gone, the list becomes 9, 8 and index 0 is examined again; the order
            // of kept objects is not preserved.
            continue;
        }
        // Gone: the last entry takes its place and is examined next.
        m_KeptObjects[i] = m_KeptObjects.back();
        m_KeptObjects.pop_back();
    }
}

void RuntimeSceneManager::AddRootTransform(LoadedScene* scene, Quarn::Transform* transform)
{
    // The scene is null when the transform code has no active or activating scene to offer; the
    // transform then joins no list.
    if (scene != nullptr && transform != nullptr)
        scene->AppendRoot(*transform);
}

void RuntimeSceneManager::RemoveRootTransform(Quarn::Transform* transform)
{
    if (transform != nullptr)
        transform->GetSceneRootLink().Unlink();
}

void RuntimeSceneManager::RegisterLevelGameManagers(LoadedScene* scene, const LoadedObjectQueues* loadedObjects)
{
    if (scene == nullptr)
        return;
    const ManagerContext& context = GetManagerContext();
    // All IDs are cleared first: an old ID would look like a duplicate in the search below, or
    // keep a missing manager from being created.
    for (int32_t i = 0; i < LoadedScene::kLevelManagerCount; ++i)
        scene->SetLevelManagerID(i, kInstanceIDNone);
    for (int32_t i = 0; i < LoadedScene::kLevelManagerCount; ++i)
    {
        // A class ID of -1 marks a slot to skip. Without loaded objects the search is skipped too,
        // and the last loop fills the slots.
        const ClassIDType classID = context.classIDs[kFirstLevelManagerSlot + i];
        if (classID == -1 || loadedObjects == nullptr)
            continue;
        for (const LoadedObjectEntry& entry : loadedObjects->GetBucket(0))
        {
            // The class has to match exactly; an object of a derived class does not fill the slot.
            if (entry.classID != classID)
                continue;
            // The first live manager of a class wins and later ones are reported. If the recorded
            // object no longer exists, a later entry may replace it.
            if (FindLiveObject(scene->GetLevelManagerID(i)) != nullptr)
            {
                ErrorString(FormatString("Multiple managers are loaded of type: %s", Object::ClassIDToClassName(classID)));
                continue;
            }
            // An entry whose class is not a level manager leaves the slot empty, so the loop below
            // still handles it.
            const bool level = IsDerivedFromClassID(entry.classID, LevelGameManager::kClassID);
            scene->SetLevelManagerID(i, level ? entry.instanceID : kInstanceIDNone);
        }
    }
    for (int32_t i = 0; i < LoadedScene::kLevelManagerCount; ++i)
    {
        const ClassIDType classID = context.classIDs[kFirstLevelManagerSlot + i];
        // Only slots left empty by the search get a manager made from code.
        if (classID == -1 || scene->GetLevelManagerID(i) != kInstanceIDNone)
            continue;
        Object* manager = Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault);
        // A class that cannot be produced leaves its slot's ID at none, which the other level
        // manager methods treat as nothing to do.
        if (manager == nullptr)
            continue;
        manager->Reset();
        manager->AwakeAfterLoad(0);
        manager->SetName(Object::ClassIDToClassName(classID));
        scene->SetLevelManagerID(i, manager->GetInstanceID());
    }
}

void RuntimeSceneManager::MakeLevelManagersCurrent(LoadedScene* scene)
{
    if (scene == nullptr)
        return;
    for (int32_t i = 0; i < LoadedScene::kLevelManagerCount; ++i)
        if (Object* manager = FindLiveObject(scene->GetLevelManagerID(i)))
            SetManagerInSlot(kFirstLevelManagerSlot + i, manager);
}

void RuntimeSceneManager::DestroyLevelGameManagers(LoadedScene* scene)
{
    for (int32_t i = 0; i < LoadedScene::kLevelManagerCount; ++i)
    {
        if (Object* manager = FindLiveObject(scene->GetLevelManagerID(i)))
            Object::DeleteObject(manager);
        // The ID is cleared even if the manager was already gone, so a second call finds nothing
        // to delete.
        scene->SetLevelManagerID(i, kInstanceIDNone);
    }
}

RuntimeSceneManager* GetRuntimeSceneManagerPtr()
{
    return gSceneManager;
}

RuntimeSceneManager* GetRuntimeSceneManager()
{
    // Creation on demand can still fail, so the result is null when memory runs out.
    return gSceneManager != nullptr ? gSceneManager : CreateRuntimeSceneManager();
}

RuntimeSceneManager* CreateRuntimeSceneManager()
{
    if (gSceneManager != nullptr)
        return gSceneManager;
    gSceneManager = QUARN_NEW(RuntimeSceneManager, kMemSceneManager)();
    if (gSceneManager == nullptr)
    {
        ErrorString("RuntimeSceneManager: out of memory");
        return nullptr;
    }
    // The hooks and the marking callback are installed only once the manager exists; a failed
    // allocation installs neither.
    Quarn::SetTransformSceneHooks(&kTransformSceneHooks);
    GetEngineEventCallbacks().unusedAssetsMarking.Register(&MarkSceneLevelManagers);
    return gSceneManager;
}

void DestroyRuntimeSceneManager()
{
    if (gSceneManager == nullptr)
        return;
    // Hooks that have been replaced by another table in the meantime are left in place.
    if (Quarn::GetTransformSceneHooks() == &kTransformSceneHooks)
        Quarn::SetTransformSceneHooks(nullptr);
    // Unregistered before the deletion, so the marking no longer walks scene records that are
    // being freed.
    GetEngineEventCallbacks().unusedAssetsMarking.Unregister(&MarkSceneLevelManagers);
    QuarnDelete(gSceneManager, kMemSceneManager);
    // Clearing the pointer lets a later GetRuntimeSceneManager create a fresh manager.
    gSceneManager = nullptr;
}
