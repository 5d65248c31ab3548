// RuntimeSceneManager: the loaded scenes in load order, the active scene, each scene's list of root transforms
// and its four level managers. It answers the transform code's scene questions through the transform scene
// hooks while it exists, and keeps the scenes' level managers alive through the unused-asset marking list.
//
// Header-only: the loading code has no library of its own yet; whoever creates the scene manager links the
// object model.
#pragma once

#include <cstdint>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Allocator/MemoryLabel.h"
#include "Runtime/Core/Callbacks/EngineEventCallbacks.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Lifecycle/UnusedAssetCollector.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Objects/Scene/TransformSceneRoots.h"

/// One loaded scene: its handle, its root transforms and the IDs of its level managers.
class RuntimeScene
{
public:
    /// Level managers in manager-context slot order: scene, render, lightmap and navigation-mesh settings.
    static constexpr int32_t kLevelManagerCount = kManagerSlotCount - kFirstLevelManagerSlot;

    explicit RuntimeScene(InstanceID handle) : m_Handle(handle) {}
    RuntimeScene(const RuntimeScene&) = delete;
    RuntimeScene& operator=(const RuntimeScene&) = delete;

    /// Taken from the runtime instance-ID counter, so it never equals an object's ID.
    InstanceID GetHandle() const { return m_Handle; }

    /// Head of the intrusive list of root transforms (most recently linked first).
    Quarn::TransformRootLink*& GetRootsHead() { return m_RootsHead; }
    /// The root transforms, front to back.
    template <class Function> void ForEachRoot(Function&& function)
    {
        for (Quarn::TransformRootLink* link = m_RootsHead; link != nullptr;)
        {
            Quarn::TransformRootLink* next = link->next;
            function(*link->owner);
            link = next;
        }
    }
    size_t GetRootCount() const
    {
        size_t count = 0;
        for (const Quarn::TransformRootLink* link = m_RootsHead; link != nullptr; link = link->next)
            ++count;
        return count;
    }

    InstanceID GetLevelManagerID(int32_t index) const
    {
        return index >= 0 && index < kLevelManagerCount ? m_LevelManagers[index] : kInstanceIDNone;
    }
    void SetLevelManagerID(int32_t index, InstanceID id)
    {
        if (index >= 0 && index < kLevelManagerCount)
            m_LevelManagers[index] = id;
    }

private:
    InstanceID m_Handle;
    Quarn::TransformRootLink* m_RootsHead = nullptr;
    InstanceID m_LevelManagers[kLevelManagerCount] = {};
};

/// Links a root transform at the front of the scene's root list and records the scene in it; nothing when the
/// transform's scene-root link is already in use or either argument is null.
inline void AddRootTransformToScene(RuntimeScene* scene, Quarn::Transform* transform)
{
    if (scene == nullptr || transform == nullptr)
        return;
    Quarn::TransformRootLink& link = transform->GetSceneRootLink();
    if (link.IsLinked())
        return;
    link.owner = transform;
    link.InsertAtFront(scene->GetRootsHead());
    transform->SetScene(scene);
}

/// Unlinks the transform from whatever root list holds it and clears both link fields; the recorded scene
/// stays. Nothing when it is not linked.
inline void RemoveTransformFromSceneRoots(Quarn::Transform* transform)
{
    if (transform != nullptr)
        transform->GetSceneRootLink().Unlink();
}

class RuntimeSceneManager
{
public:
    RuntimeSceneManager() : m_Scenes(kMemSceneManager) {}
    ~RuntimeSceneManager()
    {
        for (RuntimeScene* scene : m_Scenes)
            DestroyScene(scene);
    }
    RuntimeSceneManager(const RuntimeSceneManager&) = delete;
    RuntimeSceneManager& operator=(const RuntimeSceneManager&) = delete;

    /// A new empty scene appended to the scene list (load order); null when out of memory (logged).
    RuntimeScene* CreateScene()
    {
        RuntimeScene* scene = QUARN_NEW(RuntimeScene, kMemSceneManager)(Object::NextRuntimeInstanceID());
        if (scene == nullptr || !m_Scenes.push_back(scene))
        {
            QuarnDelete(scene, kMemSceneManager);
            ErrorString("RuntimeSceneManager: out of memory creating a scene");
            return nullptr;
        }
        return scene;
    }

    /// Makes a scene of the list active and puts its level managers into slots 23-26 (a manager that is not
    /// loaded empties its slot). False for a scene that is not in the list (logged).
    bool SetActiveScene(RuntimeScene* scene)
    {
        if (scene == nullptr || FindScene(scene) < 0)
        {
            ErrorString("RuntimeSceneManager: the scene to activate is not loaded");
            return false;
        }
        m_ActiveScene = scene;
        for (int32_t i = 0; i < RuntimeScene::kLevelManagerCount; ++i)
        {
            const InstanceID id = scene->GetLevelManagerID(i);
            SetManagerInSlot(kFirstLevelManagerSlot + i, id != kInstanceIDNone ? Object::IDToPointer(id) : nullptr);
        }
        return true;
    }

