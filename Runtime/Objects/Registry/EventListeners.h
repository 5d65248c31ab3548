// Object event listeners: the list node and the shared pool the nodes come from.
#pragma once

#include "Runtime/Objects/Registry/Object.h"

class PoolAllocator;

/// One listener of an object: 24 bytes, taken from the "EventManager" pool.
struct EventListenerNode
{
    void* userData;
    EventListenerNode* next;
    ObjectEventCallback callback;
};
static_assert(sizeof(EventListenerNode) <= 24, "listener nodes must fit the pool's blocks");

/// The shared listener pool; null outside the runtime statics' lifetime.
PoolAllocator* GetEventListenerPool();
