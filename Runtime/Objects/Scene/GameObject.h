// GameObject: the scene node, a named, tagged, layered list of components with an active state that also
// depends on its parents; its activation passes, queries, consistency repair and native-message delivery.
#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/Registry/ClassRegistration.h"
#include "Runtime/Objects/Registry/ClassTable.h"
#include "Runtime/Objects/Registry/EditorExtension.h"
#include "Runtime/Objects/Registry/RefCountedString.h"
#include "Runtime/Objects/Services/ScriptingTypes.h"

struct MessageDescriptor;
struct MessageArgument;

class LoadedObjectQueues;

namespace Quarn
{
class Component;
class GameObject;
class Transform;

/// One entry of a game object's component list: the component's dynamic ClassID and the component.
struct ComponentPair
{
    ClassIDType classID;
    Component* component;
};

/// Intrusive link of a game object into one of the two circular active-object lists. A list head is a link
/// without owner.
struct GameObjectListLink
{
    GameObjectListLink* next = nullptr;
    GameObjectListLink* previous = nullptr;
    GameObject* owner = nullptr;

    bool IsLinked() const { return next != nullptr; }
    void Unlink();
    /// Links right after `head` (at the front of its list), unlinking first.
    void InsertAfter(GameObjectListLink& head);
};

class GameObject : public EditorExtension
{
    QUARN_DECLARE_CLASS(GameObject, EditorExtension)

public:
    static constexpr int32_t kTransferVersion = 4;
    /// Meta flags of the serialized `m_Component` list node.
    static constexpr uint32_t kComponentListMetaFlags = 65601;
    static constexpr ClassIDType kTransformClassID = ClassIDOf("Transform");
    static constexpr ClassIDType kRectTransformClassID = ClassIDOf("RectTransform");

    GameObject(MemoryLabel label, ObjectCreationMode mode);
    ~GameObject() override;

    // Object operations.
    /// Recomputes the supported-message mask and relinks the object into the active lists.
    void AwakeAfterLoad(int32_t mode) override;
    /// Marks the object as being destroyed and unlinks it from the active lists.
    void ReleaseBeforeDestroy() override;
    /// The load-time repair of the component list.
    void CheckConsistency() override;
    /// Clears layer and tag.
    void Reset() override;
    const char* GetName() const override { return m_Name.c_str(); }
    /// Stores the text under the game object's memory label.
    void SetName(const char* name) override;
    /// The handle of the managed copy of the name scripts last read; 0 until read and after every rename.
    ScriptingGCHandle GetScriptingNameHandle() const { return m_ScriptingNameHandle; }
    /// Keeps `handle` as the managed copy of the current name, releasing the previous one.
    void SetScriptingNameHandle(ScriptingGCHandle handle);
    /// Stores the bits and passes them to every component.
    void SetHideFlags(uint32_t flags) override;

    // Component list queries.
    int32_t GetComponentCount() const { return int32_t(m_Components.size()); }
    Component& GetComponentAtIndex(int32_t index) const { return *m_Components[size_t(index)].component; }
    ClassIDType GetComponentClassIDAtIndex(int32_t index) const { return m_Components[size_t(index)].classID; }
    const dynamic_array<ComponentPair>& GetComponentList() const { return m_Components; }
    /// The first entry's component with ClassID 4 or 224; null when none.
    Component* FindTransform() const;
    Component* FindComponentOfExactClass(ClassIDType classID) const;
    Component* FindComponentDerivedFrom(ClassIDType classID) const;
    int32_t CountComponentsDerivedFrom(ClassIDType classID) const;
    /// The first entry's component, in list order, deriving from a class of the conflict set of `classID`
    /// (GetComponentConflicts); null when the set is empty or nothing matches.
    Component* FindConflictingComponent(ClassIDType classID) const;
    /// Index of the entry holding the component, -1 when absent.
    int32_t GetComponentIndex(const Component* component) const;

    // Component list changes.
    /// Appends the component, sets its owner and hide flags, awakens it (mode 8 when active in the hierarchy,
    /// else 0) and recomputes the mask.
    void AddComponentInternal(Component* component);
    /// Appends the entry and sets the owner only.
    void AttachTransformEntry(Component* transform);
    /// Removes the entry, clears the owner, sends "OnDidRemoveComponent" and recomputes the mask.
    void RemoveComponentAtIndex(int32_t index);
    /// Moves the entry at `from` to index `to`, keeping the order of the others.
    void MoveComponentEntry(int32_t from, int32_t to);
    /// Merges surplus transform-like entries into one kept at index 0 (adding one when none); true when
    /// exactly one or none was present.
    bool EnsureUniqueTransform(bool preferPlainTransform, bool allowPersistentGameObject);
    /// Sets each entry's ClassID from its component's class where the component exists; a stored list may name
    /// others until the load's repair.
    void RefreshComponentClassIDs();

