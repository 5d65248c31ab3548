// DependentList: the two-way dependency links animation assets use to tell each other of changes. A node
// holds its links to peers (each naming the matching entry in the peer, or -1 for a one-way back reference)
// and, when another node references it one way, that node and the index of the entry there.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

class Object;

struct DependentList
{
    struct Link
    {
        DependentList* peer;
        int32_t peerIndex;
    };

    explicit DependentList(Object* owner = nullptr) : owner(owner) {}

    Object* owner;
    std::vector<Link> links;
    DependentList* backNode = nullptr;
    int32_t backIndex = -1;

    static void AddMutualLink(DependentList& a, DependentList& b);
    /// Replaces node's back link by one from owner.
    static void SetBackLink(DependentList& owner, DependentList& node);
    static void ClearBackLink(DependentList& node);
    /// Removes entry i, moving the last entry into its place and repairing that entry's counterpart.
    static void RemoveLinkAt(DependentList& node, int32_t i);
    /// Removes every link of the node from its peers, then empties it.
    static void Clear(DependentList& node);
    /// Calls `send` with every peer's owner, last entry first; entries a receiver removes are skipped safely.
    template <class Send> static void SendMessageToAll(DependentList& node, Send send)
    {
        int64_t position = int64_t(node.links.size());
        while (true)
        {
            position = std::min<int64_t>(int64_t(node.links.size()), position - 1);
            if (position < 0)
                break;
            send(node.links[size_t(position)].peer->owner);
        }
    }
};
