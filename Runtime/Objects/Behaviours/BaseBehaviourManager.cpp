// BaseBehaviourManager: joining, merging the pending lists and the pass that tolerates changes.
#include "Runtime/Objects/Behaviours/BaseBehaviourManager.h"

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"

namespace
{
/// Where one pass in progress on this thread goes next. A pass walks its live list in place; removing the
/// node a pass would call next moves that pass on to the node after it, so a member that leaves (or moves
/// to a pending list) before its turn is not called and the walk never follows a stale link.
struct PassCursor;

/// Passes in progress on this thread, innermost first (a call may run another manager's pass).
thread_local PassCursor* t_PassCursors = nullptr;

struct PassCursor
{
    UpdateListNode* next;
    PassCursor* outer;

    explicit PassCursor(UpdateListNode* first) : next(first), outer(t_PassCursors) { t_PassCursors = this; }
    PassCursor(const PassCursor&) = delete;
    PassCursor& operator=(const PassCursor&) = delete;
    ~PassCursor() { t_PassCursors = outer; }
};

void InitSentinel(UpdateListNode& sentinel)
{
    sentinel.previous = &sentinel;
    sentinel.next = &sentinel;
}

bool IsEmptyRing(const UpdateListNode& sentinel)
{
    return sentinel.next == &sentinel;
}

/// Links a node that is in no list before `position` (at the end when `position` is a sentinel).
void InsertBefore(UpdateListNode& position, UpdateListNode& node)
{
    node.previous = position.previous;
    node.next = &position;
    position.previous->next = &node;
    position.previous = &node;
}

/// Moves every node of ring `from` to the end of ring `to`, in order; `from` becomes empty.
void SpliceToEnd(UpdateListNode& to, UpdateListNode& from)
{
    if (IsEmptyRing(from))
        return;
    UpdateListNode* first = from.next;
    UpdateListNode* last = from.previous;
    first->previous = to.previous;
    to.previous->next = first;
    last->next = &to;
    to.previous = last;
    InitSentinel(from);
}

/// Leaves a sentinel in no list without touching its neighbours (the ring is being dropped).
void DetachSentinel(UpdateListNode& sentinel)
{
    sentinel.previous = nullptr;
    sentinel.next = nullptr;
}

size_t CountRing(const UpdateListNode& sentinel)
{
    size_t count = 0;
    for (const UpdateListNode* node = sentinel.next; node != &sentinel; node = node->next)
        ++count;
    return count;
}
} // namespace

void UpdateListNode::RemoveFromList()
{
    if (next == nullptr)
        return;
    for (PassCursor* cursor = t_PassCursors; cursor != nullptr; cursor = cursor->outer)
        if (cursor->next == this)
            cursor->next = next;
    previous->next = next;
    next->previous = previous;
    previous = nullptr;
    next = nullptr;
}

BaseBehaviourManager::BaseBehaviourManager() = default;

BaseBehaviourManager::~BaseBehaviourManager()
{
    for (auto& [order, lists] : m_Lists)
    {
        // Members still linked keep dangling links otherwise; leave them in no list so their own unlinking
        // later is a no-op.
        for (UpdateListNode* ring : {&lists->live, &lists->pending})
        {
            for (UpdateListNode* node = ring->next; node != ring;)
            {
                UpdateListNode* following = node->next;
                node->previous = nullptr;
                node->next = nullptr;
                node = following;
            }
            DetachSentinel(*ring);
        }
        QuarnDelete(lists, kMemManager);
    }
    m_Lists.clear();
}

void BaseBehaviourManager::AddBehaviour(UpdateListNode& node, int32_t executionOrder)
{
    auto found = m_Lists.find(executionOrder);
    if (found == m_Lists.end())
    {
        ListPair* lists = QUARN_NEW(ListPair, kMemManager)();
        if (lists == nullptr)
        {
            node.RemoveFromList();
            ErrorString("Could not allocate the update list of a new execution order");
            return;
        }
        InitSentinel(lists->live);
        InitSentinel(lists->pending);
        found = m_Lists.emplace(executionOrder, lists).first;
    }
    node.RemoveFromList();
    InsertBefore(found->second->pending, node);
}

void BaseBehaviourManager::MergePendingLists()
{
    for (auto& [order, lists] : m_Lists)
        SpliceToEnd(lists->live, lists->pending);
}

template <void (Behaviour::*Operation)()> void BaseBehaviourManager::CallEach()
{
    MergePendingLists();
    // Keys may be added by calls (a new execution order joining); std::map iterators stay valid under insertion.
    for (auto& [order, lists] : m_Lists)
    {
        UpdateListNode& live = lists->live;
        PassCursor cursor(live.next);
        while (cursor.next != &live)
        {
            UpdateListNode* node = cursor.next;
            cursor.next = node->next;
            (node->owner->*Operation)();
        }
    }
}

template void BaseBehaviourManager::CallEach<&Behaviour::Update>();
template void BaseBehaviourManager::CallEach<&Behaviour::FixedUpdate>();
template void BaseBehaviourManager::CallEach<&Behaviour::LateUpdate>();

size_t BaseBehaviourManager::CountMembers() const
{
    size_t count = 0;
    for (const auto& [order, lists] : m_Lists)
        count += CountRing(lists->live) + CountRing(lists->pending);
    return count;
}