    // State.
    /// Active in the hierarchy (cached).
    bool IsActive() const;
    bool IsSelfActive() const { return m_IsActive; }
    void SetActive(bool active);
    /// Refused, with a logged error, while the object is being destroyed.
    void Activate();
    void Deactivate(int32_t mode);
    /// Runs an activation pass when the active cache has been computed and the object is not being destroyed.
    void RefreshActivation();
    /// An activation pass: recursive step over the hierarchy, then awakening of the queued components.
    void UpdateActivation(int32_t mode);
    void WillDestroyGameObject();
    bool IsBeingDestroyed() const { return m_BeingDestroyed; }
    bool IsActivationRunning() const { return m_ActivationRunning; }

    uint32_t GetLayer() const { return m_Layer; }
    uint32_t GetLayerMask() const { return 1u << (m_Layer & 31u); }
    void SetLayer(uint32_t layer);
    uint16_t GetTag() const { return m_Tag; }
    void SetTag(uint16_t tag);
    void CopyStateFrom(const GameObject& source);

    /// Bitwise OR of the components' notification masks.
    uint32_t GetSupportedMessageMask() const { return m_SupportedMessages; }
    void UpdateMessageMask();

    // Native messages.
    void SendNativeMessage(const MessageDescriptor& descriptor, MessageArgument& argument);
    bool WillHandleMessage(const MessageDescriptor& descriptor) const;

    /// The list heads of active game objects: tagged (tag not 0) and untagged. Null outside the class's
    /// initialize and clean-up callbacks.
    static GameObjectListLink* GetActiveTaggedList();
    static GameObjectListLink* GetActiveUntaggedList();

    /// Type name of the object's root transfer node.
    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    QUARN_DECLARE_OBJECT_TRANSFERS

    static void InitializeClass();
    static void CleanupClass();

private:
    /// One game object of an activation pass whose children are being walked.
    struct ActivationStep
    {
        GameObject* gameObject;
        const Transform* transform;
        int32_t nextChild;
        bool changed;
        bool state;
    };
    /// The recursive step over the hierarchy below this object, walked without recursion.
    void ActivateAwakeRecursively(int32_t mode, LoadedObjectQueues& awakeQueues);
    /// The step's part before the children: refuses a second pass (logged), computes the new state.
    bool BeginActivationStep(ActivationStep& step);
    /// The step's part after the children: queues or deactivates the components, relinks or unlinks.
    void FinishActivationStep(const ActivationStep& step, int32_t mode, LoadedObjectQueues& awakeQueues);
    /// Removes an entry without any notification.
    void EraseEntry(int32_t index);
    void RelinkIntoActiveList();
    /// The game object of the parent of the first transform-like entry, or null.
    GameObject* GetParentGameObject() const;

    /// Entries that fit in the object itself: a list of up to this many views m_InlineComponents, so most game
    /// objects cost no separate block for it; a longer list moves to owned memory under the object's label.
    static constexpr size_t kInlineComponentCount = 3;
    /// Makes the (empty) list view the inline entries.
    void UseInlineComponents();
    /// Holds the `count` (at most kInlineComponentCount) entries in the inline entries.
    void AssignComponents(const ComponentPair* entries, size_t count);

    dynamic_array<ComponentPair> m_Components;
    uint32_t m_Layer = 0;
    uint16_t m_Tag = 0;
    bool m_IsActive = false;
    mutable uint8_t m_ActiveCached = 255;
    bool m_BeingDestroyed = false;
    bool m_ActivationRunning = false;
    uint32_t m_SupportedMessages = 0;
    RefCountedString m_Name;
    ScriptingGCHandle m_ScriptingNameHandle = 0;
    GameObjectListLink m_ActiveLink;
    ComponentPair m_InlineComponents[kInlineComponentCount];
};

/// The largest ClassID deriving from Component, computed once.
ClassIDType GetMaxComponentClassID();
} // namespace Quarn
