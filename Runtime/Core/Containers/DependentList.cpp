#include "Runtime/Core/Containers/DependentList.h"

void DependentList::AddMutualLink(DependentList& a, DependentList& b)
{
    const int32_t indexInA = int32_t(a.links.size());
    const int32_t indexInB = int32_t(b.links.size()) + (&a == &b ? 1 : 0);
    a.links.push_back({&b, indexInB});
    b.links.push_back({&a, indexInA});
}

void DependentList::SetBackLink(DependentList& owner, DependentList& node)
{
    ClearBackLink(node);
    node.backNode = &owner;
    node.backIndex = int32_t(owner.links.size());
    owner.links.push_back({&node, -1});
}

void DependentList::ClearBackLink(DependentList& node)
{
    if (node.backNode == nullptr)
        return;
    RemoveLinkAt(*node.backNode, node.backIndex);
    node.backNode = nullptr;
    node.backIndex = -1;
}

void DependentList::RemoveLinkAt(DependentList& node, int32_t i)
{
    if (i < 0 || size_t(i) >= node.links.size())
        return;
    const int32_t last = int32_t(node.links.size()) - 1;
    if (i != last)
    {
        node.links[size_t(i)] = node.links[size_t(last)];
        const Link& moved = node.links[size_t(i)];
        if (moved.peerIndex == -1)
            moved.peer->backIndex = i;
        else
            moved.peer->links[size_t(moved.peerIndex)].peerIndex = i;
    }
    node.links.pop_back();
}

void DependentList::Clear(DependentList& node)
{
    while (!node.links.empty())
    {
        const Link link = node.links.back();
        if (link.peerIndex == -1)
        {
            link.peer->backNode = nullptr;
            link.peer->backIndex = -1;
        }
        else
            RemoveLinkAt(*link.peer, link.peerIndex);
        node.links.pop_back();
    }
}
