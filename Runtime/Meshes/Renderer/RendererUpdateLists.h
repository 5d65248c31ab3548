// The process-wide renderer update list and deferred update list: intrusive doubly linked lists of renderers
// waiting for their scene node to be added, removed or refreshed. Main thread only.
#pragma once

#include <cstddef>

#include "Runtime/Meshes/Renderer/Renderer.h"

struct RendererUpdateLists
{
    using Node = Renderer::UpdateNode;

    /// A list: a sentinel node whose next is the head and previous the tail.
    struct List
    {
        Node sentinel;
        List() { sentinel.previous = sentinel.next = &sentinel; }
        bool Empty() const { return sentinel.next == &sentinel; }
        size_t Count() const
        {
            size_t count = 0;
            for (const Node* node = sentinel.next; node != &sentinel; node = node->next)
                ++count;
            return count;
        }
    };

    List queued;
    List deferred;

    static RendererUpdateLists& Get();

    /// Links the node at the end of `list`; it must be on no list.
    static void Append(Node& node, List& list)
    {
        Node* last = list.sentinel.previous;
        node.previous = last;
        node.next = &list.sentinel;
        last->next = &node;
        list.sentinel.previous = &node;
        node.list = &list;
    }
    /// Unlinks the node from whichever list holds it.
    static void Unlink(Node& node)
    {
        if (node.list == nullptr)
            return;
        node.previous->next = node.next;
        node.next->previous = node.previous;
        node.previous = node.next = nullptr;
        node.list = nullptr;
    }
    /// Moves every node of `from` to the end of `to`.
    static void Splice(List& from, List& to)
    {
        while (!from.Empty())
        {
            Node* node = from.sentinel.next;
            Unlink(*node);
            Append(*node, to);
        }
    }

    /// Works off the update list (after merging the deferred list when asked); renderers linked during the
    /// update of the one that was last when linked wait on the deferred list.
    void Work(bool mergeDeferred);
    /// Unlinks every node of both lists.
    void Clear();
};
