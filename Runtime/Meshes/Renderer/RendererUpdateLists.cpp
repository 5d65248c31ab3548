#include "Runtime/Meshes/Renderer/RendererUpdateLists.h"

RendererUpdateLists& RendererUpdateLists::Get()
{
    static RendererUpdateLists lists;
    return lists;
}

void RendererUpdateLists::Work(bool mergeDeferred)
{
    if (mergeDeferred)
        Splice(deferred, queued);
    Node* node = queued.sentinel.next;
    while (node != &queued.sentinel)
    {
        // The successor is taken before the update: a renderer linked while the last one updates comes after
        // the point where the walk stops.
        Node* next = node->next;
        Unlink(*node);
        node->owner->UpdateRenderer();
        // An update that took the successor off the list (a script destroying it) restarts from the head;
        // every renderer updated so far is off the list already.
        node = next == &queued.sentinel || next->list == &queued ? next : queued.sentinel.next;
    }
    if (!queued.Empty())
        Splice(queued, deferred);
}

void RendererUpdateLists::Clear()
{
    while (!queued.Empty())
        Unlink(*queued.sentinel.next);
    while (!deferred.Empty())
        Unlink(*deferred.sentinel.next);
}
