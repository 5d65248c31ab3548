// Transform: the repair of hierarchy links read from stored data (parent loops, children lists that name
// null, another parent's child or one child twice, and transforms their parent does not list).
#include <atomic>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Scene/Transform.h"

namespace Quarn
{
namespace
{
/// Numbers the repair passes; a transform's mark holds the pass in its high bits.
std::atomic<uint64_t> gLinkRepairPass{0};

/// Low bits of a mark: the transform's own children list was looked at in the pass ...
constexpr uint64_t kListSeen = 1;
/// ... it was found in its parent's list ...
constexpr uint64_t kListedByParent = 2;
/// ... and it was found there more than once (reported once).
constexpr uint64_t kRepeatReported = 4;
constexpr int kMarkShift = 3;
/// A loaded group of transforms does not fit in the caches: each pass fetches the transforms this far ahead.
constexpr size_t kTransformPrefetchDistance = 8;

} // namespace

void Transform::PrefetchLinks(Transform* const* transforms, size_t count, size_t i)
{
    // The passes read the links and marks at the end of the object, not its first line.
    if (i + kTransformPrefetchDistance < count && transforms[i + kTransformPrefetchDistance] != nullptr)
    {
        const Transform* ahead = transforms[i + kTransformPrefetchDistance];
        __builtin_prefetch(&ahead->m_Children);
        __builtin_prefetch(&ahead->m_LinkRepairMark);
    }
}

void Transform::RepairLinks(Transform* const* transforms, size_t count)
{
    // A transform of a loaded batch is repaired with the whole batch and then checked alone (CheckConsistency):
    // when no pass ran since the batch's, that second pass would only walk its parent's children again, once
    // per sibling.
    if (count == 1 && transforms[0] != nullptr && (transforms[0]->m_LinkRepairMark & kListSeen) != 0 &&
        (transforms[0]->m_LinkRepairMark >> kMarkShift) == gLinkRepairPass.load(std::memory_order_relaxed))
        return;
    const uint64_t pass = gLinkRepairPass.fetch_add(1, std::memory_order_relaxed) + 1;
    const auto marks = [pass](const Transform& t) {
        return (t.m_LinkRepairMark >> kMarkShift) == pass ? t.m_LinkRepairMark & ((1u << kMarkShift) - 1) : 0;
    };
    const auto mark = [pass, &marks](Transform& t, uint64_t bits) {
        t.m_LinkRepairMark = (pass << kMarkShift) | marks(t) | bits;
    };

    // A parent chain that leads back to the transform would make every walk up the hierarchy endless: the
    // transform becomes a root. Chains found to reach a root are remembered, so each is walked once.
    for (size_t i = 0; i < count; ++i)
    {
        PrefetchLinks(transforms, count, i);
        Transform* t = transforms[i];
        if (t == nullptr || t->m_Father == nullptr || !t->IsOnParentLoop())
            continue;
        ErrorStringObject("CheckConsistency: Transform parent chain loops back to the transform; made it a root",
                          t->GetInstanceID());
        t->m_Father->RemoveChild(t);
        t->m_Father = nullptr;
    }

    // A children list keeps each child that names this transform as its parent, once. A child that names no
    // parent counts as another parent's too: a list naming it could close a loop.
    for (size_t i = 0; i < count; ++i)
    {
        PrefetchLinks(transforms, count, i);
        Transform* t = transforms[i];
        if (t == nullptr || (marks(*t) & kListSeen) != 0)
            continue;
        mark(*t, kListSeen);
        Transform** children = t->m_Children.data();
        const size_t listed = t->m_Children.size();
        size_t kept = 0;
        for (size_t c = 0; c < listed; ++c)
        {
            Transform* child = children[c];
            if (child == nullptr)
            {
                ErrorStringObject("CheckConsistency: Transform child can't be loaded", t->GetInstanceID());
                continue;
            }
            if (child->m_Father != t)
            {
                ErrorStringObject("CheckConsistency: Transform child has another parent", child->GetInstanceID());
                continue;
            }
            if ((marks(*child) & kListedByParent) != 0)
            {
                if ((marks(*child) & kRepeatReported) == 0)
                {
                    ErrorStringObject("CheckConsistency: Transform child is linked multiple times to parent; "
                                      "removed extraneous links from parent",
                                      child->GetInstanceID());
                    mark(*child, kRepeatReported);
                }
                continue;
            }
            mark(*child, kListedByParent);
            children[kept++] = child;
        }
        t->m_Children.resize_uninitialized(kept);
    }

    // A transform its parent does not list joins the end of the list. A parent outside the group has its
    // list marked once, unchanged.
    for (size_t i = 0; i < count; ++i)
    {
        PrefetchLinks(transforms, count, i);
        Transform* t = transforms[i];
        if (t == nullptr || t->m_Father == nullptr)
            continue;
        Transform& father = *t->m_Father;
        if ((marks(father) & kListSeen) == 0)
        {
            mark(father, kListSeen);
            for (Transform* child : father.m_Children)
                if (child != nullptr && child->m_Father == &father)
                    mark(*child, kListedByParent);
        }
        if ((marks(*t) & kListedByParent) == 0 && father.m_Children.push_back(t))
            mark(*t, kListedByParent);
    }
}
} // namespace Quarn
