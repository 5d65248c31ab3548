// The shared machinery of the update managers: the list node a behaviour embeds once per manager it can
// join, and BaseBehaviourManager, an ordered set of members keyed by execution order whose passes stay
// correct while members join and leave.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

#include "Runtime/Core/Containers/STLAllocator.h"

class Behaviour;

/// Membership of one behaviour in one manager's circular, doubly linked list. Previous and next are null while
/// the node is in no list; a sentinel node links to itself when its list is empty.
struct UpdateListNode
{
    UpdateListNode* previous = nullptr;
    UpdateListNode* next = nullptr;
    /// The behaviour that embeds the node; null for sentinels.
    Behaviour* owner = nullptr;

    UpdateListNode() = default;
    explicit UpdateListNode(Behaviour* nodeOwner) : owner(nodeOwner) {}
    UpdateListNode(const UpdateListNode&) = delete;
    UpdateListNode& operator=(const UpdateListNode&) = delete;
    /// Leaves the list, so a node never outlives its membership.
    ~UpdateListNode() { RemoveFromList(); }

    bool IsInList() const { return next != nullptr; }
    /// Unlinks the node from whatever list holds it; a node in no list is left alone. Constant time, safe
    /// during a pass.
    void RemoveFromList();
};

class BaseBehaviourManager
{
public:
    BaseBehaviourManager();
    BaseBehaviourManager(const BaseBehaviourManager&) = delete;
    BaseBehaviourManager& operator=(const BaseBehaviourManager&) = delete;
    /// Frees every key's sentinels and the map; touches no behaviour.
    virtual ~BaseBehaviourManager();
    /// One pass over the members.
    virtual void Update() = 0;

    /// Moves the node (unlinking it first if it is in any list) to the end of the pending list of
    /// `executionOrder`; its owner is first called in the next pass. When memory for a new key runs out the
    /// error is logged and the node stays in no list.
    void AddBehaviour(UpdateListNode& node, int32_t executionOrder);

    /// Appends each key's pending list, in order, to the end of its live list.
    void MergePendingLists();
    /// One pass: merges the pending lists, then calls `Operation` on every live member, lower execution
    /// orders first and in joining order within one. A member that leaves or rejoins before its turn is not
    /// called; one that joins waits for the next pass. Built for Update, FixedUpdate and LateUpdate.
    template <void (Behaviour::*Operation)()> void CallEach();

    /// Members of the live and pending lists together (for inspection).
    size_t CountMembers() const;
    /// Execution-order keys in use (a key stays once used).
    size_t CountKeys() const { return m_Lists.size(); }

private:
    /// The two rings of one execution order; allocated when the key is first used.
    struct ListPair
    {
        UpdateListNode live;
        UpdateListNode pending;
    };
    using ListMap = std::map<int32_t, ListPair*, std::less<int32_t>,
                             stl_allocator<std::pair<const int32_t, ListPair*>, kMemManager>>;

    ListMap m_Lists;
};
