/*
 * Sends the physics kit's allocations and frees through the engine's labelled memory functions;
 * both calls must name the same label.
 */
#include "Runtime/Physics/Glue/PhysicsKitAllocator.h"

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Allocator/MemoryLabel.h"

void* PhysicsKitAllocator::Allocate(size_t size, const char*, const char*, int)
{
    return AllocateLabelled(size, 16, kMemPhysics, 0, __FILE__, __LINE__);
}

void PhysicsKitAllocator::Deallocate(void* ptr)
{
    FreeLabelled(ptr, kMemPhysics);
}
