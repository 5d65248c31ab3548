// PhysicsKitAllocator: the memory the physics kit asks for, counted under the engine's "Physics" label in
// 16-byte aligned blocks. One instance serves the whole process.
#pragma once

#include <cstddef>

#include "Platform/PhysicsKit/Foundation.h"

class PhysicsKitAllocator final : public PhysicsKit::Allocator
{
public:
    /// The kit's type name, file and line are not used.
    void* Allocate(size_t size, const char* typeName, const char* file, int line) override;
    void Deallocate(void* ptr) override;
};