    /// The scene set as active, else the most recently loaded scene, else null.
    RuntimeScene* GetActiveScene() const
    {
        if (m_ActiveScene != nullptr)
            return m_ActiveScene;
        return GetLastLoadedScene();
    }

    /// The last entry of the scene list, null when the list is empty.
    RuntimeScene* GetLastLoadedScene() const { return m_Scenes.empty() ? nullptr : m_Scenes.back(); }
    const dynamic_array<RuntimeScene*>& GetScenes() const { return m_Scenes; }

    /// Removes a scene from the list and destroys it; its root transforms are unlinked first and forget the
    /// scene, so no transform keeps a link into freed memory. False for a scene not in the list (logged).
    bool UnloadScene(RuntimeScene* scene)
    {
        const int64_t index = scene != nullptr ? FindScene(scene) : -1;
        if (index < 0)
        {
            ErrorString("RuntimeSceneManager: the scene to unload is not loaded");
            return false;
        }
        for (size_t i = size_t(index); i + 1 < m_Scenes.size(); ++i)
            m_Scenes[i] = m_Scenes[i + 1];
        m_Scenes.pop_back();
        if (m_ActiveScene == scene)
            m_ActiveScene = nullptr;
        DestroyScene(scene);
        return true;
    }

private:
    int64_t FindScene(const RuntimeScene* scene) const
    {
        for (size_t i = 0; i < m_Scenes.size(); ++i)
        {
            if (m_Scenes[i] == scene)
                return int64_t(i);
        }
        return -1;
    }

    static void DestroyScene(RuntimeScene* scene)
    {
        scene->ForEachRoot([scene](Quarn::Transform& root) {
            root.GetSceneRootLink().Unlink();
            if (root.GetScene() == scene)
                root.SetScene(nullptr);
        });
        QuarnDelete(scene, kMemSceneManager);
    }

    dynamic_array<RuntimeScene*> m_Scenes;
    RuntimeScene* m_ActiveScene = nullptr;
};

namespace RuntimeSceneManagerDetail
{
inline RuntimeSceneManager* gSceneManager = nullptr;

inline Quarn::SceneHandle ActiveSceneHook()
{
    return gSceneManager != nullptr ? gSceneManager->GetActiveScene() : nullptr;
}
inline Quarn::SceneHandle LastLoadedSceneHook()
{
    return gSceneManager != nullptr ? gSceneManager->GetLastLoadedScene() : nullptr;
}
inline void AddRootHook(Quarn::SceneHandle scene, Quarn::Transform* transform)
{
    AddRootTransformToScene(static_cast<RuntimeScene*>(scene), transform);
}
inline const Quarn::TransformSceneHooks kTransformSceneHooks = {&ActiveSceneHook, &LastLoadedSceneHook, &AddRootHook};

/// Unused-asset marking: the level managers of every loaded scene stay alive.
inline void MarkSceneLevelManagers(GenericSlowGarbageCollector& marker)
{
    if (gSceneManager == nullptr)
        return;
    for (RuntimeScene* scene : gSceneManager->GetScenes())
    {
        for (int32_t i = 0; i < RuntimeScene::kLevelManagerCount; ++i)
            marker.MarkInstanceID(scene->GetLevelManagerID(i));
    }
}
} // namespace RuntimeSceneManagerDetail

/// The process-wide scene manager; null before CreateRuntimeSceneManager and after its destruction.
inline RuntimeSceneManager* GetRuntimeSceneManagerPtr()
{
    return RuntimeSceneManagerDetail::gSceneManager;
}

/// Creates the process-wide scene manager (once) and installs its answers to the transform code.
inline RuntimeSceneManager* CreateRuntimeSceneManager()
{
    using namespace RuntimeSceneManagerDetail;
    if (gSceneManager == nullptr)
    {
        gSceneManager = QUARN_NEW(RuntimeSceneManager, kMemSceneManager)();
        if (gSceneManager == nullptr)
        {
            ErrorString("RuntimeSceneManager: out of memory");
            return nullptr;
        }
        Quarn::SetTransformSceneHooks(&kTransformSceneHooks);
        GetEngineEventCallbacks().unusedAssetsMarking.Register(&MarkSceneLevelManagers);
    }
    return gSceneManager;
}

/// Removes the transform answers and destroys the scene manager with its scenes.
inline void DestroyRuntimeSceneManager()
{
    using namespace RuntimeSceneManagerDetail;
    if (gSceneManager == nullptr)
        return;
    if (Quarn::GetTransformSceneHooks() == &kTransformSceneHooks)
        Quarn::SetTransformSceneHooks(nullptr);
    GetEngineEventCallbacks().unusedAssetsMarking.Unregister(&MarkSceneLevelManagers);
    QuarnDelete(gSceneManager, kMemSceneManager);
    gSceneManager = nullptr;
}
