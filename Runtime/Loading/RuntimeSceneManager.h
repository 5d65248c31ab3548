// RuntimeSceneManager: the scene records of the running game in creation order, the active scene and the
// scenes being activated, the resolution of a scene name or build index into its files, scene loads through
// the preload manager, scene unloads, and the game objects kept across single loads. Each scene's root
// transforms and its four level managers live in its record. While it exists it answers the transform code's
// scene questions and keeps the scenes' level managers alive through the unused-asset marking list.
#pragma once

#include <cstdint>
#include <set>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Hash128.h"
#include "Runtime/Loading/Scenes/LoadedScene.h"
#include "Runtime/Objects/Registry/ObjectTypes.h"

class LoadedObjectQueues;
class LoadSceneOperation;
class Object;

namespace Quarn
{
class Transform;
} // namespace Quarn

/// Scene-load modes.
enum SceneLoadMode : int32_t
{
    kSceneLoadSingle = 0,
    kSceneLoadAdditive = 1,
    kSceneLoadFirstScene = 2,
};

/// What a scene name or build index resolves to.
struct SceneLoadRequest
{
    LabelledString scenePath;
    LabelledString sceneFile;
    LabelledString sharedAssetsFile;
    int32_t buildIndex = -1;
};

/// The operation of a started load, with its creator's reference, and the new scene record.
struct SceneLoadStart
{
    LoadSceneOperation* operation = nullptr;
    LoadedScene* scene = nullptr;
};

/// Main thread only; the loading thread reads a loading scene's shared-assets path.
class RuntimeSceneManager
{
public:
    RuntimeSceneManager();
    virtual ~RuntimeSceneManager();
    RuntimeSceneManager(const RuntimeSceneManager&) = delete;
    RuntimeSceneManager& operator=(const RuntimeSceneManager&) = delete;

    /// The first scene in list order with that handle, else null.
    virtual LoadedScene* GetSceneByHandle(int32_t handle);
    /// Moves the source's roots to the end of the destination's, then unloads and removes the source.
    virtual bool MergeScenes(LoadedScene* source, LoadedScene* destination);

    /// A new record (state 0, handle from the runtime ID counter) appended to the list; null when out of
    /// memory (logged).
    LoadedScene* CreateScene();
    const dynamic_array<LoadedScene*>& GetScenes() const { return m_Scenes; }
    bool ContainsScene(const LoadedScene* scene) const { return FindScene(scene) >= 0; }

    /// Fills the request from a build index (not -1) or a name (bundle scenes first, then the build
    /// settings). False when nothing is found: an index out of range silently, a name with the logged error.
    bool ResolveSceneToLoad(const char* name, int32_t buildIndex, SceneLoadRequest& request);
    /// Creates the record and queues its load (and, for a single load, an unused-asset collection).
    SceneLoadStart LoadSceneAsync(const char* scenePath, const char* sceneFile, const char* sharedAssetsFile,
                                  const Hash128& identifier, int32_t buildIndex, int32_t loadMode, bool mustComplete);
    /// LoadSceneAsync that must complete, then drains the preload queue. The new scene, or null when the
    /// scene file could not be read (its record is gone then).
    LoadedScene* LoadScene(const char* scenePath, const char* sceneFile, const char* sharedAssetsFile,
                           const Hash128& identifier, int32_t buildIndex, int32_t loadMode);
    /// The scene that exists before the first scene file is loaded: loaded, active, with default managers.
    LoadedScene* CreateInitialScene();

    /// The active scene, else the scene being activated, else null.
    LoadedScene* GetActiveScene() const;
    /// The scene whose activation runs (top of the activation stack), else null.
    LoadedScene* GetActivatingScene() const { return m_ActivationStack.empty() ? nullptr : m_ActivationStack.back(); }
    /// Makes a loaded scene that is not active yet the active one, puts its level managers into their slots
    /// and calls the active-scene-changed callbacks with (previous, new). False otherwise.
    bool SetActiveScene(LoadedScene* scene);
    void BeginActivation(LoadedScene* scene);
    /// The activated scene becomes loaded and, when no scene is active, the active one.
    void EndActivation();

    /// State 2: destroys its roots and level managers (state 0 afterwards); refuses the last loaded scene
    /// (warning) and a loading one. State 0: nothing to do. False for a scene not in the list.
    bool UnloadScene(LoadedScene* scene);
    /// Takes the record out of the list and frees it; false when not in the list.
    bool RemoveScene(LoadedScene* scene);
    bool UnloadAndRemoveScene(LoadedScene* scene);
    /// A single load's unload of every loaded scene: their records go (roots unlinked, level managers
    /// destroyed), loading ones stay; no scene is active afterwards.
    void RemoveLoadedScenes();

    /// Keeps a root game object (or a component's root game object) across single loads; it leaves its
    /// scene. False with a warning for anything else.
    bool DontDestroyOnLoad(Object* object);
    /// Every kept object that still exists with everything it reaches; kept entries that are gone are dropped.
    void CollectDontDestroyOnLoadObjects(std::set<InstanceID>& objects);
    const dynamic_array<InstanceID>& GetDontDestroyOnLoadObjects() const { return m_KeptObjects; }

    void AddRootTransform(LoadedScene* scene, Quarn::Transform* transform);
    void RemoveRootTransform(Quarn::Transform* transform);

    /// The scene's level managers from the loaded objects' manager bucket (null: none), the missing ones
    /// created from code.
    void RegisterLevelGameManagers(LoadedScene* scene, const LoadedObjectQueues* loadedObjects);
    void MakeLevelManagersCurrent(LoadedScene* scene);
    void DestroyLevelGameManagers(LoadedScene* scene);

private:
    int64_t FindScene(const LoadedScene* scene) const;
    void EraseSceneAt(size_t index);
    static void DestroyRoots(LoadedScene* scene);

    dynamic_array<LoadedScene*> m_Scenes;
    LoadedScene* m_ActiveScene = nullptr;
    dynamic_array<LoadedScene*> m_ActivationStack;
    dynamic_array<InstanceID> m_KeptObjects;
};

/// The process-wide scene manager (a runtime static), created when missing.
RuntimeSceneManager* GetRuntimeSceneManager();
/// The scene manager, null when none exists.
RuntimeSceneManager* GetRuntimeSceneManagerPtr();
/// Creates the scene manager (once) and installs its answers to the transform code.
RuntimeSceneManager* CreateRuntimeSceneManager();
/// Removes the transform answers and destroys the scene manager with its scenes.
void DestroyRuntimeSceneManager();
