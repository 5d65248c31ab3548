// Object event listeners: adding, removing, querying and notifying, with nodes from one shared pool.
#include "Runtime/Objects/Registry/EventListeners.h"

#include "Runtime/Core/Allocator/PoolAllocator.h"
#include "Runtime/Core/Statics/RuntimeStatic.h"

namespace
{
/// The "EventManager" pool: 24-byte blocks in 4096-byte bubbles under "PoolAlloc".
struct EventListenerPool : PoolAllocator
{
    EventListenerPool() : PoolAllocator(false, "EventManager", 24, 4096, kMemPoolAlloc) {}
};

RuntimeStatic<EventListenerPool> gEventListenerPool(kMemManager, "Objects", "EventManager");
} // namespace

PoolAllocator* GetEventListenerPool()
{
    return gEventListenerPool.Get();
}

// Adds at the head of the list, so the newest listener is notified first. Duplicates are accepted:
// the same pair added twice is called twice and needs two removals.
bool Object::AddEventListener(Object* object, ObjectEventCallback callback, void* userData)
{
    PoolAllocator* pool = GetEventListenerPool();
    if (object == nullptr || callback == nullptr || pool == nullptr)
        return false;
    EventListenerNode* node = static_cast<EventListenerNode*>(pool->Allocate(sizeof(EventListenerNode)));
    if (node == nullptr)
        return false;
    node->userData = userData;
    node->callback = callback;
    node->next = object->m_EventListeners;
    object->m_EventListeners = node;
    return true;
}

// Removes one match at most, the most recently added; an unknown pair changes nothing.
void Object::RemoveEventListener(Object* object, ObjectEventCallback callback, void* userData)
{
    if (object == nullptr)
        return;
    // Points at the pointer that leads to the current node, so removing the head and removing a
    // later node are the same assignment.
    EventListenerNode** link = &object->m_EventListeners;
    while (EventListenerNode* node = *link)
    {
        if (node->callback == callback && node->userData == userData)
        {
            *link = node->next;
            // Without the pool the node is still unlinked, just not handed back.
            if (PoolAllocator* pool = GetEventListenerPool())
                pool->Deallocate(node);
            return;
        }
        link = &node->next;
    }
}

// Callback and user data must both match, as in removal.
bool Object::HasEventListener(const Object* object, ObjectEventCallback callback, void* userData)
{
    if (object == nullptr)
        return false;
    for (const EventListenerNode* node = object->m_EventListeners; node != nullptr; node = node->next)
    {
        if (node->callback == callback && node->userData == userData)
            return true;
    }
    return false;
}

void Object::NotifyEventListeners(Object* object, int32_t eventCode)
{
    if (object == nullptr)
        return;
    EventListenerNode* node = object->m_EventListeners;
    while (node != nullptr)
    {
        // Read the successor first: the callback may remove its own node.
        EventListenerNode* next = node->next;
        // The saved successor must survive this call. A listener added by the callback goes to the
        // head and is first called at the next notification.
        node->callback(node->userData, object, eventCode);
        node = next;
    }
}

// The object must not be null. Deletion calls this after the last notification.
void Object::FreeEventListeners(Object* object)
{
    EventListenerNode* node = object->m_EventListeners;
    object->m_EventListeners = nullptr;
    PoolAllocator* pool = GetEventListenerPool();
    while (node != nullptr)
    {
        // Must be read before the node's block goes back to the pool.
        EventListenerNode* next = node->next;
        if (pool != nullptr)
            pool->Deallocate(node);
        node = next;
    }
}
