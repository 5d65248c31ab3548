// Transform: construction, change notification, re-parenting, sibling order and the children list.
#include <cstring>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/NativeMessages.h"
#include "Runtime/Objects/RectTransform.h"
#include "Runtime/Objects/Transform.h"

namespace Quarn
{
// Keeps the two ends of each hierarchy link, a transform's m_Father and its parent's m_Children,
// in step and carries changes down the tree. SetParent runs its checks first, then announces the
// change, swaps the links, fixes up the pose and finally sends the change messages.
// SendTransformChanged merges the caller's mask with m_PendingChanges, drops the cached matrix and
// recurses into the children. Transforms without a parent can sit in a scene's root list through
// m_SceneRootLink, whose owner pointer leads from the list back to the transform.
Transform::Transform(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode), m_Children(label)
{
    m_SceneRootLink.owner = this;
}

Transform::~Transform() = default;

// --- Component notification mask ---

uint32_t Transform::GetNotificationMask() const
{
    return m_GameObject != nullptr && m_GameObject->WillHandleMessage(kOnTransformChanged) ? 8u : 0u;
}

// Stores the bit that GetNotificationMask computes, so that SendTransformChanged tests a flag
// instead of asking the game object for its handlers each time.
void Transform::NotificationMaskChanged(uint32_t mask)
{
    m_SendsChangeMessages = (mask & 8u) != 0;
}

// --- Messages ---

void Transform::SendTransformChanged(uint32_t mask)
{
    const uint32_t pending = m_PendingChanges;
    // Cleared before any handler runs, so bits that a handler adds survive for the next call.
    m_PendingChanges = 0;
    const uint32_t combined = mask | pending;
    // A transform with pending changes of its own gets them reported as its own, without the
    // inherited bit. With position pending and an inherited position change coming in, its
    // handlers see position only, while the children still receive the inherited bit.
    const uint32_t delivered = pending != 0 ? (combined & ~uint32_t(kInheritedChange)) : combined;
    m_CacheValid = false;

    // A parent change passes even when nobody listens for transform changes, because the
    // activation refresh and the parent-changed message below depend on it.
    if (m_GameObject != nullptr && (m_SendsChangeMessages || (delivered & kParentChanged) != 0))
    {
        if (m_SendsChangeMessages)
        {
            MessageArgument argument = MessageArgument::FromInt(int32_t(delivered), kMessageKindInt);
            m_GameObject->SendNativeMessage(kOnTransformChanged, argument);
        }
        if ((delivered & (kParentChanged | kSiblingOrderChanged)) != 0)
        {
            m_GameObject->RefreshActivation();
            MessageArgument none;
            m_GameObject->SendNativeMessage(kOnTransformParentChanged, none);
        }
    }

    // Turning or scaling a parent also moves its children, hence the added position bit. The
    // parent-changed bit is passed on too, so descendants refresh their activation as well.
    const uint32_t inherited = combined | kInheritedChange | kPositionChanged;
    // Handlers may change the list, so the size and the entry are read afresh on each pass.
    for (size_t i = 0; i < m_Children.size(); ++i)
        if (Transform* child = m_Children[i])
            child->SendTransformChanged(inherited);
}

void Transform::SendNativeMessageRecursive(const MessageDescriptor& message, MessageArgument& data)
{
    if (m_GameObject != nullptr)
        m_GameObject->SendNativeMessage(message, data);
    for (size_t i = 0; i < m_Children.size(); ++i)
        if (Transform* child = m_Children[i])
            child->SendNativeMessageRecursive(message, data);
}

void Transform::SendBeforeParentChangedRecursive()
{
    MessageArgument none;
    SendNativeMessageRecursive(kOnBeforeTransformParentChanged, none);
}

// Sends no messages, unlike SendTransformChanged.
void Transform::InvalidateCachesRecursive()
{
    m_CacheValid = false;
    for (size_t i = 0; i < m_Children.size(); ++i)
        if (Transform* child = m_Children[i])
            child->InvalidateCachesRecursive();
}

// --- Children list ---

void Transform::EraseChildAt(size_t index)
{
    Transform** data = m_Children.data();
    const size_t count = m_Children.size();
    // Needs index < count. Erasing index 1 of [a, b, c, d] moves two pointers, giving [a, c, d,
    // d], and pop_back drops the duplicate. The ranges overlap, which memmove allows and memcpy
    // does not.
    if (index + 1 < count)
        std::memmove(data + index, data + index + 1, (count - index - 1) * sizeof(Transform*));
    m_Children.pop_back();
}

void Transform::InsertChildAt(size_t index, Transform* child)
{
    if (!m_Children.push_back(child))
        return;
    // Fetched after push_back, which may have moved the storage. Inserting x at 1 into [a, b, c]
    // goes through [a, b, c, x] and [a, b, b, c] to [a, x, b, c]. An index at or past the end
    // leaves the child last.
    Transform** data = m_Children.data();
    const size_t last = m_Children.size() - 1;
    if (index < last)
    {
        std::memmove(data + index + 1, data + index, (last - index) * sizeof(Transform*));
        data[index] = child;
    }
}

// Returns the list size, not -1, when the child is absent; callers compare against the size.
int32_t Transform::FindChild(const Transform* child) const
{
    for (size_t i = 0; i < m_Children.size(); ++i)
        if (m_Children[i] == child)
            return int32_t(i);
    return int32_t(m_Children.size());
}

void Transform::RemoveChild(Transform* child)
{
    const int32_t index = FindChild(child);
    if (size_t(index) < m_Children.size())
        EraseChildAt(size_t(index));
}

void Transform::AppendChildWithoutNotification(Transform* child)
{
    // The parent pointer is set only once the list holds the child. An earlier parent's list is
    // not touched, so the child should not be in one.
    if (child != nullptr && m_Children.push_back(child))
        child->m_Father = this;
}

// --- Hierarchy queries ---

int32_t Transform::GetSiblingIndex() const
{
    return m_Father != nullptr ? m_Father->FindChild(this) : 0;
}

Transform& Transform::GetRoot()
{
    Transform* t = this;
    while (t->m_Father != nullptr)
        t = t->m_Father;
    return *t;
}

// A transform counts as a child of itself; a null `other` gives false.
bool Transform::IsChildOf(const Transform* other) const
{
    for (const Transform* t = this; t != nullptr; t = t->m_Father)
        if (t == other)
            return true;
    return false;
}

int32_t Transform::GetDepth() const
{
    int32_t depth = 0;
    for (const Transform* t = m_Father; t != nullptr; t = t->m_Father)
        ++depth;
    return depth;
}

// --- Re-parenting ---

void Transform::LinkIntoSceneRoots(SceneHandle scene)
{
    const TransformSceneHooks* hooks = GetTransformSceneHooks();
    if (scene == nullptr || m_Father != nullptr || IsPersistent() || hooks == nullptr ||
        hooks->addRootTransformToScene == nullptr)
        return;
    hooks->addRootTransformToScene(scene, this);
}

bool Transform::SetParent(Transform* parent, uint32_t options)
{
    if (parent == m_Father)
        return true;

    GameObject* newParentObject = parent != nullptr ? parent->m_GameObject : nullptr;
    GameObject* oldParentObject = m_Father != nullptr ? m_Father->m_GameObject : nullptr;
    if ((m_GameObject != nullptr && m_GameObject->IsBeingDestroyed()) ||
        (newParentObject != nullptr && newParentObject->IsBeingDestroyed()))
        return false;
    if ((oldParentObject != nullptr && oldParentObject->IsActivationRunning()) ||
        (newParentObject != nullptr && newParentObject->IsActivationRunning()))
    {
        ErrorStringObject("Cannot change GameObject hierarchy while activating or deactivating the parent.",
                          GetInstanceID());
        return false;
    }
    // Refuses a parent that is this transform or one of its descendants, which would close a loop
    // and make the walks up the chain endless. The refusals all come before the first message, so
    // a false result leaves the hierarchy untouched.
    for (const Transform* t = parent; t != nullptr; t = t->m_Father)
        if (t == this)
            return false;

    // Sent while the old links still stand, so handlers see the hierarchy as it was.
    SendBeforeParentChangedRecursive();

    const bool keepWorldPose = (options & kWorldPositionStays) != 0;
    Vector3f worldPosition;
    Quaternionf worldRotation;
    Matrix3x3f worldRotationScale;
    if (keepWorldPose)
    {
        // Must be read before the links change; afterwards these calls would go through the new
        // parent.
        GetPositionAndRotation(worldPosition, worldRotation);
        worldRotationScale = GetWorldRotationScaleMatrix();
    }

    // A rect transform (exactly, not a derived class) keeps its world rectangle across the change.
    UI::RectTransform* rect = GetDynamicClassID() == UI::RectTransform::kClassID
                                  ? static_cast<UI::RectTransform*>(this)
                                  : nullptr;
    Vector3f savedRectPosition;
    Rectf savedRect;
    if (rect != nullptr)
        rect->SaveRectForReparent(savedRectPosition, savedRect);

    Transform* oldParent = m_Father;
    if (oldParent != nullptr)
        oldParent->RemoveChild(this);
    if (parent != nullptr)
        parent->m_Children.push_back(this);
    m_Father = parent;

    // Without kWorldPositionStays the local values stay as they are, so the world pose may change
    // in every part.
    uint32_t mask = kPositionRotationScaleChanged | kParentChanged;
    if (keepWorldPose)
    {
        SetPositionAndRotationWithoutNotification(worldPosition, worldRotation);
        // With a unit local scale, the matrix below holds the new parent chain and the local
        // rotation only. Its inverse times the old world matrix leaves the wanted local scale on
        // the diagonal: without rotation, an old world scale of 6 under a parent scaled by 2 gives
        // 0.5 * 6 = 3. Off-diagonal skew is dropped, since a scale vector cannot hold it.
        m_LocalScale = Vector3f{1.0f, 1.0f, 1.0f};
        Matrix3x3f inverse = GetWorldRotationScaleMatrix();
        // A parent without volume (a zero scale) cannot keep the world scale; the unit scale stays then.
        if (inverse.Invert())
        {
            const Matrix3x3f local = inverse * worldRotationScale;
            m_LocalScale = Vector3f{local.Get(0, 0), local.Get(1, 1), local.Get(2, 2)};
        }
        UpdateScaleKind();
        mask = kParentChanged;
        if (rect != nullptr)
            rect->RestoreRectAfterReparent(savedRectPosition, savedRect);
    }

    SendTransformChanged(mask);
    MessageArgument none;
    if (oldParentObject != nullptr)
        oldParentObject->SendNativeMessage(kOnTransformChildrenChanged, none);
    if (newParentObject != nullptr)
        newParentObject->SendNativeMessage(kOnTransformChildrenChanged, none);

    // A former root leaves its scene's root list; a transform that has just become a root joins
    // the active scene's.
    if (oldParent == nullptr)
        m_SceneRootLink.Unlink();
    else if (parent == nullptr)
    {
        const TransformSceneHooks* hooks = GetTransformSceneHooks();
        if (hooks != nullptr && hooks->getActiveScene != nullptr)
            LinkIntoSceneRoots(hooks->getActiveScene());
    }

    // Handlers called above may have queried matrices and filled caches again.
    InvalidateCachesRecursive();
    return true;
}

void Transform::RemoveFromParent(bool notify)
{
    if (m_Father == nullptr)
        return;
    const bool sends = notify && m_GameObject != nullptr;
    if (sends)
        SendBeforeParentChangedRecursive();
    m_Father->RemoveChild(this);
    if (sends)
    {
        SendTransformChanged(kParentChanged);
        // m_Father is still set here, because RemoveChild changes only the parent's list.
        if (GameObject* parentObject = m_Father->m_GameObject)
        {
            MessageArgument none;
            parentObject->SendNativeMessage(kOnTransformChildrenChanged, none);
        }
    }
}

void Transform::DetachFromDestroyedParent()
{
    if (m_Father == nullptr)
        return;
    RemoveFromParent(true);
    // RemoveFromParent keeps the link for transforms that are destroyed next; this one outlives the parent.
    m_Father = nullptr;
    // The parent pointer has to be null by now, since LinkIntoSceneRoots turns away transforms
    // that have a parent.
    InvalidateCachesRecursive();
    const TransformSceneHooks* hooks = GetTransformSceneHooks();
    if (hooks != nullptr && hooks->getActiveScene != nullptr)
        LinkIntoSceneRoots(hooks->getActiveScene());
}

void Transform::SetSiblingIndex(int32_t index, bool notify)
{
    if (m_Father == nullptr)
        return;
    dynamic_array<Transform*>& siblings = m_Father->m_Children;
    const size_t count = siblings.size();
    if (uint32_t(index) < count && siblings[uint32_t(index)] == this)
        return;
    // The unsigned cast turns negative indices into huge ones, so both -1 and 9 mean last place
    // among 4 siblings, target 3. The target is the final position, with this transform already
    // taken out: moving a to 2 in [a, b, c, d] gives [b, c, d], then [b, c, a, d].
    const size_t target = count == 0 ? 0 : (uint32_t(index) < count - 1 ? uint32_t(index) : count - 1);
    m_Father->RemoveChild(this);
    m_Father->InsertChildAt(target < siblings.size() ? target : siblings.size(), this);
    if (notify)
        SendTransformChanged(kSiblingOrderChanged);
}

// --- Object operations ---

void Transform::Reset()
{
    Component::Reset();
    m_LocalRotation = Quaternionf{};
    m_LocalPosition = Vector3f{};
    m_LocalScale = Vector3f{1.0f, 1.0f, 1.0f};
    UpdateScaleKind();
    m_CacheValid = false;
    if (m_GameObject != nullptr)
        SendTransformChanged(kPositionRotationScaleChanged);
}

void Transform::ReleaseBeforeDestroy()
{
    // Unlinked whenever linked, so that no scene list keeps a pointer to a destroyed transform.
    m_SceneRootLink.Unlink();
    Component::ReleaseBeforeDestroy();
}

void Transform::AwakeAfterLoad(int32_t mode)
{
    Component::AwakeAfterLoad(mode);
    // Only mode 0 refreshes the caches and notifies; the scene-root linking below runs for every
    // mode.
    if (mode == 0)
    {
        InvalidateCachesRecursive();
        UpdateScaleKind();
        SendTransformChanged(kPositionRotationScaleChanged | kLoadOrRectLayoutChanged);
    }
    // A transform already in a root list stays in that list.
    if (m_SceneRootLink.IsLinked() || m_Father != nullptr || IsPersistent())
        return;
    const TransformSceneHooks* hooks = GetTransformSceneHooks();
    if (hooks == nullptr)
        return;
    // The last loaded scene takes precedence, and the active scene is the fallback. If both are
    // null, LinkIntoSceneRoots does nothing.
    SceneHandle scene = hooks->getLastLoadedScene != nullptr ? hooks->getLastLoadedScene() : nullptr;
    if (scene == nullptr && hooks->getActiveScene != nullptr)
        scene = hooks->getActiveScene();
    LinkIntoSceneRoots(scene);
}
} // namespace Quarn
