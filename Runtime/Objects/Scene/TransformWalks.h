// Walks over the transform hierarchy that keep the call stack flat however deep the hierarchy is: a
// depth-first visit of a subtree in sibling order, and a transform's chain of ancestors taken root first.
#pragma once

#include <cstddef>
#include <type_traits>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/Scene/Transform.h"

namespace Quarn
{
/// Visits every transform below `root`, depth first in sibling order, as a recursion over the children
/// would, with an explicit stack. `visit(child, data)` gets the value its parent's visit left in `data`
/// (`rootData` for the root's children), may change it for the child's own children, and returns whether to
/// descend into the child. A child's subtree is finished before its next sibling is read, and each children
/// list is read again at every step, so visits may change the hierarchy as they could in a recursion. When
/// the stack cannot grow, the subtree below that point is left out (the allocator logs the failure).
template <class Data, class Visit> void VisitDescendants(Transform& root, Data rootData, Visit&& visit)
{
    static_assert(std::is_trivially_copyable_v<Data>, "the walk's stack copies its frames as bytes");
    struct Cursor
    {
        Transform* transform;
        size_t next;
        Data data;
    };
    if (root.GetChildrenCount() == 0)
        return;
    dynamic_array<Cursor> stack(kMemTempAlloc);
    if (!stack.push_back({&root, 0, rootData}))
        return;
    while (!stack.empty())
    {
        Cursor& top = stack.back();
        const dynamic_array<Transform*>& children = top.transform->GetChildren();
        if (top.next >= children.size())
        {
            stack.pop_back();
            continue;
        }
        Transform* child = children[top.next++];
        if (child == nullptr)
            continue;
        Data data = top.data;
        // `top` may not survive the visit: it can start walks of its own, and the push below can move the
        // stack.
        if (visit(*child, data) && child->GetChildrenCount() != 0)
            stack.push_back({child, 0, data});
    }
}

/// A transform and its ancestors, the transform at index 0 and the root last, for computations that run from
/// the root down. Chains of up to 32 transforms need no allocation; when a longer one cannot be stored, the
/// chain ends at the last ancestor stored (the allocator logs the failure).
class TransformAncestors
{
public:
    explicit TransformAncestors(const Transform& transform) : m_Spill(kMemTempAlloc)
    {
        for (const Transform* t = &transform; t != nullptr; t = t->GetParent())
        {
            if (m_Count < kInlineCount)
                m_Inline[m_Count] = t;
            else if (!m_Spill.push_back(t))
                break;
            ++m_Count;
        }
    }
    TransformAncestors(const TransformAncestors&) = delete;
    TransformAncestors& operator=(const TransformAncestors&) = delete;

    size_t size() const { return m_Count; }
    /// The transform (0), its parent (1), ..., the root (size() - 1).
    const Transform& operator[](size_t index) const
    {
        return index < kInlineCount ? *m_Inline[index] : *m_Spill[index - kInlineCount];
    }

private:
    static constexpr size_t kInlineCount = 32;
    const Transform* m_Inline[kInlineCount];
    dynamic_array<const Transform*> m_Spill;
    size_t m_Count = 0;
};
} // namespace Quarn
