// Transform: construction, change notification, re-parenting, sibling order and the children list, merging
// into another transform, the load-time repair of the pose values and of the hierarchy links, the transfer
// entry points and class registration.
#include "Runtime/Objects/Scene/Transform.h"

#include <atomic>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Messages/NativeMessages.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/RectTransform.h"
#include "Runtime/Objects/Scene/TransformTransfer.h"
#include "Runtime/Objects/Scene/TransformWalks.h"

namespace Quarn
{
Transform::Transform(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode), m_Children(label)
{
    // The link points back to its transform, so a scene's list of root links leads to the
    // transforms themselves.
    m_SceneRootLink.owner = this;
}

Transform::~Transform() = default;

// --- Component notification mask ---

uint32_t Transform::GetNotificationMask() const
{
    // Bit 8 stands for "wants OnTransformChanged" and is the bit NotificationMaskChanged tests.
    // Without a game object there is nobody to send to, so the mask is 0.
    return m_GameObject != nullptr && m_GameObject->WillHandleMessage(kOnTransformChanged) ? 8u : 0u;
}

void Transform::NotificationMaskChanged(uint32_t mask)
{
    m_SendsChangeMessages = (mask & 8u) != 0;
}

// --- Messages ---

uint32_t Transform::NotifyTransformChanged(uint32_t mask)
{
    // The pending bits are taken and cleared before a message goes out, so a change made by a
    // handler starts a new set instead of being lost or delivered twice.
    const uint32_t pending = m_PendingChanges;
    m_PendingChanges = 0;
    const uint32_t combined = mask | pending;
    // Pending bits mean this transform has a change of its own, so the message does not call it
    // inherited even when the walk came from an ancestor.
    const uint32_t delivered = pending != 0 ? (combined & ~uint32_t(kInheritedChange)) : combined;
    m_CacheValid = false;

    // A parent change passes with change messages switched off, since the activation state has to
    // follow the new parent. A sibling move alone does not pass then.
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
    // This is the mask for the transforms below. Whatever changed here, a child sees it as
    // inherited and as a move; the parent bit travels down too, so the whole subtree refreshes its
    // activation.
    return combined | kInheritedChange | kPositionChanged;
}

void Transform::SendTransformChanged(uint32_t mask)
{
    auto notify = [](Transform& child, uint32_t& childMask)
    {
        // The mask is overwritten with the child's own result, so pending bits picked up on the
        // way down reach that child's descendants as well.
        childMask = child.NotifyTransformChanged(childMask);
        return true;
    };
    VisitDescendants(*this, NotifyTransformChanged(mask), notify);
}

void Transform::SendNativeMessageRecursive(const MessageDescriptor& message, MessageArgument& data)
{
    // The walk covers descendants only, so this transform is served first, by hand. Transforms
    // without a game object are passed over, but their children are still visited.
    if (m_GameObject != nullptr)
        m_GameObject->SendNativeMessage(message, data);
    auto send = [&](Transform& child, int&)
    {
        if (child.m_GameObject != nullptr)
            child.m_GameObject->SendNativeMessage(message, data);
        return true;
    };
    VisitDescendants(*this, 0, send);
}

void Transform::SendBeforeParentChangedRecursive()
{
    MessageArgument none;
    SendNativeMessageRecursive(kOnBeforeTransformParentChanged, none);
}

void Transform::InvalidateCachesRecursive()
{
    m_CacheValid = false;
    auto invalidate = [](Transform& child, int&)
    {
        child.m_CacheValid = false;
        return true;
    };
    VisitDescendants(*this, 0, invalidate);
}

// --- Children list ---

void Transform::EraseChildAt(size_t index)
{
    // `index` must be below the count, because the last slot is dropped unconditionally. The order
    // of the remaining siblings is kept.
    Transform** data = m_Children.data();
    const size_t count = m_Children.size();
    if (index + 1 < count)
        std::memmove(data + index, data + index + 1, (count - index - 1) * sizeof(Transform*));
    m_Children.pop_back();
}

void Transform::InsertChildAt(size_t index, Transform* child)
{
    // Growing the list first leaves it untouched when memory runs out. The data pointer is read
    // only afterwards, because growth may move the array. Inserting X at 1 into A B C gives A B C
    // X, then B and C shift right, and slot 1 is overwritten: A X B C.
    if (!m_Children.push_back(child))
        return;
    Transform** data = m_Children.data();
    const size_t last = m_Children.size() - 1;
    if (index < last)
    {
        std::memmove(data + index + 1, data + index, (last - index) * sizeof(Transform*));
        data[index] = child;
    }
}

int32_t Transform::FindChild(const Transform* child) const
{
    // A missing child yields the list's size, not -1; callers compare the result with the size to
    // tell the cases apart.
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
    // The child's former father and its list are not touched, and no check is made that the child
    // is not an ancestor. That is why the link epoch moves on: the new link could close a loop.
    if (child != nullptr && m_Children.push_back(child))
    {
        child->m_Father = this;
        ParentLinksChanged();
    }
}

// --- Hierarchy queries ---

int32_t Transform::GetSiblingIndex() const
{
    // A root answers 0. A transform that RemoveFromParent took off the list but that still has its
    // father link gets the father's child count.
    return m_Father != nullptr ? m_Father->FindChild(this) : 0;
}

Transform& Transform::GetRoot()
{
    Transform* t = this;
    while (t->m_Father != nullptr)
        t = t->m_Father;
    return *t;
}

bool Transform::IsChildOf(const Transform* other) const
{
    // The walk starts at the transform itself, so a transform counts as its own child; null is
    // never matched.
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

bool Transform::IsSelfOrDescendant(const Transform* parent) const
{
    // Two walks in step: up from `parent`, and through this transform's subtree. Either one answers when it
    // ends: every transform is listed by its father (the one exception, the root of a subtree detached for
    // destruction, belongs to a game object that refuses re-parenting). So the check costs the shorter
    // walk, and hanging new children one below the other stays linear however deep the chain grows.
    if (parent == nullptr)
        return false;
    // Null was answered with false above, so moving to the top level is never refused here.
    if (parent == this)
        return true;
    if (m_Children.empty())
        return false;
    dynamic_array<const Transform*> below(kMemTempAlloc);
    bool belowComplete = below.assign(m_Children.begin(), m_Children.end());
    for (const Transform* up = parent->m_Father;; up = up->m_Father)
    {
        // Each round takes one step up and one step down. With a single leaf below this transform
        // and a parent 1000 levels deep, round one pops the leaf and round two finds the list
        // empty: the answer comes after two rounds instead of 1000.
        if (up == this)
            return true;
        if (up == nullptr)
            return false;
        if (!belowComplete)
            continue;
        if (below.empty())
            return false;
        const Transform* next = below.back();
        below.pop_back();
        if (next == parent)
            return true;
        if (next != nullptr && !next->m_Children.empty())
        {
            const size_t count = below.size();
            // When the subtree walk cannot go on, the walk up answers alone.
            belowComplete = below.resize_uninitialized(count + next->m_Children.size());
            if (belowComplete)
                std::memcpy(below.data() + count, next->m_Children.data(),
                            next->m_Children.size() * sizeof(Transform*));
        }
    }
}

void Transform::LinkIntoSceneRoots(SceneHandle scene)
{
    // The father link must already be cleared when a transform becomes a root, or the call does
    // nothing. A null scene is accepted and also does nothing, so callers can pass on whatever a
    // hook returned.
    const TransformSceneHooks* hooks = GetTransformSceneHooks();
    if (scene == nullptr || m_Father != nullptr || IsPersistent() || hooks == nullptr ||
        hooks->addRootTransformToScene == nullptr)
        return;
    hooks->addRootTransformToScene(scene, this);
}

bool Transform::SetParent(Transform* parent, uint32_t options)
{
    // An unchanged parent counts as success and sends no message. The refusals that follow all
    // come before the first message and the first link change, so a false result leaves the
    // hierarchy as it was.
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
    if (IsSelfOrDescendant(parent))
        return false;

    // Handlers are told while the old links still stand, so they can look at the hierarchy they
    // are about to leave.
    SendBeforeParentChangedRecursive();

    const bool keepWorldPose = (options & kWorldPositionStays) != 0;
    Vector3f worldPosition;
    Quaternionf worldRotation;
    Matrix3x3f worldRotationScale;
    if (keepWorldPose)
    {
        // The world pose has to be read before the links change; afterwards the same local values
        // would give a different pose under the new parent.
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

    uint32_t mask = kPositionRotationScaleChanged | kParentChanged;
    if (keepWorldPose)
    {
        SetPositionAndRotationWithoutNotification(worldPosition, worldRotation);
        // With a unit local scale the matrix below holds only the new parents' part and the own
        // rotation. Its inverse times the old world matrix leaves the local scale on the diagonal.
        // Without rotation, a world scale of 2 under a parent scaled by 4 gives 1/4 * 2 = 0.5.
        // Skew off the diagonal is dropped.
        m_LocalScale = Vector3f{1.0f, 1.0f, 1.0f};
        Matrix3x3f inverse = GetWorldRotationScaleMatrix();
        // A parent without volume (a zero scale) cannot keep the world scale; the unit scale stays then.
        if (inverse.Invert())
        {
            const Matrix3x3f local = inverse * worldRotationScale;
            m_LocalScale = Vector3f{local.Get(0, 0), local.Get(1, 1), local.Get(2, 2)};
        }
        UpdateScaleKind();
        // The world pose stays, so only the parent change is announced; pending bits still join it
        // in NotifyTransformChanged.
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

    // Only transforms without a father are listed as scene roots: a former root leaves its list,
    // and a new one joins the active scene.
    if (oldParent == nullptr)
        m_SceneRootLink.Unlink();
    else if (parent == nullptr)
    {
        const TransformSceneHooks* hooks = GetTransformSceneHooks();
        if (hooks != nullptr && hooks->getActiveScene != nullptr)
            LinkIntoSceneRoots(hooks->getActiveScene());
    }

    InvalidateCachesRecursive();
    return true;
}

void Transform::RemoveFromParent(bool notify)
{
    if (m_Father == nullptr)
        return;
    // Without a game object the removal is silent even when `notify` is set.
    const bool sends = notify && m_GameObject != nullptr;
    if (sends)
        SendBeforeParentChangedRecursive();
    m_Father->RemoveChild(this);
    if (sends)
    {
        SendTransformChanged(kParentChanged);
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
    // The messages above went out while the father link was still set, so poses read by handlers
    // were relative to the old parent. They must be computed afresh: local x 1 under an unrotated,
    // unscaled parent at x 10 was world x 11 and is now 1.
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
    // The unsigned cast turns a negative index into a huge one, so -1 and 9 both mean "last".
    // Among four siblings that is target 3; after the removal three remain, and inserting at 3
    // appends.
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
    // Without a game object no message is sent below, so the cache is dropped here directly.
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
    if (mode == 0)
    {
        InvalidateCachesRecursive();
        UpdateScaleKind();
        // The load bit keeps a rect transform from taking the loaded position for an outside move
        // and overwriting its anchored position with it.
        SendTransformChanged(kPositionRotationScaleChanged | kLoadOrRectLayoutChanged);
    }
    if (m_SceneRootLink.IsLinked() || m_Father != nullptr || IsPersistent())
        return;
    const TransformSceneHooks* hooks = GetTransformSceneHooks();
    if (hooks == nullptr)
        return;
    // The scene loaded last has precedence; the active scene is used only when there is none.
    SceneHandle scene = hooks->getLastLoadedScene != nullptr ? hooks->getLastLoadedScene() : nullptr;
    if (scene == nullptr && hooks->getActiveScene != nullptr)
        scene = hooks->getActiveScene();
    LinkIntoSceneRoots(scene);
}
} // namespace Quarn

namespace Quarn
{
void Transform::MergeInto(Transform& from, Transform& into, bool copyLocalValues)
{
    ParentLinksChanged();
    into.m_SendsChangeMessages = from.m_SendsChangeMessages;
    if (Transform* parent = from.m_Father)
    {
        // Taking over the very slot keeps the sibling order. When `into` already has a father it
        // stays there, and the slot of `from` is closed instead.
        const size_t slot = size_t(parent->FindChild(&from));
        if (into.m_Father == nullptr)
        {
            into.m_SceneRootLink.Unlink();
            if (slot < parent->m_Children.size())
                parent->m_Children[slot] = &into;
            else
                parent->m_Children.push_back(&into);
            into.m_Father = parent;
        }
        else if (slot < parent->m_Children.size())
            parent->EraseChildAt(slot);
    }
    for (size_t i = 0; i < from.m_Children.size(); ++i)
    {
        Transform* child = from.m_Children[i];
        // `into` may itself be a child of `from`; adopting it would make it its own father.
        if (child == nullptr || child == &into)
            continue;
        // A child already listed is not added twice, but its father link is set in either case.
        if (size_t(into.FindChild(child)) == into.m_Children.size())
            into.m_Children.push_back(child);
        child->m_Father = &into;
    }
    from.m_Children = dynamic_array<Transform*>(from.GetMemoryLabel());
    if (copyLocalValues)
    {
        into.m_LocalPosition = from.m_LocalPosition;
        into.m_LocalRotation = from.m_LocalRotation;
        into.m_LocalScale = from.m_LocalScale;
        // The merge sends no messages. The bits wait here and go out with the next notification of
        // `into`.
        into.m_PendingChanges |= kPositionRotationScaleChanged;
        into.m_CacheValid = false;
        // A rect transform derives its x and y from its anchored position when it is next placed.
        if (auto* rect = dynamic_cast<UI::RectTransform*>(&into))
            rect->TakePositionAsAnchoredPosition(from.m_LocalPosition);
    }
    into.UpdateScaleKind();
}
} // namespace Quarn

QUARN_REGISTER_CLASS(Quarn::Transform, Transform, nullptr, nullptr, nullptr)

namespace Quarn
{
namespace
{
/// Infinity and NaN (all exponent bits set) become 0.
void ZeroNonFinite(float& value)
{
    uint32_t bits;
    // Looking at the bits avoids floating-point comparisons, which NaN fails. 1.0f is 0x3F800000,
    // whose exponent bits are not all set, so it stays; infinity is 0x7F800000 and is zeroed.
    std::memcpy(&bits, &value, sizeof(bits));
    if ((bits & 0x7F800000u) == 0x7F800000u)
        value = 0.0f;
}
} // namespace

namespace
{
/// Counts the changes of parent links that could have closed a loop (reads of stored links, merges, links
/// made without checks); a chain found to end at a root stays known to do so until the count moves on.
std::atomic<uint64_t> gParentLinkEpoch{1};
} // namespace

void Transform::ParentLinksChanged()
{
    // One step of the counter voids the marks of all transforms at once. SetParent needs no call,
    // because it refuses a parent from the own subtree and so cannot close a loop.
    gParentLinkEpoch.fetch_add(1, std::memory_order_acq_rel);
}

bool Transform::IsOnParentLoop() const
{
    const uint64_t epoch = gParentLinkEpoch.load(std::memory_order_acquire);
    if (m_RootChainEpoch == epoch)
        return false;
    // Two walkers up the parent chain; they meet only when the chain loops. A chain that reaches a root, or
    // a transform already known to reach one, marks every transform on the way: the repair of a whole
    // hierarchy then walks each chain once, not once per transform.
    const Transform* slow = this;
    const Transform* fast = this;
    for (;;)
    {
        for (int step = 0; step < 2; ++step)
        {
            fast = fast->m_Father;
            if (fast == nullptr || fast->m_RootChainEpoch == epoch)
            {
                // Marking stops at `fast`, which is either past the root or already marked, so
                // nothing is marked twice. Chains that end in a loop are never marked.
                for (const Transform* t = this; t != fast; t = t->m_Father)
                    t->m_RootChainEpoch = epoch;
                return false;
            }
        }
        slow = slow->m_Father;
        if (slow == fast)
            break;
    }
    // The walkers met somewhere on the loop, which need not contain this transform. If A hangs
    // below B, and B and C are each other's father, the round over the loop sees only B and C:
    // false for A, true for B and C.
    const Transform* t = slow;
    do
    {
        if (t == this)
            return true;
        t = t->m_Father;
    } while (t != slow);
    return false;
}

void Transform::CheckConsistency()
{
    Component::CheckConsistency();

    for (float* value :
         {&m_LocalRotation.x, &m_LocalRotation.y, &m_LocalRotation.z, &m_LocalRotation.w, &m_LocalPosition.x,
          &m_LocalPosition.y, &m_LocalPosition.z, &m_LocalScale.x, &m_LocalScale.y, &m_LocalScale.z})
        ZeroNonFinite(*value);
    // Zeroing comes first, because a single NaN or infinite component would spoil the length and
    // with it all four components.
    m_LocalRotation = NormalizeSafe(m_LocalRotation);

    // RepairLinks works on a batch of transforms; a single one is passed as an array of length 1.
    Transform* self = this;
    RepairLinks(&self, 1);
}
} // namespace Quarn

QUARN_DEFINE_OBJECT_TRANSFERS(Quarn::Transform)
