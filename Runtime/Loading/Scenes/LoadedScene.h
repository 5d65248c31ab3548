// LoadedScene: one scene record of the scene manager: its handle, paths, build index, state, its four level
// managers and the list of its root transforms in the order they were added.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Math/Hash128.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Registry/ObjectTypes.h"
#include "Runtime/Objects/Scene/TransformSceneRoots.h"

namespace Quarn
{
class Transform;
} // namespace Quarn

class LoadedScene
{
public:
    /// Level managers in manager-context slot order: scene, render, lightmap and navigation-mesh settings.
    static constexpr int32_t kLevelManagerCount = kManagerSlotCount - kFirstLevelManagerSlot;

    enum SceneState : int32_t
    {
        kNotLoaded = 0,
        kLoading = 1,
        kLoaded = 2,
    };

    /// A record in state 0 without paths, build index -1.
    explicit LoadedScene(InstanceID handle);
    /// Unlinks every root, which forgets the scene.
    ~LoadedScene();
    LoadedScene(const LoadedScene&) = delete;
    LoadedScene& operator=(const LoadedScene&) = delete;

    /// Taken from the runtime instance-ID counter, so it never equals an object's ID.
    InstanceID GetHandle() const { return m_Handle; }

    /// The path, and the name taken from it: its last component without the extension.
    void SetPath(const char* path);
    const LabelledString& GetPath() const { return m_Path; }
    const LabelledString& GetName() const { return m_Name; }
    /// A load by name through scripts names the scene as asked.
    void SetName(const char* name) { m_Name = name != nullptr ? name : ""; }
    const LabelledString& GetSharedAssetsPath() const { return m_SharedAssetsPath; }
    void SetSharedAssetsPath(const char* path) { m_SharedAssetsPath = path != nullptr ? path : ""; }
    const Hash128& GetIdentifier() const { return m_Identifier; }
    void SetIdentifier(const Hash128& identifier) { m_Identifier = identifier; }
    int32_t GetBuildIndex() const { return m_BuildIndex; }
    void SetBuildIndex(int32_t index) { m_BuildIndex = index; }
    int32_t GetState() const { return m_State; }
    void SetState(int32_t state) { m_State = state; }

    InstanceID GetLevelManagerID(int32_t index) const
    {
        return index >= 0 && index < kLevelManagerCount ? m_LevelManagers[index] : kInstanceIDNone;
    }
    void SetLevelManagerID(int32_t index, InstanceID id)
    {
        if (index >= 0 && index < kLevelManagerCount)
            m_LevelManagers[index] = id;
    }

    /// Appends a transform that is in no root list and records the scene in it; nothing for a linked one.
    void AppendRoot(Quarn::Transform& transform);
    /// The first root, null when there is none.
    Quarn::Transform* GetFirstRoot() const;
    bool HasRoots() const { return m_Roots.next != &m_Roots; }
    size_t GetRootCount() const;
    /// Calls `function(Transform&)` on every root, first to last; the function may unlink the root it gets.
    template <class Function> void ForEachRoot(Function&& function)
    {
        for (Quarn::TransformRootLink* link = m_Roots.next; link != &m_Roots;)
        {
            Quarn::TransformRootLink* next = link->next;
            function(*link->owner);
            link = next;
        }
    }
    /// Unlinks every root; each forgets the scene when it still names it.
    void UnlinkAllRoots();
    /// Moves every root, in order, to the end of `destination`'s list; each then names `destination`.
    void MoveRootsTo(LoadedScene& destination);

private:
    InstanceID m_Handle;
    LabelledString m_Path;
    LabelledString m_Name;
    LabelledString m_SharedAssetsPath;
    Hash128 m_Identifier;
    int32_t m_BuildIndex = -1;
    int32_t m_State = kNotLoaded;
    InstanceID m_LevelManagers[kLevelManagerCount] = {};
    /// Sentinel of the circular root list: its `next` is the first root, the last root's `next` is it, and
    /// its `previousNext` points at the last root's `next` (at its own when the list is empty).
    Quarn::TransformRootLink m_Roots;
};
