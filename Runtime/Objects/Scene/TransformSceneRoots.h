// The link of a root transform into its scene's list of root transforms, and the scene manager's answers the
// transform code asks for (active scene, last loaded scene, linking a root). The scene manager installs them;
// without them no transform is ever linked.
#pragma once

namespace Quarn
{
class Transform;

/// Intrusive list node: `next` is the following node, `previousNext` the field that points at this node
/// (the list head or the previous node's `next`). Unlinked when both are null.
struct TransformRootLink
{
    TransformRootLink* next = nullptr;
    TransformRootLink** previousNext = nullptr;
    Transform* owner = nullptr;

    bool IsLinked() const { return previousNext != nullptr || next != nullptr; }
    /// Links the node at the front of the list whose head pointer is `head`, unlinking first.
    void InsertAtFront(TransformRootLink*& head);
    /// Unlinks and clears both link fields; nothing when not linked.
    void Unlink();
};

/// An opaque scene of the scene manager.
using SceneHandle = void*;

struct TransformSceneHooks
{
    /// The active scene (or the most recently loaded one), null when none.
    SceneHandle (*getActiveScene)();
    /// The last entry of the loaded-scene list, null when the list is empty.
    SceneHandle (*getLastLoadedScene)();
    /// Links a root transform at the front of the scene's root list and records the scene in it; nothing
    /// when the transform is already linked.
    void (*addRootTransformToScene)(SceneHandle scene, Transform* transform);
};

/// Installs the answers; null removes them.
void SetTransformSceneHooks(const TransformSceneHooks* hooks);
const TransformSceneHooks* GetTransformSceneHooks();
} // namespace Quarn
