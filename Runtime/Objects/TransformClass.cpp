// Transform: class registration and the hierarchy answers it installs for the game-object code.
#include "Runtime/Objects/Transform.h"
#include "Runtime/Objects/TransformHierarchyHooks.h"

namespace Quarn
{
namespace
{
// Lets code that holds only Component pointers read and merge the transform hierarchy through a
// table of function pointers. InitializeClass installs the table and CleanupClass withdraws it.
// The table functions cast their arguments straight to Transform, so callers must pass nothing but
// transforms. MergeInto does the real work here: it hands one transform's place, children and
// optionally its local pose to another.
Component* HookGetParent(Component* transform)
{
    return static_cast<Transform*>(transform)->GetParent();
}

int32_t HookGetChildCount(Component* transform)
{
    return static_cast<Transform*>(transform)->GetChildrenCount();
}

Component* HookGetChild(Component* transform, int32_t index)
{
    // The index is not range-checked; callers keep it between 0 and HookGetChildCount minus 1.
    return static_cast<Transform*>(transform)->GetChildren()[size_t(index)];
}

void HookMerge(Component* from, Component* into, bool copyLocalValues)
{
    Transform::MergeInto(*static_cast<Transform*>(from), *static_cast<Transform*>(into), copyLocalValues);
}

const TransformHierarchyHooks kHierarchyHooks = {&HookGetParent, &HookGetChildCount, &HookGetChild, &HookMerge};
} // namespace

void Transform::InitializeClass()
{
    SetTransformHierarchyHooks(&kHierarchyHooks);
}

void Transform::CleanupClass()
{
    // A different table installed since then stays in place.
    if (GetTransformHierarchyHooks() == &kHierarchyHooks)
        SetTransformHierarchyHooks(nullptr);
}

void Transform::MergeInto(Transform& from, Transform& into, bool copyLocalValues)
{
    into.m_SendsChangeMessages = from.m_SendsChangeMessages;
    if (Transform* parent = from.m_Father)
    {
        // FindChild returns the list size when nothing matches, so a slot equal to the size means
        // the parent did not list this transform.
        const size_t slot = size_t(parent->FindChild(&from));
        if (into.m_Father == nullptr)
        {
            into.m_SceneRootLink.Unlink();
            // Reusing the slot keeps the sibling order: [a, from, b] becomes [a, into, b].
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
        // `into` may itself be a child of `from`; skipping it keeps it from becoming its own
        // parent.
        if (child == nullptr || child == &into)
            continue;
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
        // No message goes out here; the bits wait for the next SendTransformChanged.
        into.m_PendingChanges |= kPositionRotationScaleChanged;
        into.m_CacheValid = false;
    }
    into.UpdateScaleKind();
}
} // namespace Quarn

QUARN_REGISTER_CLASS(Quarn::Transform, Transform, &Quarn::Transform::InitializeClass, nullptr,
                     &Quarn::Transform::CleanupClass)
